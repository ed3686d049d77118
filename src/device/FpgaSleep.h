#pragma once
// The pauses of FPGA configuration and PLL set-up. Tests install their own
// sleeper so that no real milliseconds pass.
#include <cstdint>

namespace qmc {

using FpgaSleeper = void (*)(std::uint32_t milliseconds);
void SetFpgaSleeper(FpgaSleeper sleeper); // null restores the real sleep
void FpgaSleepMs(std::uint32_t milliseconds);

} // namespace qmc
