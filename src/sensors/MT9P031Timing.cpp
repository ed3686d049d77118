#include "sensors/MT9P031Timing.h"

#include "sensors/DeviceTypeSet.h"

#include <algorithm>

namespace mt9p031 {

namespace {

constexpr uint32_t kRowModeClocks = 346;
constexpr uint32_t kMinRowClocks = 486;

struct SpeedRow {
    uint16_t multiplier;
    uint16_t dividers[3]; // P1 at speeds 0, 1, 2
};
constexpr SpeedRow kFastPll = {24, {11, 5, 2}};   // types 100 and 200: 24, 48, 96 MHz
constexpr SpeedRow kUsbPll = {20, {19, 9, 4}};    // 1-3 and 300-302: 12, 24, 48 MHz
constexpr SpeedRow kOtherPll = {20, {15, 11, 5}}; // every other type: 15, 20, 40 MHz

SpeedRow RowFor(uint32_t type)
{
    return ByClockGroup(type, kFastPll, kUsbPll, kOtherPll);
}

} // namespace

double LineTimeNs(double pixelPeriodNs, uint32_t cropWidth, uint32_t columnMode, uint32_t rowMode,
                  uint32_t hBlank)
{
    const uint32_t columns = cropWidth / (2 * (columnMode + 1));
    const uint32_t clocks = std::max(columns + hBlank + 1, kRowModeClocks * rowMode + kMinRowClocks);
    return 2 * pixelPeriodNs * clocks;
}

bool ChipPllFor(uint32_t deviceType, uint32_t speed, ChipPll* pll)
{
    if (speed > 2 || !pll)
        return false;
    const SpeedRow row = RowFor(deviceType);
    const uint16_t p1 = row.dividers[speed];
    *pll = {row.multiplier, p1, uint32_t(uint64_t(kPllInputHz) * row.multiplier / (2 * (p1 + 1u)))};
    return true;
}

} // namespace mt9p031
