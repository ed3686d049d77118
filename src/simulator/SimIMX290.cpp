#include "simulator/SimIMX290.h"

#include "simulator/SimImxRegisters.h"

#include <cmath>

namespace {

constexpr uint16_t kRegStandby = 0x3000;
constexpr uint16_t kRegMasterStop = 0x3002;
constexpr uint16_t kRegWindowMode = 0x3007;
constexpr uint16_t kRegGain = 0x3014;
constexpr uint16_t kRegFrameLength = 0x3018; // three bytes, 18 bits
constexpr uint16_t kRegLineLength = 0x301C;  // two bytes
constexpr uint16_t kRegShutter = 0x3020;     // three bytes, 17 bits
constexpr uint16_t kRegWindowY = 0x303C;
constexpr uint16_t kRegWindowHeight = 0x303E;
constexpr uint16_t kRegWindowX = 0x3040;
constexpr uint16_t kRegWindowWidth = 0x3042;
constexpr uint32_t kWindowBits = 11;
constexpr uint32_t kFrameLengthBits = 18;
constexpr uint32_t kShutterBits = 17;

constexpr uint16_t kModeMask = 0x70;
constexpr uint16_t kModeHd720 = 0x10;
constexpr uint16_t kModeCrop = 0x40;
constexpr double kDbPerCode = 0.3;
constexpr double kDbPerDecade = 20.0;

constexpr SimPowerOnRow kPowerOn[] = {
    {kRegStandby, 0x01},        {kRegMasterStop, 0x01},        {kRegWindowMode, 0x00},
    {kRegFrameLength, 0x65},    {kRegFrameLength + 1, 0x04},   {kRegLineLength, 0x30},
    {kRegLineLength + 1, 0x11}, {kRegGain, 0x00},
};

} // namespace

std::optional<uint16_t> CSimIMX290::PowerOnValue(uint16_t reg) const
{
    return PowerOnValueIn(kPowerOn, reg);
}

SimSensorSettings CSimIMX290::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const uint32_t frameLength = ReadWide(read, kRegFrameLength, kFrameLengthBits);
    const double internalClockHz = kInternalClocksPerInput * inputClockHz;
    if (internalClockHz > 0) {
        s.lineTimeUs = ReadWide(read, kRegLineLength, 16) / internalClockHz * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * frameLength;
        s.exposureUs = ExposedLines(frameLength, ReadWide(read, kRegShutter, kShutterBits)) * s.lineTimeUs;
    }
    s.gain = std::pow(10.0, read(kRegGain) * kDbPerCode / kDbPerDecade);
    switch (read(kRegWindowMode) & kModeMask) {
    case kModeHd720:
        s.width = 1280;
        s.height = 720;
        break;
    case kModeCrop:
        s.width = ReadWide(read, kRegWindowWidth, kWindowBits);
        s.height = ReadWide(read, kRegWindowHeight, kWindowBits);
        s.originX = ReadWide(read, kRegWindowX, kWindowBits);
        s.originY = ReadWide(read, kRegWindowY, kWindowBits);
        break;
    default:
        s.width = 1920;
        s.height = 1080;
        break;
    }
    s.streaming = (read(kRegStandby) & 1) == 0 && (read(kRegMasterStop) & 1) == 0;
    return s;
}
