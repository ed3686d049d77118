#pragma once
// Conversions every driver shares: line and frame timing from a pixel
// clock, exposure between microseconds and lines (saturating, never
// dividing by a missing line time), and the clamps that keep exposure and
// gain codes inside what the capability promises and the register holds.
#include "QMCamera.h"

#include <cstdint>
#include <span>

namespace sensors {

constexpr double kNsPerSecond = 1e9;
constexpr double kNsPerUs = 1000.0;

struct LineTiming {
    double pixelPeriodNs;
    double lineTimeNs;
    double frameTimeNs;
    double lineTimeUs;
};

// All zero for a pixel clock of 0 (not set).
LineTiming ComputeLineTiming(double pixelClockHz, uint32_t lineLength, uint32_t frameLength);

// Lines for an exposure time, rounded to the nearest line and saturated into
// [floorLines, maxLines]: NaN, negative and zero times give floorLines; a
// time too long for maxLines, or any positive time while the line time is 0,
// gives maxLines.
uint32_t ExposureUsToLines(double us, double lineTimeNs, uint32_t floorLines, uint32_t maxLines);
double LinesToExposureUs(uint32_t lines, double lineTimeNs);

// The longest exposure a driver programs: the capability's, or less where
// the register is narrower.
uint32_t MaxExposureLines(const SensorCapability& cap, uint32_t registerMax);
uint32_t ClampExposureLines(uint32_t lines, const SensorCapability& cap, uint32_t registerMax);

// A gain in thousandths clamped into the capability's range before a chip
// encodes it, so that no gain code wraps.
uint32_t ClampGain(uint32_t gain, const SensorCapability& cap);

// Quantising tables list their steps from the highest threshold down: the
// first row whose threshold the value reaches, else the last row.
template <typename Row> const Row& FirstRowReaching(std::span<const Row> rows, uint32_t value)
{
    for (const Row& row : rows)
        if (value >= row.threshold)
            return row;
    return rows.back();
}

// The low bits of a value that a register of that many bits holds.
constexpr uint32_t RegisterMax(uint32_t bits)
{
    return bits >= 32 ? UINT32_MAX : (1u << bits) - 1;
}

} // namespace sensors
