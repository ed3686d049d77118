#pragma once
// Register tables of the AR0130: the fixed set-up lists, the gain table and
// the lists whose values follow the window and the pixel clock.
#include "device/DeviceRecords.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>
#include <span>

namespace ar0130 {

// Chip registers the driver addresses by name.
constexpr uint16_t kRegChipId = 0x3000;
constexpr uint16_t kRegYAddrStart = 0x3002;
constexpr uint16_t kRegXAddrStart = 0x3004;
constexpr uint16_t kRegYAddrEnd = 0x3006;
constexpr uint16_t kRegXAddrEnd = 0x3008;
constexpr uint16_t kRegFrameLength = 0x300A;
constexpr uint16_t kRegLineLength = 0x300C;
constexpr uint16_t kRegCoarseIntegration = 0x3012;
constexpr uint16_t kRegResetControl = 0x301A;
constexpr uint16_t kRegDigitalBinning = 0x3032;
constexpr uint16_t kRegVtPixClkDiv = 0x302A;
constexpr uint16_t kRegVtSysClkDiv = 0x302C;
constexpr uint16_t kRegPrePllDiv = 0x302E;
constexpr uint16_t kRegPllMultiplier = 0x3030;
constexpr uint16_t kRegDigitalGain = 0x305E;
constexpr uint16_t kRegColumnGain = 0x30B0;
constexpr uint16_t kRegAdcGain = 0x3EE4;

constexpr uint16_t kChipId = 0x2402;

// Values of the reset-control register.
constexpr uint16_t kResetSoft = 0x0001;
constexpr uint16_t kResetIdle = 0x10D8;          // set up, not streaming
constexpr uint16_t kResetStandby = 0x0058;
constexpr uint16_t kResetStreaming = 0x1D94;     // continuous
constexpr uint16_t kResetTriggered = 0x1D90;     // waits for a trigger

constexpr uint16_t kInitialExposureLines = 100;

// The sequencer and analog set-up, with its one pause row.
extern const std::array<SensorRegRow, 102> kListA;
// Capture-control set-up, and the initial exposure and gain.
extern const std::array<SensorRegRow, 3> kListC;
extern const std::array<SensorRegRow, 4> kListD;

// What list B and the window writes carry from the window state.
struct WindowRegs {
    uint16_t lineLength;
    uint16_t frameLength;
    uint16_t columnStart;
    uint16_t rowStart;
    uint32_t width;
    uint32_t height;
};

// Exposure, blanking and window set-up.
std::array<SensorRegRow, 11> BuildListB(const WindowRegs& w);
// Line length, frame length and the four window corners, in write order.
std::array<SensorRegRow, 6> BuildWindowRows(const WindowRegs& w);

// The clock rows of a frame speed: divider, pre-PLL divider D, multiplier P.
std::array<SensorRegRow, 8> BuildFrameSpeedList(uint16_t divider, uint16_t preDiv,
                                                uint16_t multiplier);

// One row of the gain table: every gain from threshold up to the next row.
struct GainRow {
    uint32_t threshold;
    uint32_t storedGain;    // thousandths
    uint16_t columnGain;    // 0x30B0
    uint16_t adcGain;       // 0x3EE4
};
extern const std::array<GainRow, 8> kGainTable;

// The first row whose threshold the gain reaches (the last row below 1250).
const GainRow& LookupGain(uint32_t gain);

} // namespace ar0130

namespace ar0130 {

// Pixel clock and clock divider of a frame speed.
struct FrameSpeedClock {
    uint32_t pixelClockHz;
    uint16_t divider;
};
// Null for a speed the chip does not have.
const FrameSpeedClock* LookupFrameSpeed(uint32_t speed);

// PLL pre-divider D and multiplier P of the chip on a device type.
struct ChipPll {
    uint16_t preDiv;
    uint16_t multiplier;
};
ChipPll ChipPllFor(uint32_t deviceType);

} // namespace ar0130

namespace ar0130 {

// Power pins and pauses.
constexpr uint8_t kPinResetType100 = 0x1C;
constexpr uint8_t kPinResetUsb2 = 0x17;
constexpr uint8_t kPinMapBPower = 0x41;
constexpr uint8_t kPinMapBReset = 0x17;
constexpr uint8_t kPinMapBStandby = 0x47;
constexpr uint8_t kPinType0Reset = 0x42;
constexpr uint8_t kPinType0Power = 0x41;
constexpr uint8_t kPinTrigger = 0x43; // trigger line of the types without FPGA capture
constexpr uint16_t kSettleMs = 10;
constexpr uint16_t kType0PowerMs = 100;

// The power steps of the device types both AR013x chips power alike.
inline constexpr const auto& kPowerType100 = kResetPulse<kPinResetType100, kSettleMs>;
inline constexpr const auto& kPowerUsb2 = kResetPulse<kPinResetUsb2, kSettleMs>;
extern const PowerStep kPowerType0[7];
inline constexpr const auto& kPowerType200 = kFpgaPowerCycleOnly;

// Power pins and pauses per device type; the bus set-up follows on every type.
extern const std::array<PowerSequence, 5> kPowerSequences;
// Blanking, clocks and capture set-up per device type; the last row takes
// every other type.
extern const std::array<DeviceTypeRow, 6> kDeviceTypeRows;

} // namespace ar0130
