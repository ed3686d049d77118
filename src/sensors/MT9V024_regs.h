#pragma once
// Register tables of the MT9V024: the clock set-up per device type and the
// chip list that programs every register once.
#include "device/DeviceRecords.h"
#include "sensors/SensorDeviceTypes.h"

#include <array>
#include <cstdint>

namespace mt9v024 {

constexpr uint16_t kChipId = 0x1324;
// Unlike its sisters the chip has its column start first.
constexpr uint16_t kRegColumnStart = 0x01;
constexpr uint16_t kRegRowStart = 0x02;
constexpr uint16_t kRegChipControl = 0x07;
constexpr uint16_t kRegShutter = 0x0B;
constexpr uint16_t kRegReadMode = 0x0D;
constexpr uint16_t kRegRowNoise = 0x72;
constexpr uint16_t kRegAnalogGain = 0x35;

// Chip control: master mode runs free, snapshot mode waits for a trigger,
// slave mode (without a controller) stops the output.
constexpr uint16_t kControlContinuous = 0x0188;
constexpr uint16_t kControlTriggered = 0x0198;
constexpr uint16_t kControlStopped = 0x0190;
constexpr uint16_t kRowNoiseOn = 0x0010;
constexpr uint16_t kInitialGainCode = 16;
constexpr uint16_t kInitialExposureLines = 400;

extern const std::array<DeviceTypeRow, 4> kDeviceTypeRows;
// Every register the chip uses, in address order between the soft reset
// and its release.
extern const std::array<SensorRegRow, 151> kChipList;

} // namespace mt9v024
