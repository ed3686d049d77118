#pragma once
// A camera memory as a plain byte array; accesses outside it fail like a
// transfer the controller refuses. An EEPROM takes every write as it comes.
// A flash only programs: a write clears the bits that are 0 in the data and
// sets none, so what was not erased first keeps its zeros and the stored
// bytes become the AND of old and new.
#include <cstdint>
#include <vector>

class CSimMemory {
public:
    enum class Kind : uint8_t { Eeprom, Flash };

    static constexpr uint8_t kErased = 0xFF;
    // The one erase mode of the controller's erase request.
    static constexpr uint8_t kEraseMode = 0;
    // The camera's flash map: its user-data areas erase by pages, everything
    // else by sectors.
    static constexpr uint32_t kPageBytes = 256;
    static constexpr uint32_t kSectorBytes = 4096;

    explicit CSimMemory(uint32_t bytes, Kind kind = Kind::Eeprom) : m_Kind(kind), m_Bytes(bytes, kErased) {}

    bool Read(uint32_t address, void* out, uint32_t length) const;
    bool Write(uint32_t address, const void* data, uint32_t length);
    // Flash only: sets the page or sector holding the address to the erased
    // value. False for another mode, an address outside, or an EEPROM.
    bool Erase(uint32_t address, uint8_t mode);

    uint32_t Size() const { return static_cast<uint32_t>(m_Bytes.size()); }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    bool Fits(uint32_t address, uint32_t length) const;
    static uint32_t EraseUnitAt(uint32_t address);

    Kind m_Kind;
    std::vector<uint8_t> m_Bytes;
};
