#pragma once
// The IMX290's window and timing rules, without a device: which window mode
// an output takes and its line and frame length, how a frame speed scales
// them, the gain code and the line length that stretches a long exposure.
#include <cstdint>

namespace imx290 {

constexpr uint32_t kMaxExposureLines = 0x3FFFF; // 262143, the shutter's 18 bits
constexpr uint32_t kMinExposureLines = 2;
constexpr uint32_t kMaxLineLength = 0xFFFF;

enum class WindowMode : uint8_t {
    Hd720,   // the chip's 1280 x 720 mode (id 14)
    Skip360, // 640 x 360 taken from the full frame by the FPGA's skip (id 14)
    FullHd,  // 1920 x 1080
    Custom,  // the chip's cropping window
};

struct WindowInput {
    uint32_t width, height; // output
    uint32_t skipMode;
    uint32_t sensorId;
    bool groupA;            // device types 4 and 200
    uint32_t x, y;          // window offset, even
};

struct WindowPlan {
    WindowMode mode;
    uint16_t captureX, captureY; // FPGA capture start
    uint32_t lineLength;         // HMAX, internal clocks
    uint32_t frameLength;        // VMAX, lines
    uint16_t windowWidth, windowHeight; // the cropping window's registers (Custom)
};

WindowPlan PlanWindow(const WindowInput& in);

struct SpeedPlan {
    uint32_t lineLength, frameLength;
    uint8_t selector; // register 0x3009
};
// The line and frame length a frame speed runs the window mode's lengths
// at; false for a device type or speed without one.
bool PlanFrameSpeed(uint32_t deviceType, bool twelveBit, uint32_t speed, uint32_t lineLength, uint32_t frameLength,
                    SpeedPlan* out);

// Gain code in steps of 0.3 dB for a gain in thousandths from 1000 up.
uint32_t GainCode(uint32_t gain);

// The line length that fits an exposure of us into the shutter's lines.
uint32_t StretchedLineLength(double us, double clockPeriodNs);

} // namespace imx290
