#include "ui/GammaCurve.h"

#include <cmath>

namespace qmc::ui {
namespace {

constexpr int kPoints = 256;     // 8-bit levels plotted
constexpr int kSampleStep = 16;  // table entries per plotted level
constexpr int kLevelShift = 4;   // 12-bit entries to 8-bit levels
constexpr int kLeftMargin = 10;
constexpr int kTopMargin = 15;
constexpr int kWideMargin = 30;  // plot side of a frame wider than tall
constexpr int kTallMargin = 20;
constexpr int kPointsPerStride = 8;

} // namespace

std::vector<CurveLine> GammaCurveLines(const RECT& r, const uint16_t (&table)[kCurveEntries])
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int side = w - kLeftMargin < h ? w - kWideMargin : h - kTallMargin;
    // A plot under one pixel has no scale: its step would divide by zero
    // and its stride would not advance.
    if (side < 1)
        return {};
    const int step = (kPoints - 1) / side + 1;
    const int x0 = r.left + kLeftMargin;
    const int y0 = r.top + kTopMargin;
    const int yB = y0 + side;
    const double scale = side / double(kPoints - 1);

    int p[kPoints];
    for (int k = 0; k < kPoints; ++k)
        p[k] = table[k * kSampleStep] >> kLevelShift;

    std::vector<CurveLine> lines{{x0, y0, x0, yB}, {x0, yB, x0 + side, yB}};
    const int stride = kPointsPerStride * step;
    for (int i = stride; i < stride + kPoints; i += stride) {
        const int j = i - stride;
        const int e = i <= kPoints - 1 ? i : kPoints - 1;
        lines.push_back({static_cast<int>(x0 + j * scale), static_cast<int>(yB - p[j] * scale),
                         static_cast<int>(x0 + e * scale), static_cast<int>(yB - p[e] * scale)});
    }
    return lines;
}

int TrackPosition(double value, int min, int max, int steps)
{
    if (max <= min)
        return 0;
    return static_cast<int>(std::lround((value - min) * steps / (max - min)));
}

} // namespace qmc::ui
