#include "simulator/SimMT9J003.h"

#include "sensors/MT9J003_regs.h"

using namespace mt9j003;

namespace {

constexpr uint16_t kStreamBit = 0x0004;       // reset control: stream
constexpr uint16_t kRowSpeedDivMask = 0x0007; // row speed bits 0-2: pixel clock divider
constexpr double kUsPerSecond = 1e6;
constexpr uint32_t kPixelsPerClock = 2;

struct PowerOnRow {
    uint16_t reg;
    uint16_t value;
};
// The decoded registers out of reset: the full array, standby, x1 gain.
constexpr PowerOnRow kPowerOn[] = {
    {kRegXOutputSize, 3664}, {kRegYOutputSize, 2748},    {kRegLineLength, 7728},
    {kRegFrameLength, 2998}, {kRegCoarseIntegration, 16}, {kRegResetControl, 0x0050},
    {kRegVtPixClkDiv, 4},    {kRegVtSysClkDiv, 2},        {kRegPrePllDiv, 3},
    {kRegPllMultiplier, 0x48}, {kRegRowSpeed, 0x0111},    {kRegGlobalGain, kInitialGainCode},
};

// Gain stages of the global-gain code, tried in order: mask, value, the gain
// of 64 steps, and the steps below x1 the lowest stage counts from.
struct GainStage {
    uint16_t mask, value;
    double gainOf64Steps;
    double stepsBelow;
};
constexpr GainStage kGainStages[] = {
    {0xC00, 0x000, 1.0, 32}, {0xD00, 0xD00, 16.0, 0}, {0xC80, 0xC80, 8.0, 0},
    {0xC00, 0xC00, 4.0, 0},  {0xC00, 0x800, 2.0, 0},
};
constexpr uint16_t kStepMask = 0x7F;
constexpr double kStepsPerStage = 64.0;

// The chip's share of the board clock per device-type group.
struct BoardDivider {
    uint32_t firstType, lastType;
    double scale;
};
constexpr BoardDivider kBoardDividers[] = {
    {1, 6, 4.0 / 9}, {100, 105, 0.5}, {200, 200, 0.5}, {300, 302, 46.0 / 99},
};
constexpr double kOtherBoardScale = 0.25;

} // namespace

std::optional<uint16_t> CSimMT9J003::PowerOnValue(uint16_t reg) const
{
    for (const auto& row : kPowerOn)
        if (row.reg == reg)
            return row.value;
    return std::nullopt;
}

SimBoardClock CSimMT9J003::BoardClock(uint32_t deviceType) const
{
    SimBoardClock board = StandardBoardClock(deviceType);
    double scale = kOtherBoardScale;
    for (const auto& d : kBoardDividers)
        if (deviceType >= d.firstType && deviceType <= d.lastType)
            scale = d.scale;
    board.referenceHz *= scale;
    return board;
}

double CSimMT9J003::PixelClockHz(const SimRegisterRead& read, double inputClockHz)
{
    const double dividers = double(read(kRegPrePllDiv)) * read(kRegVtSysClkDiv) * read(kRegVtPixClkDiv) *
                            (read(kRegRowSpeed) & kRowSpeedDivMask);
    return dividers > 0 ? inputClockHz * read(kRegPllMultiplier) / dividers : 0.0;
}

double CSimMT9J003::Gain(uint16_t code)
{
    const double steps = code & kStepMask;
    for (const auto& stage : kGainStages)
        if ((code & stage.mask) == stage.value)
            return (steps - stage.stepsBelow) * stage.gainOf64Steps / kStepsPerStage;
    return 1.0;
}

SimSensorSettings CSimMT9J003::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const double pixelClock = PixelClockHz(read, inputClockHz);
    if (pixelClock > 0) {
        const uint32_t clocks = read(kRegLineLength) / kPixelsPerClock;
        s.lineTimeUs = clocks / pixelClock * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * read(kRegFrameLength);
        s.exposureUs = read(kRegCoarseIntegration) * s.lineTimeUs;
    }
    s.gain = Gain(read(kRegGlobalGain));
    s.width = read(kRegXOutputSize);
    s.height = read(kRegYOutputSize);
    s.streaming = (read(kRegResetControl) & kStreamBit) != 0;
    return s;
}
