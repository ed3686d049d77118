/*
 * Turns OV7725 register contents into the timing, gain, window and readout state of a simulated
 * sensor. Decode reads the registers through the callback it is given and keeps nothing between
 * calls, so its result follows from those values and the input clock alone. It takes the pixel
 * clock from PixelClockHz, builds line, frame and exposure times on it, and leaves the gain code
 * to Gain. PowerOnValue answers from the reset table, and BoardClock supplies a fixed input clock.
 */
#include "simulator/SimOV7725.h"

#include <bit>

namespace {

// The chip's register numbers.
constexpr uint16_t kRegGain = 0x00;
constexpr uint16_t kRegExposureHigh = 0x08; // AECH
constexpr uint16_t kRegCommon3 = 0x0C;
constexpr uint16_t kRegExposureLow = 0x10;  // AEC
constexpr uint16_t kRegClock = 0x11;        // CLKRC
constexpr uint16_t kRegCommon7 = 0x12;
constexpr uint16_t kRegHStart = 0x17;
constexpr uint16_t kRegHSize = 0x18;
constexpr uint16_t kRegVStart = 0x19;
constexpr uint16_t kRegVSize = 0x1A;
constexpr uint16_t kRegHOutSize = 0x29;
constexpr uint16_t kRegOutSizeLow = 0x2A;
constexpr uint16_t kRegVOutSize = 0x2C;
constexpr uint16_t kRegWindowLow = 0x32;    // HREF
constexpr uint16_t kMirrorBit = 0x40;       // COM3
constexpr uint16_t kFlipBit = 0x80;
constexpr uint32_t kArrayWidth = 640, kArrayHeight = 480;

constexpr uint16_t kRegCommon2 = 0x09;
constexpr uint16_t kRegCommon4 = 0x0D;
constexpr uint16_t kRegDummyPixelsLow = 0x2B;
constexpr uint16_t kRegDummyLinesLow = 0x33;
constexpr uint16_t kRegDummyLinesHigh = 0x34;

constexpr uint16_t kSoftSleepBit = 0x10;      // COM2
constexpr unsigned kPllShift = 6;             // COM4 bits 6-7: PLL bypass, x4, x6, x8
constexpr double kPllFactors[] = {1, 4, 6, 8};
constexpr uint16_t kPrescaleMask = 0x3F;      // CLKRC bits 0-5: divide by n + 1
constexpr double kInternalDivider = 2;        // internal clock after the prescaler
constexpr double kClocksPerPixel = 2;         // two bytes a pixel on the 8-bit port
constexpr uint32_t kLinePixels = 784, kFrameLines = 510;
constexpr uint32_t kImageColumn = 136, kImageRow = 15; // the array's first image pixel
constexpr double kUsPerSecond = 1e6;
constexpr double kFineSteps = 16;

// The decoded registers out of reset: VGA, exposure 0x40 lines, x1 gain.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegGain, 0x00},   {kRegExposureHigh, 0x00}, {kRegExposureLow, 0x40}, {kRegClock, 0x80},
    {kRegCommon2, 0x01}, {kRegCommon4, 0x41},     {kRegCommon7, 0x00},      {kRegHStart, 0x22},
    {kRegHSize, 0xA4},  {kRegVStart, 0x07},       {kRegVSize, 0xF0},        {kRegWindowLow, 0x00},
    {kRegHOutSize, 0xA0}, {kRegVOutSize, 0xF0},   {kRegOutSizeLow, 0x00},  {kRegCommon3, 0x00},
};

} // namespace

std::optional<uint16_t> CSimOV7725::PowerOnValue(uint16_t reg) const
{
    return SimPowerOnValue(kPowerOn, reg);
}

SimBoardClock CSimOV7725::BoardClock(uint32_t) const
{
    // The device type plays no part: the clock is the same for every board.
    return {SimClockSource::Fixed, kInputClockHz, 0, 0};
}

double CSimOV7725::PixelClockHz(const SimRegisterRead& read, double inputClockHz)
{
    // The mask keeps the index within the four factors. At power-on COM4 is 0x41, which selects
    // x4, and CLKRC 0x80 divides by 1, so 24 MHz gives 24 * 4 / (1 * 2 * 2) = 24 MHz.
    const double pll = kPllFactors[(read(kRegCommon4) >> kPllShift) & 3];
    const double prescale = (read(kRegClock) & kPrescaleMask) + 1;
    return inputClockHz * pll / (prescale * kInternalDivider * kClocksPerPixel);
}

double CSimOV7725::Gain(uint16_t code)
{
    // Each set bit in the high nibble doubles the gain, whichever bit it is, so 0x10 and 0x20 both
    // give x2. Code 0x35 has two bits set and a fraction of 5/16: 1.3125 * 4 = 5.25.
    const unsigned doublings = unsigned(std::popcount(unsigned(code >> 4) & 0xF));
    return (1.0 + (code & 0xF) / kFineSteps) * double(1u << doublings);
}

SimSensorSettings CSimOV7725::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const double pixelClock = PixelClockHz(read, inputClockHz);
    const uint16_t outLow = read(kRegOutSizeLow);
    // Without a running clock the divisions below have no meaning, so the times keep their
    // defaults while the other fields are still decoded.
    if (pixelClock > 0) {
        const uint32_t dummyPixels = read(kRegDummyPixelsLow) | ((outLow >> 4) << 8);
        const uint32_t dummyLines = read(kRegDummyLinesLow) | (read(kRegDummyLinesHigh) << 8);
        // Dummy pixels stretch the line and with it the frame and the exposure; dummy lines
        // stretch only the frame. At 24 MHz without dummies a line takes 784 / 24 = 32.67 us, and
        // 0x40 exposure lines about 2091 us.
        s.lineTimeUs = (kLinePixels + dummyPixels) / pixelClock * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * (kFrameLines + dummyLines);
        const uint32_t lines = (uint32_t(read(kRegExposureHigh)) << 8) | read(kRegExposureLow);
        s.exposureUs = lines * s.lineTimeUs;
    }
    s.gain = Gain(read(kRegGain));
    // Register 0x2A is shared: bits 0-1 extend the width, bit 2 the height, and bits 4 and up the
    // dummy pixels. 0xA0 gives 160 * 4 = 640.
    s.width = uint32_t(read(kRegHOutSize)) * 4 + (outLow & 3);
    s.height = uint32_t(read(kRegVOutSize)) * 2 + ((outLow >> 2) & 1);
    const uint16_t windowLow = read(kRegWindowLow);
    // Starts count from the chip's first column and row, not the first image pixel: 0x22 gives 34
    // * 4 = 136, exactly kImageColumn.
    const uint32_t column = uint32_t(read(kRegHStart)) * 4 + ((windowLow >> 4) & 3);
    const uint32_t row = uint32_t(read(kRegVStart)) * 2 + ((windowLow >> 6) & 1);
    s.originX = SimArrayStart(column, kImageColumn);
    s.originY = SimArrayStart(row, kImageRow);
    s.arrayWidth = kArrayWidth;
    s.arrayHeight = kArrayHeight;
    s.mirrorX = (read(kRegCommon3) & kMirrorBit) != 0;
    s.mirrorY = (read(kRegCommon3) & kFlipBit) != 0;
    s.streaming = (read(kRegCommon2) & kSoftSleepBit) == 0;
    return s;
}
