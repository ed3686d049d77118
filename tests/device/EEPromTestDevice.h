/*
 * Plays the camera underneath the persistent-data classes. Each overridden memory call first goes
 * through one private helper, which records the request and then returns an injected status, a
 * range failure or 0; the byte arrays change or are copied out only after a 0. Tests load an
 * array, create a data object on the device, and afterwards compare the request list, the counters
 * and the bytes. Injected failures stay in force until they are healed.
 */
#pragma once
// A fake camera whose EEPROM and flash are byte arrays loaded from the
// simulator's memory images. It logs every memory request, counts flash
// erases and writes, and fails chosen operations. An erase clears the
// 256-byte page that holds the address; a write overwrites.
#include "FakeDevice.h"

#include "device/EEPromDataLayout.h"
#include "simulator/SimMemoryImages.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class EEPromTestDevice : public FakeDevice {
public:
    struct Request {
        std::string op;
        uint32_t address;
        uint32_t length;
        // Tests compare whole request lists with this, so operation, address, length and order
        // must all match.
        bool operator==(const Request&) const = default;
    };

    explicit EEPromTestDevice(uint16_t boardId = qmc::eeprom::kBoardEeprom) : boardId(boardId) {}
    // The data object may store pending records when it goes: let it go while
    // this device can still answer.
    ~EEPromTestDevice() override { m_pEEPromData.reset(); }

    uint16_t boardId;
    qmc::sim::MemoryImage eeprom = qmc::sim::BlankEeprom();
    qmc::sim::MemoryImage flash = qmc::sim::BlankFlash();
    std::vector<Request> requests;
    int erases = 0;
    int flashWrites = 0;

    // Lends the pointer: the device stays the owner, and the result is null while no data object
    // is held.
    CEEPromData* PersistentDataForTest() const { return m_pEEPromData.get(); }
    void SetPropertyConfig(const DevicePropertyConfig& block) { m_PropertyConfig = block; }

    // The op must be the exact name the override logs, such as "ReadFlash". The status must not be
    // 0, because the overrides take 0 as success.
    void Fail(const std::string& op, int status) { m_Failures[op] = status; }
    void Heal() { m_Failures.clear(); }
    std::vector<Request> RequestsTo(const std::string& op) const
    {
        std::vector<Request> out;
        std::copy_if(requests.begin(), requests.end(), std::back_inserter(out),
                     [&](const Request& r) { return r.op == op; });
        return out;
    }

    int ReadBoardId(uint16_t* id) override
    {
        // No size is passed, so the range check cannot refuse this request; only an injected
        // status can.
        if (const int status = Log("ReadBoardId", 0, 0))
            return status;
        *id = boardId;
        return 0;
    }
    int ReadEeprom(uint16_t address, void* data, uint16_t length) override
    {
        if (const int status = Log("ReadEeprom", address, length, eeprom.size()))
            return status;
        std::memcpy(data, eeprom.data() + address, length);
        return 0;
    }
    int WriteEeprom(uint16_t address, const void* data, uint16_t length) override
    {
        if (const int status = Log("WriteEeprom", address, length, eeprom.size()))
            return status;
        std::memcpy(eeprom.data() + address, data, length);
        return 0;
    }
    int EraseFlash(uint32_t address, uint8_t) override
    {
        if (const int status = Log("EraseFlash", address, 0, flash.size()))
            return status;
        ++erases;
        // Integer division rounds down to the start of the page: with 256-byte pages, 0x15134
        // becomes 0x15100.
        const uint32_t page = address / qmc::eeprom::kFlashPageBytes * qmc::eeprom::kFlashPageBytes;
        std::fill_n(flash.begin() + page, qmc::eeprom::kFlashPageBytes, 0xFF);
        return 0;
    }
    int ReadFlash(uint32_t address, uint16_t length, void* data) override
    {
        if (const int status = Log("ReadFlash", address, length, flash.size()))
            return status;
        std::memcpy(data, flash.data() + address, length);
        return 0;
    }
    int WriteFlash(uint32_t address, uint16_t length, const void* data) override
    {
        if (const int status = Log("WriteFlash", address, length, flash.size()))
            return status;
        // Counts completed writes only; a refused one appears in the request list but not here.
        ++flashWrites;
        std::memcpy(flash.data() + address, data, length);
        return 0;
    }

private:
    int Log(const char* op, uint32_t address, uint32_t length, size_t size = SIZE_MAX)
    {
        // Recorded before the failure lookup, so that tests also see the attempts that failed.
        requests.push_back({op, address, length});
        const auto it = m_Failures.find(op);
        if (it != m_Failures.end())
            return it->second;
        return address + length > size ? CAMERA_STATUS_TRANSFER_FAILED : 0;
    }

    std::map<std::string, int> m_Failures;
};
