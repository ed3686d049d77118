#pragma once
// The MT9J003's window rule with its odd increments, its blanking and clock
// per device-type group, line and frame timing, and the gain stage code with
// its decode: pure rules, tested without a device.
#include "sensors/DeviceTypeSet.h"

#include <cstdint>
#include <optional>

namespace mt9j003 {

constexpr uint16_t kRowStartOffset = 8;
constexpr uint16_t kColumnStartOffset = 112;
constexpr uint32_t kLineLengthExtra = 100; // pixel clocks beyond blanking and width

struct WindowRequest {
    uint32_t skipMode;
    uint32_t offsetX, offsetY;
    uint32_t cropWidth, cropHeight;
    uint32_t width, height;
    uint32_t hBlank, vBlank;
};

struct Window {
    uint16_t xOffset, yOffset;     // even
    uint16_t skipMode;
    uint16_t rowStart, columnStart;
    uint16_t rowEnd, columnEnd;
    uint16_t xOddInc, yOddInc;
    uint32_t width, height;        // output size
    uint32_t cropWidth, cropHeight;
    uint32_t lineLength;           // pixel clocks
    uint32_t frameLength;          // lines
};

// The odd increment of a skip mode: 3 for mode 1, 7 for mode 3, else 1.
uint16_t OddIncrement(uint32_t skipMode);
Window ComputeWindow(const WindowRequest& request);

// The device-type groups whose blanking and clocks differ.
using ::ClockGroup;
using ::ClockGroupOf;

// Blanking of a device type for an output width.
struct Blanking {
    uint32_t hBlank, vBlank;
};
Blanking BlankingFor(uint32_t deviceType, uint32_t outputWidth);

// The clock the timing runs on for a device type, and the divisor of a
// frame speed (0 for a speed the chip lacks).
uint32_t TimingClockHz(ClockGroup group);
uint32_t FrameSpeedDivisor(uint32_t speed);

struct Timing {
    double pixelPeriodNs;
    double lineTimeNs;
    double frameTimeNs;
    double lineTimeUs;
};
// Two pixels a clock: a line lasts half its length in whole clocks, times
// the divisor. All 0 for a clock of 0.
Timing ComputeTiming(uint32_t clockHz, uint32_t divisor, uint32_t lineLength, uint32_t frameLength);

// The gain code of a gain in thousandths (already inside the chip's range),
// and the gain a code stands for; none for a code of no stage.
uint16_t GainCode(uint32_t gain);
std::optional<uint32_t> DecodeGain(uint16_t code);

} // namespace mt9j003
