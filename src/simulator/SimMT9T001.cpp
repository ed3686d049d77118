#include "simulator/SimMT9T001.h"

#include "sensors/MT9M001_regs.h"
#include "sensors/MT9T001Timing.h"
#include "sensors/MT9T001_regs.h"
#include "simulator/SimMT9M001.h"

using namespace mt9;

namespace {

constexpr uint16_t kSkipBits = 0x7;       // address mode: skip n + 1
constexpr uint16_t kSnapshotBit = 0x0100; // read mode 1: waits for a trigger
constexpr unsigned kUpperShift = 16;
constexpr double kUsPerSecond = 1e6;

// The chip out of reset: full window, its own blanking, output on, undivided clock.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegRowStart, 0x0014},  {kRegColumnStart, 0x0020}, {kRegWindowHeight, 0x05FF}, {kRegWindowWidth, 0x07FF},
    {kRegHBlank, 0x008E},    {kRegVBlank, 0x0019},      {kRegOutputControl, 0x0002}, {kRegShutter, 0x0619},
    {kRegReadMode1, 0xC040}, {kRegGain, 0x0008},        {mt9t001::kRegPixelClock, 0},
};

uint32_t Skipped(uint16_t windowMinusOne, uint16_t addressMode)
{
    return (uint32_t(windowMinusOne) + 1) / ((addressMode & kSkipBits) + 1u);
}

} // namespace

std::optional<uint16_t> CSimMT9T001::PowerOnValue(uint16_t reg) const
{
    return CSimMT9M001::PowerOnValueIn(kPowerOn, reg);
}

SimSensorSettings CSimMT9T001::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    s.width = Skipped(read(kRegWindowWidth), read(kRegColumnAddressMode));
    s.height = Skipped(read(kRegWindowHeight), read(kRegRowAddressMode));
    const uint32_t divider = read(mt9t001::kRegPixelClock) & mt9t001::kDividerBits;
    const double pixelClock = divider ? inputClockHz / (2.0 * divider) : inputClockHz;
    if (pixelClock > 0) {
        s.lineTimeUs = mt9t001::LineLength(read(kRegHBlank), s.width) / pixelClock * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * (s.height + read(kRegVBlank));
        const uint32_t lines = uint32_t(read(kRegShutterUpper)) << kUpperShift | read(kRegShutter);
        s.exposureUs = lines * s.lineTimeUs;
    }
    s.gain = CSimMT9M001::SteppedGain(read(kRegGain));
    s.streaming = (read(kRegOutputControl) & kOutputOn) != 0;
    s.triggered = (read(kRegReadMode1) & kSnapshotBit) != 0;
    return s;
}
