#include "simulator/SimMT9P031.h"

#include "simulator/SimMT9M001.h"

#include <algorithm>

using namespace simmt9;

namespace {

constexpr uint16_t kRegPllControl = 0x10;
constexpr uint16_t kRegPllConfig1 = 0x11; // M << 8 | N
constexpr uint16_t kRegPllConfig2 = 0x12; // P1

constexpr uint16_t kPllUseBit = 0x0002;
constexpr unsigned kMultiplierShift = 8;
constexpr uint16_t kByte = 0xFF;
constexpr uint16_t kPreDividerBits = 0x3F;
constexpr uint16_t kDividerBits = 0x7F;
constexpr unsigned kUpperShift = 16;
constexpr uint32_t kBlackBits = 8;

// A row takes two pixel periods per clock of the larger of the column pairs
// it reads (with the blanking and one more) and the least its row mode needs.
constexpr uint32_t kPairsPerClock = 2;
constexpr uint32_t kRowModeClocks = 346, kLeastRowClocks = 486;

// The image area: 2592 x 1944 from column 12, row 52.
constexpr CSimMT9M001::ImageArea kImageArea = {2592, 1944, 12, 52};

// The chip out of reset: full window, PLL bypassed, output on.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegRowStart, 0x0036},  {kRegColumnStart, 0x0010},  {kRegWindowHeight, 0x0797}, {kRegWindowWidth, 0x0A1F},
    {kRegHBlank, 0x0000},    {kRegVBlank, 0x0019},       {kRegOutputControl, 0x1F82}, {kRegShutter, 0x0797},
    {kRegReadMode1, 0x4006}, {kRegGain, 0x0008},         {kRegRowAddressMode, 0},     {kRegColumnAddressMode, 0},
    {kRegPllControl, 0x0050}, {kRegPllConfig1, 0x6404},  {kRegPllConfig2, 0},
};

} // namespace

std::optional<uint16_t> CSimMT9P031::PowerOnValue(uint16_t reg) const
{
    return SimPowerOnValue(kPowerOn, reg);
}

SimBoardClock CSimMT9P031::BoardClock(uint32_t deviceType) const
{
    return CSimMT9M001::BoardWithOscillator(deviceType, kOscillatorHz);
}

double CSimMT9P031::PixelClockHz(const SimRegisterRead& read, double inputClockHz)
{
    if (!(read(kRegPllControl) & kPllUseBit))
        return inputClockHz;
    const uint16_t config = read(kRegPllConfig1);
    const double multiplier = (config >> kMultiplierShift) & kByte;
    const double dividers = double((config & kPreDividerBits) + 1) * ((read(kRegPllConfig2) & kDividerBits) + 1);
    return inputClockHz * multiplier / dividers;
}

SimSensorSettings CSimMT9P031::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const uint16_t rowMode = read(kRegRowAddressMode) & kSkipBits;
    const uint16_t columnMode = read(kRegColumnAddressMode) & kSkipBits;
    const uint32_t cropWidth = uint32_t(read(kRegWindowWidth)) + 1;
    s.stepX = columnMode + 1u;
    s.stepY = rowMode + 1u;
    CSimMT9M001::ReadWindow(read, kImageArea, s);
    const double pixelClock = PixelClockHz(read, inputClockHz);
    if (pixelClock > 0) {
        const uint32_t pairs = cropWidth / (kPairsPerClock * s.stepX);
        const uint32_t clocks = std::max(pairs + read(kRegHBlank) + 1u, kRowModeClocks * rowMode + kLeastRowClocks);
        s.lineTimeUs = kPairsPerClock * clocks / pixelClock * 1e6;
        s.frameTimeUs = s.lineTimeUs * (s.height + read(kRegVBlank));
        const uint32_t lines = uint32_t(read(kRegShutterUpper)) << kUpperShift | read(kRegShutter);
        s.exposureUs = lines * s.lineTimeUs;
    }
    s.gain = CSimMT9M001::SteppedGain(read(kRegGain));
    s.blackLevel = SimBlackShare(read(kRegBlackOffset), kBlackBits);
    s.streaming = (read(kRegOutputControl) & kOutputOn) != 0;
    s.triggered = (read(kRegReadMode1) & kSnapshotBit) != 0;
    return s;
}
