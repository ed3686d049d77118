#include "sensors/MT9J003Timing.h"

#include "sensors/DeviceTypeSet.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorWindow.h"

#include <algorithm>
#include <iterator>

namespace mt9j003 {

namespace {

constexpr uint32_t kSkipMode1 = 1, kSkipMode3 = 3;
constexpr uint16_t kOddIncSkip1 = 3, kOddIncSkip3 = 7, kOddIncPlain = 1;


// Gain stages from the highest down: the stage's first gain, its code base
// and the gain one code step of 64 stands for.
struct GainStage {
    uint32_t threshold;
    uint16_t base;
    uint32_t stepGain;
};
constexpr GainStage kGainStages[] = {
    {16000, 0x1D80, 16000},
    {8000, 0x1C80, 8000},
    {4000, 0x1C00, 4000},
    {2000, 0x1800, 2000},
    {0, 0x1020, 1000},
};
constexpr uint32_t kStepsPerStage = 64;
constexpr uint16_t kLowestStageMin = 0x1060; // x1
constexpr uint16_t kLowestStageMax = 0x107F;

// Decode rows, tried in order: the code's mask and value, and the gain of a
// step of 64 (the lowest stage counts from 32 steps below x1).
struct DecodeRow {
    uint16_t mask, value;
    uint32_t stepGain;
    uint32_t offset;
};
constexpr DecodeRow kDecodeRows[] = {
    {0xC00, 0x000, 1000, 32000},
    {0xD00, 0xD00, 16000, 0},
    {0xC80, 0xC80, 8000, 0},
    {0xC00, 0xC00, 4000, 0},
    {0xC00, 0x800, 2000, 0},
};
constexpr uint16_t kGainStepMask = 0x7F;
constexpr unsigned kStepShift = 6;

} // namespace

uint16_t OddIncrement(uint32_t skipMode)
{
    if (skipMode == kSkipMode1)
        return kOddIncSkip1;
    if (skipMode == kSkipMode3)
        return kOddIncSkip3;
    return kOddIncPlain;
}

Window ComputeWindow(const WindowRequest& r)
{
    const sensors::StartWindow start = sensors::ComputeStartWindow(
        {r.offsetX, r.offsetY, kRowStartOffset, kColumnStartOffset, r.hBlank + r.width + kLineLengthExtra,
         r.vBlank + r.height});
    Window w{};
    w.xOffset = start.xStart;
    w.yOffset = start.yStart;
    w.skipMode = uint16_t(r.skipMode);
    w.xOddInc = w.yOddInc = OddIncrement(r.skipMode);
    w.rowStart = start.rowStart;
    w.columnStart = start.columnStart;
    w.rowEnd = uint16_t(w.rowStart + r.cropHeight - w.yOddInc);
    w.columnEnd = uint16_t(w.columnStart + r.cropWidth - w.xOddInc);
    w.width = r.width;
    w.height = r.height;
    w.cropWidth = r.cropWidth;
    w.cropHeight = r.cropHeight;
    w.lineLength = start.lineLength;
    w.frameLength = start.frameLength;
    return w;
}

Blanking BlankingFor(uint32_t deviceType, uint32_t outputWidth)
{
    constexpr uint32_t kFastHBlankExtra = 20, kFastVBlank = 180;
    constexpr uint32_t kHBlankExtra = 300, kVBlank = 250;
    if (ClockGroupOf(deviceType) == ClockGroup::Fast)
        return {outputWidth + kFastHBlankExtra, kFastVBlank};
    return {outputWidth + kHBlankExtra, kVBlank};
}

uint32_t TimingClockHz(ClockGroup group)
{
    switch (group) {
    case ClockGroup::Fast:
        return 80000000;
    case ClockGroup::Usb:
        return 48000000;
    case ClockGroup::Other:
        break;
    }
    return 36000000;
}

uint32_t FrameSpeedDivisor(uint32_t speed)
{
    constexpr uint32_t kDivisors[] = {2, 2, 1};
    return speed < std::size(kDivisors) ? kDivisors[speed] : 0;
}

Timing ComputeTiming(uint32_t clockHz, uint32_t divisor, uint32_t lineLength, uint32_t frameLength)
{
    Timing t{};
    if (clockHz == 0)
        return t;
    t.pixelPeriodNs = sensors::kNsPerSecond / clockHz;
    t.lineTimeNs = (lineLength >> 1) * t.pixelPeriodNs * divisor;
    t.frameTimeNs = frameLength * t.lineTimeNs;
    t.lineTimeUs = t.lineTimeNs / sensors::kNsPerUs;
    return t;
}

uint16_t GainCode(uint32_t gain)
{
    const GainStage& stage = sensors::FirstRowReaching<GainStage>(kGainStages, gain);
    const uint16_t code = uint16_t(stage.base + uint64_t(kStepsPerStage) * gain / stage.stepGain);
    if (stage.threshold == 0)
        return std::clamp(code, kLowestStageMin, kLowestStageMax);
    return code;
}

std::optional<uint32_t> DecodeGain(uint16_t code)
{
    const uint32_t steps = code & kGainStepMask;
    for (const DecodeRow& row : kDecodeRows)
        if ((code & row.mask) == row.value) {
            const uint32_t scaled = steps * row.stepGain;
            return scaled > row.offset ? (scaled - row.offset) >> kStepShift : 0;
        }
    return std::nullopt;
}

} // namespace mt9j003
