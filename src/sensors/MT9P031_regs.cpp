#include "sensors/MT9P031_regs.h"

#include "sensors/MT9M001_regs.h"

namespace mt9p031 {

namespace {

using namespace mt9;
constexpr uint8_t kPinResetType100 = 28;
constexpr uint16_t kSettleMs = 10;
constexpr uint16_t kType0PowerMs = 100;
constexpr uint32_t kPllSettleMs = 10;
constexpr uint16_t kCaptureSetUp = 0x4C;
constexpr uint32_t kHBlank = 300;

constexpr const auto& kPowerType100 = kResetPulse<kPinResetType100, kSettleMs>;
// The MT9P031 boards take the power line high.
constexpr bool kPowerHigh = true;
constexpr const auto& kPowerMapB = kMapBPowerUp<kPinReset, kPinStandby, kPinPower, kSettleMs, kPowerHigh>;
constexpr PowerStep kPowerType0[] = {Drive(kPinType0Reset), Drive(kPinPower), Low(kPinType0Reset),
                                     High(kPinPower),       PauseMs(kType0PowerMs), High(kPinType0Reset)};

constexpr DeviceTypeRow PllRow(DeviceTypeSet types, uint32_t vBlank, PllWords pll)
{
    return PllCaptureRow(types, kHBlank, vBlank, pll, kPllSettleMs, kCaptureSetUp);
}

} // namespace

const std::array<PowerSequence, 5> kPowerSequences =
    BoardPowerSequences(kPowerType100, mt9::kPowerUsb2, kPowerMapB, kPowerType0, mt9::kPowerType200);

const std::array<DeviceTypeRow, 5> kDeviceTypeRows = {{
    PllRow({100}, 10, {24, 1, {2, 2, 13, 26, 13, 6}}),
    PllRow({1, 2, 3}, 2, {26, 1, {2, 2, 13, 26, 13, 13}}),
    PllRow({300, 301, 302}, 2, {12, 1, {11, 8, 23, 23, 23, 23}}),
    PllRow({200}, 2, {18, 1, {2, 2, 27, 12, 27, 27}}),
    OtherTypesRow(true, kHBlank, 10, true),
}};

const std::array<SensorRegRow, 2> kResetOn = {{
    {mt9::kRegOutputControl, kOutputStopped},
    {mt9::kRegReset, 0x0001},
}};

const std::array<SensorRegRow, 3> kResetOff = {{
    {mt9::kRegReset, 0x0000},
    {kSensorPauseRegister, 100},
    {mt9::kRegOutputControl, 0x1F83},
}};

const std::array<SensorRegRow, 11> kExposureGainList = {{
    {0x0C, 0},
    {0x0A, 0},
    {0x20, 0x0040},
    {0x49, 0},
    {mt9::kRegShutterUpper, 0},
    {mt9::kRegShutter, kInitialExposureLines},
    {0x2B, kInitialGainCode},
    {0x2C, kInitialGainCode},
    {0x2D, kInitialGainCode},
    {0x2E, kInitialGainCode},
    {mt9::kRegGain, kInitialGainCode},
}};

const std::array<SensorRegRow, 30> kAnalogList = {{
    {0x29, 0x0481}, {0x3E, 0x0087}, {0x3F, 0x0007}, {0x41, 0x0003}, {0x42, 0x0003}, {0x43, 0x0003},
    {0x4F, 0x0014}, {0x48, 0x0018}, {0x5D, 0x2D13}, {0x5E, 0x41FF}, {0x5F, 0x1C16}, {0x57, 0x0007},
    {0x70, 0x005C}, {0x71, 0x5B00}, {0x72, 0x5900}, {0x73, 0x0200}, {0x74, 0x0200}, {0x75, 0x2800},
    {0x76, 0x3E29}, {0x77, 0x3E29}, {0x78, 0x583F}, {0x79, 0x5B00}, {0x7A, 0x5A00}, {0x7B, 0x5900},
    {0x7C, 0x5900}, {0x7E, 0x5900}, {0x7F, 0x5900},
    {mt9::kRegOutputControl, kOutputRunning},
    {mt9::kRegReadMode1, 0x4006},
    {mt9::kRegRestart, kRestartFrame},
}};

} // namespace mt9p031
