/*
 * Checks automatic white balance by feeding synthetic frames of known colour through a WbHarness
 * and comparing the resulting R, G and B gains. Init loads mode, gains and limits, then a test
 * requests a one-shot, sets a window or switches mode, and Frame or Frames returns the gains after
 * each frame. A one-shot takes effect on the next frame, while the continuous search first acts on
 * the fourth and is smoothed over three. Starting gains are usually chosen to differ from the
 * expected result, so that held gains and searched gains cannot be confused.
 */
#include "imaging/CameraWhiteBalance.h"

#include "LogCapture.h"
#include "WbFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr WbRgb kGrey{128, 128, 128};
constexpr WbRgb kBlack{0, 0, 0};
constexpr WbRgb kReddishShort{64, 100, 100}; // neutralised by R 200, G 128, B 128
constexpr WbRgb kBlueShort{100, 100, 50};    // neutralised by R 128, G 128, B 256
// A gain of 128 is a factor of one. The expected values follow from G * 128 / R and G * 128 / B,
// for example 100 * 128 / 64 = 200.
constexpr WbGains kUnity{128, 128, 128};
constexpr WbGains kByHand{150, 128, 100};
constexpr WbGains kForReddish{200, 128, 128};
constexpr WbGains kForBlue{128, 128, 256};
constexpr int kSide = 64;
// Frames until a continuous search (the fourth frame) has reached its targets.
constexpr int kFramesToSettle = 6;

// Built on first use and then shared by the tests, hence the const reference.
const WbFrame& ReddishFrame()
{
    static const WbFrame f = WbFrame::Uniform8(kSide, kSide, kReddishShort);
    return f;
}

const WbFrame& GreyFrame()
{
    static const WbFrame f = WbFrame::Uniform8(kSide, kSide, kGrey);
    return f;
}

TEST(CameraWhiteBalance, ContinuousSearchOnTheFourthFrameReachesTheTargetInThreeSteps)
{
    WbHarness h;
    h.Init(kWbModeAuto);
    const auto gains = h.Frames(ReddishFrame(), 8);
    // The fourth frame finds the target 200 and moves a third of the way, 128 + 72 / 3 = 152. The
    // fifth covers two thirds of the remaining 48, giving 184, and the sixth lands on 200.
    const uint32_t expectedR[] = {128, 128, 128, 152, 184, 200, 200, 200};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(expectedR[i], gains[i][0]) << "frame " << i + 1;
        EXPECT_EQ(128u, gains[i][1]);
        EXPECT_EQ(128u, gains[i][2]);
    }
}

TEST(CameraWhiteBalance, WithoutTheWhiteDotSearchModeSmoothingGoesOnButNothingIsSearched)
{
    WbHarness h;
    h.Init(kWbModeAuto);
    EXPECT_EQ(152u, h.Frames(ReddishFrame(), 4).back()[0]);
    // Turned off after the first of the three steps, so the target 200 is already known and the
    // remaining steps to 184 and 200 must still run.
    h.searchMode = 0;
    const auto gains = h.Frames(GreyFrame(), 8); // a search of it would give 128
    EXPECT_EQ(184u, gains[0][0]);
    EXPECT_EQ(200u, gains[1][0]);
    EXPECT_EQ(kForReddish, gains.back());
}

TEST(CameraWhiteBalance, OneShotOnAGreyFrameJumpsToNeutralGains)
{
    WbHarness h;
    h.Init(kWbModeManual, kByHand);
    h.wb.CWB_CameraSetOnceWB();
    // Both R 150 and B 100 reach 128 within one frame: a one-shot skips the three-step smoothing.
    EXPECT_EQ(kUnity, h.Frame(GreyFrame()));
    // Only once: later frames of another colour leave the gains alone.
    EXPECT_EQ(kUnity, h.Frame(ReddishFrame()));
}

TEST(CameraWhiteBalance, TwelveBitFramesAreMeasuredOnTheirTopEightBits)
{
    WbHarness h;
    h.Init(kWbModeManual);
    h.wb.CWB_CameraSetOnceWB();
    // The expected gains are those of the 8-bit colour, so the 0xF given to the builder must not
    // shift them.
    const WbFrame f = WbFrame::Bayer12(kSide, kSide, 0xF, [](int, int) { return kReddishShort; });
    EXPECT_EQ(kForReddish, h.Frame(f));
}

struct ClampCase {
    const char* what;
    WbRgb colour;
    // Percentages of 128, as minimum and maximum pairs for R, G and B. A minimum of 80 gives
    // 102.4, cut to 102.
    WbLimits limits;
    WbGains expected;
};

class WbTargetClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(WbTargetClamp, TargetsStayInsideTheLimitsAndGreenIsNeverClamped)
{
    const ClampCase& c = GetParam();
    WbHarness h;
    h.Init(kWbModeManual, kUnity, c.limits);
    h.wb.CWB_CameraSetOnceWB();
    EXPECT_EQ(c.expected, h.Frame(WbFrame::Uniform8(kSide, kSide, c.colour))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WbTargetClamp,
    ::testing::Values(
        // 150 * 128 / 20 = 960 is cut to 300 % = 384; G limits that exclude 128 do not apply.
        ClampCase{"R above its maximum", {20, 150, 150}, {25, 300, 200, 300, 25, 300}, {384, 128, 128}},
        ClampCase{"R below its minimum", {250, 150, 150}, {80, 300, 25, 300, 25, 300}, {102, 128, 128}},
        ClampCase{"B above its maximum", {150, 150, 60}, {25, 300, 25, 300, 25, 150}, {128, 128, 192}},
        ClampCase{"B below its minimum", {150, 150, 250}, {25, 300, 25, 300, 80, 300}, {128, 128, 102}},
        ClampCase{"inside the limits", kReddishShort, kWideWbLimits, kForReddish}));

// 400 cells of which the first `grey` are grey, the rest black (too dark to be white dots).
WbFrame GreyCells(int grey)
{
    // A cell is 2 x 2 pixels, so the frame is 40 x 40 pixels and holds 20 x 20 cells.
    constexpr int kCellsPerRow = 20;
    return WbFrame::Bayer8(2 * kCellsPerRow, 2 * kCellsPerRow,
                           [grey](int cx, int cy) { return cy * kCellsPerRow + cx < grey ? kGrey : kBlack; });
}

TEST(CameraWhiteBalance, FivePercentOfWhiteDotsOrFewerLeaveGainsSetByHandAndAreLogged)
{
    LogCapture log;
    WbHarness h;
    h.Init(kWbModeManual);
    h.record = kByHand; // set by hand after the last load, straight into the record
    h.wb.CWB_CameraSetOnceWB();
    // 20 of 400 cells is exactly 5 %, which is still too few; 21 cells, or 5.25 %, are enough.
    // Gains of 128 here would mean that the grey cells had been used.
    EXPECT_EQ(kByHand, h.Frame(GreyCells(20)));
    EXPECT_TRUE(LogCapture::Contains("===NONE WhiteDot====   Dr:0,Db:0,rate:5\n"));

    h.wb.CWB_CameraSetOnceWB();
    EXPECT_EQ(kUnity, h.Frame(GreyCells(21)));
}

TEST(CameraWhiteBalance, ContinuousSearchWithoutWhiteDotsHoldsTheGains)
{
    WbHarness h;
    h.Init(kWbModeAuto, kByHand);
    EXPECT_EQ(kByHand, h.Frames(GreyCells(3), kFramesToSettle).back());
}

TEST(CameraWhiteBalance, FramesWithoutCellsOrOfAnotherFormatLeaveTheGains)
{
    WbFrame mono = WbFrame::Uniform8(kSide, kSide, kReddishShort);
    mono.head.mediaType = CAMERA_MEDIA_TYPE_MONO8;
    // One pixel of width or height cannot hold a 2 x 2 cell, so these frames offer nothing to
    // measure.
    const WbFrame frames[] = {mono, WbFrame::Uniform8(1, kSide, kReddishShort),
                              WbFrame::Uniform8(kSide, 1, kReddishShort)};
    for (const WbFrame& f : frames) {
        WbHarness h;
        h.Init(kWbModeManual, kByHand);
        h.wb.CWB_CameraSetOnceWB();
        EXPECT_EQ(kByHand, h.Frame(f)) << f.head.width << "x" << f.head.height;
        // The same frame goes through the continuous path too, long enough for a wrong target to
        // show in full.
        h.Init(kWbModeAuto, kByHand);
        EXPECT_EQ(kByHand, h.Frames(f, kFramesToSettle).back()) << f.head.width << "x" << f.head.height;
    }
}

// An odd last column or row holds no whole cell; only whole cells are counted and averaged.
TEST(CameraWhiteBalance, OddSizedFramesCountOnlyWholeCells)
{
    // 5 x 5 pixels hold four whole cells and 3 x 3 only one, so a single miscounted or stale cell
    // weighs heavily.
    const int sizes[][2] = {{5, 5}, {kSide + 1, kSide}, {kSide, kSide + 1}, {3, 3}};
    for (const auto& size : sizes) {
        WbHarness h;
        h.Init(kWbModeManual);
        h.wb.CWB_CameraSetOnceWB();
        h.Frame(WbFrame::Uniform8(kSide, kSide, kGrey)); // leaves other values in the cell buffer
        h.wb.CWB_CameraSetOnceWB();
        EXPECT_EQ(kForReddish, h.Frame(WbFrame::Uniform8(size[0], size[1], kReddishShort)))
            << size[0] << "x" << size[1];
    }
}

TEST(CameraWhiteBalance, OneShotIsRefusedInAutomaticModeAndDoesNotLinger)
{
    WbHarness h;
    // The continuous search is disabled so that only the one-shot could change the gains.
    h.Init(kWbModeAuto, kUnity, kWideWbLimits, /*continuous*/ 0, /*oneShot*/ 1);
    h.wb.CWB_CameraSetOnceWB();
    EXPECT_EQ(kUnity, h.Frame(ReddishFrame()));
    h.wb.CWB_CameraSetWbMode(kWbModeManual);
    // A request kept pending from automatic mode would fire here and give R 200.
    EXPECT_EQ(kUnity, h.Frame(ReddishFrame()));

    h.wb.CWB_CameraSetOnceWB();
    EXPECT_EQ(kForReddish, h.Frame(ReddishFrame()));
}

TEST(CameraWhiteBalance, OneShotNeedsItsCapabilityFlag)
{
    WbHarness h;
    // Only the flag differs from a working one-shot: 1 permits it, 2 does not.
    h.Init(kWbModeManual, kUnity, kWideWbLimits, 1, /*oneShot*/ 2);
    h.wb.CWB_CameraSetOnceWB();
    EXPECT_EQ(kUnity, h.Frame(ReddishFrame()));
}

TEST(CameraWhiteBalance, ADoneOneShotIsNotRepeatedByALaterPost)
{
    WbHarness h;
    h.Init(kWbModeManual);
    h.wb.CWB_CameraSetOnceWB();
    EXPECT_EQ(kForReddish, h.Frame(ReddishFrame()));
    h.record = kByHand;
    // Setting a window posts settings again. If the finished request were still among them, the
    // reddish frame would bring back R 200.
    h.wb.CWB_CameraSetWbWindow(0, 0, 16, 16);
    EXPECT_EQ(kByHand, h.Frame(ReddishFrame()));
}

TEST(CameraWhiteBalance, SwitchingToAutomaticStartsFromTheGainsSetByHand)
{
    WbHarness h;
    h.Init(kWbModeManual);
    h.record = kByHand;
    h.Frame(GreyFrame());
    h.wb.CWB_CameraSetWbMode(kWbModeAuto);
    // The frame already run in manual mode does not count: three more hold the gains and the
    // fourth is the first to search.
    const auto gains = h.Frames(GreyFrame(), 4);
    EXPECT_EQ(kByHand, gains[2]);
    // 150 - 22 / 3 = 142.67 and 100 + 28 / 3 = 109.33, both cut to whole numbers.
    EXPECT_EQ((WbGains{142, 128, 109}), gains[3]); // a third of the way to 128
}

TEST(CameraWhiteBalance, InitTakesModeGainsAndWindowFromTheSettings)
{
    // A stored window over the reddish half makes the continuous search use it.
    const WbFrame f = WbFrame::Bayer8(kSide, kSide, [](int cx, int) { return cx < 8 ? kReddishShort : kGrey; });
    WbHarness h;
    // The window is left, top, width, height in pixels; 16 columns are exactly the eight reddish
    // cell columns.
    h.Init(kWbModeAuto, kByHand, kWideWbLimits, 1, 1, {0, 0, 16, kSide});
    EXPECT_EQ(kByHand, h.Frames(f, 3).back());
    EXPECT_EQ(kForReddish, h.Frames(f, 3).back());
}

struct WindowCase {
    const char* what;
    // Left, top, width and height in pixels; left and top may be negative or lie outside the
    // frame.
    std::array<int, 4> window;
    WbGains expected;
};

class WbWindowSearch : public ::testing::TestWithParam<WindowCase> {};

// Left half reddish, right half bluish: the gains show which cells were searched.
TEST_P(WbWindowSearch, SearchesOnlyThePartOfTheWindowInsideTheFrame)
{
    const WindowCase& c = GetParam();
    // The colours meet at cell column 16, which is pixel column 32. A left edge of 31 must
    // therefore round up to 32 to give the bluish gains; rounding down to 30 would take in a
    // reddish cell.
    const WbFrame f =
        WbFrame::Bayer8(kSide, kSide, [](int cx, int) { return cx < kSide / 4 ? kReddishShort : kBlueShort; });
    LogCapture log;
    WbHarness h;
    h.Init(kWbModeAuto, kByHand);
    h.wb.CWB_CameraSetWbWindow(c.window[0], c.window[1], c.window[2], c.window[3]);
    EXPECT_EQ(c.expected, h.Frames(f, kFramesToSettle).back()) << c.what;
    // A window without a whole cell in the frame must hold the gains silently, unlike a search
    // that finds too few white dots.
    EXPECT_FALSE(LogCapture::Contains("NONE WhiteDot")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WbWindowSearch,
    ::testing::Values(WindowCase{"uniform patch inside", {4, 8, 16, 16}, kForReddish},
                      WindowCase{"right edge past the frame", {40, 0, 100, kSide}, kForBlue},
                      WindowCase{"left edge before the frame", {-20, 0, 30, kSide}, kForReddish},
                      WindowCase{"odd left rounded up", {31, 0, 2, kSide}, kForBlue},
                      WindowCase{"right of the frame", {kSide, 0, 10, 10}, kByHand},
                      WindowCase{"below the frame", {0, kSide + 6, 10, 10}, kByHand},
                      WindowCase{"narrower than a cell", {0, 0, 1, kSide}, kByHand},
                      WindowCase{"negative size", {10, 10, -8, -8}, kByHand}));

TEST(CameraWhiteBalance, AWindowOfWidthZeroSwitchesBackToTheWholeFrame)
{
    // Grey on the left 16 columns, reddish elsewhere.
    const WbFrame f = WbFrame::Bayer8(kSide, kSide, [](int cx, int) { return cx < 8 ? kGrey : kReddishShort; });
    WbHarness h;
    h.Init(kWbModeAuto, kByHand);
    h.wb.CWB_CameraSetWbWindow(0, 0, 16, 16);
    EXPECT_EQ(kUnity, h.Frames(f, kFramesToSettle).back());
    // Width zero means the whole frame, whatever the other values, whereas a width of 1 or a
    // negative one holds the gains.
    h.wb.CWB_CameraSetWbWindow(40, 0, 0, 16);
    // The grey quarter must not dilute the result: plain means of R 80 and G 107 would give about
    // 171 instead of 200.
    EXPECT_EQ(kForReddish, h.Frames(f, kFramesToSettle).back());
}

} // namespace
