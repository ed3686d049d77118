#pragma once
// Register tables of the MT9T001: power-up and clock set-up per device
// type, and the lists whose values follow the window.
#include "device/DeviceRecords.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>

namespace mt9t001 {

constexpr uint16_t kChipId = 0x1621;
constexpr uint16_t kRegPixelClock = 0x0A;
constexpr uint16_t kRegBlackLevel = 0x49;
constexpr uint16_t kBlackLevelScale = 16; // the register counts sixteenths of a level
constexpr uint16_t kReadMode1Continuous = 0xC640;
constexpr uint16_t kReadMode1Triggered = 0xC740;
constexpr uint16_t kInitialGainCode = 16;
constexpr uint16_t kInitialExposureLines = 10;

extern const std::array<DeviceTypeRow, 4> kDeviceTypeRows;

// Soft reset pulse and the black level cleared.
extern const std::array<SensorRegRow, 5> kResetList;

struct WindowRegs {
    uint16_t rowStart, columnStart;
    uint16_t rowMode, columnMode;
    uint32_t cropWidth, cropHeight;
};
// Shutter, gain and window, the output kept off.
std::array<SensorRegRow, 17> BuildSetUpList(const WindowRegs& w, uint16_t gainCode);
// The initial exposure, continuous read mode.
std::array<SensorRegRow, 4> BuildExposureList(uint32_t lines);

} // namespace mt9t001
