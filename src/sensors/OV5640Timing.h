#pragma once
// The OV5640's fixed window and its gain code, as pure rules.
#include "sensors/SensorWindow.h"

#include <cstdint>

namespace ov5640 {

constexpr uint32_t kOutputWidth = 1280;
constexpr uint32_t kOutputHeight = 720;
constexpr uint32_t kPixelClockHz = 50000000; // a pixel period of 20 ns

struct WindowRequest {
    uint32_t offsetX, offsetY;
    uint32_t hBlank, vBlank;
};

using Window = sensors::StartWindow;

Window ComputeWindow(const WindowRequest& request);

// The gain code of a gain in thousandths, and the gain the code stands for.
// Gains whose coarse step would not fit the 16-bit code take the highest one.
uint32_t GainCode(uint32_t gain);
uint32_t GainOfCode(uint32_t code);

} // namespace ov5640
