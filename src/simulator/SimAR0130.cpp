#include "simulator/SimAR0130.h"

#include "sensors/AR0130_regs.h"

using namespace ar0130;

namespace {

constexpr uint16_t kStreamBit = 0x0004;        // reset control: stream
constexpr uint16_t kTriggerInputBit = 0x0100;  // reset control: a frame per pulse on the trigger pin
constexpr uint16_t kColumnGainShift = 4;       // 0x30B0 bits 4-5: x1, x2, x4, x8
constexpr uint16_t kColumnGainMask = 0x3;
constexpr uint16_t kAdcGainBoostBit = 0x0100;  // 0x3EE4 bit 8: x1.25
constexpr double kAdcGainBoost = 1.25;
constexpr double kUsPerSecond = 1e6;

struct PowerOnRow {
    uint16_t reg;
    uint16_t value;
};
// The decoded registers as the chip comes out of reset: full array window,
// standby, unity gains, the PLL bypass dividers.
constexpr PowerOnRow kPowerOn[] = {
    {kRegYAddrStart, 0x0002},  {kRegXAddrStart, 0x0000},    {kRegYAddrEnd, 0x03C1},
    {kRegXAddrEnd, 0x04FF},    {kRegFrameLength, 0x03DE},   {kRegLineLength, 0x0672},
    {kRegCoarseIntegration, 0x0010}, {kRegResetControl, 0x0058}, {kRegVtPixClkDiv, 6},
    {kRegVtSysClkDiv, 1},      {kRegPrePllDiv, 2},          {kRegPllMultiplier, 0x2C},
    {kRegDigitalGain, 0x0020}, {kRegColumnGain, 0x1300},    {kRegAdcGain, 0xD208},
};

// Pixels from first to last inclusive; none when the window is inverted.
uint32_t Span(uint16_t first, uint16_t last)
{
    return last >= first ? uint32_t(last - first) + 1 : 0;
}

} // namespace

std::optional<uint16_t> CSimAR0130::PowerOnValue(uint16_t reg) const
{
    for (const auto& row : kPowerOn)
        if (row.reg == reg)
            return row.value;
    return std::nullopt;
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

    s.width = Span(read(kRegXAddrStart), read(kRegXAddrEnd));
    s.height = Span(read(kRegYAddrStart), read(kRegYAddrEnd));
    // Without the stream bit the chip stops, or with its trigger input on
    // sends a frame per trigger.
    const uint16_t control = read(kRegResetControl);
    s.triggered = (control & kStreamBit) == 0 && (control & kTriggerInputBit) != 0;
    s.streaming = (control & kStreamBit) != 0 || s.triggered;
    return s;
}
