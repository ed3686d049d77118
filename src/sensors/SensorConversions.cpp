#include "sensors/SensorConversions.h"

#include <algorithm>
#include <cmath>

namespace sensors {

namespace {

constexpr double kHalfLine = 0.5;

} // namespace

LineTiming ComputeLineTiming(double pixelClockHz, uint32_t lineLength, uint32_t frameLength)
{
    LineTiming t{};
    if (!(pixelClockHz > 0))
        return t;
    t.pixelPeriodNs = kNsPerSecond / pixelClockHz;
    t.lineTimeNs = lineLength * t.pixelPeriodNs;
    t.frameTimeNs = frameLength * t.lineTimeNs;
    t.lineTimeUs = t.lineTimeNs / kNsPerUs;
    return t;
}

uint32_t ExposureUsToLines(double us, double lineTimeNs, uint32_t floorLines, uint32_t maxLines)
{
    maxLines = std::max(maxLines, floorLines);
    if (std::isnan(us) || us <= 0)
        return floorLines;
    if (!(lineTimeNs > 0))
        return maxLines; // no clock: the longest the chip takes, never a division by 0
    const double lines = us * kNsPerUs / lineTimeNs + kHalfLine;
    if (std::isnan(lines) || lines <= double(floorLines))
        return floorLines;
    if (lines >= double(maxLines))
        return maxLines;
    return uint32_t(lines);
}

double LinesToExposureUs(uint32_t lines, double lineTimeNs)
{
    return lines * lineTimeNs / kNsPerUs;
}

uint32_t MaxExposureLines(const SensorCapability& cap, uint32_t registerMax)
{
    return std::max(cap.exposureLinesMin, std::min(cap.exposureLinesMax, registerMax));
}

uint32_t ClampExposureLines(uint32_t lines, const SensorCapability& cap, uint32_t registerMax)
{
    return std::clamp(lines, cap.exposureLinesMin, MaxExposureLines(cap, registerMax));
}

uint32_t ClampGain(uint32_t gain, const SensorCapability& cap)
{
    return std::clamp(gain, cap.analogGainMin, std::max(cap.analogGainMin, cap.analogGainMax));
}

} // namespace sensors
