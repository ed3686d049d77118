/*
 * Turns doubles into ints and trackbar positions, testing the range before each cast because
 * casting an out-of-range double to int is undefined.
 */
#include "ui/PageNumbers.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace qmc::ui {

int RoundSaturated(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::round(v);
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (r <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

double ScaledSaturated(double v, double factor)
{
    const double scaled = v * factor;
    if (scaled > DBL_MAX)
        return DBL_MAX;
    if (scaled < -DBL_MAX)
        return -DBL_MAX;
    return scaled;
}

int TrackPosition(double value, double lo, double hi, int steps)
{
    // Written as a negation so that a NaN bound also gives 0.
    if (!(hi > lo) || steps <= 0)
        return 0;
    // Value 2.5 on 0..10 with 100 steps gives 25.
    const double p = (value - lo) * steps / (hi - lo);
    if (!(p > 0.0)) // also NaN
        return 0;
    if (p >= steps)
        return steps;
    return static_cast<int>(p);
}

} // namespace qmc::ui
