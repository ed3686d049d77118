#include "sensors/MT9M001Timing.h"

#include "sensors/SensorConversions.h"

namespace mt9m001 {

namespace {

constexpr uint32_t kHBlankSlow = 1840;
constexpr uint32_t kHBlankFast = 350;
constexpr uint32_t kHBlankNormal = 1000;
constexpr uint32_t kPllClocks[] = {12000000, 24000000, 48000000};

} // namespace

uint32_t FixedClockHBlank(uint32_t speed)
{
    switch (speed) {
    case 0:
        return kHBlankSlow;
    case 2:
        return kHBlankFast;
    default:
        return kHBlankNormal;
    }
}

uint32_t PllPixelClockHz(uint32_t speed)
{
    return kPllClocks[PllSpeedIndex(speed)];
}

double ShutterUs(uint32_t lines, double lineTimeNs, double pixelPeriodNs)
{
    return (lines * lineTimeNs - kShutterOverheadClocks * pixelPeriodNs) / sensors::kNsPerUs;
}

} // namespace mt9m001
