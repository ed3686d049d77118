#include "imaging/ToneCurve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTopLevel = kLutMaxLevel;         // 4095
constexpr double kCurveCentre = 2047.0;            // centre of the S-curve
constexpr double kPercent = 100.0;
// The third tone segment ends just past the table.
constexpr double kToneEnd = kLutEntries + 1;       // 4097
constexpr double kToneSpan = kLutEntries;          // 4096

uint16_t ClampToEntry(double v)
{
    if (!(v > 0.0)) // also catches NaN from a degenerate segment
        return 0;
    return static_cast<uint16_t>(std::min(v, kTopLevel));
}

} // namespace

void FillIdentity(IspLut& table)
{
    for (int i = 0; i < kLutEntries; ++i)
        table[i] = static_cast<uint16_t>(i);
}

void BuildGammaCurve(IspLut& table, int gamma, int lutContrast)
{
    const double g = gamma / kPercent;
    const double k = lutContrast / kPercent;
    const double e = k > 1.0 ? (2.0 - k) * 0.5 + 0.5 : 2.0 - k;
    const bool sCurve = lutContrast != kNeutralLutContrast;
    for (int i = 0; i < kLutEntries; ++i) {
        double v = std::min(kTopLevel, std::pow(i / kTopLevel, g) * kTopLevel);
        if (sCurve) {
            if (v > kCurveCentre)
                v = kCurveCentre + std::pow((v - kCurveCentre) / kCurveCentre, e) * kCurveCentre;
            else
                v = kCurveCentre - std::pow((kCurveCentre - v) / kCurveCentre, e) * kCurveCentre;
        }
        table[i] = ClampToEntry(v);
    }
}

int BuildToneCurve(IspLut& table, int x1, int x2, double a, double b, double c, double y1, double y2)
{
    x1 = std::clamp(x1, 0, kLutMaxLevel);
    x2 = std::clamp(std::max(x1, x2), 0, kLutMaxLevel);
    const double ym = std::max(y1, y2);
    for (int i = 0; i < kLutEntries; ++i) {
        double v;
        if (i <= x1) {
            v = std::pow(static_cast<double>(i) / x1, a) * y1;
        } else if (i <= x2) {
            v = table[x1] + std::pow(static_cast<double>(i - x1) / (x2 - x1), b) * (ym - y1);
        } else {
            const double p = c == 0.0 ? 0.0 : std::pow((i - x2) / (kToneEnd - x2), c);
            v = table[x2] + p * (kToneSpan - ym) / (kToneSpan - x2) * (kToneEnd - x2);
        }
        table[i] = ClampToEntry(v);
    }
    return 0;
}
