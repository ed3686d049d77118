#include "simulator/SimMemory.h"

#include <algorithm>
#include <cstring>

namespace {

// User-data areas of both flash address sets (4096 bytes each).
constexpr uint32_t kUserDataAreas[] = {0x15000, 0x5A000};
constexpr uint32_t kUserDataBytes = 4096;

} // namespace

bool CSimMemory::Fits(uint32_t address, uint32_t length) const
{
    return address <= m_Bytes.size() && length <= m_Bytes.size() - address;
}

bool CSimMemory::Read(uint32_t address, void* out, uint32_t length) const
{
    if (!Fits(address, length))
        return false;
    if (length != 0)
        std::memcpy(out, m_Bytes.data() + address, length);
    return true;
}

bool CSimMemory::Write(uint32_t address, const void* data, uint32_t length)
{
    if (!Fits(address, length))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (m_Kind == Kind::Eeprom) {
        std::copy_n(bytes, length, m_Bytes.begin() + address);
        return true;
    }
    for (uint32_t i = 0; i < length; ++i)
        m_Bytes[address + i] &= bytes[i];
    return true;
}

uint32_t CSimMemory::EraseUnitAt(uint32_t address)
{
    for (const uint32_t area : kUserDataAreas)
        if (address >= area && address - area < kUserDataBytes)
            return kPageBytes;
    return kSectorBytes;
}

bool CSimMemory::Erase(uint32_t address, uint8_t mode)
{
    if (m_Kind != Kind::Flash || mode != kEraseMode)
        return false;
    const uint32_t unit = EraseUnitAt(address);
    const uint32_t start = address - address % unit;
    if (!Fits(start, unit))
        return false;
    std::fill_n(m_Bytes.begin() + start, unit, kErased);
    return true;
}
