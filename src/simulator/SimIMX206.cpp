/*
 * Turns register contents into sensor settings, with line and frame times taken from the sync
 * values the caller passes in. Decode hands an empty sync to DecodeSynced, which works out timing,
 * then gain, then geometry, where binning takes precedence over the cropping window. Nothing is
 * kept between calls, so a result depends only on the arguments.
 */
#include "simulator/SimIMX206.h"

#include "simulator/SimImxRegisters.h"

namespace {

constexpr uint16_t kRegStandby = 0x00;
constexpr uint16_t kRegReadout = 0x04;
constexpr uint16_t kRegGain = 0x09;     // two bytes, 11 bits
constexpr uint16_t kRegShutter = 0x0B;  // two bytes
constexpr uint16_t kRegFrames = 0x0D;   // two bytes
constexpr uint16_t kRegWindowY = 0x6F;  // half the start row, 12 bits
constexpr uint16_t kRegWindowVEnd = 0x71;
constexpr uint16_t kRegWindowX = 0xF8;  // 13 bits
constexpr uint16_t kRegWindowXEnd = 0xFA;
constexpr uint16_t kRegWindowOn = 0xFC;
constexpr uint16_t kStandbyBit = 0x02;
constexpr uint16_t kBinnedReadout = 0x10;
constexpr uint32_t kGainBits = 11;
constexpr double kGainScale = 2048.0;
constexpr uint32_t kRowsSpan = 3500;
constexpr uint32_t kWindowMargin = 2;
constexpr uint32_t kArrayWidth = 4608, kArrayHeight = 3456;
constexpr uint32_t kBinning = 2;
constexpr uint32_t kLeadX = 97, kLeadY = 16;
constexpr uint32_t kBinnedLeadX = 49, kBinnedLeadY = 8;

constexpr SimRegisterValue kPowerOn[] = {{kRegStandby, kStandbyBit}, {kRegReadout, 0x00}, {kRegWindowOn, 0x00}};

} // namespace

std::optional<uint16_t> CSimIMX206::PowerOnValue(uint16_t reg) const
{
    return SimPowerOnValue(kPowerOn, reg);
}

SimSensorSettings CSimIMX206::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    return DecodeSynced(read, inputClockHz, {});
}

SimSensorSettings CSimIMX206::DecodeSynced(const SimRegisterRead& read, double inputClockHz,
                                           const SimFpgaSync& sync) const
{
    SimSensorSettings s;
    if (inputClockHz > 0 && sync.frameLength > 0) {
        s.lineTimeUs = sync.lineLength / inputClockHz * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * sync.frameLength;
        const uint32_t frames = ReadWide(read, kRegFrames, 16);
        const uint32_t shutter = ReadWide(read, kRegShutter, 16);
        // The shutter counts from the start of the whole exposure, not of its last frame: frames =
        // 1, a frame length of 3600 and shutter = 200 expose 7200 - 200 = 7000 lines.
        s.exposureUs = ExposedLines((frames + 1) * sync.frameLength, shutter) * s.lineTimeUs;
    }
    const uint32_t code = ReadWide(read, kRegGain, kGainBits);
    // Code 1024 gives 2048 / 1024 = 2. The 11-bit mask caps the code at 2047, so the divisor never
    // falls below 1.
    s.gain = code < kGainScale ? kGainScale / (kGainScale - code) : 1.0;

    const bool binned = (read(kRegReadout) & kBinnedReadout) != 0;
    s.arrayWidth = kArrayWidth;
    s.arrayHeight = kArrayHeight;
    s.stepX = s.stepY = binned ? kBinning : 1;
    s.binned = binned;
    s.width = kArrayWidth / s.stepX;
    s.height = kArrayHeight / s.stepY;
    // The lines and pixels the chip sends before its picture, in its
    // readout's own pixels.
    s.leadX = binned ? kBinnedLeadX : kLeadX;
    s.leadY = binned ? kBinnedLeadY : kLeadY;
    // A window left switched on has no effect while binned; the size stays 2304 x 1728.
    if (!binned && (read(kRegWindowOn) & 1)) {
        const uint32_t x = ReadWide(read, kRegWindowX, 13);
        const uint32_t xEnd = ReadWide(read, kRegWindowXEnd, 13);
        const uint32_t vEnd = ReadWide(read, kRegWindowVEnd, 11);
        s.originX = x;
        s.originY = 2 * ReadWide(read, kRegWindowY, 12);
        s.width = xEnd > x ? xEnd - x : 0;
        // The end register counts in row pairs back from row 3500: 21 gives 3500 - 42 - 2 = 3456,
        // the full height. 2 * vEnd is even, so the largest value passing the test is 3498, which
        // gives 0 rather than wrapping below it.
        s.height = 2 * vEnd < kRowsSpan ? kRowsSpan - 2 * vEnd - kWindowMargin : 0;
    }
    s.streaming = (read(kRegStandby) & kStandbyBit) == 0;
    return s;
}
