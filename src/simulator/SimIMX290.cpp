/*
 * Turns register contents into timing, gain, window and streaming state, first as one group of
 * boards sees them. Decode reads the registers and picks size, origin and leads from the window
 * mode; ApplyBoard then replaces the leads for the remaining device types. It has to run after
 * Decode, because it recognises the mode from the leads and size found there.
 */
#include "simulator/SimIMX290.h"

#include "simulator/SimImxRegisters.h"

#include <cmath>

namespace {

constexpr uint16_t kRegStandby = 0x3000;
constexpr uint16_t kRegMasterStop = 0x3002;
constexpr uint16_t kRegWindowMode = 0x3007;
constexpr uint16_t kRegGain = 0x3014;
constexpr uint16_t kRegFrameLength = 0x3018; // three bytes, 18 bits
constexpr uint16_t kRegLineLength = 0x301C;  // two bytes
constexpr uint16_t kRegShutter = 0x3020;     // three bytes, 17 bits
constexpr uint16_t kRegWindowY = 0x303C;
constexpr uint16_t kRegWindowHeight = 0x303E;
constexpr uint16_t kRegWindowX = 0x3040;
constexpr uint16_t kRegWindowWidth = 0x3042;
constexpr uint32_t kWindowBits = 11;
constexpr uint32_t kFrameLengthBits = 18;
constexpr uint32_t kShutterBits = 17;

constexpr uint16_t kModeMask = 0x70;
constexpr uint16_t kModeHd720 = 0x10;
constexpr uint16_t kModeCrop = 0x40;
constexpr uint16_t kVReverseBit = 0x01;
constexpr uint16_t kHReverseBit = 0x02;
constexpr uint16_t kRegBlackLevel = 0x300A; // two bytes, 12-bit levels
constexpr uint32_t kBlackBits = 12;
constexpr uint32_t kArrayWidth = 1920, kArrayHeight = 1080;
constexpr uint32_t kHd720Width = 1280, kHd720Height = 720;
// Pixels and lines the chip sends before its picture, as the cameras of
// device types 5, 102 and 105 see them; the others (4, 200) see other
// leads.
constexpr uint32_t kFullLeadX = 13, kFullLeadY = 13;
constexpr uint32_t kCropLeadX = 3, kCropLeadY = 13;
constexpr uint32_t kOtherBoardFullLeadY = 28, kOtherBoardHd720LeadY = 14;
constexpr uint32_t kOtherBoardCropLeadX = 1, kOtherBoardCropLeadY = 12;
constexpr double kDbPerCode = 0.3;
constexpr double kDbPerDecade = 20.0;

// Multi-byte values are listed low byte first: the frame length starts at 0x0465 = 1125 lines and
// the line length at 0x1130 = 4400 clocks. Standby and master stop both start set, so the chip
// does not stream until both are cleared.
constexpr SimRegisterValue kPowerOn[] = {
    {kRegStandby, 0x01},        {kRegMasterStop, 0x01},        {kRegWindowMode, 0x00},
    {kRegFrameLength, 0x65},    {kRegFrameLength + 1, 0x04},   {kRegLineLength, 0x30},
    {kRegLineLength + 1, 0x11}, {kRegGain, 0x00},
};

} // namespace

std::optional<uint16_t> CSimIMX290::PowerOnValue(uint16_t reg) const
{
    return SimPowerOnValue(kPowerOn, reg);
}

SimSensorSettings CSimIMX290::Decode(const SimRegisterRead& read, double inputClockHz) const
{
    SimSensorSettings s;
    const uint32_t frameLength = ReadWide(read, kRegFrameLength, kFrameLengthBits);
    const double internalClockHz = kInternalClocksPerInput * inputClockHz;
    if (internalClockHz > 0) {
        // With a 37.125 MHz input the internal clock is 148.5 MHz, so 4400 clocks take about 29.63
        // us and 1125 such lines about 33.3 ms. At clock 0 the block is skipped, which avoids a
        // division by zero.
        s.lineTimeUs = ReadWide(read, kRegLineLength, 16) / internalClockHz * kUsPerSecond;
        s.frameTimeUs = s.lineTimeUs * frameLength;
        s.exposureUs = ExposedLines(frameLength, ReadWide(read, kRegShutter, kShutterBits)) * s.lineTimeUs;
    }
    // Code 20 is 6 dB, a gain of about 2.
    s.gain = std::pow(10.0, read(kRegGain) * kDbPerCode / kDbPerDecade);
    s.arrayWidth = kArrayWidth;
    s.arrayHeight = kArrayHeight;
    // The mask drops the two reverse bits that share this register, so flipping the image does not
    // change the mode. Values other than the two cases read out the full array.
    switch (read(kRegWindowMode) & kModeMask) {
    case kModeHd720:
        // The middle of the array.
        s.width = kHd720Width;
        s.height = kHd720Height;
        s.originX = (kArrayWidth - kHd720Width) / 2;
        s.originY = (kArrayHeight - kHd720Height) / 2;
        s.leadX = kFullLeadX;
        s.leadY = kFullLeadY;
        break;
    case kModeCrop:
        s.width = ReadWide(read, kRegWindowWidth, kWindowBits);
        s.height = ReadWide(read, kRegWindowHeight, kWindowBits);
        s.originX = ReadWide(read, kRegWindowX, kWindowBits);
        s.originY = ReadWide(read, kRegWindowY, kWindowBits);
        s.leadX = kCropLeadX;
        s.leadY = kCropLeadY;
        break;
    default:
        s.width = kArrayWidth;
        s.height = kArrayHeight;
        s.leadX = kFullLeadX;
        s.leadY = kFullLeadY;
        break;
    }
    s.mirrorY = (read(kRegWindowMode) & kVReverseBit) != 0;
    s.mirrorX = (read(kRegWindowMode) & kHReverseBit) != 0;
    s.blackLevel = SimBlackShare(ReadWide(read, kRegBlackLevel, kBlackBits), kBlackBits);
    s.streaming = (read(kRegStandby) & 1) == 0 && (read(kRegMasterStop) & 1) == 0;
    return s;
}

bool CSimIMX290::OtherBoard(uint32_t deviceType)
{
    return deviceType == 4 || deviceType == 200;
}

void CSimIMX290::ApplyBoard(uint32_t deviceType, SimSensorSettings& s) const
{
    if (!OtherBoard(deviceType))
        return;
    // The settings carry no mode, so the crop leads stand in for it; they must stay different from
    // the full leads. Testing them first keeps a 1280 x 720 crop from being taken for the HD720
    // mode. A second call on the same crop would find leads 1 and 12, miss this branch and set
    // leadY to a full-mode value, so apply it once per decode.
    if (s.leadX == kCropLeadX && s.leadY == kCropLeadY) {
        s.leadX = kOtherBoardCropLeadX;
        s.leadY = kOtherBoardCropLeadY;
    } else {
        // leadX keeps the 13 set by Decode; only the line lead differs here.
        s.leadY = s.width == kHd720Width && s.height == kHd720Height ? kOtherBoardHd720LeadY : kOtherBoardFullLeadY;
    }
}
