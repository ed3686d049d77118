#pragma once
// Register tables of the MT9P031: power-up and clock set-up per device
// type, and the fixed set-up lists.
#include "device/DeviceRecords.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>

namespace mt9p031 {

constexpr uint16_t kChipId = 0x1801;
constexpr uint16_t kRegPllControl = 0x10;
constexpr uint16_t kRegPllConfig1 = 0x11;
constexpr uint16_t kRegPllConfig2 = 0x12;
constexpr uint16_t kPllPoweredUp = 0x0051;
constexpr uint16_t kPllInUse = 0x0053;
constexpr uint16_t kPllPreDivider = 1;

constexpr uint16_t kOutputStopped = 0x1F80;
constexpr uint16_t kOutputRunning = 0x1F82;
constexpr uint16_t kReadMode1Continuous = 0x4011;
constexpr uint16_t kReadMode1Triggered = 0x4311;
constexpr uint16_t kRestartFrame = 1;
constexpr uint16_t kTriggerPulse = 4;
constexpr uint16_t kInitialGainCode = 8;
constexpr uint16_t kInitialExposureLines = 100;

extern const std::array<PowerSequence, 5> kPowerSequences;
extern const std::array<DeviceTypeRow, 5> kDeviceTypeRows;

// Output stopped and the chip reset; then out of reset.
extern const std::array<SensorRegRow, 2> kResetOn;
extern const std::array<SensorRegRow, 3> kResetOff;
// Shutter, black level and the initial exposure and gains.
extern const std::array<SensorRegRow, 11> kExposureGainList;
// Analog set-up, output on, snapshot read mode.
extern const std::array<SensorRegRow, 30> kAnalogList;

} // namespace mt9p031
