#include "simulator/SimMT9M001.h"

using namespace simmt9;

namespace {

constexpr uint16_t kColumnSkipBit = 0x0008; // read mode 2: every other column pair
constexpr uint16_t kRowSkipBit = 0x0010;    // ... and row pair
constexpr uint32_t kSkip = 2;
constexpr double kUsPerSecond = 1e6;
constexpr uint32_t kLineOverhead = 225;     // pixel clocks a line takes beyond its pixels and blanking
constexpr uint32_t kBlackBits = 8;

// The image area: 1280 x 1024 from column 24, row 16.
constexpr CSimMT9M001::ImageArea kImageArea = {1280, 1024, 24, 16};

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

void CSimMT9M001::ReadWindow(const SimRegisterRead& read, const ImageArea& area, SimSensorSettings& s)
{
    s.width = (uint32_t(read(kRegWindowWidth)) + 1) / s.stepX;
    s.height = (uint32_t(read(kRegWindowHeight)) + 1) / s.stepY;
    s.arrayWidth = area.width;
    s.arrayHeight = area.height;
    s.originX = SimArrayStart(read(kRegColumnStart), area.firstColumn);
    s.originY = SimArrayStart(read(kRegRowStart), area.firstRow);
    const uint16_t readMode2 = read(kRegReadMode2);
    s.mirrorX = (readMode2 & kMirrorColumnsBit) != 0;
    s.mirrorY = (readMode2 & kMirrorRowsBit) != 0;
}

std::optional<uint16_t> CSimMT9M001::PowerOnValue(uint16_t reg) const
{
    return SimPowerOnValue(kPowerOn, reg);
}

SimSensorSettings CSimMT9M001::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const uint16_t readMode = read(kRegReadMode2);
    s.stepX = (readMode & kColumnSkipBit) ? kSkip : 1;
    s.stepY = (readMode & kRowSkipBit) ? kSkip : 1;
    ReadWindow(read, kImageArea, s);
    if (inputClockHz > 0) {
        const uint32_t lineLength = read(kRegHBlank) + s.width + kLineOverhead;
        s.lineTimeUs = lineLength / inputClockHz * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * (s.height + read(kRegVBlank));
        s.exposureUs = read(kRegShutter) * s.lineTimeUs;
    }
    s.gain = SteppedGain(read(kRegGain));
    s.blackLevel = SimBlackShare(read(kRegBlackOffset), kBlackBits);
    s.streaming = (read(kRegOutputControl) & kOutputOn) != 0;
    s.triggered = (read(kRegReadMode1) & kSnapshotBit) != 0;
    return s;
}
