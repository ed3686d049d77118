// Typed numbers into the camera's units and values into trackbar positions.
#include "ui/PageNumbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

using qmc::ui::RoundSaturated;
using qmc::ui::ScaledSaturated;
using qmc::ui::TrackPosition;

// Checks the number conversions with ordinary, extreme and NaN input: typed values are scaled and
// rounded to an int within INT_MIN..INT_MAX, and values within a range become trackbar positions
// from 0 to 1000.
TEST(PageNumbers, TypedValuesRoundToNearestAndSaturate)
{
    struct Case {
        double typed;
        int thousandths;
    } cases[] = {
        {2.5, 2500},     {1.001, 1001},   {1.0019, 1002},      {0.0004, 0},
        {-1.0, -1000},   {1e40, INT_MAX}, {DBL_MAX, INT_MAX},  {-DBL_MAX, INT_MIN},
        {2147483.647, INT_MAX},           {NAN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundSaturated(ScaledSaturated(c.typed, 1000.0)), c.thousandths) << c.typed;
    // A plain product would overflow to infinity; the scaling must stop at the largest finite
    // double, keeping the sign.
    EXPECT_EQ(ScaledSaturated(DBL_MAX, 1000.0), DBL_MAX);
    EXPECT_EQ(ScaledSaturated(-DBL_MAX, 1000.0), -DBL_MAX);
}

TEST(PageNumbers, TrackPositionsStayOnTheTrackbar)
{
    struct Case {
        const char* what;
        double value, lo, hi;
        // Position is the value's share of the range times 1000: 100 in 0..400 gives 250, and 1015
        // in 1000..16000 gives 15 / 15000 * 1000 = 1. Equal or reversed bounds give 0, which
        // avoids a division by zero.
        int position;
    } cases[] = {
        {"equal bounds", 1000, 1000, 1000, 0},
        {"bounds the wrong way round", 5, 10, 0, 0},
        {"unset bounds", 2500, 0, 0, 0},
        {"lower end", 1000, 1000, 16000, 0},
        {"upper end", 16000, 1000, 16000, 1000},
        {"truncated inside", 1015, 1000, 16000, 1},
        {"below the range", 500, 1000, 16000, 0},
        {"above the range", 1e12, 1000, 16000, 1000},
        {"not a number", NAN, 0, 400, 0},
        {"100 percent of 0..400", 100, 0, 400, 250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackPosition(c.value, c.lo, c.hi, 1000), c.position) << c.what;
}

} // namespace
