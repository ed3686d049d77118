#pragma once
// Register tables of the IMX206: the set-up lists InitSensor writes in
// order, the binned modes' fixed windows, and the clocks and power
// sequences per device type. Registers hold one byte each.
#include "device/DeviceRecords.h"
#include "sensors/DeviceTypeSet.h"
#include "sensors/IMX206Timing.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>
#include <vector>

namespace imx206 {

constexpr uint16_t kRegShutterLow = 0x0B;
constexpr uint16_t kRegShutterHigh = 0x0C;
constexpr uint16_t kRegFramesLow = 0x0D;
constexpr uint16_t kRegFramesHigh = 0x0E;
constexpr uint16_t kRegGainLow = 0x09;
constexpr uint16_t kRegGainHigh = 0x0A;
constexpr uint16_t kRegDigitalGain = 0x11;

extern const std::array<SensorRegRow, 3> kListA;
extern const std::array<SensorRegRow, 1> kListB;
extern const std::array<SensorRegRow, 2> kListC;
extern const std::array<SensorRegRow, 3> kListD;
extern const std::array<SensorRegRow, 1> kListE;
extern const std::array<SensorRegRow, 9> kWindowBinnedCrop;
extern const std::array<SensorRegRow, 9> kWindowBinned;

std::vector<SensorRegRow> BuildReadoutRows(const ReadoutMode& mode);
std::vector<SensorRegRow> BuildWindowRows(const WindowRegs& w);
// The line length (halved over two registers) and the frame count reset.
std::vector<SensorRegRow> BuildLineLengthRows(uint32_t hmax);

// The PLL words and pixel clock of a frame speed per device type.
struct ClockOfSpeed {
    PllWords pll;
    uint32_t pixelClockHz;
};
struct ClockRow {
    DeviceTypeSet types;
    std::array<ClockOfSpeed, 3> speeds;
};
extern const std::array<ClockRow, 3> kClockRows;

extern const std::array<PowerSequence, 3> kPowerSequences;

} // namespace imx206
