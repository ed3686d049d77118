/*
 * Answers the device's virtual calls without hardware, so sensor and device-base code can be
 * checked by what it asked for. Each override passes through RecordArgs, which appends the
 * operation and its integer arguments to one log and returns the status set for that name, or 0.
 * Queries mostly go through Read, which adds a programmable or zero answer on success. Contents of
 * byte buffers are not logged, only addresses and lengths. Nothing here locks, so calls must not
 * overlap between threads.
 */
#pragma once
// A recording fake device for unit tests of sensor and device-base code:
// every hardware call is recorded with its arguments, results are
// programmable per operation, register reads answer programmable values, and
// any device type can be set (200 included, which no model code produces).
// Everything that crosses the transport is tested on the simulator instead.
#include "device/EEPromData.h"
#include "device/QMDevice.h"
#include "sensors/SensorInf.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FakeDevice : public CQMDevice {
public:
    // Arguments are widened to int64_t so that unsigned 32-bit values keep their size: 0xFFFFFFFF
    // is logged as 4294967295 and not as -1.
    struct Call {
        std::string op;
        std::vector<int64_t> args;
    };

    FakeDevice(const char* path = "\\\\?\\usb#fake#1", const char* description = "Fake camera",
               const char* driverVersion = "1.0.0.1")
        : CQMDevice(path, description, driverVersion)
    {
    }

    // --- programming the fake
    void SetDeviceType(uint32_t type) { m_DeviceType = type; }
    // The status holds for each later call until it is set again. op must be spelled exactly as in
    // the override, since an unknown name is stored but never looked up. For IsConnected, a
    // nonzero status means not connected.
    void SetResult(const std::string& op, int status) { m_Results[op] = status; }
    // The only source for what ReadSensorReg answers; a register not set here reads as 0.
    void SetSensorReg(uint16_t reg, uint16_t value) { m_SensorRegs[reg] = value; }
    // Values are 32 bits wide because ReadFpgaReg returns that much, although WriteFpgaReg takes
    // 16.
    void SetFpgaReg(uint16_t reg, uint32_t value) { m_FpgaRegs[reg] = value; }
    void SetLinkInfo(const LinkInfo& info) { m_Link = info; }
    // Copies at most kSerialChars characters and no terminator, so the bytes behind a short serial
    // keep what they held.
    void SetSerialNumber(const char* sn) { std::memcpy(m_SerialNumber, sn, strnlen(sn, kSerialChars)); }
    void SetFirmwareWord(uint16_t word) { m_DeviceInfo.firmwareVersion = word; }
    void SetDeviceInfo(const CameraDeviceInfo& info) { m_DeviceInfo = info; }
    // Takes ownership: the caller's pointer is empty afterwards and data attached earlier is
    // destroyed.
    void AttachPersistentData(std::unique_ptr<CEEPromData> data) { m_pEEPromData = std::move(data); }
    void UseFactory(const CSensorFactory& factory) { UseSensorFactory(factory); }
    bool HasSensor() const { return m_pSensor != nullptr; }
    // The device keeps ownership, so the pointer is valid only as long as the device holds that
    // sensor. It is null when HasSensor is false.
    SensorInf* Sensor() const { return m_pSensor.get(); }

    // --- reading back
    const std::vector<Call>& Calls() const { return m_Calls; }
    // Returns copies in call order, which stay usable after ClearCalls or further calls. Calls()
    // instead gives a reference to the live log.
    std::vector<Call> CallsTo(const std::string& op) const
    {
        std::vector<Call> out;
        for (const auto& c : m_Calls)
            if (c.op == op)
                out.push_back(c);
        return out;
    }
    // Calls that program the hardware, leaving out the type queries.
    std::vector<Call> HardwareCalls() const
    {
        std::vector<Call> out;
        // Only GetDeviceType is dropped, so that the number of type queries does not affect a
        // comparison. Other reads, such as ReadSensorReg, stay in the list.
        for (const auto& c : m_Calls)
            if (c.op != "GetDeviceType")
                out.push_back(c);
        return out;
    }
    // Only the log is emptied; programmed results and register values remain.
    void ClearCalls() { m_Calls.clear(); }

    // --- hardware view
    bool IsConnected() override { return Record("IsConnected", {}) == 0; }
    // The cast is required: Read deduces T from both the pointer and the value, and a plain 0
    // would be an int and clash with uint16_t.
    int ReadBoardId(uint16_t* id) override { return Read("ReadBoardId", {}, id, uint16_t(0)); }
    int ReadFirmwareVersion(uint16_t* v) override { return Read("ReadFirmwareVersion", {}, v, uint16_t(0)); }
    int SetSensorBus(uint8_t a, uint8_t b) override { return Record("SetSensorBus", {a, b}); }
    // A write is only logged. It does not change what ReadSensorReg answers, so a test of
    // read-modify-write code must set the register itself.
    int WriteSensorReg(uint16_t reg, uint16_t value) override { return Record("WriteSensorReg", {reg, value}); }
    int WriteSensorRegList(const SensorRegRow* begin, const SensorRegRow* end) override
    {
        return RecordRows("WriteSensorRegList", begin, end);
    }
    int ReadSensorReg(uint16_t reg, uint16_t* value) override
    {
        // The count check keeps a read from adding an entry to the map, which operator[] would do
        // for an unknown register.
        return Read("ReadSensorReg", {reg}, value, m_SensorRegs.count(reg) ? m_SensorRegs[reg] : uint16_t(0));
    }
    int WriteFpgaReg(uint16_t reg, uint16_t value) override { return Record("WriteFpgaReg", {reg, value}); }
    int WriteFpgaRegList(const FpgaRegRow* begin, const FpgaRegRow* end) override
    {
        return RecordRows("WriteFpgaRegList", begin, end);
    }
    int ReadFpgaReg(uint16_t reg, uint32_t* value) override
    {
        return Read("ReadFpgaReg", {reg}, value, m_FpgaRegs.count(reg) ? m_FpgaRegs[reg] : 0u);
    }
    int WriteBus(uint8_t address, const uint8_t*, uint8_t length) override { return Record("WriteBus", {address, length}); }
    // The buffer is not touched even when the status is 0, so the caller finds its old contents
    // there.
    int ReadBus(uint8_t address, uint8_t*, uint8_t length) override { return Record("ReadBus", {address, length}); }
    int SetGpioDirection(uint8_t pin, uint8_t dir) override { return Record("SetGpioDirection", {pin, dir}); }
    int SetGpio(uint8_t pin, uint8_t level) override { return Record("SetGpio", {pin, level}); }
    int GetGpio(uint8_t pin, uint8_t* level) override { return Read("GetGpio", {pin}, level, uint8_t(0)); }
    int BeginFpgaConfig() override { return Record("BeginFpgaConfig", {}); }
    int EndFpgaConfig() override { return Record("EndFpgaConfig", {}); }
    int SendFpgaData(const uint8_t*, uint32_t length) override { return Record("SendFpgaData", {length}); }
    int LoadFpga() override { return Record("LoadFpga", {}); }
    uint32_t GetDeviceType() override
    {
        // The query is logged, but its status is ignored: a result programmed for this name has no
        // effect on the type returned.
        Record("GetDeviceType", {});
        return m_DeviceType;
    }
    int GetFpgaVersion(uint16_t* v) override { return Read("GetFpgaVersion", {}, v, uint16_t(0)); }
    int StartTransfer() override { return Record("StartTransfer", {}); }
    int StopTransfer() override { return Record("StopTransfer", {}); }
    int SetPllClocks(uint32_t m, uint32_t n, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3,
                     uint32_t c4, uint32_t c5) override
    {
        return Record("SetPllClocks", {m, n, c0, c1, c2, c3, c4, c5});
    }
    // The bool is logged as 1 for open and 0 for closed.
    int SetStreamGate(bool open) override { return Record("SetStreamGate", {open}); }
    int SetCaptureControl(uint16_t word) override { return Record("SetCaptureControl", {word}); }
    int SetCaptureWindow(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t a, uint16_t b,
                         uint8_t bits) override
    {
        return Record("SetCaptureWindow", {x, y, w, h, a, b, bits});
    }
    int SetSyncTiming(uint16_t a, uint16_t b, uint8_t c) override { return Record("SetSyncTiming", {a, b, c}); }
    int SetFrameRing(uint32_t base, uint32_t size, uint32_t frameBytes, uint8_t mode) override
    {
        return Record("SetFrameRing", {base, size, frameBytes, mode});
    }
    int SetMediaType(uint32_t code) override { return Record("SetMediaType", {code}); }
    int SetTriggerTiming(uint16_t a, uint16_t b) override { return Record("SetTriggerTiming", {a, b}); }
    int SetTriggerFrameCount(uint32_t n) override { return Record("SetTriggerFrameCount", {n}); }
    int SetTriggerJitterTime(uint32_t i, uint32_t t) override { return Record("SetTriggerJitterTime", {i, t}); }
    int SetTriggerDelayTime(uint32_t d) override { return Record("SetTriggerDelayTime", {d}); }
    int SetIoConfig(uint32_t o, uint32_t m, uint16_t f1, uint16_t f2) override { return Record("SetIoConfig", {o, m, f1, f2}); }
    int GetIoConfig(uint16_t* o, uint16_t* m, uint16_t* f1, uint16_t* f2) override
    {
        // The outputs are zeroed before the status is known, so they change on failure as well.
        // Null pointers are skipped.
        for (auto* p : {o, m, f1, f2})
            if (p)
                *p = 0;
        return Record("GetIoConfig", {});
    }
    int SetStrobeMode(uint32_t o, uint32_t m) override { return Record("SetStrobeMode", {o, m}); }
    int SetStrobeDelayTime(uint32_t o, uint32_t d) override { return Record("SetStrobeDelayTime", {o, d}); }
    int SetStrobePolarity(uint32_t o, uint32_t p) override { return Record("SetStrobePolarity", {o, p}); }
    int SetStrobePulseWidth(uint32_t o, uint32_t w) override { return Record("SetStrobePulseWidth", {o, w}); }
    int FpgaSoftTrigger() override { return Record("FpgaSoftTrigger", {}); }
    int ResetTimestamp() override { return Record("ResetTimestamp", {}); }

    // --- device operations below the base
    int OpenDevice(uint32_t reserved) override { return Record("OpenDevice", {reserved}); }
    int CloseDevice() override { return Record("CloseDevice", {}); }
    // The stream parameters are not logged here; FakeCameraDevice overrides this to keep them.
    int OpenStream(FrameBucketWriter*, const SensorInitParam*) override { return Record("OpenStream", {}); }
    int CloseStream() override { return Record("CloseStream", {}); }
    int GetLinkInfo(LinkInfo* info) override
    {
        // The record is handed out on success only, and is all zeros until SetLinkInfo is called.
        const int status = Record("GetLinkInfo", {});
        if (status == 0 && info)
            *info = m_Link;
        return status;
    }
    int ResetController() override { return Record("ResetController", {}); }
    int WriteEeprom(uint16_t a, const void*, uint16_t n) override { return Record("WriteEeprom", {a, n}); }
    // As with ReadBus, no data is delivered; ReadFlash behaves the same way.
    int ReadEeprom(uint16_t a, void*, uint16_t n) override { return Record("ReadEeprom", {a, n}); }
    int EraseFlash(uint32_t a, uint8_t m) override { return Record("EraseFlash", {a, m}); }
    int ReadFlash(uint32_t a, uint16_t n, void*) override { return Record("ReadFlash", {a, n}); }
    int WriteFlash(uint32_t a, uint16_t n, const void*) override { return Record("WriteFlash", {a, n}); }
    // None of the outputs is filled, even with status 0. Code that goes on to use the tables needs
    // FakeCameraDevice.
    int GetCapability(CameraCapability*, CameraDeviceInfo*, DevicePropertyConfig*, char*) override
    {
        return Record("GetCapability", {});
    }
    int StartReceiver() override { return Record("StartReceiver", {}); }
    int StopReceiver() override { return Record("StopReceiver", {}); }
    int SetTriggerSignalType(uint32_t i, uint32_t t) override { return Record("SetTriggerSignalType", {i, t}); }
    int SetOutputIOMode(uint32_t o, uint32_t m) override { return Record("SetOutputIOMode", {o, m}); }
    int SetInputIOMode(uint32_t i, uint32_t m) override { return Record("SetInputIOMode", {i, m}); }
    int SetOutputIOState(uint32_t o, uint32_t s) override { return Record("SetOutputIOState", {o, s}); }
    int SetOutputIOPWM(uint32_t o, uint32_t p, uint32_t h) override { return Record("SetOutputIOPWM", {o, p, h}); }
    int GetInputIOState(uint32_t i, uint32_t* s) override { return Read("GetInputIOState", {i}, s, 0u); }
    int RequestTransferImage() override { return Record("RequestTransferImage", {}); }

private:
    int RecordArgs(const char* op, std::vector<int64_t> args)
    {
        // Logged before the status is looked up, so calls programmed to fail are recorded too.
        m_Calls.push_back({op, std::move(args)});
        const auto it = m_Results.find(op);
        return it == m_Results.end() ? 0 : it->second;
    }
    // Lets the overrides pass a braced list. Its elements convert to int64_t without narrowing for
    // the 8, 16 and 32-bit arguments used here.
    int Record(const char* op, std::initializer_list<int64_t> args) { return RecordArgs(op, args); }
    // A register list is recorded as register, value, register, value ...
    template <typename Row>
    int RecordRows(const char* op, const Row* begin, const Row* end)
    {
        std::vector<int64_t> args;
        // The whole list becomes one call. Rows {0x10, 1} and {0x11, 2} give the arguments 16, 1,
        // 17, 2, and an empty range gives a call without arguments.
        for (const Row* row = begin; row != end; ++row) {
            args.push_back(row->reg);
            args.push_back(row->value);
        }
        return RecordArgs(op, std::move(args));
    }
    template <typename T>
    int Read(const char* op, std::initializer_list<int64_t> args, T* out, T value)
    {
        // On a programmed failure *out keeps its old value, so a test can notice code that uses
        // the answer without checking the status. A null out is accepted.
        const int status = Record(op, args);
        if (status == 0 && out)
            *out = value;
        return status;
    }

    std::vector<Call> m_Calls;
    std::map<std::string, int> m_Results;
    std::map<uint16_t, uint16_t> m_SensorRegs;
    std::map<uint16_t, uint32_t> m_FpgaRegs;
    LinkInfo m_Link{};
};
