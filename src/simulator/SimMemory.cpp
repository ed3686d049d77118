#include "simulator/SimMemory.h"

#include <algorithm>
#include <cstring>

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
    if (length != 0)
        std::memcpy(m_Bytes.data() + address, data, length);
    return true;
}

bool CSimMemory::ErasePage(uint32_t address, uint32_t pageBytes)
{
    const uint32_t start = address - address % pageBytes;
    if (!Fits(start, pageBytes))
        return false;
    std::fill_n(m_Bytes.begin() + start, pageBytes, kErased);
    return true;
}
