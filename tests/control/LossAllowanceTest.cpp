/*
 * Checks how qmc::LossAllowanceMs turns a frame time and an exposure time, both in microseconds,
 * into whole milliseconds. A table covers both sides of each step; a second test feeds it negative
 * and NaN times.
 */
#include "control/LossAllowance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct AllowanceCase {
    double frameUs;
    double exposureUs;
    uint32_t allowanceMs;
};

TEST(LossAllowance, FollowsTheLargerOfFrameAndExposureTime)
{
    // With t as the larger time in ms, 4999999 us gives 2 * 4999.999 + 500 = 10499.998, cut to
    // 10499. At 5 s the result drops to 9000.
    const AllowanceCase cases[] = {
        {100000.0, 0.0, 5000},         // 100 ms
        {2499999.0, 0.0, 5000},        // just below 2.5 s
        {2500000.0, 0.0, 5500},        // 2t + 500 from 2.5 s
        {3000000.0, 0.0, 6500},
        {0.0, 3000000.0, 6500},        // the exposure time counts as well
        {100000.0, 3000000.0, 6500},
        {4999999.0, 0.0, 10499},       // truncated to whole milliseconds
        {5000000.0, 0.0, 9000},        // t + 4000 from 5 s
        {6000000.0, 0.0, 10000},
        {6000000.0, 100000.0, 10000},
        {3000500.7, 0.0, 6501},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qmc::LossAllowanceMs(c.frameUs, c.exposureUs), c.allowanceMs)
            << "frame " << c.frameUs << " us, exposure " << c.exposureUs << " us";
}

TEST(LossAllowance, NonsenseTimesGiveTheMinimum)
{
    EXPECT_EQ(qmc::LossAllowanceMs(-1.0, -5.0), 5000u);
    EXPECT_EQ(qmc::LossAllowanceMs(std::nan(""), 0.0), 5000u);
}

} // namespace
