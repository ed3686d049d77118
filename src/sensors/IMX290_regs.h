#pragma once
// Register tables of the IMX290: the set-up lists, the rows of each window
// mode, the window, frame-length, shutter and line-length rows, the clocks
// and power sequences per device type. Registers hold one byte each; wider
// values sit low byte first in consecutive registers.
#include "device/DeviceRecords.h"
#include "sensors/DeviceTypeSet.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>
#include <vector>

namespace imx290 {

constexpr uint16_t kRegStandby = 0x3000;
constexpr uint16_t kRegMasterStop = 0x3002;
constexpr uint16_t kRegAdBits = 0x3005;
constexpr uint16_t kRegWindowMode = 0x3007;
constexpr uint16_t kRegFrameRate = 0x3009;
constexpr uint16_t kRegBlackLevel = 0x300A;
constexpr uint16_t kRegGain = 0x3014;
constexpr uint16_t kRegVMax = 0x3018;   // three bytes
constexpr uint16_t kRegHMax = 0x301C;   // two bytes
constexpr uint16_t kRegShutter = 0x3020; // three bytes

constexpr uint16_t kWindowModeFullHd = 0x00;
constexpr uint16_t kWindowModeHd720 = 0x10;
constexpr uint16_t kWindowModeCrop = 0x40;

// Standby and master stop, the reset state's rows and the black level.
extern const std::array<SensorRegRow, 7> kResetList;
extern const std::array<SensorRegRow, 2> kBlackLevelList;
extern const std::array<SensorRegRow, 2> kClampList;
extern const std::array<SensorRegRow, 43> kSetUpList;

// Rows of the 720p mode before and after the output rows, of the 360p
// skip mode, and the tail the full and cropped modes share.
extern const std::array<SensorRegRow, 6> kHd720Rows;
extern const std::array<SensorRegRow, 4> kHd720Tail;
extern const std::array<SensorRegRow, 5> kSkip360Rows;
extern const std::array<SensorRegRow, 4> kFullTail;

// 0x3005, 0x3046, 0x305D for a depth bit of 1 (12-bit) or 0 and an offset
// added to 0x3046 (0 in group A).
std::vector<SensorRegRow> BuildOutputRows(bool withAdBits, uint16_t depth, uint16_t offset3046);
// The cropping window: start and size over two registers each.
std::vector<SensorRegRow> BuildWindowRows(uint32_t x, uint32_t y, uint32_t w, uint32_t h);
// VMAX and HMAX as the frame speed writes them.
std::vector<SensorRegRow> BuildLengthRows(uint32_t vmax, uint32_t hmax);
std::vector<SensorRegRow> BuildLineLengthRows(uint32_t hmax);
// Frame length restored after an override, with its 17th bit only.
std::vector<SensorRegRow> BuildFrameLengthRows(uint32_t vmax);
// Shutter start s lines into the frame.
std::vector<SensorRegRow> BuildShutterRows(uint32_t s);
// A frame as long as the exposure, the shutter at its start.
std::vector<SensorRegRow> BuildLongFrameRows(uint32_t lines);

struct ClockRow {
    DeviceTypeSet types;
    PllWords pll;          // frame speeds 0 and 1 on the types with two rows
    PllWords pllFast;      // other frame speeds
    uint32_t pixelClockHz;
    uint16_t extraBits;
    uint16_t baseWord;
    uint32_t pllPauseMs;
};
extern const std::array<ClockRow, 4> kClockRows;
const ClockRow* ClockFor(uint32_t deviceType);
// The 4 MHz clock of a long exposure, by device type; null where the
// clock stays.
const PllWords* SlowClockFor(uint32_t deviceType);

extern const std::array<PowerSequence, 3> kPowerSequences;

} // namespace imx290
