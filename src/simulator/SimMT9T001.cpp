#include "simulator/SimMT9T001.h"

#include "simulator/SimMT9M001.h"

using namespace simmt9;

namespace {

constexpr uint16_t kRegBlackTarget = 0x49; // in 12-bit levels
constexpr uint16_t kDividerBits = 0x7F;    // pixel clock control: divide by 2n
constexpr unsigned kUpperShift = 16;
constexpr double kUsPerSecond = 1e6;
constexpr uint32_t kLineOverhead = 369;    // pixel clocks a line takes beyond its pixels and blanking
constexpr uint32_t kBlackBits = 12;

// The image area: 2048 x 1536 from column 32, row 20.
constexpr CSimMT9M001::ImageArea kImageArea = {2048, 1536, 32, 20};

// The chip out of reset: full window, its own blanking, output on, undivided clock.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegRowStart, 0x0014},  {kRegColumnStart, 0x0020}, {kRegWindowHeight, 0x05FF}, {kRegWindowWidth, 0x07FF},
    {kRegHBlank, 0x008E},    {kRegVBlank, 0x0019},      {kRegOutputControl, 0x0002}, {kRegShutter, 0x0619},
    {kRegReadMode1, 0xC040}, {kRegGain, 0x0008},        {kRegPixelClock, 0},
};

} // namespace

std::optional<uint16_t> CSimMT9T001::PowerOnValue(uint16_t reg) const
{
    return SimPowerOnValue(kPowerOn, reg);
}

SimSensorSettings CSimMT9T001::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    s.stepX = (read(kRegColumnAddressMode) & kSkipBits) + 1u;
    s.stepY = (read(kRegRowAddressMode) & kSkipBits) + 1u;
    CSimMT9M001::ReadWindow(read, kImageArea, s);
    const uint32_t divider = read(kRegPixelClock) & kDividerBits;
    const double pixelClock = divider ? inputClockHz / (2.0 * divider) : inputClockHz;
    if (pixelClock > 0) {
        s.lineTimeUs = (read(kRegHBlank) + s.width + kLineOverhead) / pixelClock * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * (s.height + read(kRegVBlank));
        const uint32_t lines = uint32_t(read(kRegShutterUpper)) << kUpperShift | read(kRegShutter);
        s.exposureUs = lines * s.lineTimeUs;
    }
    s.gain = CSimMT9M001::SteppedGain(read(kRegGain));
    s.blackLevel = SimBlackShare(read(kRegBlackTarget), kBlackBits);
    s.streaming = (read(kRegOutputControl) & kOutputOn) != 0;
    s.triggered = (read(kRegReadMode1) & kSnapshotBit) != 0;
    return s;
}
