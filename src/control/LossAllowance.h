#pragma once
// How long a camera in continuous mode may go without a frame before a
// frame request asks whether it is still there.
#include <cstdint>

namespace qmc {

constexpr uint32_t kLossAllowanceMinMs = 5000;   // for frame or exposure times below 2.5 s
constexpr double kLossLongFrameMs = 2500.0;      // from here: twice the time plus 500 ms
constexpr double kLossLongFrameExtraMs = 500.0;
constexpr double kLossVeryLongFrameMs = 5000.0;  // from here: the time plus 4000 ms
constexpr double kLossVeryLongFrameExtraMs = 4000.0;

// Allowance in whole milliseconds for the larger of the two times, both in
// microseconds as the device reports them.
uint32_t LossAllowanceMs(double frameTimeUs, double exposureTimeUs);

} // namespace qmc
