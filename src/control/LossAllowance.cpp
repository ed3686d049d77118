#include "control/LossAllowance.h"

#include <algorithm>

namespace qmc {

namespace {
constexpr double kUsPerMs = 1000.0;
}

uint32_t LossAllowanceMs(double frameTimeUs, double exposureTimeUs)
{
    const double t = std::max(frameTimeUs, exposureTimeUs) / kUsPerMs;
    // Also catches NaN: a device that reports nonsense gets the minimum.
    if (!(t >= kLossLongFrameMs))
        return kLossAllowanceMinMs;
    const double ms = t < kLossVeryLongFrameMs ? 2.0 * t + kLossLongFrameExtraMs : t + kLossVeryLongFrameExtraMs;
    constexpr double kMostMs = 4294967295.0;
    return static_cast<uint32_t>(std::min(ms, kMostMs));
}

} // namespace qmc
