#include "simulator/SimIMX178.h"

#include "simulator/SimImxRegisters.h"
#include "simulator/SimScene.h"

namespace {

constexpr uint16_t kRegStandby = 0x3000;
constexpr uint16_t kRegMasterStop = 0x3008;
constexpr uint16_t kRegFrameLength = 0x302C; // three bytes
constexpr uint16_t kRegLineLength = 0x302F;  // two bytes
constexpr uint16_t kRegBlackLevel = 0x300A;  // in 12-bit levels
constexpr uint32_t kBlackBits = 12;
constexpr uint32_t kFrameLengthBits = 17;
// Which registers carry this chip's shutter and gain is not known, so the
// model integrates for a fixed time at unity gain, whatever is written.
constexpr double kOwnExposureUs = CSimScene::kFullScaleExposureUs / 4;

constexpr SimRegisterValue kPowerOn[] = {
    {kRegStandby, 0x07},     {kRegMasterStop, 0x01},   {kRegFrameLength, 0xF7}, {kRegFrameLength + 1, 0x0D},
    {kRegLineLength, 0xF8},  {kRegLineLength + 1, 0x01},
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
        s.exposureUs = kOwnExposureUs;
    }
    s.gain = 1.0;
    // The whole array, every time: the FPGA cuts the window.
    s.width = s.arrayWidth = kArrayWidth;
    s.height = s.arrayHeight = kArrayHeight;
    s.blackLevel = SimBlackShare(read(kRegBlackLevel), kBlackBits);
    s.streaming = (read(kRegStandby) & 1) == 0 && (read(kRegMasterStop) & 1) == 0;
    return s;
}
