#pragma once
// Register tables of the IMX178: the set-up lists InitSensor writes in
// order, the fixed line and frame length, and the registers the driver
// names. Registers hold one byte each.
#include "device/DeviceRecords.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>

namespace imx178 {

constexpr uint16_t kRegStandby = 0x3000;     // 0x07 standby, 0x00 operating
constexpr uint16_t kRegMasterStop = 0x3008;  // 0x01 stopped, 0x00 running
constexpr uint16_t kRegBlackLevel = 0x300A;
constexpr uint16_t kRegFrameLength = 0x302C; // three bytes, low first
constexpr uint16_t kRegLineLength = 0x302F;  // two bytes, low first
constexpr uint16_t kRegInitTail = 0x305E;    // written once between the lists and the frame speed
constexpr uint16_t kStandbyOn = 0x07;
constexpr uint16_t kMasterStopOn = 0x01;
constexpr uint16_t kInitTailValue = 0x0A;

constexpr uint32_t kLineLength = 504;   // pixel clocks
constexpr uint32_t kFrameLength = 3575; // lines

// The chip's set-up, with its pause row.
extern const std::array<SensorRegRow, 93> kSetUpList;
extern const std::array<SensorRegRow, 2> kListB;
extern const std::array<SensorRegRow, 6> kListC;
extern const std::array<SensorRegRow, 5> kListD;
// Gain and shutter at their reset values, written last.
extern const std::array<SensorRegRow, 9> kListE;

extern const std::array<PowerSequence, 1> kPowerSequences;

} // namespace imx178
