#pragma once
// The MT9P031's timing rules: the line time from the crop width and the
// skip modes, and the clock its own PLL makes at each frame speed.
#include <cstdint>

namespace mt9p031 {

constexpr uint32_t kPllInputHz = 24000000;

// Two pixel periods per column pair: the line holds the skipped crop
// width and the blanking, but never less than the row mode's minimum.
double LineTimeNs(double pixelPeriodNs, uint32_t cropWidth, uint32_t columnMode, uint32_t rowMode,
                  uint32_t hBlank);

// The chip PLL's multiplier M and output divider P1 of a frame speed, and
// the pixel clock they make: 24 MHz x M / (2 x (P1 + 1)).
struct ChipPll {
    uint16_t multiplier;
    uint16_t divider;
    uint32_t pixelClockHz;
};
// False for a speed above 2.
bool ChipPllFor(uint32_t deviceType, uint32_t speed, ChipPll* pll);

// The shutter closes this many pixel clocks before the lines' end.
constexpr uint32_t ShutterOverheadClocks(uint32_t shutterDelay) { return 2 * (shutterDelay + 1 + 306 - 94); }

} // namespace mt9p031
