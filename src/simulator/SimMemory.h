#pragma once
// A camera memory (EEPROM or flash) as a plain byte array; accesses outside
// it fail like a transfer the controller refuses.
#include <cstdint>
#include <vector>

class CSimMemory {
public:
    static constexpr uint8_t kErased = 0xFF;

    explicit CSimMemory(uint32_t bytes) : m_Bytes(bytes, kErased) {}

    bool Read(uint32_t address, void* out, uint32_t length) const;
    bool Write(uint32_t address, const void* data, uint32_t length);
    // Sets the page holding the address to the erased value.
    bool ErasePage(uint32_t address, uint32_t pageBytes);

    uint32_t Size() const { return static_cast<uint32_t>(m_Bytes.size()); }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    bool Fits(uint32_t address, uint32_t length) const;

    std::vector<uint8_t> m_Bytes;
};
