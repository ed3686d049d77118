#pragma once
// The AR0130's window rule, line and frame timing, and the exposure
// conversions between microseconds and lines.
#include <cstdint>

namespace ar0130 {

constexpr uint32_t kMinLineLength = 1430;      // pixel clocks
constexpr uint32_t kFrameLengthExtraLines = 12;
constexpr uint16_t kRowStartOffset = 2;
constexpr double kNsPerSecond = 1e9;
constexpr double kNsPerUs = 1000.0;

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

struct Timing {
    double pixelPeriodNs;
    double lineTimeNs;
    double frameTimeNs;
    double lineTimeUs;
};

Timing ComputeTiming(uint32_t pixelClockHz, uint32_t lineLength, uint32_t frameLength);

// Lines for an exposure time, rounded to the nearest line and saturated into
// [minLines, maxLines]; NaN and negative times give minLines.
uint32_t ExposureUsToLines(double us, double lineTimeNs, uint32_t minLines, uint32_t maxLines);
double LinesToExposureUs(uint32_t lines, double lineTimeNs);

} // namespace ar0130
