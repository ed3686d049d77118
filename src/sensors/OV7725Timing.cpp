#include "sensors/OV7725Timing.h"

#include "sensors/SensorConversions.h"

#include <algorithm>

namespace ov7725 {

namespace {

// Gain stages from the highest down: the stage's first gain and its
// doubling bits; the fine step counts sixteenths above the stage's gain.
struct GainStage {
    uint32_t threshold;
    uint8_t doubling;
};
constexpr GainStage kGainStages[] = {
    {16000, 0xF0}, {8000, 0x70}, {4000, 0x30}, {2000, 0x10}, {1000, 0x00},
};
constexpr uint32_t kSaturatedAbove = 32000;
constexpr uint8_t kSaturatedCode = 0xFF;
constexpr uint32_t kFineSteps = 16;
constexpr uint32_t kMaxFine = kFineSteps - 1; // one more would carry into the doubling bits

constexpr uint32_t kUnityGain = 1000;
constexpr uint8_t kTopDoublingBit = 0x80; // x2 on its own
constexpr uint8_t kLowerDoublingBits[] = {0x40, 0x20, 0x10};

} // namespace

Window ComputeWindow(const WindowRequest& r)
{
    return sensors::ComputeStartWindow({r.offsetX, r.offsetY, kRowStartOffset, kColumnStartOffset,
                                        r.hBlank + r.width, r.vBlank + r.height});
}

uint32_t PixelClockHz(uint32_t speed)
{
    constexpr uint32_t kSpeed0 = 0, kSpeed2 = 2;
    if (speed == kSpeed0)
        return 6000000;
    if (speed == kSpeed2)
        return 24000000;
    return 12000000;
}

Timing ComputeTiming(uint32_t pixelClockHz)
{
    Timing t{};
    if (pixelClockHz == 0)
        return t;
    t.pixelPeriodNs = uint32_t(sensors::kNsPerSecond / pixelClockHz);
    t.lineTimeNs = double(kLinePixels) * t.pixelPeriodNs;
    t.frameTimeNs = kFrameLines * t.lineTimeNs;
    return t;
}

uint8_t GainCode(uint32_t gain)
{
    if (gain > kSaturatedAbove)
        return kSaturatedCode;
    for (const GainStage& stage : kGainStages)
        if (gain >= stage.threshold) {
            const uint32_t fine = (gain - stage.threshold) * kFineSteps / stage.threshold;
            return uint8_t(stage.doubling | std::min(fine, kMaxFine));
        }
    return 0;
}

uint32_t StoredGain(uint8_t code)
{
    uint32_t gain = (code & kTopDoublingBit) ? 2 * kUnityGain : kUnityGain;
    for (uint8_t bit : kLowerDoublingBits)
        if (code & bit)
            gain *= 2;
    return gain;
}

} // namespace ov7725
