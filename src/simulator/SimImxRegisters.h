#pragma once
// Reading the IMX chips' byte registers back into values: a value over
// consecutive registers, low byte first, and the shutter rule the chips
// share (the integration runs from the shutter line to the frame's end).
#include "simulator/SimSceneChip.h"

#include <cstdint>

constexpr double kUsPerSecond = 1e6;

// The low `bits` of the value whose bytes sit in reg, reg + 1, ...
inline uint32_t ReadWide(const SimRegisterRead& read, uint16_t reg, uint32_t bits)
{
    uint32_t value = 0;
    for (uint32_t i = 0; 8 * i < bits; ++i)
        value |= uint32_t(read(uint16_t(reg + i)) & 0xFF) << (8 * i);
    return bits >= 32 ? value : value & ((1u << bits) - 1);
}

// Lines exposed when the shutter opens at line `shutter` of a frame of
// frameLength lines; at least one.
inline uint32_t ExposedLines(uint32_t frameLength, uint32_t shutter)
{
    return shutter < frameLength ? frameLength - shutter : 1;
}
