#include "simulator/SimMT9P031.h"

#include "sensors/MT9M001_regs.h"
#include "sensors/MT9P031Timing.h"
#include "sensors/MT9P031_regs.h"
#include "simulator/SimMT9M001.h"

using namespace mt9;

namespace {

constexpr uint16_t kSkipBits = 0x7;       // address mode: skip n + 1
constexpr uint16_t kSnapshotBit = 0x0100; // read mode 1: waits for a trigger
constexpr uint16_t kPllUseBit = 0x0002;
constexpr unsigned kMultiplierShift = 8;
constexpr uint16_t kByte = 0xFF;
constexpr uint16_t kPreDividerBits = 0x3F;
constexpr uint16_t kDividerBits = 0x7F;
constexpr unsigned kUpperShift = 16;

// The chip out of reset: full window, PLL bypassed, output on.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegRowStart, 0x0036},  {kRegColumnStart, 0x0010},  {kRegWindowHeight, 0x0797}, {kRegWindowWidth, 0x0A1F},
    {kRegHBlank, 0x0000},    {kRegVBlank, 0x0019},       {kRegOutputControl, 0x1F82}, {kRegShutter, 0x0797},
    {kRegReadMode1, 0x4006}, {kRegGain, 0x0008},         {kRegRowAddressMode, 0},     {kRegColumnAddressMode, 0},
    {mt9p031::kRegPllControl, 0x0050}, {mt9p031::kRegPllConfig1, 0x6404}, {mt9p031::kRegPllConfig2, 0},
};

} // namespace

std::optional<uint16_t> CSimMT9P031::PowerOnValue(uint16_t reg) const
{
    return CSimMT9M001::PowerOnValueIn(kPowerOn, reg);
}

SimBoardClock CSimMT9P031::BoardClock(uint32_t deviceType) const
{
    return CSimMT9M001::BoardWithOscillator(deviceType, kOscillatorHz);
}

double CSimMT9P031::PixelClockHz(const SimRegisterRead& read, double inputClockHz)
{
    if (!(read(mt9p031::kRegPllControl) & kPllUseBit))
        return inputClockHz;
    const uint16_t config = read(mt9p031::kRegPllConfig1);
    const double multiplier = (config >> kMultiplierShift) & kByte;
    const double dividers = double((config & kPreDividerBits) + 1) * ((read(mt9p031::kRegPllConfig2) & kDividerBits) + 1);
    return inputClockHz * multiplier / dividers;
}

SimSensorSettings CSimMT9P031::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const uint16_t rowMode = read(kRegRowAddressMode) & kSkipBits;
    const uint16_t columnMode = read(kRegColumnAddressMode) & kSkipBits;
    const uint32_t cropWidth = uint32_t(read(kRegWindowWidth)) + 1;
    s.width = cropWidth / (columnMode + 1u);
    s.height = (uint32_t(read(kRegWindowHeight)) + 1) / (rowMode + 1u);
    const double pixelClock = PixelClockHz(read, inputClockHz);
    if (pixelClock > 0) {
        const double lineNs = mt9p031::LineTimeNs(1e9 / pixelClock, cropWidth, columnMode, rowMode, read(kRegHBlank));
        s.lineTimeUs = lineNs / 1000;
        s.frameTimeUs = s.lineTimeUs * (s.height + read(kRegVBlank));
        const uint32_t lines = uint32_t(read(kRegShutterUpper)) << kUpperShift | read(kRegShutter);
        s.exposureUs = lines * s.lineTimeUs;
    }
    s.gain = CSimMT9M001::SteppedGain(read(kRegGain));
    s.streaming = (read(kRegOutputControl) & kOutputOn) != 0;
    s.triggered = (read(kRegReadMode1) & kSnapshotBit) != 0;
    return s;
}
