/*
 * Supplies the MT9T001 register data as ordered lists, so the row order is part of the behaviour.
 * The reset list and device-type rows are constant, while the two builders insert the window, gain
 * and exposure. The set-up list selects triggered read mode, and the exposure list switches it to
 * continuous.
 */
#include "sensors/MT9T001_regs.h"

#include "sensors/MT9M001_regs.h"

namespace mt9t001 {

namespace {

constexpr uint32_t kPllSettleMs = 10;
constexpr uint32_t kBlankingH = 10, kBlankingV = 2;
constexpr uint32_t kOtherBlankingH = 255, kOtherBlankingV = 10;
constexpr uint16_t kCaptureUsb2 = 0x0D;
constexpr uint16_t kCaptureMapB = 0x0C;
constexpr uint16_t kSetUpShutter = 0x0177;

} // namespace

const std::array<DeviceTypeRow, 4> kDeviceTypeRows = {{
    mt9::PllCaptureRow({1, 2, 3}, kBlankingH, kBlankingV, {26, 1, {2, 2, 13, 13, 13, 11}}, kPllSettleMs, kCaptureUsb2),
    mt9::PllCaptureRow({200}, kBlankingH, kBlankingV, {12, 1, {1, 1, 9, 9, 36, 36}}, kPllSettleMs, kCaptureUsb2),
    mt9::CaptureRow({300, 301, 302}, kBlankingH, kBlankingV, kCaptureMapB),
    mt9::OtherTypesRow(true, kOtherBlankingH, kOtherBlankingV, false),
}};

// The pause rows hold reset asserted for a while and then let the chip recover before the black
// level is written.
const std::array<SensorRegRow, 5> kResetList = {{
    {mt9::kRegReset, 1},
    {kSensorPauseRegister, 10},
    {mt9::kRegReset, 0},
    {kSensorPauseRegister, 10},
    {kRegBlackLevel, 0},
}};

// The size registers take the last index, not the count: a crop height of 1536 is written as 1535.
// Both crop sizes must be at least 1, as 0 would wrap to 65535.
std::array<SensorRegRow, 17> BuildSetUpList(const WindowRegs& w, uint16_t gainCode)
{
    using namespace mt9;
    return {{
        {kRegOutputControl, 0},
        {kRegShutterUpper, 0},
        {kRegShutter, kSetUpShutter},
        {kRegOutputControl, 0},
        {kRegReadMode1, kReadMode1Triggered},
        {kRegOutputControl, 0},
        {kRegShutterUpper, 0},
        {kRegShutter, kSetUpShutter},
        {kRegGain, gainCode},
        {kSensorPauseRegister, 10},
        {kRegRowStart, w.rowStart},
        {kRegColumnStart, w.columnStart},
        {kRegRowAddressMode, w.rowMode},
        {kRegColumnAddressMode, w.columnMode},
        {kRegWindowHeight, uint16_t(w.cropHeight - 1)},
        {kRegWindowWidth, uint16_t(w.cropWidth - 1)},
        {kRegOutputControl, 0},
    }};
}

// The line count is split over two 16-bit registers: 70000 lines give 1 in the upper and 4464 in
// the lower.
std::array<SensorRegRow, 4> BuildExposureList(uint32_t lines)
{
    using namespace mt9;
    return {{
        {kRegShutterUpper, uint16_t(lines >> 16)},
        {kRegShutter, uint16_t(lines & 0xFFFF)},
        {kRegOutputControl, 0},
        {kRegReadMode1, kReadMode1Continuous},
    }};
}

} // namespace mt9t001
