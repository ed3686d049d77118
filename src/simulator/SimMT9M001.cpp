#include "simulator/SimMT9M001.h"

#include "sensors/MT9M001Timing.h"
#include "sensors/MT9M001_regs.h"

using namespace mt9;

namespace {

constexpr uint16_t kColumnSkipBit = 0x0008; // read mode 2: every other column
constexpr uint16_t kRowSkipBit = 0x0010;    // ... and row
constexpr uint16_t kSnapshotBit = 0x0100;   // read mode 1: waits for a trigger
constexpr double kUsPerSecond = 1e6;

constexpr uint16_t kGainLowBits = 0x3F;
constexpr uint16_t kGainDoubleBit = 0x40;
constexpr unsigned kDigitalShift = 8;
constexpr uint16_t kDigitalBits = 0x7F;
constexpr double kEighths = 8.0;

// The chip out of reset: full window, its own blanking, output on.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegRowStart, 0x000C},  {kRegColumnStart, 0x0014}, {kRegWindowHeight, 0x03FF}, {kRegWindowWidth, 0x04FF},
    {kRegHBlank, 0x0009},    {kRegVBlank, 0x0019},      {kRegOutputControl, 0x0002}, {kRegShutter, 0x0419},
    {kRegReadMode1, 0x8000}, {kRegReadMode2, 0x1104},   {kRegGain, 0x0008},
};

} // namespace

std::optional<uint16_t> CSimMT9M001::PowerOnValueIn(std::span<const SimRegisterValue> table, uint16_t reg)
{
    for (const auto& row : table)
        if (row.reg == reg)
            return row.value;
    return std::nullopt;
}

SimBoardClock CSimMT9M001::BoardWithOscillator(uint32_t deviceType, double oscillatorHz)
{
    SimBoardClock board = StandardBoardClock(deviceType);
    if (board.source == SimClockSource::Fixed)
        board.referenceHz = oscillatorHz;
    return board;
}

double CSimMT9M001::SteppedGain(uint16_t code)
{
    const double analog = (code & kGainLowBits) / kEighths * ((code & kGainDoubleBit) ? 2 : 1);
    const double digital = 1.0 + ((code >> kDigitalShift) & kDigitalBits) / kEighths;
    return analog * digital;
}

std::optional<uint16_t> CSimMT9M001::PowerOnValue(uint16_t reg) const
{
    return PowerOnValueIn(kPowerOn, reg);
}

SimSensorSettings CSimMT9M001::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const uint16_t readMode = read(kRegReadMode2);
    s.width = (uint32_t(read(kRegWindowWidth)) + 1) >> ((readMode & kColumnSkipBit) ? 1 : 0);
    s.height = (uint32_t(read(kRegWindowHeight)) + 1) >> ((readMode & kRowSkipBit) ? 1 : 0);
    if (inputClockHz > 0) {
        const uint32_t lineLength = mt9m001::LineLength(read(kRegHBlank), s.width);
        s.lineTimeUs = lineLength / inputClockHz * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * mt9m001::FrameLength(s.height, read(kRegVBlank));
        s.exposureUs = read(kRegShutter) * s.lineTimeUs;
    }
    s.gain = SteppedGain(read(kRegGain));
    s.streaming = (read(kRegOutputControl) & kOutputOn) != 0;
    s.triggered = (read(kRegReadMode1) & kSnapshotBit) != 0;
    return s;
}
