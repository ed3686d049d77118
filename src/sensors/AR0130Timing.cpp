#include "sensors/AR0130Timing.h"

#include <algorithm>
#include <cmath>

namespace ar0130 {

namespace {

constexpr uint32_t kEvenMask = ~1u;
constexpr double kHalfLine = 0.5;

} // namespace

Window ComputeWindow(const WindowRequest& r)
{
    Window w{};
    w.xStart = uint16_t(r.offsetX & kEvenMask);
    w.yStart = uint16_t(r.offsetY & kEvenMask);
    w.rowStart = uint16_t(w.yStart + kRowStartOffset);
    w.columnStart = w.xStart;
    w.width = r.width;
    w.height = r.height;
    w.cropWidth = r.cropWidth;
    w.cropHeight = r.cropHeight;
    w.lineLength = std::max(r.hBlank + r.width, kMinLineLength);
    w.frameLength = r.height + r.vBlank + kFrameLengthExtraLines;
    return w;
}

Timing ComputeTiming(uint32_t pixelClockHz, uint32_t lineLength, uint32_t frameLength)
{
    Timing t{};
    if (pixelClockHz == 0)
        return t;
    t.pixelPeriodNs = kNsPerSecond / pixelClockHz;
    t.lineTimeNs = lineLength * t.pixelPeriodNs;
    t.frameTimeNs = frameLength * t.lineTimeNs;
    t.lineTimeUs = t.lineTimeNs / kNsPerUs;
    return t;
}

uint32_t ExposureUsToLines(double us, double lineTimeNs, uint32_t minLines, uint32_t maxLines)
{
    const double lines = us * kNsPerUs / lineTimeNs + kHalfLine;
    if (std::isnan(lines) || lines <= double(minLines))
        return minLines;
    if (lines >= double(maxLines))
        return maxLines;
    return uint32_t(lines);
}

double LinesToExposureUs(uint32_t lines, double lineTimeNs)
{
    return lines * lineTimeNs / kNsPerUs;
}

} // namespace ar0130
