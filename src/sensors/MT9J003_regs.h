#pragma once
// Register tables of the MT9J003: the reset and set-up lists, the lists
// whose values follow the window and the exposure, the chip PLL rows per
// device type, the power sequences and what the device types set up.
#include "device/DeviceRecords.h"
#include "sensors/MT9J003Timing.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>

namespace mt9j003 {

constexpr uint16_t kRegChipId = 0x0000;
constexpr uint16_t kRegCoarseIntegration = 0x0202;
constexpr uint16_t kRegFrameLength = 0x0340;
constexpr uint16_t kRegLineLength = 0x0342;
constexpr uint16_t kRegXOutputSize = 0x034C;
constexpr uint16_t kRegYOutputSize = 0x034E;
constexpr uint16_t kRegXOddInc = 0x0382;
constexpr uint16_t kRegYOddInc = 0x0386;
constexpr uint16_t kRegVtPixClkDiv = 0x0300;
constexpr uint16_t kRegVtSysClkDiv = 0x0302;
constexpr uint16_t kRegPrePllDiv = 0x0304;
constexpr uint16_t kRegPllMultiplier = 0x0306;
constexpr uint16_t kRegYAddrStart = 0x3002;
constexpr uint16_t kRegXAddrStart = 0x3004;
constexpr uint16_t kRegYAddrEnd = 0x3006;
constexpr uint16_t kRegXAddrEnd = 0x3008;
constexpr uint16_t kRegRowSpeed = 0x3016;
constexpr uint16_t kRegResetControl = 0x301A;
constexpr uint16_t kRegGlobalGain = 0x305E;
constexpr uint16_t kRegTriggerControl = 0x315E;

constexpr uint16_t kChipId = 0x2C01;

// Values of the reset-control register.
constexpr uint16_t kResetIdle = 0x90D8;      // set up, not streaming
constexpr uint16_t kResetStreaming = 0x10DE;
constexpr uint16_t kResetStandby = 0x00D0;

// Row speed: the pixel clock at half speed (speeds 0 and 1) or full speed.
constexpr uint16_t kRowSpeedHalf = 0x0222;
constexpr uint16_t kRowSpeedFull = 0x0121;

constexpr uint16_t kInitialGainCode = 0x1060; // x1

// Soft reset, then the chip held set up but not streaming.
extern const std::array<SensorRegRow, 8> kResetList;
// The clock dividers written before the PLL rows of every frame speed.
extern const std::array<SensorRegRow, 2> kClockPrelude;

// Analog set-up and the window: 27 rows.
std::array<SensorRegRow, 27> BuildSetUpList(const Window& w);
// Read-out set-up and the exposure lines (low 16 bits).
std::array<SensorRegRow, 6> BuildExposureList(uint32_t lines);
// The chip PLL rows of a device-type group.
std::array<SensorRegRow, 6> ChipPllRows(ClockGroup group);

extern const std::array<PowerSequence, 5> kPowerSequences;
// PLL, pause, capture control and IO configuration of the device types
// with an FPGA; the blanking is the timing unit's.
extern const std::array<DeviceTypeRow, 4> kDeviceTypeRows;

} // namespace mt9j003
