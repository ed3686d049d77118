#pragma once
// Register tables of the MT9M001: power-up per device type (the pin
// sequences its sister chips share too), the clock set-up per device type
// and frame speed, and the fixed set-up lists.
#include "device/DeviceRecords.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>
#include <span>

namespace mt9 {

// Registers the whole family addresses alike.
constexpr uint16_t kRegChipId = 0x00;
constexpr uint16_t kRegRowStart = 0x01;
constexpr uint16_t kRegColumnStart = 0x02;
constexpr uint16_t kRegWindowHeight = 0x03;
constexpr uint16_t kRegWindowWidth = 0x04;
constexpr uint16_t kRegHBlank = 0x05;
constexpr uint16_t kRegVBlank = 0x06;
constexpr uint16_t kRegOutputControl = 0x07;
constexpr uint16_t kRegShutterUpper = 0x08;
constexpr uint16_t kRegShutter = 0x09;
constexpr uint16_t kRegRestart = 0x0B;
constexpr uint16_t kRegReset = 0x0D;
constexpr uint16_t kRegReadMode1 = 0x1E;
constexpr uint16_t kRegReadMode2 = 0x20;
constexpr uint16_t kRegRowAddressMode = 0x22;
constexpr uint16_t kRegColumnAddressMode = 0x23;
constexpr uint16_t kRegGain = 0x35;

constexpr uint16_t kOutputOn = 0x0002;

// Pins of the family's boards.
constexpr uint8_t kPinReset = 23;      // USB 2 and map-B cameras
constexpr uint8_t kPinStandby = 71;    // map B
constexpr uint8_t kPinPower = 65;      // map B and type 0
constexpr uint8_t kPinType0Reset = 66;
constexpr uint8_t kPinTrigger = 67;    // trigger line of the types without FPGA capture

// Device-type rows of the family's clock set-up. FPGA capture cameras get
// the blanking, the PLL call where they have one and its pause, the
// capture word with the transfer flag and the IO configuration; the others
// the trigger line driven low, or nothing.
constexpr DeviceTypeRow CaptureRow(DeviceTypeSet types, uint32_t hBlank, uint32_t vBlank, uint16_t captureWord)
{
    DeviceTypeRow row;
    row.types = types;
    row.hBlank = hBlank;
    row.vBlank = vBlank;
    row.capture = CaptureWord::WithFlag;
    row.captureWord = captureWord;
    row.ioConfig = true;
    return row;
}
constexpr DeviceTypeRow PllCaptureRow(DeviceTypeSet types, uint32_t hBlank, uint32_t vBlank, PllWords pll,
                                      uint32_t pllPauseMs, uint16_t captureWord)
{
    DeviceTypeRow row = CaptureRow(types, hBlank, vBlank, captureWord);
    row.hasPll = true;
    row.pll = pll;
    row.pllPauseMs = pllPauseMs;
    return row;
}
// setsBlanking false keeps the blanking as it is.
constexpr DeviceTypeRow OtherTypesRow(bool setsBlanking, uint32_t hBlank, uint32_t vBlank, bool triggerLineLow)
{
    DeviceTypeRow row;
    row.types = DeviceTypeSet::AnyOther();
    row.setsBlanking = setsBlanking;
    row.hBlank = hBlank;
    row.vBlank = vBlank;
    row.hasLowPin = triggerLineLow;
    row.lowPin = kPinTrigger;
    return row;
}

// Power pins shared by the family: the reset line on USB 2 cameras, the
// FPGA power cycle of type 200, the reset and power lines of type 0.
extern const std::array<PowerStep, 5> kPowerUsb2;
extern const std::array<PowerStep, 1> kPowerType200;
extern const std::array<PowerStep, 6> kPowerType0;
// The MT9T001 and MT9V024 power-up: on map B reset and standby released
// together, a pause, then the power line driven low.
extern const std::array<PowerSequence, 4> kPowerSequences;

} // namespace mt9

namespace mt9m001 {

constexpr uint16_t kChipIdMono = 0x8431;
constexpr uint16_t kChipIdColour = 0x8421;

constexpr uint16_t kRegCalibration = 0x29;
constexpr uint16_t kCalibrationEnableBit = 0x0001;
constexpr uint16_t kReadMode2Default = 0x1104;
constexpr uint16_t kReadMode2RowSkip = 0x0010;
constexpr uint16_t kReadMode2ColumnSkip = 0x0008;
constexpr uint16_t kReadMode1Continuous = 0x8600;
constexpr uint16_t kReadMode1Triggered = 0x8700;
constexpr uint16_t kInitialGainCode = 16;
constexpr uint16_t kInitialExposureLines = 50;

extern const std::array<PowerSequence, 4> kPowerSequences;
// Clock set-up rows of a frame speed (0, 1, and 2 for every speed above).
std::span<const DeviceTypeRow> DeviceTypeRows(uint32_t speed);

// Soft reset pulse with its pauses.
extern const std::array<SensorRegRow, 4> kResetList;
// Analog set-up after the reset: calibration, read mode, exposure.
std::array<SensorRegRow, 15> BuildSetUpList(uint16_t calibration, uint16_t exposureLines);
// Black-level calibration targets.
extern const std::array<SensorRegRow, 5> kCalibrationTargets;

} // namespace mt9m001
