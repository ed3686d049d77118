#pragma once
// The AR0130's window rule, line and frame timing, and the exposure
// conversions between microseconds and lines.
#include "sensors/SensorConversions.h"

#include <cstdint>

namespace ar0130 {

constexpr uint32_t kMinLineLength = 1430;      // pixel clocks
constexpr uint32_t kFrameLengthExtraLines = 12;
constexpr uint16_t kRowStartOffset = 2;
using sensors::kNsPerSecond;
using sensors::kNsPerUs;

// The window as the chip is programmed for a resolution.
struct Window {
    uint16_t xStart, yStart;       // even
    uint16_t rowStart, columnStart;
    uint32_t width, height;        // output size
    uint32_t cropWidth, cropHeight;
    uint32_t lineLength;           // pixel clocks
    uint32_t frameLength;          // lines
};

struct WindowRequest {
    uint32_t offsetX, offsetY;
    uint32_t cropWidth, cropHeight;
    uint32_t width, height;
    uint32_t hBlank, vBlank;
};

Window ComputeWindow(const WindowRequest& request);

// Timing and exposure conversions are the drivers' shared ones.
using Timing = sensors::LineTiming;
inline Timing ComputeTiming(uint32_t pixelClockHz, uint32_t lineLength, uint32_t frameLength)
{
    return sensors::ComputeLineTiming(pixelClockHz, lineLength, frameLength);
}
using sensors::ExposureUsToLines;
using sensors::LinesToExposureUs;

} // namespace ar0130
