#pragma once
// Register tables of the AR0134: the sequencer, the set-up lists, the gain
// table and what the device types set up. The chip shares the AR0130's
// register map.
#include "device/DeviceRecords.h"
#include "sensors/AR0130_regs.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>

namespace ar0134 {

using namespace ar0130; // register names and reset-control values

constexpr uint16_t kRegReadMode = 0x3040;
constexpr uint16_t kRegAutoBlackLevel = 0x3046;
constexpr uint16_t kResetIdle134 = 0x00D8;        // set up, not streaming
constexpr uint16_t kColumnGainCopyPreset = 0x0080;
constexpr uint16_t kColumnGainBits = 0x0030;      // bits 4-5 of 0x30B0
constexpr uint16_t kTriggerBit = 0x0400;          // bit 10 of 0x30B0

// Soft reset and release, with its pause row.
extern const std::array<SensorRegRow, 3> kResetList;
// 0x3088 = 0x8000, then the sequencer program through the data port.
extern const std::array<SensorRegRow, 134> kSequencerList;
// Capture-control set-up after the window.
extern const std::array<SensorRegRow, 4> kCaptureList;
// The initial exposure and digital gain.
extern const std::array<SensorRegRow, 2> kExposureList;

// Green gains, the window and the read-out mode.
std::array<SensorRegRow, 11> BuildWindowList(const WindowRegs& w);
// The clock rows of a frame speed, carrying the 0x30B0 copy.
std::array<SensorRegRow, 8> BuildFrameSpeedList(uint16_t divider, uint16_t preDiv, uint16_t multiplier,
                                                uint16_t columnGainCopy);

// Input clock of the chip and its PLL's pre-divider D and multiplier P on a
// device type.
struct ClockOfType {
    uint32_t inputClockHz;
    uint16_t preDiv;
    uint16_t multiplier;
};
ClockOfType ClockFor(uint32_t deviceType);
// The system clock divider of a frame speed; 0 for a speed the chip lacks.
uint16_t FrameSpeedDivider(uint32_t speed);

// One step of the gain table: every gain from threshold to the next row.
struct GainStep {
    uint32_t threshold;
    uint32_t storedGain;   // thousandths
    uint16_t columnGain;   // bits 4-5 of 0x30B0
    uint16_t digitalGain;  // 0x305E
};
extern const std::array<GainStep, 8> kGainSteps;
const GainStep& LookupGainStep(uint32_t gain);

extern const std::array<PowerSequence, 5> kPowerSequences;
extern const std::array<DeviceTypeRow, 5> kDeviceTypeRows;

} // namespace ar0134
