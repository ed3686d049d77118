#pragma once
// Counter, phase and lock-filter codes of the FPGA's clock PLL, as its
// dynamic reconfiguration port wants them.

#include <cstdint>

namespace qmc {

constexpr std::uint32_t kPllMinMultiplier = 1;  // rows of the lock and filter tables
constexpr std::uint32_t kPllMaxMultiplier = 64;
constexpr std::int32_t kPllFullTurn = 360000;   // phases are in thousandths of a degree
constexpr std::int32_t kPllHalfTurn = 180000;

// 14-bit counter code of a divider: edge << 13 | no-count << 12 | high << 6 | low.
std::uint16_t EncodePllDivider(std::uint32_t divider);

// 9-bit phase code of an output with the given divider: phase multiplexer
// << 6 | delay time. Negative phases count from a full turn.
std::uint16_t EncodePllPhase(std::uint32_t divider, std::int32_t phaseMilliDegrees);

// The 40-bit lock value K and the 10-bit loop filter F for a feedback
// multiplier; false when the multiplier is outside 1..64.
bool LookupPllLockFilter(std::uint32_t multiplier, std::uint64_t* lock, std::uint16_t* filter);

} // namespace qmc
