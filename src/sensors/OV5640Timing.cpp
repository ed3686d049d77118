#include "sensors/OV5640Timing.h"

#include <algorithm>

namespace ov5640 {

namespace {

constexpr uint16_t kRowStartOffset = 52;
constexpr uint16_t kColumnStartOffset = 12;

// Gain code stages: eighths below 4250, quarters over 0x40 up to x8, then
// whole steps in the high byte over 0x60.
constexpr uint32_t kQuarterStageFrom = 4250;
constexpr uint32_t kCoarseStageAbove = 8000;
constexpr uint32_t kQuarterBase = 0x40;
constexpr uint32_t kCoarseBase = 0x60;
constexpr uint32_t kCoarseStep = 256;
constexpr uint32_t kMaxCoarseSteps = 255;     // the 16-bit code's high byte
constexpr uint32_t kCoarseGainBase = 8;       // x8 below the first coarse step
constexpr uint32_t kFirstQuarterCode = 81;
constexpr uint32_t kQuarterOffset = 64000;
constexpr uint32_t kThousand = 1000;

} // namespace

Window ComputeWindow(const WindowRequest& r)
{
    return sensors::ComputeStartWindow({r.offsetX, r.offsetY, kRowStartOffset, kColumnStartOffset,
                                        r.hBlank + kOutputWidth, r.vBlank + kOutputHeight});
}

uint32_t GainCode(uint32_t g)
{
    if (g > kCoarseStageAbove)
        return std::min((g - kCoarseStageAbove) / kThousand, kMaxCoarseSteps) * kCoarseStep + kCoarseBase;
    if (g >= kQuarterStageFrom)
        return g * 4 / kThousand + kQuarterBase;
    return g * 8 / kThousand;
}

uint32_t GainOfCode(uint32_t code)
{
    if (code / kCoarseStep != 0)
        return (code / kCoarseStep + kCoarseGainBase) * kThousand;
    if (code >= kFirstQuarterCode)
        return (code * kThousand - kQuarterOffset) / 4;
    return code * kThousand / 8;
}

} // namespace ov5640
