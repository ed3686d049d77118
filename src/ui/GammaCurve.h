#pragma once
// The lines that draw a 4096-entry tone curve in the gamma page's frame:
// two axes, then the curve sampled at every 16th entry, scaled to 8 bits.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace qmc::ui {

constexpr std::size_t kCurveEntries = 4096;

struct CurveLine {
    int x1, y1, x2, y2;
    bool operator==(const CurveLine&) const = default;
};

// The axes and the curve's segments for a frame of client rectangle r; none
// when the frame is too small for a plot of at least one pixel.
std::vector<CurveLine> GammaCurveLines(const RECT& r, const uint16_t (&table)[kCurveEntries]);

// A trackbar position of steps over [min, max]; 0 when the range is empty.
int TrackPosition(double value, int min, int max, int steps);

} // namespace qmc::ui
