#include "simulator/SimIMX178.h"

#include "simulator/SimImxRegisters.h"

#include <cmath>

namespace {

constexpr uint16_t kRegStandby = 0x3000;
constexpr uint16_t kRegMasterStop = 0x3008;
constexpr uint16_t kRegGain = 0x301F;        // two bytes, 0.1 dB steps
constexpr uint16_t kRegFrameLength = 0x302C; // three bytes
constexpr uint16_t kRegLineLength = 0x302F;  // two bytes
constexpr uint16_t kRegShutter = 0x3034;     // three bytes: lines from the frame's start
constexpr uint16_t kRegBlackLevel = 0x300A;  // in 12-bit levels
constexpr uint32_t kBlackBits = 12;
constexpr uint32_t kGainBits = 10;
constexpr uint32_t kFrameLengthBits = 17;
constexpr uint32_t kShutterBits = 17;
constexpr double kTenthDbPerDecade = 200.0;

constexpr SimRegisterValue kPowerOn[] = {
    {kRegStandby, 0x07},     {kRegMasterStop, 0x01},   {kRegFrameLength, 0xF7}, {kRegFrameLength + 1, 0x0D},
    {kRegLineLength, 0xF8},  {kRegLineLength + 1, 0x01}, {kRegShutter, 0x00},
};

} // namespace

std::optional<uint16_t> CSimIMX178::PowerOnValue(uint16_t reg) const
{
    return SimPowerOnValue(kPowerOn, reg);
}

SimSensorSettings CSimIMX178::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const uint32_t frameLength = ReadWide(read, kRegFrameLength, kFrameLengthBits);
    const uint32_t lineLength = ReadWide(read, kRegLineLength, 16);
    if (inputClockHz > 0) {
        s.lineTimeUs = lineLength / inputClockHz * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * frameLength;
        const uint32_t shutter = ReadWide(read, kRegShutter, kShutterBits);
        s.exposureUs = ExposedLines(frameLength, shutter) * s.lineTimeUs;
    }
    s.gain = std::pow(10.0, ReadWide(read, kRegGain, kGainBits) / kTenthDbPerDecade);
    // The whole array, every time: the FPGA cuts the window.
    s.width = s.arrayWidth = kArrayWidth;
    s.height = s.arrayHeight = kArrayHeight;
    s.blackLevel = SimBlackShare(read(kRegBlackLevel), kBlackBits);
    s.streaming = (read(kRegStandby) & 1) == 0 && (read(kRegMasterStop) & 1) == 0;
    return s;
}
