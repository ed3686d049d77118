#include "simulator/SimAR0130.h"

namespace {

// The chip's register numbers.
constexpr uint16_t kRegYAddrStart = 0x3002;
constexpr uint16_t kRegXAddrStart = 0x3004;
constexpr uint16_t kRegYAddrEnd = 0x3006;
constexpr uint16_t kRegXAddrEnd = 0x3008;
constexpr uint16_t kRegFrameLength = 0x300A;
constexpr uint16_t kRegLineLength = 0x300C;
constexpr uint16_t kRegCoarseIntegration = 0x3012;
constexpr uint16_t kRegResetControl = 0x301A;
constexpr uint16_t kRegVtPixClkDiv = 0x302A;
constexpr uint16_t kRegVtSysClkDiv = 0x302C;
constexpr uint16_t kRegPrePllDiv = 0x302E;
constexpr uint16_t kRegPllMultiplier = 0x3030;
constexpr uint16_t kRegReadMode = 0x3040;
constexpr uint16_t kRegDigitalGain = 0x305E;
constexpr uint16_t kRegXOddInc = 0x30A2;
constexpr uint16_t kRegYOddInc = 0x30A6;
constexpr uint16_t kRegColumnGain = 0x30B0;
constexpr uint16_t kRegAdcGain = 0x3EE4;

constexpr uint16_t kStreamBit = 0x0004;        // reset control: stream
constexpr uint16_t kTriggerInputBit = 0x0100;  // reset control: a frame per pulse on the trigger pin
constexpr uint16_t kColumnGainShift = 4;       // 0x30B0 bits 4-5: x1, x2, x4, x8
constexpr uint16_t kColumnGainMask = 0x3;
constexpr uint16_t kAdcGainBoostBit = 0x0100;  // 0x3EE4 bit 8: x1.25
constexpr double kAdcGainBoost = 1.25;
constexpr uint16_t kMirrorColumnsBit = 0x4000; // read mode
constexpr uint16_t kMirrorRowsBit = 0x8000;
constexpr double kUsPerSecond = 1e6;

// The image area: 1280 x 960 pixels from row 2 (two dark rows above it).
constexpr uint32_t kArrayWidth = 1280, kArrayHeight = 960;
constexpr uint32_t kFirstColumn = 0, kFirstRow = 2;

// The decoded registers as the chip comes out of reset: full array window,
// standby, unity gains, the PLL bypass dividers, no skipping.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegYAddrStart, 0x0002},  {kRegXAddrStart, 0x0000},    {kRegYAddrEnd, 0x03C1},
    {kRegXAddrEnd, 0x04FF},    {kRegFrameLength, 0x03DE},   {kRegLineLength, 0x0672},
    {kRegCoarseIntegration, 0x0010}, {kRegResetControl, 0x0058}, {kRegVtPixClkDiv, 6},
    {kRegVtSysClkDiv, 1},      {kRegPrePllDiv, 2},          {kRegPllMultiplier, 0x2C},
    {kRegDigitalGain, 0x0020}, {kRegColumnGain, 0x1300},    {kRegAdcGain, 0xD208},
    {kRegXOddInc, 1},          {kRegYOddInc, 1},            {kRegReadMode, 0},
};

// An odd increment of 2n - 1 reads every n-th pixel pair.
uint32_t SkipOf(uint16_t oddIncrement)
{
    return oddIncrement > 1 ? (uint32_t(oddIncrement) + 1) / 2 : 1;
}

} // namespace

std::optional<uint16_t> CSimAR0130::PowerOnValue(uint16_t reg) const
{
    return SimPowerOnValue(kPowerOn, reg);
}

SimBoardClock CSimAR0130::BoardClock(uint32_t deviceType) const
{
    SimBoardClock board = StandardBoardClock(deviceType);
    if (board.source != SimClockSource::Fixed)
        board.referenceHz *= m_BoardScale;
    return board;
}

double CSimAR0130::PixelClockHz(const SimRegisterRead& read, double inputClockHz)
{
    const double multiplier = read(kRegPllMultiplier);
    const double dividers = double(read(kRegPrePllDiv)) * read(kRegVtSysClkDiv) * read(kRegVtPixClkDiv);
    return dividers > 0 ? inputClockHz * multiplier / dividers : 0.0;
}

SimSensorSettings CSimAR0130::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const double pixelClock = PixelClockHz(read, inputClockHz);
    if (pixelClock > 0) {
        s.lineTimeUs = double(read(kRegLineLength)) / pixelClock * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * read(kRegFrameLength);
        s.exposureUs = double(read(kRegCoarseIntegration)) * s.lineTimeUs;
    }

    const uint16_t column = (read(kRegColumnGain) >> kColumnGainShift) & kColumnGainMask;
    const double adc = (read(kRegAdcGain) & kAdcGainBoostBit) ? kAdcGainBoost : 1.0;
    const double digital = double(read(kRegDigitalGain)) / kDigitalGainUnity;
    s.gain = double(1u << column) * adc * digital;

    s.arrayWidth = kArrayWidth;
    s.arrayHeight = kArrayHeight;
    s.stepX = SkipOf(read(kRegXOddInc));
    s.stepY = SkipOf(read(kRegYOddInc));
    s.width = (SimSpan(read(kRegXAddrStart), read(kRegXAddrEnd)) + s.stepX - 1) / s.stepX;
    s.height = (SimSpan(read(kRegYAddrStart), read(kRegYAddrEnd)) + s.stepY - 1) / s.stepY;
    s.originX = SimArrayStart(read(kRegXAddrStart), kFirstColumn);
    s.originY = SimArrayStart(read(kRegYAddrStart), kFirstRow);
    s.mirrorX = (read(kRegReadMode) & kMirrorColumnsBit) != 0;
    s.mirrorY = (read(kRegReadMode) & kMirrorRowsBit) != 0;
    // Without the stream bit the chip stops, or with its trigger input on
    // sends a frame per trigger.
    const uint16_t control = read(kRegResetControl);
    s.triggered = (control & kStreamBit) == 0 && (control & kTriggerInputBit) != 0;
    s.streaming = (control & kStreamBit) != 0 || s.triggered;
    return s;
}
