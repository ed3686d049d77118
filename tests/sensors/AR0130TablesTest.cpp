// The AR0130's register tables and pure conversions.
#include "sensors/AR0130Timing.h"
#include "sensors/AR0130_regs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ar0130;

TEST(AR0130Tables, ListAHasTheSequencerBetweenItsPortsAndOnePause)
{
    // This row opens the sequencer port, so it has to stay at index 0, ahead of the program words
    // sent to 0x3086.
    EXPECT_EQ(kListA.front().reg, 0x3088);
    EXPECT_EQ(kListA.front().value, 0x8000);
    int sequencerWords = 0, pauses = 0;
    for (const auto& row : kListA) {
        sequencerWords += row.reg == 0x3086;
        pauses += row.reg == kSensorPauseRegister;
    }
    EXPECT_EQ(sequencerWords, 79);
    EXPECT_EQ(pauses, 1);
    // With the port row at index 0, 79 words take indices 1 to 79, so these two checks hold the
    // first and last word in place. A lost or extra word also shifts the rows behind them,
    // including the pause at 86.
    EXPECT_EQ(kListA[1].value, 0x0225);
    EXPECT_EQ(kListA[79].value, 0x2C2C);
    EXPECT_EQ(kListA[86].reg, kSensorPauseRegister);
    EXPECT_EQ(kListA[86].value, 10);
    EXPECT_EQ(kListA.back().reg, kRegResetControl);
    EXPECT_EQ(kListA.back().value, kResetIdle);
}

TEST(AR0130Tables, GainQuantisesToTheFirstRowItReaches)
{
    struct Case {
        uint32_t request, stored;
        uint16_t columnGain, adcGain;
    };
    // Requests round down to a stored step: 4999 gives 4000 because 5000 is not reached. Requests
    // under 1000 get the lowest row and those over 10000 the highest. Each columnGain step doubles
    // the gain and adcGain 0xD308 adds a quarter, so 5000 is 1000 x 4 x 1.25.
    const Case cases[] = {
        {0, 1000, 0x0000, 0xD208},     {999, 1000, 0x0000, 0xD208},
        {1249, 1000, 0x0000, 0xD208},  {1250, 1250, 0x0000, 0xD308},
        {2000, 2000, 0x0010, 0xD208},  {2500, 2500, 0x0010, 0xD308},
        {4000, 4000, 0x0020, 0xD208},  {4999, 4000, 0x0020, 0xD208},
        {5000, 5000, 0x0020, 0xD308},  {8000, 8000, 0x0030, 0xD208},
        {10000, 10000, 0x0030, 0xD308}, {60000, 10000, 0x0030, 0xD308},
        {0xFFFFFFFF, 10000, 0x0030, 0xD308},
    };
    for (const auto& c : cases) {
        const GainRow& row = LookupGain(c.request);
        EXPECT_EQ(row.storedGain, c.stored) << c.request;
        EXPECT_EQ(row.columnGain, c.columnGain) << c.request;
        EXPECT_EQ(row.adcGain, c.adcGain) << c.request;
    }
}

TEST(AR0130Tables, FrameSpeedsAndPllByDeviceType)
{
    // This has to be an ASSERT because the next lines dereference the pointer. An unknown speed,
    // such as 3 below, yields null, so the result needs a test before use.
    ASSERT_NE(LookupFrameSpeed(0), nullptr);
    EXPECT_EQ(LookupFrameSpeed(0)->pixelClockHz, 12000000u);
    EXPECT_EQ(LookupFrameSpeed(0)->divider, 4);
    EXPECT_EQ(LookupFrameSpeed(1)->divider, 2);
    EXPECT_EQ(LookupFrameSpeed(2)->pixelClockHz, 48000000u);
    EXPECT_EQ(LookupFrameSpeed(3), nullptr);

    struct Case {
        uint32_t type;
        uint16_t preDiv, multiplier;
    };
    for (const Case c : {Case{100, 8, 99}, Case{200, 8, 99}, Case{1, 4, 36}, Case{302, 4, 36},
                         Case{303, 4, 32}, Case{0, 4, 32}}) {
        EXPECT_EQ(ChipPllFor(c.type).preDiv, c.preDiv) << c.type;
        EXPECT_EQ(ChipPllFor(c.type).multiplier, c.multiplier) << c.type;
    }
    // Three different arguments show where each one lands: the divider in row 2, the pre-divider
    // in row 4, the multiplier in row 5. Swapped arguments would fail here.
    const auto list = BuildFrameSpeedList(2, 4, 36);
    EXPECT_EQ(list[2].reg, kRegVtSysClkDiv);
    EXPECT_EQ(list[2].value, 2);
    EXPECT_EQ(list[4].value, 4);
    EXPECT_EQ(list[5].value, 36);
}

TEST(AR0130Window, DefaultWindowOnTypeOneHasTheLineLengthFloor)
{
    const Window w = ComputeWindow({0, 0, 1280, 960, 1280, 960, 20, 10});
    EXPECT_EQ(w.lineLength, 1430u); // 1300 is below the floor
    EXPECT_EQ(w.frameLength, 982u);
    EXPECT_EQ(w.rowStart, 2);
    EXPECT_EQ(w.columnStart, 0);

    // 1430 clocks at 48 MHz take about 29.79 us, and 982 such lines about 29.26 ms. The 10 ns
    // tolerance absorbs the rounded literal, whose small error is multiplied by 982.
    const Timing t = ComputeTiming(48000000, w.lineLength, w.frameLength);
    EXPECT_NEAR(t.lineTimeNs, 29791.67, 0.01);
    EXPECT_NEAR(t.lineTimeUs, 29.79167, 1e-5);
    EXPECT_NEAR(t.frameTimeNs, 29791.67 * 982, 10.0);
}

TEST(AR0130Window, OddOffsetsRoundDownToEvenAndRowsStartTwoLower)
{
    const Window w = ComputeWindow({5, 7, 640, 480, 640, 480, 400, 10});
    EXPECT_EQ(w.xStart, 4);
    EXPECT_EQ(w.yStart, 6);
    EXPECT_EQ(w.columnStart, 4);
    EXPECT_EQ(w.rowStart, 8);
    // 640 + 400 = 1040 clocks is also below the floor.
    EXPECT_EQ(w.lineLength, 1430u);

    const auto rows = BuildWindowRows({1430, 502, w.columnStart, w.rowStart, 640, 480});
    EXPECT_EQ(rows[4].reg, kRegXAddrEnd);
    // End addresses are inclusive, hence the - 1: columns 4 to 643 and rows 8 to 487.
    EXPECT_EQ(rows[4].value, 4 + 640 - 1);
    EXPECT_EQ(rows[5].value, 8 + 480 - 1);
}

TEST(AR0130Exposure, MicrosecondsToLinesRoundsAndSaturates)
{
    const double lineNs = 1430 * (1e9 / 48000000);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double us;
        uint32_t lines;
    };
    // 1000 us over a 29.79 us line is 33.57, which rounds to 34. NaN and negative times take the
    // lower limit. Huge values must be limited before the conversion to an integer, since
    // converting an out-of-range double is undefined.
    const Case cases[] = {
        {0.0, 1},       {1000.0, 34},    {29.0, 1},        {-5.0, 1},  {nan, 1},
        {-inf, 1},      {10e6, 7680},    {1e300, 7680},    {inf, 7680},
        {7679 * lineNs / 1000, 7679},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExposureUsToLines(c.us, lineNs, 1, 7680), c.lines) << c.us;
    // No clock yet: nothing to divide by, still a defined answer.
    EXPECT_EQ(ExposureUsToLines(0.0, 0.0, 1, 7680), 1u);
    EXPECT_EQ(ExposureUsToLines(500.0, 0.0, 1, 7680), 7680u);
    // The way back is not exact: 1000 us became 34 lines, which read as about 1012.9 us.
    EXPECT_NEAR(LinesToExposureUs(34, lineNs), 34 * 29.79167, 1e-3);
}
