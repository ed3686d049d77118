#include "simulator/SimMT9J003.h"

#include <algorithm>

namespace {

// The chip's register numbers.
constexpr uint16_t kRegCoarseIntegration = 0x0202;
constexpr uint16_t kRegVtPixClkDiv = 0x0300;
constexpr uint16_t kRegVtSysClkDiv = 0x0302;
constexpr uint16_t kRegPrePllDiv = 0x0304;
constexpr uint16_t kRegPllMultiplier = 0x0306;
constexpr uint16_t kRegFrameLength = 0x0340;
constexpr uint16_t kRegLineLength = 0x0342;
constexpr uint16_t kRegXOutputSize = 0x034C;
constexpr uint16_t kRegYOutputSize = 0x034E;
constexpr uint16_t kRegXOddInc = 0x0382;
constexpr uint16_t kRegYOddInc = 0x0386;
constexpr uint16_t kRegYAddrStart = 0x3002;
constexpr uint16_t kRegXAddrStart = 0x3004;
constexpr uint16_t kRegYAddrEnd = 0x3006;
constexpr uint16_t kRegXAddrEnd = 0x3008;
constexpr uint16_t kRegRowSpeed = 0x3016;
constexpr uint16_t kRegResetControl = 0x301A;
constexpr uint16_t kRegReadMode = 0x3040;
constexpr uint16_t kRegGlobalGain = 0x305E;
constexpr uint16_t kUnityGainCode = 0x1060;

constexpr uint16_t kMirrorColumnsBit = 0x4000; // read mode
constexpr uint16_t kMirrorRowsBit = 0x8000;

// The image area: 3664 x 2748 from column 112, row 8.
constexpr uint32_t kArrayWidth = 3664, kArrayHeight = 2748;
constexpr uint32_t kFirstColumn = 112, kFirstRow = 8;

constexpr uint16_t kStreamBit = 0x0004;       // reset control: stream
constexpr uint16_t kRowSpeedDivMask = 0x0007; // row speed bits 0-2: pixel clock divider
constexpr double kUsPerSecond = 1e6;
constexpr uint32_t kPixelsPerClock = 2;

// The decoded registers out of reset: the full array, standby, x1 gain.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegXOutputSize, 3664}, {kRegYOutputSize, 2748},    {kRegLineLength, 7728},
    {kRegFrameLength, 2998}, {kRegCoarseIntegration, 16}, {kRegResetControl, 0x0050},
    {kRegVtPixClkDiv, 4},    {kRegVtSysClkDiv, 2},        {kRegPrePllDiv, 3},
    {kRegPllMultiplier, 0x48}, {kRegRowSpeed, 0x0111},    {kRegGlobalGain, kUnityGainCode},
    {kRegXAddrStart, 112},   {kRegYAddrStart, 8},         {kRegXAddrEnd, 112 + 3664 - 1},
    {kRegYAddrEnd, 8 + 2748 - 1}, {kRegXOddInc, 1},       {kRegYOddInc, 1},
};

// Pixels a window from first to last reads at an odd increment: pairs of
// pixels every (increment + 1) / 2 pairs.
uint32_t ReadPixels(uint16_t first, uint16_t last, uint16_t oddIncrement)
{
    const uint32_t pitch = uint32_t(oddIncrement) + 1;
    return last >= first ? (uint32_t(last - first) + oddIncrement) / pitch * 2 : 0;
}

uint32_t SkipOf(uint16_t oddIncrement)
{
    return oddIncrement > 1 ? (uint32_t(oddIncrement) + 1) / 2 : 1;
}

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
    return SimPowerOnValue(kPowerOn, reg);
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
    // The chip sends its output size of what the window reads.
    const uint16_t xInc = read(kRegXOddInc), yInc = read(kRegYOddInc);
    s.width = std::min<uint32_t>(read(kRegXOutputSize), ReadPixels(read(kRegXAddrStart), read(kRegXAddrEnd), xInc));
    s.height = std::min<uint32_t>(read(kRegYOutputSize), ReadPixels(read(kRegYAddrStart), read(kRegYAddrEnd), yInc));
    s.stepX = SkipOf(xInc);
    s.stepY = SkipOf(yInc);
    s.arrayWidth = kArrayWidth;
    s.arrayHeight = kArrayHeight;
    s.originX = SimArrayStart(read(kRegXAddrStart), kFirstColumn);
    s.originY = SimArrayStart(read(kRegYAddrStart), kFirstRow);
    s.mirrorX = (read(kRegReadMode) & kMirrorColumnsBit) != 0;
    s.mirrorY = (read(kRegReadMode) & kMirrorRowsBit) != 0;
    s.streaming = (read(kRegResetControl) & kStreamBit) != 0;
    return s;
}
