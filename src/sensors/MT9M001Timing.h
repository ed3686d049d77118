#pragma once
// The MT9M001's timing rules: line length over the output width, the
// frame-speed clocks and blanking, and the shutter's fixed overhead.
#include <cstdint>

namespace mt9m001 {

constexpr uint32_t kLineOverheadClocks = 225;   // beyond the blanking and the active pixels
constexpr uint32_t kShutterOverheadClocks = 180; // the shutter closes this much before the line ends
constexpr uint32_t kFixedClockHz = 48000000;     // cameras without an FPGA PLL
constexpr uint32_t kFixedClockVBlank = 10;

// Pixel clocks of one line, lines of one frame.
constexpr uint32_t LineLength(uint32_t hBlank, uint32_t width) { return hBlank + width + kLineOverheadClocks; }
constexpr uint32_t FrameLength(uint32_t height, uint32_t vBlank) { return height + vBlank; }

// Where the chip's clock is fixed the frame speed stretches the lines:
// 1840 clocks of blanking at speed 0, 350 at 2, 1000 at any other speed.
uint32_t FixedClockHBlank(uint32_t speed);
// Where the FPGA's PLL clocks the chip: 12, 24 or 48 MHz at speed 0, 1, 2
// and above.
uint32_t PllPixelClockHz(uint32_t speed);
// The PLL's speed row: 0, 1, or 2 for every speed from 2 up.
constexpr uint32_t PllSpeedIndex(uint32_t speed) { return speed < 2 ? speed : 2; }

// Exposure of n lines as the shutter takes it, in microseconds.
double ShutterUs(uint32_t lines, double lineTimeNs, double pixelPeriodNs);

} // namespace mt9m001
