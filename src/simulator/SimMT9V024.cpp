#include "simulator/SimMT9V024.h"

#include "sensors/MT9M001_regs.h"
#include "sensors/MT9V024_regs.h"
#include "simulator/SimMT9M001.h"

using namespace mt9v024;

namespace {

constexpr uint16_t kBinBits = 0x3;        // read mode: bin by 1 << n
constexpr unsigned kColumnBinShift = 2;
constexpr uint16_t kOperatingModeBits = 0x18; // chip control bits 3-4
constexpr uint16_t kMasterMode = 0x08;
constexpr uint16_t kSnapshotMode = 0x18;
constexpr uint16_t kGainBits = 0x7F;
constexpr double kGainSteps = 16.0;
constexpr double kUsPerSecond = 1e6;

// The chip out of reset: full window, running as master, unity gain.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegColumnStart, 0x0001}, {kRegRowStart, 0x0004},  {mt9::kRegWindowHeight, 0x01E0},
    {mt9::kRegWindowWidth, 0x02F0}, {mt9::kRegHBlank, 0x005E}, {mt9::kRegVBlank, 0x002D},
    {kRegChipControl, 0x0388}, {kRegShutter, 0x01E0},   {kRegReadMode, 0x0300},
    {kRegAnalogGain, 0x0010},
};

} // namespace

std::optional<uint16_t> CSimMT9V024::PowerOnValue(uint16_t reg) const
{
    return CSimMT9M001::PowerOnValueIn(kPowerOn, reg);
}

SimBoardClock CSimMT9V024::BoardClock(uint32_t deviceType) const
{
    return CSimMT9M001::BoardWithOscillator(deviceType, kOscillatorHz);
}

SimSensorSettings CSimMT9V024::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const uint16_t readMode = read(kRegReadMode);
    s.width = uint32_t(read(mt9::kRegWindowWidth)) >> ((readMode >> kColumnBinShift) & kBinBits);
    s.height = uint32_t(read(mt9::kRegWindowHeight)) >> (readMode & kBinBits);
    if (inputClockHz > 0) {
        s.lineTimeUs = (read(mt9::kRegHBlank) + s.width) / inputClockHz * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * (s.height + read(mt9::kRegVBlank));
        s.exposureUs = read(kRegShutter) * s.lineTimeUs;
    }
    s.gain = (read(kRegAnalogGain) & kGainBits) / kGainSteps;
    const uint16_t mode = read(kRegChipControl) & kOperatingModeBits;
    s.streaming = mode == kMasterMode || mode == kSnapshotMode;
    s.triggered = mode == kSnapshotMode;
    return s;
}
