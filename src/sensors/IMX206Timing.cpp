/*
 * Pure arithmetic that the driver calls before it writes registers; it keeps no state, so each
 * result depends on the arguments alone.
 */
#include "sensors/IMX206Timing.h"

#include <algorithm>

namespace imx206 {

namespace {

constexpr uint32_t kMinWindowRows = 1750;
constexpr uint32_t kRowsSpan = 3500;
constexpr uint16_t kColumnStep = 8;
constexpr uint16_t kMinWindowWidth = 240;
constexpr uint32_t kExposureFrames = 8;
constexpr uint32_t kCodeScale = 2048;
constexpr double kUnityGain = 1000.0;

} // namespace

bool IsBinnedIndex(uint32_t index)
{
    return index == kIndexBinnedCrop || index == kIndexBinned;
}

ReadoutMode ReadoutModeFor(uint16_t readoutFlag, uint32_t index)
{
    // The flag is tested first, so 0 gives the full readout whatever the index.
    if (readoutFlag == 0)
        return {0x00, 0x03, 0x30, 0x00, 2016, 3575};
    if (index == kIndexBinnedCrop)
        return {0x10, 0x11, 0x20, 0x09, 880, 1365};
    if (index == kIndexBinned)
        return {0x10, 0x11, 0x20, 0x09, 1320, 1820};
    return {0x00, 0x01, 0x20, 0x00, 1680, 3575};
}

WindowRegs ComputeWindowRegs(uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    WindowRegs r{};
    r.y2 = uint16_t(y / 2);
    const uint32_t v = std::max<uint32_t>(height + 2u, kMinWindowRows);
    // Half of the rows left over from 3500: a height of 1000 is raised to 1750 and gives 875.
    r.vend = uint16_t(v < kRowsSpan ? (kRowsSpan - v) / 2 : 0);
    // Moves the start down to a multiple of 8 and widens by one step, so the requested right edge
    // stays inside: x 13 and width 1000 become 8 to 1016.
    if (x % kColumnStep) {
        x = uint16_t(x - x % kColumnStep);
        width = uint16_t(width + kColumnStep);
    }
    width = std::max(width, kMinWindowWidth);
    width = uint16_t((width + kColumnStep - 1) / kColumnStep * kColumnStep);
    r.x = x;
    r.xend = uint16_t(x + width);
    return r;
}

ExposureSplit SplitExposure(uint32_t lines, uint32_t frameLength)
{
    uint16_t n = uint16_t(lines / frameLength);
    uint32_t s = (n + 1) * frameLength - lines;
    // A shutter line below 10 borrows another frame: 3570 lines at 3575 would give 0 and 5, so
    // they become 1 and 3580.
    if (s < kMinShutterLines) {
        ++n;
        s = (n + 1) * frameLength - lines;
    }
    return {n, s};
}

uint32_t LongestExposureLines(uint32_t frameLength)
{
    return kExposureFrames * frameLength > kMinShutterLines ? kExposureFrames * frameLength - kMinShutterLines
                                                             : kMinExposureLines;
}

uint16_t GainCode(uint32_t gain)
{
    // Gains below 1000 count as 1000 and give code 0; 2000 gives 1024.
    const double x = std::max(double(gain), kUnityGain) / kUnityGain;
    return uint16_t((1.0 - 1.0 / x) * kCodeScale);
}

uint32_t GainOfCode(uint16_t code)
{
    // Codes from 2048 up return 0, which keeps the divisor above zero.
    return code < kCodeScale ? uint32_t(kCodeScale * kUnityGain / (kCodeScale - code)) : 0;
}

} // namespace imx206
