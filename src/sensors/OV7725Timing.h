#pragma once
// The OV7725's window rule, its fixed 784 x 510 frame timing at a clock of
// whole-nanosecond periods, and the gain code with doubling bits and a fine
// step: pure rules, tested without a device.
#include "sensors/SensorWindow.h"

#include <cstdint>

namespace ov7725 {

constexpr uint16_t kRowStartOffset = 15;
constexpr uint16_t kColumnStartOffset = 136;
constexpr uint32_t kLinePixels = 784; // pixel clocks a line, whatever the window
constexpr uint32_t kFrameLines = 510;

struct WindowRequest {
    uint32_t offsetX, offsetY;
    uint32_t width, height;
    uint32_t hBlank, vBlank;
};

// The line and frame length are the window's width and height with blanking.
using Window = sensors::StartWindow;

Window ComputeWindow(const WindowRequest& request);

// Pixel clock of a frame speed: 6, 24 or (speed 1 and every other) 12 MHz.
uint32_t PixelClockHz(uint32_t speed);

struct Timing {
    uint32_t pixelPeriodNs; // whole nanoseconds
    double lineTimeNs;
    double frameTimeNs;
};
Timing ComputeTiming(uint32_t pixelClockHz);

// Register 0x00: doubling bits 4-7 and a fine step of 1/16 in bits 0-3.
uint8_t GainCode(uint32_t gain);
// The gain the driver reports for a code: the doubling bits only.
uint32_t StoredGain(uint8_t code);

} // namespace ov7725
