#include "sensors/MT9J003_regs.h"

namespace mt9j003 {

namespace {

constexpr uint16_t kRegSoftwareReset = 0x0103;
constexpr uint16_t kRegOpPixClkDiv = 0x0308;
constexpr uint16_t kRegOpSysClkDiv = 0x030A;
constexpr uint16_t kRegEmbeddedData = 0x3064;
constexpr uint16_t kRegDataPedestal = 0x301E;
constexpr uint16_t kRegReadMode = 0x3040;
constexpr uint16_t kRegScalingMode = 0x0400;
constexpr uint16_t kRegScaleM = 0x0404;
constexpr uint16_t kResetPauseMs = 20;

} // namespace

const std::array<SensorRegRow, 8> kResetList = {{
    {kRegSoftwareReset, 0x0001},
    {kSensorPauseRegister, kResetPauseMs},
    {kRegResetControl, 0x0001},
    {kSensorPauseRegister, kResetPauseMs},
    {kRegResetControl, 0x0010},
    {kRegEmbeddedData, 0x0805},
    {kRegDataPedestal, 0x0000},
    {kRegResetControl, kResetIdle},
}};

const std::array<SensorRegRow, 2> kClockPrelude = {{
    {kRegVtPixClkDiv, 0x0004},
    {kRegVtSysClkDiv, 0x0002},
}};

std::array<SensorRegRow, 27> BuildSetUpList(const Window& w)
{
    return {{
        {0x3ECC, 0x0FE4}, {0x316C, 0x0429}, {0x3174, 0x8000}, {0x3E40, 0xDC05}, {0x3E42, 0x6E22},
        {0x3E44, 0xDC22}, {0x3E46, 0xFF00}, {0x3ED4, 0xF998}, {0x3ED6, 0x9789}, {0x3EDE, 0xE41A},
        {0x3EE0, 0xA43F}, {0x3EE2, 0xA4BF}, {0x3EEC, 0x1C21}, {0x31AE, 0x0301},
        {kRegReadMode, 0x0041},
        {kRegScalingMode, 0x0000},
        {kRegScaleM, 0x0010},
        {kRegYAddrStart, w.rowStart},
        {kRegXAddrStart, w.columnStart},
        {kRegYAddrEnd, w.rowEnd},
        {kRegXAddrEnd, w.columnEnd},
        {kRegXOddInc, w.xOddInc},
        {kRegYOddInc, w.yOddInc},
        {kRegLineLength, uint16_t(w.lineLength)},
        {kRegFrameLength, uint16_t(w.frameLength)},
        {kRegXOutputSize, uint16_t(w.width)},
        {kRegYOutputSize, uint16_t(w.height)},
    }};
}

std::array<SensorRegRow, 6> BuildExposureList(uint32_t lines)
{
    return {{
        {0x3170, 0x0071},
        {0x3010, 0x009C},
        {0x3014, 0x03F2},
        {0x3018, 0x0000},
        {kRegCoarseIntegration, uint16_t(lines)},
        {0x30D4, 0xB080},
    }};
}

std::array<SensorRegRow, 6> ChipPllRows(ClockGroup group)
{
    uint16_t pixDiv = 4, sysDiv = 2, preDiv = 3, multiplier = 0x48, opSysDiv = 2;
    if (group == ClockGroup::Fast) {
        pixDiv = 2;
        preDiv = 1;
        multiplier = 0x40;
        opSysDiv = 1;
    } else if (group == ClockGroup::Usb) {
        preDiv = 2;
    }
    return {{
        {kRegVtPixClkDiv, pixDiv},
        {kRegVtSysClkDiv, sysDiv},
        {kRegPrePllDiv, preDiv},
        {kRegPllMultiplier, multiplier},
        {kRegOpPixClkDiv, 0x0008},
        {kRegOpSysClkDiv, opSysDiv},
    }};
}

namespace {

// Power pins: reset lines per board and the map-B cameras' standby and power.
constexpr uint8_t kPinResetType100 = 28;
constexpr uint8_t kPinResetUsb2 = 23;
constexpr uint8_t kPinMapBStandby = 71;
constexpr uint8_t kPinPower = 65;
constexpr uint8_t kPinType0Reset = 66;
constexpr uint16_t kSettleMs = 10;
constexpr uint16_t kType0PowerMs = 100;
constexpr uint16_t kType0ResetMs = 20;

constexpr const auto& kPowerType100 = kResetPulse<kPinResetType100, kSettleMs>;
constexpr const auto& kPowerUsb2 = kResetPulse<kPinResetUsb2, kSettleMs>;
constexpr const auto& kPowerMapB = kMapBPowerUp<kPinResetUsb2, kPinMapBStandby, kPinPower, kSettleMs>;
constexpr PowerStep kPowerType0[] = {Drive(kPinType0Reset), Drive(kPinPower), Low(kPinType0Reset),
                                     Low(kPinPower),        PauseMs(kType0PowerMs), High(kPinType0Reset),
                                     PauseMs(kType0ResetMs)};

constexpr uint16_t kCaptureSetUp = 0x1C;
constexpr uint32_t kFastPllSettleMs = 10;
constexpr uint32_t kPllSettleMs = 20;

constexpr DeviceTypeRow PllRow(DeviceTypeSet types, PllWords pll, uint32_t pauseMs)
{
    DeviceTypeRow row = PllCaptureRow(types, 0, 0, pll, pauseMs, CaptureWord::WithFlag, kCaptureSetUp);
    row.setsBlanking = false;
    return row;
}

} // namespace

const std::array<PowerSequence, 5> kPowerSequences =
    BoardPowerSequences(kPowerType100, kPowerUsb2, kPowerMapB, kPowerType0, kFpgaPowerCycleOnly);

const std::array<DeviceTypeRow, 4> kDeviceTypeRows = {{
    PllRow({100}, {25, 1, {2, 2, 13, 65, 14, 8}}, kFastPllSettleMs),
    PllRow({200}, {10, 1, {1, 1, 36, 6, 36, 36}}, kFastPllSettleMs),
    PllRow({1, 2, 3}, {26, 1, {2, 2, 13, 26, 13, 8}}, kPllSettleMs),
    PllRow({300, 301, 302}, {12, 1, {11, 8, 23, 23, 23, 23}}, kPllSettleMs),
}};

} // namespace mt9j003
