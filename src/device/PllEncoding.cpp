#include "device/PllEncoding.h"

namespace qmc {

namespace {
constexpr std::uint32_t kSixBits = 63;
constexpr std::uint32_t kPhaseSteps = 1024;     // per 1000 thousandths of a degree
constexpr std::uint32_t kMilli = 1000;
constexpr std::uint32_t kDegreesPerTurn = 360;
constexpr std::uint32_t kRoundBit = 1u << 6;
constexpr std::uint32_t kRoundStep = 128;

struct LockFilterRow {
    std::uint8_t lastMultiplier; // the row covers multipliers up to this one
    std::uint8_t referenceDelay;
    std::uint8_t feedbackDelay;
    std::uint16_t lockCount;
    std::uint16_t saturation;
    std::uint16_t unlockCount;
    std::uint16_t filter;
};

constexpr LockFilterRow kLockFilterRows[] = {
    {1, 9, 7, 1000, 1001, 1, 0x2F2},   {2, 9, 7, 1000, 1001, 1, 0x3F5},
    {3, 13, 11, 1000, 1001, 1, 0x2F6}, {4, 18, 16, 1000, 1001, 1, 0x3FE},
    {5, 22, 20, 1000, 1001, 1, 0x2FE}, {6, 26, 24, 1000, 1001, 1, 0x37E},
    {7, 31, 29, 1000, 1001, 1, 0x0FF}, {8, 31, 29, 1000, 1001, 1, 0x17F},
    {9, 31, 29, 1000, 1001, 1, 0x27F}, {10, 31, 29, 1000, 1001, 1, 0x3BE},
    {11, 31, 29, 900, 1001, 1, 0x3BF}, {12, 31, 29, 825, 1001, 1, 0x07F},
    {13, 31, 29, 750, 1001, 1, 0x07F}, {14, 31, 29, 700, 1001, 1, 0x1BE},
    {15, 31, 29, 650, 1001, 1, 0x1BE}, {16, 31, 29, 625, 1001, 1, 0x2BE},
    {17, 31, 29, 575, 1001, 1, 0x2BE}, {18, 31, 29, 550, 1001, 1, 0x2BF},
    {19, 31, 29, 525, 1001, 1, 0x2BF}, {20, 31, 29, 500, 1001, 1, 0x2BF},
    {21, 31, 29, 475, 1001, 1, 0x2BF}, {22, 31, 29, 450, 1001, 1, 0x33D},
    {23, 31, 29, 425, 1001, 1, 0x33D}, {25, 31, 29, 400, 1001, 1, 0x33E},
    {26, 31, 29, 375, 1001, 1, 0x33F}, {28, 31, 29, 350, 1001, 1, 0x33F},
    {30, 31, 29, 325, 1001, 1, 0x33F}, {32, 31, 29, 300, 1001, 1, 0x0BE},
    {33, 31, 29, 300, 1001, 1, 0x33F}, {34, 31, 29, 275, 1001, 1, 0x33F},
    {36, 31, 29, 275, 1001, 1, 0x0BD}, {37, 31, 29, 250, 1001, 1, 0x13F},
    {40, 31, 29, 250, 1001, 1, 0x0BC}, {43, 31, 29, 250, 1001, 1, 0x234},
    {44, 31, 29, 250, 1001, 1, 0x135}, {45, 31, 29, 250, 1001, 1, 0x0B7},
    {56, 31, 29, 250, 1001, 1, 0x233}, {64, 31, 29, 250, 1001, 1, 0x133},
};

// K from the top: reference delay (5 bits), feedback delay (5), lock count
// (10), saturation (10), unlock count (10).
constexpr std::uint64_t PackLock(const LockFilterRow& row)
{
    return std::uint64_t(row.referenceDelay) << 35 | std::uint64_t(row.feedbackDelay) << 30 |
           std::uint64_t(row.lockCount) << 20 | std::uint64_t(row.saturation) << 10 | row.unlockCount;
}
} // namespace

std::uint16_t EncodePllDivider(std::uint32_t divider)
{
    std::uint32_t high = 1, low = 1, edge = 0, noCount = 1;
    if (divider != 1) {
        noCount = 0;
        high = divider / 2;
        edge = high == 0 ? 0 : divider & 1;
        if (high == 0)
            high = 1;
        low = divider - high;
    }
    return static_cast<std::uint16_t>(edge << 13 | noCount << 12 | (high & kSixBits) << 6 | (low & kSixBits));
}

std::uint16_t EncodePllPhase(std::uint32_t divider, std::int32_t phaseMilliDegrees)
{
    std::int64_t phase = phaseMilliDegrees;
    if (phase < 0)
        phase += kPllFullTurn;
    const std::int64_t steps = phase * kPhaseSteps / kMilli;
    std::int64_t count = std::int64_t(divider) * steps / kDegreesPerTurn;
    if (count & kRoundBit)
        count += kRoundStep;
    return static_cast<std::uint16_t>(((count >> 7) & 7) << 6 | ((count >> 10) & kSixBits));
}

bool LookupPllLockFilter(std::uint32_t multiplier, std::uint64_t* lock, std::uint16_t* filter)
{
    if (multiplier < kPllMinMultiplier || multiplier > kPllMaxMultiplier)
        return false;
    for (const LockFilterRow& row : kLockFilterRows) {
        if (multiplier <= row.lastMultiplier) {
            *lock = PackLock(row);
            *filter = row.filter;
            return true;
        }
    }
    return false;
}

} // namespace qmc
