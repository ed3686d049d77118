#include "simulator/SimMT9V024.h"

#include "simulator/SimMT9M001.h"

namespace {

// The chip's register numbers.
constexpr uint16_t kRegColumnStart = 0x01;
constexpr uint16_t kRegRowStart = 0x02;
constexpr uint16_t kRegWindowHeight = 0x03;
constexpr uint16_t kRegWindowWidth = 0x04;
constexpr uint16_t kRegHBlank = 0x05;
constexpr uint16_t kRegVBlank = 0x06;
constexpr uint16_t kRegChipControl = 0x07;
constexpr uint16_t kRegShutter = 0x0B;
constexpr uint16_t kRegReadMode = 0x0D;
constexpr uint16_t kRegAnalogGain = 0x35;
constexpr uint16_t kRegBlackOffset = 0x4B; // in 8-bit levels

constexpr uint16_t kBinBits = 0x3;        // read mode: bin by 1 << n
constexpr unsigned kColumnBinShift = 2;
constexpr uint16_t kRowFlipBit = 0x10;
constexpr uint16_t kColumnFlipBit = 0x20;
constexpr uint16_t kOperatingModeBits = 0x18; // chip control bits 3-4
constexpr uint16_t kMasterMode = 0x08;
constexpr uint16_t kSnapshotMode = 0x18;
constexpr uint16_t kGainBits = 0x7F;
constexpr double kGainSteps = 16.0;
constexpr double kUsPerSecond = 1e6;
constexpr uint32_t kBlackBits = 8;

// The image area: 752 x 480 from column 1, row 5.
constexpr uint32_t kArrayWidth = 752, kArrayHeight = 480;
constexpr uint32_t kFirstColumn = 1, kFirstRow = 5;

// The chip out of reset: full window, running as master, unity gain.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegColumnStart, 0x0001}, {kRegRowStart, 0x0004},  {kRegWindowHeight, 0x01E0},
    {kRegWindowWidth, 0x02F0}, {kRegHBlank, 0x005E},    {kRegVBlank, 0x002D},
    {kRegChipControl, 0x0388}, {kRegShutter, 0x01E0},   {kRegReadMode, 0x0300},
    {kRegAnalogGain, 0x0010},
};

} // namespace

std::optional<uint16_t> CSimMT9V024::PowerOnValue(uint16_t reg) const
{
    return SimPowerOnValue(kPowerOn, reg);
}

SimBoardClock CSimMT9V024::BoardClock(uint32_t deviceType) const
{
    return CSimMT9M001::BoardWithOscillator(deviceType, kOscillatorHz);
}

SimSensorSettings CSimMT9V024::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const uint16_t readMode = read(kRegReadMode);
    s.stepX = 1u << ((readMode >> kColumnBinShift) & kBinBits);
    s.stepY = 1u << (readMode & kBinBits);
    s.binned = s.stepX > 1 || s.stepY > 1;
    s.width = uint32_t(read(kRegWindowWidth)) / s.stepX;
    s.height = uint32_t(read(kRegWindowHeight)) / s.stepY;
    s.arrayWidth = kArrayWidth;
    s.arrayHeight = kArrayHeight;
    s.originX = SimArrayStart(read(kRegColumnStart), kFirstColumn);
    s.originY = SimArrayStart(read(kRegRowStart), kFirstRow);
    s.mirrorX = (readMode & kColumnFlipBit) != 0;
    s.mirrorY = (readMode & kRowFlipBit) != 0;
    if (inputClockHz > 0) {
        s.lineTimeUs = (read(kRegHBlank) + s.width) / inputClockHz * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * (s.height + read(kRegVBlank));
        s.exposureUs = read(kRegShutter) * s.lineTimeUs;
    }
    s.gain = (read(kRegAnalogGain) & kGainBits) / kGainSteps;
    s.blackLevel = SimBlackShare(read(kRegBlackOffset), kBlackBits);
    const uint16_t mode = read(kRegChipControl) & kOperatingModeBits;
    s.streaming = mode == kMasterMode || mode == kSnapshotMode;
    s.triggered = mode == kSnapshotMode;
    return s;
}
