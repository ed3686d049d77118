#include "sensors/MT9M001_regs.h"

namespace {

using namespace mt9;
constexpr uint16_t kSettleMs = 10;
constexpr uint16_t kType0PowerMs = 100;

} // namespace

namespace mt9 {

const std::array<PowerStep, 5> kPowerUsb2 = {
    Drive(kPinReset), Low(kPinReset), PauseMs(kSettleMs), High(kPinReset), PauseMs(kSettleMs)};
const std::array<PowerStep, 1> kPowerType200 = {FpgaPowerCycle()};
const std::array<PowerStep, 6> kPowerType0 = {Drive(kPinType0Reset), Drive(kPinPower), Low(kPinType0Reset),
                                              Low(kPinPower),        PauseMs(kType0PowerMs), High(kPinType0Reset)};

namespace {

constexpr const auto& kPowerMapB = kMapBPowerUp<kPinReset, kPinStandby, kPinPower, kSettleMs>;

} // namespace

const std::array<PowerSequence, 4> kPowerSequences = {{
    {{1, 2, 3}, kPowerUsb2},
    {{300, 301, 302}, kPowerMapB},
    {{200}, kPowerType200},
    {{0}, kPowerType0},
}};

} // namespace mt9

namespace mt9m001 {

namespace {

constexpr uint32_t kPllSettleMs = 10;
constexpr uint16_t kCaptureSetUp = 0x0D;
constexpr uint32_t kBlanking = 10;

// The MT9M001's map-B power-up drives the power line before the second pause.
constexpr PowerStep kPowerMapBEarly[] = {Drive(kPinReset), Low(kPinReset),    Drive(kPinStandby), Low(kPinStandby),
                                    PauseMs(kSettleMs), High(kPinReset), High(kPinStandby),  Drive(kPinPower),
                                    Low(kPinPower),     PauseMs(kSettleMs)};

constexpr DeviceTypeRow PllRow(DeviceTypeSet types, PllWords pll)
{
    return mt9::PllCaptureRow(types, kBlanking, kBlanking, pll, kPllSettleMs, kCaptureSetUp);
}

// The sensor clock's output divider sets the frame speed: 12, 24, 48 MHz.
constexpr std::array<DeviceTypeRow, 4> RowsAt(uint32_t usb2Divider, uint32_t usb2Last, uint32_t type200Divider,
                                              uint32_t mapBByte)
{
    return {
        PllRow({1, 2, 3}, {26, 1, {2, 2, 13, usb2Divider, 13, usb2Last}}),
        PllRow({200}, {24, 1, {3, 3, type200Divider, 16, 36, 36}}),
        PllRow({300, 301, 302}, {12, 1, {11, 8, mapBByte, 23, 23, 23}}),
        mt9::OtherTypesRow(false, 0, 0, true),
    };
}

constexpr std::array<DeviceTypeRow, 4> kRowsBySpeed[] = {
    RowsAt(52, 13, 72, 47),
    RowsAt(26, 13, 36, 23),
    RowsAt(13, 11, 18, 11),
};

constexpr uint16_t kPauseAfterSetUpMs = 100;

} // namespace

const std::array<PowerSequence, 4> kPowerSequences = {{
    {{1, 2, 3}, kPowerUsb2},
    {{300, 301, 302}, kPowerMapBEarly},
    {{200}, kPowerType200},
    {{0}, kPowerType0},
}};

std::span<const DeviceTypeRow> DeviceTypeRows(uint32_t speed)
{
    return kRowsBySpeed[speed < 2 ? speed : 2];
}

const std::array<SensorRegRow, 4> kResetList = {{
    {mt9::kRegReset, 1},
    {kSensorPauseRegister, 10},
    {mt9::kRegReset, 0},
    {kSensorPauseRegister, 20},
}};

std::array<SensorRegRow, 15> BuildSetUpList(uint16_t calibration, uint16_t exposureLines)
{
    return {{
        {kRegCalibration, uint16_t(calibration & ~kCalibrationEnableBit)},
        {0x3F, 0x0003},
        {0x40, 0x0006},
        {0x4A, 0x0060},
        {0x4E, 0x000C},
        {0x2B, 0x000E},
        {0x2C, 0x000E},
        {0x2D, 0x000E},
        {0x2E, 0x000E},
        {mt9::kRegOutputControl, 0x0000},
        {kSensorPauseRegister, kPauseAfterSetUpMs},
        {mt9::kRegReadMode1, 0x8000},
        {mt9::kRegReadMode2, kReadMode2Default},
        {0x0C, 0x0000},
        {mt9::kRegShutter, exposureLines},
    }};
}

const std::array<SensorRegRow, 5> kCalibrationTargets = {{
    {0x62, 0x0499},
    {0x60, 0x01F8},
    {0x61, 0x01F8},
    {0x63, 0x01F8},
    {0x64, 0x01F8},
}};

} // namespace mt9m001
