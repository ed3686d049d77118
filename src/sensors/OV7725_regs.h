#pragma once
// Register tables of the OV7725 (8-bit registers at 8-bit addresses): the
// set-up list with the window in it, the window rows alone, the clock rows
// of each frame speed and the power sequence of the cameras that switch it.
#include "device/DeviceRecords.h"
#include "sensors/SensorPowerUp.h"

#include <array>
#include <cstdint>
#include <span>

namespace ov7725 {

constexpr uint16_t kRegGain = 0x00;
constexpr uint16_t kRegExposureHigh = 0x08; // AECH: exposure bits 8-15
constexpr uint16_t kRegChipId = 0x0A;
constexpr uint16_t kRegExposureLow = 0x10;  // AEC: exposure bits 0-7
constexpr uint16_t kRegClock = 0x11;
constexpr uint16_t kRegCommon7 = 0x12;
constexpr uint16_t kRegHStart = 0x17;
constexpr uint16_t kRegHSize = 0x18;
constexpr uint16_t kRegVStart = 0x19;
constexpr uint16_t kRegVSize = 0x1A;
constexpr uint16_t kRegHOutSize = 0x29;
constexpr uint16_t kRegOutSizeLow = 0x2A;
constexpr uint16_t kRegVOutSize = 0x2C;
constexpr uint16_t kRegWindowLow = 0x32;    // HREF: low bits of the window registers

constexpr uint16_t kChipId = 0x77;
constexpr uint16_t kRegisterReset = 0x80;   // COM7: every register back to its default

// What the window registers carry.
struct WindowRegs {
    uint16_t columnStart, rowStart;
    uint32_t lineLength, frameLength;
    uint32_t width, height;
};

// Start and size of the sensor window, with their low bits in 0x32.
std::array<SensorRegRow, 5> BuildWindowRows(const WindowRegs& w);
// The register reset and the whole set-up, the window and output size in it.
std::array<SensorRegRow, 63> BuildSetUpList(const WindowRegs& w);
// The clock rows of a frame speed (speed 1 and every other speed alike).
std::array<SensorRegRow, 3> BuildFrameSpeedList(uint32_t speed);

// Pins and pauses of device type 303, the one type that powers the chip.
extern const std::span<const PowerStep> kPowerType303;

} // namespace ov7725
