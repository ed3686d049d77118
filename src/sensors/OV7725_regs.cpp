#include "sensors/OV7725_regs.h"

namespace ov7725 {

namespace {

constexpr uint16_t kResetPauseMs = 10;
constexpr uint16_t kRawRgbOutput = 0x03; // COM7 after the reset

// Bit positions of the low bits in 0x32 and 0x2A.
constexpr unsigned kRowStartLowShift = 6;
constexpr unsigned kColumnStartLowShift = 4;
constexpr unsigned kFrameLengthLowShift = 2;
constexpr unsigned kHeightLowShift = 2;

uint16_t Byte(uint32_t value)
{
    return uint16_t(value & 0xFF);
}

} // namespace

std::array<SensorRegRow, 5> BuildWindowRows(const WindowRegs& w)
{
    return {{
        {kRegHStart, Byte(w.columnStart >> 2)},
        {kRegHSize, Byte(w.lineLength >> 2)},
        {kRegVStart, Byte(w.rowStart >> 1)},
        {kRegVSize, Byte(w.frameLength >> 1)},
        {kRegWindowLow, uint16_t(((w.rowStart & 1) << kRowStartLowShift) |
                                 ((w.columnStart & 3) << kColumnStartLowShift) |
                                 ((w.frameLength & 1) << kFrameLengthLowShift) | (w.lineLength & 3))},
    }};
}

std::array<SensorRegRow, 63> BuildSetUpList(const WindowRegs& w)
{
    const auto window = BuildWindowRows(w);
    return {{
        {kRegCommon7, kRegisterReset}, {kSensorPauseRegister, kResetPauseMs}, {kRegCommon7, kRawRgbOutput},
        {0x15, 0x02}, {0x0C, 0x00}, {0x3D, 0x03},
        window[0], window[1], window[2], window[3], window[4],
        {kRegHOutSize, Byte(w.width >> 2)},
        {kRegVOutSize, Byte(w.height >> 1)},
        {kRegOutSizeLow, uint16_t(((w.height & 1) << kHeightLowShift) | (w.width & 3))},
        {0x42, 0x7F}, {0x4D, 0x09}, {0x63, 0xF0}, {0x64, 0xFF}, {0x65, 0x00}, {0x66, 0x00}, {0x67, 0x02},
        {0x13, 0xF0}, {0x0D, 0x41}, {0x0F, 0xC5}, {0x14, 0x11}, {0x24, 0x40}, {0x25, 0x30}, {0x26, 0xA1},
        {0x2B, 0x00}, {0x6B, 0xAA}, {0x13, 0x00},
        {0x90, 0x05}, {0x91, 0x01}, {0x92, 0x05}, {0x93, 0x00}, {0x94, 0x78}, {0x95, 0x64}, {0x96, 0x14},
        {0x97, 0x12}, {0x98, 0x72}, {0x99, 0x84}, {0x9A, 0x1E}, {0x9B, 0x08}, {0x9C, 0x20}, {0x9E, 0x00},
        {0x9F, 0x00}, {0xA6, 0x04},
        // Gamma curve.
        {0x7E, 0x0C}, {0x7F, 0x16}, {0x80, 0x2A}, {0x81, 0x4E}, {0x82, 0x61}, {0x83, 0x6F}, {0x84, 0x7B},
        {0x85, 0x86}, {0x86, 0x8E}, {0x87, 0x97}, {0x88, 0xA4}, {0x89, 0xAF}, {0x8A, 0xC5}, {0x8B, 0xD7},
        {0x8C, 0xE8}, {0x8D, 0x20},
    }};
}

std::array<SensorRegRow, 3> BuildFrameSpeedList(uint32_t speed)
{
    constexpr uint32_t kSpeed0 = 0, kSpeed2 = 2;
    if (speed == kSpeed0)
        return {{{kRegClock, 0x03}, {0x22, 0x3F}, {0x23, 0x07}}};
    if (speed == kSpeed2)
        return {{{kRegClock, 0x00}, {0x22, 0xFF}, {0x23, 0x01}}};
    return {{{kRegClock, 0x01}, {0x22, 0x7F}, {0x23, 0x03}}};
}

namespace {

constexpr uint8_t kPinReset = 0x17;
constexpr uint8_t kPinStandby = 0x47;
constexpr uint8_t kPinPower = 0x41;
constexpr uint16_t kSettleMs = 10;

} // namespace

const std::span<const PowerStep> kPowerType303 = kMapBPowerUp<kPinReset, kPinStandby, kPinPower, kSettleMs>;

} // namespace ov7725
