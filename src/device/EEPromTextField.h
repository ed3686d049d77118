#pragma once
// The 32-byte text fields of the persistent data: what a caller's string
// becomes when stored, read no further than its terminator or 32 bytes.

#include "device/EEPromDataLayout.h"

#include <cstring>

namespace qmc::eeprom {

// Copies at most 32 bytes of text up to its terminator and pads with zeros;
// a 32-character text is kept whole without a terminator.
inline void StoreTextField(char (&field)[kTextBytes], const char* text)
{
    std::memset(field, 0, kTextBytes);
    const char* end = static_cast<const char*>(std::memchr(text, 0, kTextBytes));
    std::memcpy(field, text, end ? static_cast<size_t>(end - text) : kTextBytes);
}

// Whether offset + length lies inside an area of `size` bytes, without wrap-around.
inline bool FitsArea(uint32_t offset, uint32_t length, uint32_t size)
{
    return offset <= size && length <= size - offset;
}

} // namespace qmc::eeprom
