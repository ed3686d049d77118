/*
 * Drives CameraExposure with synthetic frames and checks the brightness a meter reads, the
 * settings that are posted and later applied, and the exposure lines and gain a frame returns. The
 * shared Process helper expects status 0, so a frame that cannot be metered shows up as an
 * unchanged brightness and not as an error. Setters write to Pending and post a change code; the
 * next processed frame carries the values into Current. A fresh object measures its first frame,
 * so one frame is enough for many tests. Later frames follow a cadence held in the frame counter.
 */
#include "imaging/CameraExposure.h"

#include "AeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Lines and gain as CE_Process hands them back through its two output pointers. Both start at 0,
// so a call that wrote neither would show as 0 lines and gain 0.
struct Output {
    uint32_t lines = 0;
    uint32_t gain = 0;
};

// Uses EXPECT because a function that returns a value cannot hold a fatal gtest assertion; a bad
// status is reported and the caller still gets the outputs. The default is the mean meter, which
// reads a uniform Mono8 level of 128 as 128, where the histogram meter would give the group centre
// 127.
Output Process(CameraExposure& ae, const AeFrame& f, uint32_t mode = kAeMeterMean)
{
    Output o;
    EXPECT_EQ(0, ae.CE_Process(&f.head, f.data.data(), mode, &o.lines, &o.gain));
    return o;
}

// ---------------------------------------------------------------- meters

struct MeterCase {
    const char* name;
    uint32_t mediaType;
    // Pixel value in the depth of the media type: 2048 in a 12-bit frame is the same level as 128
    // in an 8-bit one, since 2048 / 16 = 128.
    uint32_t value;
    uint32_t mode;
    uint8_t expected;
};

class AeUniformMeter : public ::testing::TestWithParam<MeterCase> {};

TEST_P(AeUniformMeter, MetersAUniformFrame)
{
    const MeterCase& c = GetParam();
    CameraExposure ae;
    // AE is off, so the meter acts without any regulation. Init leaves the frame counter at 2,
    // which makes the first frame due for measuring.
    ae.CE_Init(AeSensor(), AeSettings(0));
    AeFrame f = AeFrame::Uniform(60, 48, c.mediaType, c.value);
    Process(ae, f, c.mode);
    EXPECT_EQ(c.expected, ae.Brightness());
}

// The histogram rows read the centre of the group a value falls in. The centres expected in these
// tests have the form 3k + 1, so 128 reads as 127. Bayer readings then pass through the luma
// weights: the mean gives 128 * 255 >> 8 = 127 and the histogram 127 * 255 >> 8 = 126. The last
// three rows separate two outcomes: a reading of 0, and no reading at all, which keeps the
// starting value.
INSTANTIATE_TEST_SUITE_P(
    Frames, AeUniformMeter,
    ::testing::Values(
        // Group centre 127 at 100 %.
        MeterCase{"Mono8Histogram", kAeMono8, 128, kAeMeterHistogram, 127},
        MeterCase{"Mono8Mean", kAeMono8, 128, kAeMeterMean, 128},
        MeterCase{"Mono8Zones", kAeMono8, 128, kAeMeterZones, 128},
        MeterCase{"Mono12Histogram", kAeMono12, 2048, kAeMeterHistogram, 127},
        MeterCase{"Mono12Mean", kAeMono12, 2048, kAeMeterMean, 128},
        MeterCase{"Mono12Zones", kAeMono12, 2048, kAeMeterZones, 128},
        // The luma weights sum to 255/256.
        MeterCase{"Bayer8Mean", kAeBayer8, 128, kAeMeterMean, 127},
        MeterCase{"Bayer8Zones", kAeBayer8, 128, kAeMeterZones, 127},
        MeterCase{"Bayer8Histogram", kAeBayer8, 128, kAeMeterHistogram, 126},
        MeterCase{"Bayer12Mean", kAeBayer12, 2048, kAeMeterMean, 127},
        MeterCase{"Bayer12Histogram", kAeBayer12, 2048, kAeMeterHistogram, 126},
        MeterCase{"UnknownModeMeasuresZero", kAeMono8, 128, 7, 0},
        MeterCase{"MeanOfOtherFormatIsZero", CAMERA_MEDIA_TYPE_RGB8, 128, kAeMeterMean, 0},
        // The histogram meters cannot walk it: brightness stays 128.
        MeterCase{"HistogramOfOtherFormatKeeps", CAMERA_MEDIA_TYPE_RGB8, 10, kAeMeterHistogram, 128}),
    [](const auto& info) { return std::string(info.param.name); });

// Red, green and blue get three different levels, so a channel taken from the wrong site of the
// Bayer cell changes its reading.
TEST(AeMeter, BayerChannelsComeFromTheirPositions)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(0));
    AeFrame f = AeFrame::Bayer(64, 48, 200, 100, 50);
    uint8_t y = 0;
    // MeterHistogram also stores the centre of each channel in the object, where ChannelBrightness
    // finds it. MeterMean below is static and gives the luma alone.
    ASSERT_TRUE(ae.MeterHistogram(f.head, f.data.data(), y));
    // Group centres: 200 -> 199, 100 -> 100, 50 -> 49.
    EXPECT_EQ(199, ae.ChannelBrightness(kAeChannelR));
    EXPECT_EQ(100, ae.ChannelBrightness(kAeChannelG));
    EXPECT_EQ(100, ae.ChannelBrightness(kAeChannelG1));
    EXPECT_EQ(100, ae.ChannelBrightness(kAeChannelG2));
    EXPECT_EQ(49, ae.ChannelBrightness(kAeChannelB));
    // 15000 + 1421 + 15124 = 31545, and 31545 >> 8 = 123. The mean below weighs the raw levels
    // instead of the centres, 31650 >> 8, and lands on 123 as well.
    EXPECT_EQ((150 * 100 + 29 * 49 + 76 * 199) >> 8, y);

    uint8_t mean = 0;
    ASSERT_TRUE(CameraExposure::MeterMean(f.head, f.data.data(), mean));
    EXPECT_EQ((100 * 150 + 200 * 76 + 50 * 29) >> 8, mean);
}

// With an origin odd in both directions, a phase counted from the window's own corner would swap
// red and blue: R would read 49 and B 199. The position in the frame has to decide the colour.
TEST(AeMeter, WindowTakesBayerPhaseFromTheAbsoluteColumn)
{
    CameraExposure ae;
    CameraImageSettings s = AeSettings(0);
    s.aeWindow[0] = 5; // odd left and top
    s.aeWindow[1] = 3;
    // Width and height follow left and top. Columns 5 to 20 and rows 3 to 14 lie inside the 64 x
    // 48 frame, so clipping plays no part in this test.
    s.aeWindow[2] = 16;
    s.aeWindow[3] = 12;
    ae.CE_Init(AeSensor(), s);
    AeFrame f = AeFrame::Bayer(64, 48, 200, 100, 50);
    Process(ae, f, kAeMeterHistogram);
    EXPECT_EQ(199, ae.ChannelBrightness(kAeChannelR));
    EXPECT_EQ(100, ae.ChannelBrightness(kAeChannelG1));
    EXPECT_EQ(100, ae.ChannelBrightness(kAeChannelG2));
    EXPECT_EQ(49, ae.ChannelBrightness(kAeChannelB));
}

TEST(AeMeter, ChannelGainsScaleTheHistogramValues)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(0));
    // A gain of 128 leaves a value as it is, 256 doubles it and 64 halves it. The uniform 100
    // becomes 200, 100 and 50 before the groups are formed, which then read as 199, 100 and 49.
    ae.SetChannelGains(256, 128, 64);
    AeFrame f = AeFrame::Bayer(64, 48, 100, 100, 100);
    uint8_t y = 0;
    ASSERT_TRUE(ae.MeterHistogram(f.head, f.data.data(), y));
    EXPECT_EQ(199, ae.ChannelBrightness(kAeChannelR)); // 200
    EXPECT_EQ(100, ae.ChannelBrightness(kAeChannelG));
    EXPECT_EQ(49, ae.ChannelBrightness(kAeChannelB)); // 50
}

TEST(AeMeter, WindowCountsOnlyTheCellsItMeasures)
{
    // The window reaches past the right edge: only 8 of its 64 columns lie
    // in the frame. A count from the stored size would see 12 % of a frame.
    CameraExposure ae;
    CameraImageSettings s = AeSettings(0);
    // Columns 56 to 119 are asked for and 56 to 63 exist, so 8 x 8 = 64 pixels are counted,
    // against a stored size of 64 x 8 = 512.
    s.aeWindow[0] = 56;
    s.aeWindow[1] = 0;
    s.aeWindow[2] = 64;
    s.aeWindow[3] = 8;
    ae.CE_Init(AeSensor(), s);
    AeFrame f = AeFrame::Uniform(64, 48, kAeMono8, 128);
    Process(ae, f, kAeMeterHistogram);
    EXPECT_EQ(127, ae.Brightness());
}

// A window smaller than a 2 x 2 cell misses some colours, so the meter takes the whole cells it
// touches. This is why R and B both read 199 even for a single pixel. The luma is 199 * 255 >> 8 =
// 198.
TEST(AeMeter, BayerWindowBelowACellIsMeasuredOnTheCellsItTouches)
{
    // Left half dark, right half bright: the window lies in the bright half,
    // so a reading of 198 (luma of centre 199) comes from its cells only.
    struct Case {
        const char* name;
        // Left, top, width, height. The last case starts on the frame's final pixel, so the cell
        // it touches is columns 62 and 63 of rows 46 and 47.
        std::array<int, 4> window;
    };
    const Case cases[] = {
        {"OneRow", {40, 10, 8, 1}},
        {"OneColumn", {41, 10, 1, 8}},
        {"OnePixelAtOddSite", {45, 13, 1, 1}},
        {"ReachingPastTheFrame", {63, 47, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraExposure ae;
        CameraImageSettings s = AeSettings(0);
        std::copy(c.window.begin(), c.window.end(), s.aeWindow);
        ae.CE_Init(AeSensor(), s);
        AeFrame f(64, 48, kAeBayer8, [](uint32_t x, uint32_t) { return x < 32 ? 40u : 200u; });
        Process(ae, f, kAeMeterHistogram);
        EXPECT_EQ(198, ae.Brightness());
        EXPECT_EQ(199, ae.ChannelBrightness(kAeChannelR));
        EXPECT_EQ(199, ae.ChannelBrightness(kAeChannelB));
    }
}

// Rows -20 to -11 lie wholly above the frame, and a height of -5 holds no rows. Neither may fall
// back to the whole frame, which would read about 40 instead of the neutral value.
TEST(AeMeter, WindowsWithoutPixelsInTheFrameAreNoMeasurement)
{
    struct Case {
        const char* name;
        uint32_t mediaType;
        std::array<int, 4> window;
        bool viaSetter; // the setter rounds the width down, Init takes it as stored
    };
    const Case cases[] = {
        {"MonoAboveTheFrame", kAeMono8, {4, -20, 8, 10}, false},
        {"BayerAboveTheFrame", kAeBayer8, {4, -20, 8, 10}, false},
        {"MonoNegativeHeight", kAeMono8, {4, 4, 8, -5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraExposure ae;
        CameraImageSettings s = AeSettings(0);
        if (!c.viaSetter)
            std::copy(c.window.begin(), c.window.end(), s.aeWindow);
        ae.CE_Init(AeSensor(), s);
        // Posted after Init and applied by Process before it meters, so the first frame already
        // sees this window.
        if (c.viaSetter)
            ae.CE_CameraSetAeWindow(c.window[0], c.window[1], c.window[2], c.window[3]);
        AeFrame f = AeFrame::Uniform(64, 48, c.mediaType, 40);
        Process(ae, f, kAeMeterHistogram);
        EXPECT_EQ(kAeNeutralBrightness, ae.Brightness());
    }
}

// Unlike a window above the frame, an origin at column 100 of a 64-column frame drops the window
// and the whole picture is metered. In integers (2000 + 9950) / 100 = 119, a value that neither
// half of the picture would give alone.
TEST(AeMeter, WindowOriginOutsideTheFrameMetersTheWholeFrame)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(0));
    ae.CE_CameraSetAeWindow(100, 0, 8, 8);
    AeFrame f = AeFrame(64, 48, kAeMono8, [](uint32_t x, uint32_t) { return x < 32 ? 40u : 200u; });
    Process(ae, f, kAeMeterHistogram);
    // Centres 40 and 199 at 50 % each.
    EXPECT_EQ((50 * 40 + 50 * 199) / 100, ae.Brightness());
}

// CE_Process still returns 0 for these frames. The refusal shows in the brightness, which keeps
// its neutral start instead of reading 40.
TEST(AeMeter, FramesItCannotReadLeaveTheBrightness)
{
    struct Case {
        const char* name;
        uint32_t mode;
        uint32_t width, height;
        // Bytes taken off head.byteSize. A 64 x 48 Mono8 frame needs 3072, and for the mean meter
        // one byte less is already too few.
        uint32_t byteSizeCut;
        bool nullImage;
    };
    const Case cases[] = {
        {"MeanNoImage", kAeMeterMean, 64, 48, 0, true},
        {"ZonesNoImage", kAeMeterZones, 64, 48, 0, true},
        {"MeanShortBuffer", kAeMeterMean, 64, 48, 1, false},
        {"HistogramShortBuffer", kAeMeterHistogram, 64, 48, 64, false},
        {"ZonesShortBuffer", kAeMeterZones, 64, 48, 2, false},
        {"ZonesSmallerThanTheGrid", kAeMeterZones, 2, 2, 0, false},
        {"MeanEmptyFrame", kAeMeterMean, 0, 48, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraExposure ae;
        ae.CE_Init(AeSensor(), AeSettings(0));
        AeFrame f = AeFrame::Uniform(c.width, c.height, kAeMono8, 40);
        // Only the head changes; the pixel buffer keeps its size. The meter has to compare
        // byteSize with the frame's dimensions to notice.
        f.head.byteSize -= c.byteSizeCut;
        Output o;
        EXPECT_EQ(0, ae.CE_Process(&f.head, c.nullImage ? nullptr : f.data.data(), c.mode, &o.lines, &o.gain));
        EXPECT_EQ(kAeNeutralBrightness, ae.Brightness());
    }
}

TEST(AeMeter, SumsHoldLargeFrames)
{
    // 4608 x 4000 pixels at 255 sum beyond 32 bits.
    AeFrame f = AeFrame::Uniform(4608, 4000, kAeMono8, 255);
    uint8_t mean = 0;
    // 18432000 * 255 = 4700160000, above the 32-bit limit of 4294967295. A 32-bit sum would wrap
    // to 405192704 and give a mean of 21.
    ASSERT_TRUE(CameraExposure::MeterMean(f.head, f.data.data(), mean));
    EXPECT_EQ(255, mean);
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(0));
    uint8_t y = 0;
    ASSERT_TRUE(ae.MeterHistogram(f.head, f.data.data(), y));
    // 255 falls in the last group, whose centre is 253.
    EXPECT_EQ(253, y);
}

// ------------------------------------------------------- histogram analysis

struct HistogramCase {
    const char* name;
    std::vector<std::pair<int, uint32_t>> bins; // bin, count
    // Given on its own and not summed from the bins; the shares are taken against it. In the
    // half-percent case each bin holds 40 of 10000 pixels, 0.4 %, although the three bins add up
    // to just 120.
    uint64_t pixels;
    uint8_t expected;
};

class AeAnalyzeHistogram : public ::testing::TestWithParam<HistogramCase> {};

TEST_P(AeAnalyzeHistogram, WeightsSegmentMeansByTheirShare)
{
    const HistogramCase& c = GetParam();
    // Value-initialised, so bins that a case does not name are 0. Counts are added and not
    // assigned, so a bin listed twice would accumulate.
    AeHistogram h{};
    for (const auto& [bin, count] : c.bins)
        h[bin] += count;
    EXPECT_EQ(c.expected, CameraExposure::AnalyzeHistogram(h, c.pixels));
}

// The mean is divided by the share of the segments that were kept, not by all pixels: with 4 %
// left out, 96 % at centre 100 still gives 100, where dividing by 100 % would give 96. The 3 %
// segment in the last group does count, (9700 + 759) / 100 = 104. The last case multiplies
// 50000000 by 199, about 9.95 billion.
INSTANTIATE_TEST_SUITE_P(
    Cases, AeAnalyzeHistogram,
    ::testing::Values(
        HistogramCase{"Uniform128", {{128, 10000}}, 10000, 127},
        // No group holds more than 0.5 % of the pixels.
        HistogramCase{"NothingAboveHalfAPercent", {{10, 40}, {100, 40}, {200, 40}}, 10000, 0},
        HistogramCase{"NoPixels", {}, 0, 0},
        HistogramCase{"TwoSegments", {{50, 5000}, {200, 5000}}, 10000, (50 * 49 + 50 * 199) / 100},
        // 4 % closed by a gap misses the 5 % rule and is left out of the mean,
        // rather than counting as black.
        HistogramCase{"SmallSegmentLeftOut", {{30, 400}, {100, 9600}}, 10000, 100},
        HistogramCase{"SmallBrightSegmentLeftOut", {{100, 9600}, {200, 400}}, 10000, 100},
        // A segment that runs to the last group is kept without the 5 % rule.
        HistogramCase{"SegmentAtTheTopKept", {{100, 9700}, {255, 300}}, 10000, (97 * 100 + 3 * 253) / 100},
        // Group 0 covers bins 0..3.
        HistogramCase{"DarkGroupZero", {{0, 5000}, {3, 5000}}, 10000, 1},
        // Every segment counts, however many tones the scene has.
        HistogramCase{"EverySegmentCounts",
                      {{20, 2500}, {80, 2500}, {140, 2500}, {200, 2500}},
                      10000,
                      (19 + 79 + 139 + 199) / 4},
        HistogramCase{"EightTonesOfAChart",
                      {{10, 1250}, {40, 1250}, {70, 1250}, {100, 1250}, {130, 1250}, {160, 1250}, {190, 1250},
                       {220, 1250}},
                      10000,
                      (10 + 40 + 70 + 100 + 130 + 160 + 190 + 220) / 8},
        // Segments weigh by their pixels.
        HistogramCase{"UnequalSegments", {{40, 7500}, {160, 2500}}, 10000, (3 * 40 + 160) / 4},
        // Counts times centres pass 32 bits.
        HistogramCase{"LargeCountsSumInSixtyFourBits", {{200, 50000000}}, 50000000, 199}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- settings

TEST(AeSettings, InitTakesTheRecordAndTheSensorLimits)
{
    CameraExposure ae;
    CameraImageSettings s = AeSettings(1, 100);
    s.antiFlicker = 1;
    // 2 is the 60 Hz setting. Lamps flicker at twice the mains frequency, so the period is 1000000
    // / 120 = 8333 us.
    s.lightFrequency = 2;
    s.aeWindow[0] = 4;
    s.aeWindow[1] = 6;
    s.aeWindow[2] = 10;
    s.aeWindow[3] = 12;
    ae.CE_Init(AeSensor(500, 4000), s);
    const CameraExposureParam& c = ae.Current();
    EXPECT_EQ(1u, c.aeOn);
    EXPECT_EQ(100, c.target);
    EXPECT_EQ(500u, c.gainMin);
    EXPECT_EQ(4000u, c.gainMax);
    EXPECT_EQ(200000.0, c.maxExposure);
    EXPECT_EQ(1, c.windowEnabled);
    EXPECT_EQ(8333.0, ae.FlickerPeriod());
    // At 2 the next frame is measured at once; a counter of 0 would skip two frames first.
    EXPECT_EQ(2u, ae.FrameCounter());
    EXPECT_EQ(kAeChangeNone, ae.ChangeCode());
    // The pipeline's contrast centres start neutral.
    for (int ch = 0; ch < kAeChannels; ++ch)
        EXPECT_EQ(128, ae.ChannelBrightness(static_cast<AeChannel>(ch)));

    // The second Init runs on the same object, so it has to replace what the first one left. A
    // stored frequency of 0 falls back to 50 Hz with its period of 10000 us, and a height of -1
    // turns the window off.
    s.lightFrequency = 0;
    s.aeWindow[3] = -1;
    ae.CE_Init(AeSensor(), s);
    EXPECT_EQ(kLight50Hz, ae.Current().lightFrequency);
    EXPECT_EQ(0, ae.Current().windowEnabled);
    EXPECT_EQ(10000.0, ae.FlickerPeriod());
}

// No frame runs between the cases, so each post replaces the change code of the one before. The
// code tells the latest kind of change and is no queue.
TEST(AeSettings, EachSetterPostsItsChangeCode)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(1));
    struct Case {
        const char* name;
        std::function<void()> post;
        uint16_t code;
    };
    const Case cases[] = {
        {"AeState", [&] { ae.CE_PostAeState(false); }, 1},
        {"Target", [&] { ae.CE_CameraSetAeTarget(90); }, 2},
        {"Window", [&] { ae.CE_CameraSetAeWindow(0, 0, 8, 8); }, 5},
        {"AntiFlick", [&] { ae.CE_PostAntiFlick(true); }, 6},
        {"LightFrequency", [&] { ae.CE_PostLightFrequency(2); }, 7},
        {"MaxExposure", [&] { ae.CE_PostMaxExposure(33000.0); }, 8},
        {"GainRange", [&] { ae.CE_CameraSetAeAnalogGainRange(1000, 2000); }, 10},
        {"ExposureRange", [&] { ae.CE_CameraSetAeExposureRange(100.0, 5000.0); }, 11},
        {"ExposureMode", [&] { ae.CE_CameraSetAeExposureMode(1); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.post();
        EXPECT_EQ(c.code, ae.ChangeCode());
    }
}

TEST(AeSettings, TargetIsClampedToTheSensorRange)
{
    // 5 and 250 go to the limits 20 and 220. The last value is cut to 16 bits before the clamp,
    // 65664 - 65536 = 128; clamping first would give 220.
    const std::pair<uint32_t, uint16_t> cases[] = {{100, 100}, {5, 20}, {250, 220}, {0x10000 + 128, 128}};
    for (const auto& [posted, expected] : cases) {
        CameraExposure ae;
        ae.CE_Init(AeSensor(), AeSettings(1));
        ae.CE_CameraSetAeTarget(posted);
        EXPECT_EQ(expected, ae.Pending().target) << posted;
    }
}

// 500 lies below the sensor's minimum of 1000. It stays when the posted maximum is 9000, which is
// itself cut to 8000, and is raised to 1000 when the maximum is 4000.
TEST(AeSettings, GainRangeKeepsALowMinimumOnlyWithAHighMaximum)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(1000, 8000), AeSettings(1));
    ae.CE_CameraSetAeAnalogGainRange(500, 9000);
    EXPECT_EQ(500u, ae.Pending().gainMin);
    EXPECT_EQ(8000u, ae.Pending().gainMax);
    ae.CE_CameraSetAeAnalogGainRange(500, 4000);
    EXPECT_EQ(1000u, ae.Pending().gainMin);
    EXPECT_EQ(4000u, ae.Pending().gainMax);
}

TEST(AeSettings, WindowOfWidthZeroDisablesButKeepsTheRectangle)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(0));
    AeFrame f = AeFrame::Uniform(64, 48, kAeMono8, 100);
    // The setter rounds the odd width 11 down to 10, so the stored window spans an even number of
    // columns.
    ae.CE_CameraSetAeWindow(2, 4, 11, 6);
    Process(ae, f);
    EXPECT_EQ(1, ae.Current().windowEnabled);
    EXPECT_EQ((std::array<int32_t, 4>{2, 4, 10, 6}), ae.Current().window);
    // Width 0 clears windowEnabled, while the rectangle in Current stays 2, 4, 10, 6. windowPosted
    // is 0 again once the frame has taken the post.
    ae.CE_CameraSetAeWindow(0, 0, 0, 0);
    Process(ae, f);
    EXPECT_EQ(0, ae.Current().windowEnabled);
    EXPECT_EQ((std::array<int32_t, 4>{2, 4, 10, 6}), ae.Current().window);
    EXPECT_EQ(0, ae.Pending().windowPosted);
}

TEST(AeSettings, AntiFlickerIsRefusedWhileAeIsOff)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(0));
    AeFrame f = AeFrame::Uniform(64, 48, kAeMono8, 100);
    ae.CE_PostAntiFlick(true);
    Process(ae, f);
    // The request is dropped from Pending as well, so it does not come into force by itself when
    // AE is switched on later; it has to be posted again.
    EXPECT_EQ(0u, ae.Current().antiFlicker);
    EXPECT_EQ(0u, ae.Pending().antiFlicker);

    ae.CE_PostAeState(true);
    // This frame brings AE into Current before anti-flicker is posted a second time.
    Process(ae, f);
    ae.CE_PostLightFrequency(kLight60Hz);
    // Frequency and anti-flicker are both taken by the one frame that follows, although the change
    // code can name just the later post.
    ae.CE_PostAntiFlick(true);
    Process(ae, f);
    EXPECT_EQ(1u, ae.Current().antiFlicker);
    EXPECT_EQ(8333.0, ae.FlickerPeriod());
}

TEST(AeSettings, LightFrequencySetsThePeriod)
{
    // Other values leave the period.
    const std::pair<uint8_t, double> cases[] = {{kLight60Hz, 8333.0}, {3, 8333.0}, {kLight50Hz, 10000.0}};
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(1));
    AeFrame f = AeFrame::Uniform(64, 48, kAeMono8, 128);
    for (const auto& [frequency, period] : cases) {
        // One object serves all values in turn: 3 arrives while the 60 Hz period is set, so a
        // fall-back to 50 Hz would show as 10000.
        ae.CE_PostLightFrequency(frequency);
        Process(ae, f);
        EXPECT_EQ(period, ae.FlickerPeriod()) << int(frequency);
    }
}

// -------------------------------------------------------------- cadence

// Brightness after each frame of a run of frames of distinct levels.
std::vector<int> BrightnessRun(CameraExposure& ae, int frames, const std::function<void(int)>& before = {})
{
    std::vector<int> seen;
    for (int i = 0; i < frames; ++i) {
        // Runs ahead of frame i, so whatever it posts is applied by that same frame.
        if (before)
            before(i);
        // The level names the frame: a brightness of 50 means that frame 3 was the last one
        // measured. Levels fit in 8 bits for runs of up to 24 frames, 20 + 10 * 23 = 250.
        AeFrame f = AeFrame::Uniform(16, 12, kAeMono8, 20 + 10 * i);
        Process(ae, f);
        seen.push_back(ae.Brightness());
    }
    return seen;
}

// Frames 0, 3 and 6 are measured, at levels 20, 50 and 80. The frames between repeat the last
// reading.
TEST(AeCadence, MeasuresEveryThirdFrameWhileAeIsOff)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(0));
    EXPECT_EQ((std::vector<int>{20, 20, 20, 50, 50, 50, 80}), BrightnessRun(ae, 7));
}

// Frame 3 would have been due. The reset ahead of frame 2 puts the measurement off to frame 4, at
// level 60.
TEST(AeCadence, ResetFrameCountSkipsTwoFrames)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(0));
    EXPECT_EQ((std::vector<int>{20, 20, 20, 20, 60}),
              BrightnessRun(ae, 5, [&](int i) {
                  if (i == 2)
                      ae.CE_ResetFrameCount();
              }));
}

// A correction leaves the counter at 1 instead of 0, which shortens the wait by one frame, so
// frames 0, 2 and 4 are measured.
TEST(AeCadence, MeasuresEverySecondFrameWhileCorrecting)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(1, 220));
    // Always too dark: every measurement corrects. The history is emptied
    // on each correction, so the brightness is the raw level.
    EXPECT_EQ((std::vector<int>{20, 20, 40, 40, 60}), BrightnessRun(ae, 5));
}

// With AE off, frame 3 would be the next one due. Posting the state ahead of frame 2 makes that
// frame due, at level 40.
TEST(AeCadence, SwitchingAeOnMeasuresTheNextFrame)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(0));
    EXPECT_EQ((std::vector<int>{20, 20, 40}),
              BrightnessRun(ae, 3, [&](int i) {
                  if (i == 2)
                      ae.CE_PostAeState(true);
              }));
}

// ----------------------------------------------------------- regulation

// An object with AE on that has just measured a uniform mono frame at level.
struct Regulated {
    CameraExposure ae;
    // What the sensor is to use next; in several cases half of the step towards targets.
    Output out;
    // Copy of Pending after the frame. Its lines and gain hold the full step the regulation worked
    // out.
    CameraExposureParam targets;

    // lines and gain are what the frame head reports as in use, the base from which each step
    // starts. tune has to run before Init, which reads the settings. A gain of 1000 is x1, and the
    // default gainMin of 1000 leaves no room below that.
    Regulated(uint8_t level, uint16_t target, uint32_t lines, uint32_t gain,
              const std::function<void(CameraImageSettings&)>& tune = {}, uint32_t gainMin = 1000)
    {
        CameraImageSettings s = AeSettings(1, target);
        if (tune)
            tune(s);
        ae.CE_Init(AeSensor(gainMin), s);
        AeFrame f = AeFrame::Uniform(64, 48, kAeMono8, level);
        f.SetExposure(lines, gain);
        out = Process(ae, f);
        targets = ae.Pending();
    }
};

// Inside the band the outputs repeat the frame's values and the counter returns to 0; outside they
// change and the counter is set to 1. gainMin is 500, so a darker target finds gain to take away.
TEST(AeRegulation, DeadBandRunsFrom118To138)
{
    for (int target = 110; target <= 146; ++target) {
        Regulated r(128, static_cast<uint16_t>(target), 1000, 1000, {}, 500);
        const bool inBand = target >= 118 && target <= 138;
        EXPECT_EQ(inBand, r.out.lines == 1000 && r.out.gain == 1000) << target;
        EXPECT_EQ(inBand ? 0u : 1u, r.ae.FrameCounter()) << target;
    }
}

TEST(AeRegulation, JustOutsideTheBandStepsWithRatioElevenOver128)
{
    // 1000 + 1000 * 11/128 lines; the sensor gets half the way.
    Regulated up(128, 139, 1000, 1000);
    // 1085.9 is cut to 1085, and half of the 85 added lines gives 1042.
    EXPECT_EQ(1085u, up.targets.lines);
    EXPECT_EQ(1000u, up.targets.gain);
    EXPECT_EQ(1042u, up.out.lines);

    // Darker: the gain first, 1000 - 1000 * 11/128, the sensor half the way.
    Regulated down(128, 117, 1000, 1000, {}, 500);
    // 914.06 is cut to 914, and half of the 86 taken away gives 957. The lines stay, because the
    // gain still has room above its minimum of 500.
    EXPECT_EQ(914u, down.targets.gain);
    EXPECT_EQ(1000u, down.targets.lines);
    EXPECT_EQ(957u, down.out.gain);
    EXPECT_EQ(1000u, down.out.lines);
}

// (200 - 10) / 10 = 19 is held to 2, so 1000 + 2 * 1000 = 3000 lines. All of it goes to the
// exposure and the gain stays at x1.
TEST(AeRegulation, RatioIsCappedAtTwo)
{
    Regulated r(10, 200, 1000, 1000);
    EXPECT_EQ(3000u, r.targets.lines);
    EXPECT_EQ(1000u, r.targets.gain);
    EXPECT_EQ(1000u, r.out.gain);
}

TEST(AeRegulation, AntiFlickerTakes600LinesTo500)
{
    // 50 Hz, 20 us lines: 600 * 1.25 = 750 lines is past one 10 ms period,
    // so the exposure lands on one whole period and the gain takes the rest.
    Regulated r(64, 80, 600, 1000, [](CameraImageSettings& s) { s.antiFlicker = 1; });
    EXPECT_EQ(500u, r.targets.lines);
    // 100 is the drop from 600 to 500 lines, 150 the rise that 0.25 asked for. The gain gets the
    // ratio plus the part lost by the drop, 0.25 + 0.1667, which makes 1416.
    const double left = 0.25 + 0.25 * 100.0 / 150.0;
    EXPECT_EQ(static_cast<uint32_t>(1000 + 1000 * left), r.targets.gain);
    // The lines go to the full period at once, since the half step to 550 would be no whole
    // period. The gain still moves half the way, to 1208.
    EXPECT_EQ(500u, r.out.lines);
    EXPECT_EQ(1000u + (r.targets.gain - 1000) / 2, r.out.gain);
}

TEST(AeRegulation, UpperLimitFollowsModeAndRange)
{
    struct Case {
        const char* name;
        uint32_t mode;
        double rangeMax;
        uint32_t expected;
    };
    const Case cases[] = {
        {"RangeSetsTheLimit", 0, 20000.0, 1000},
        {"MinusOneMeansTheFrameTime", 0, -1.0, 2500},
        {"ModeOneMeansTheFrameTime", 1, 20000.0, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraExposure ae;
        ae.CE_Init(AeSensor(), AeSettings(1));
        // With lines of 20 us, the range of 20000 us is 1000 lines and the posted maximum of 50000
        // us is 2500. Mode 1 passes over the upper value of the range.
        ae.CE_CameraSetAeExposureMode(c.mode);
        ae.CE_CameraSetAeExposureRange(-1.0, c.rangeMax);
        ae.CE_PostMaxExposure(50000.0);
        Process(ae, AeFrame::Uniform(16, 12, kAeMono8, 128));
        EXPECT_EQ(c.expected, ae.MaxLines());
    }
}

TEST(AeRegulation, GainRisesOnlyAtTheExposureLimit)
{
    // 10 ms limit of 500 lines; a dark frame at 400 lines asks for 1200:
    // the lines go to the limit and only the rest of the ratio to the gain.
    Regulated r(40, 120, 400, 1000, [](CameraImageSettings& s) { s.aeExposureMax = 10000.0; });
    EXPECT_EQ(500u, r.targets.lines);
    // (120 - 40) / 40 = 2 asks for 800 more lines and 100 of them fit under the limit, so an
    // eighth of the ratio is spent there. The remaining 1.75 takes the gain to 2750 and the sensor
    // to 1875.
    EXPECT_EQ(static_cast<uint32_t>(1000 * (1 + 2.0 - 2.0 * 100 / 800)), r.targets.gain);
    EXPECT_EQ(500u, r.out.lines);
    EXPECT_EQ(1000u + (r.targets.gain - 1000) / 2, r.out.gain);
}

TEST(AeRegulation, GainGoesOverToTheExposureAsWritten)
{
    // Inside the dead band with gain x2.5 and 100 lines: Gi = 2, 300 lines, gain x1.
    Regulated inBand(128, 128, 100, 2500);
    // Level equals target, yet both values change: gain above x1 is traded for exposure time as
    // long as the limit allows. The new values are used in full, not by half.
    EXPECT_EQ(300u, inBand.out.lines);
    EXPECT_EQ(1000u, inBand.out.gain);
    // Past the 250-line limit the gain keeps Gi - (M - L) / L.
    Regulated capped(128, 128, 100, 3000, [](CameraImageSettings& s) { s.aeExposureMax = 5000.0; });
    // Here M is the limit of 250 lines and L the 100 in use: 2 - 150 / 100 = 0.5, so the gain ends
    // at 1000 * 1.5 = 1500.
    EXPECT_EQ(250u, capped.out.lines);
    EXPECT_EQ(1500u, capped.out.gain);
}

TEST(AeRegulation, LowerLimitCutsTheExposureInUse)
{
    // 2000 lines in use, the limit falls to 30 ms = 1500 lines; with
    // anti-flicker whole periods: 3 x 10 ms = 1500 lines; gain untouched.
    for (uint32_t flicker : {0u, 1u}) {
        // 31000 us are 1550 lines of 20 us. Anti-flicker allows whole 10 ms periods, of which
        // three fit. Level equals target, so the cut comes from the limit and not from a
        // brightness step.
        Regulated r(128, 128, 2000, 1500, [&](CameraImageSettings& s) {
            s.aeExposureMax = 31000.0;
            s.antiFlicker = flicker;
        });
        EXPECT_EQ(flicker ? 1500u : 1550u, r.out.lines) << flicker;
        EXPECT_EQ(1500u, r.out.gain) << flicker;
    }
}

TEST(AeRegulation, DarkerStepLowersTheExposureOnceTheGainIsAtItsMinimum)
{
    // Gain at its minimum: the ratio 64/192 goes to the lines.
    Regulated r(192, 128, 900, 1000);
    EXPECT_EQ(1000u, r.targets.gain);
    // 900 less a third is 600. The sensor gets half of that step, 750.
    EXPECT_EQ(600u, r.targets.lines);
    EXPECT_EQ(750u, r.out.lines);
}

TEST(AeRegulation, DarkerStepFromNoGainLeavesTheRatioToTheExposure)
{
    // A frame that reports gain 0 below the 1000 minimum: nothing to take
    // from the gain, the whole ratio goes to the lines.
    Regulated r(192, 128, 900, 0);
    EXPECT_EQ(1000u, r.targets.gain);
    EXPECT_EQ(600u, r.targets.lines);
    // Half the way from 0 to the minimum of 1000. The lines take their whole step to 600 here,
    // where the case above stopped at 750.
    EXPECT_EQ(500u, r.out.gain);
    EXPECT_EQ(600u, r.out.lines);
}

// Lines are exposure time divided by line time, which has no answer for 0. The frame is still
// measured, but the lines come back as 0 and the gain as the head reports it.
TEST(AeRegulation, ZeroLineTimeSkipsRegulation)
{
    CameraExposure ae;
    ae.CE_Init(AeSensor(), AeSettings(1, 200));
    AeFrame f = AeFrame::Uniform(64, 48, kAeMono8, 20);
    f.head.lineTimeUs = 0.0;
    f.head.exposureUs = 5000.0;
    f.head.analogGain = 1200;
    const Output o = Process(ae, f);
    EXPECT_EQ(0u, o.lines);
    EXPECT_EQ(1200u, o.gain);
    EXPECT_EQ(20, ae.Brightness());
    // No step was worked out, so none is left behind for a later frame.
    EXPECT_EQ(0u, ae.Pending().lines);
}

TEST(AeRegulation, FramesWithoutAMeasurementLeaveExposureAndGain)
{
    // AE on with a target far below the brightness kept from before: a
    // regulation on that stale value would darken the picture frame by frame.
    struct Case {
        const char* name;
        uint32_t mediaType;
        std::array<int, 4> window;
    };
    const Case cases[] = {
        {"FormatTheHistogramCannotRead", CAMERA_MEDIA_TYPE_RGB8, {-1, -1, -1, -1}},
        {"WindowAboveTheFrame", kAeMono8, {4, -20, 8, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraExposure ae;
        CameraImageSettings s = AeSettings(1, 40);
        std::copy(c.window.begin(), c.window.end(), s.aeWindow);
        ae.CE_Init(AeSensor(), s);
        AeFrame f = AeFrame::Uniform(64, 48, c.mediaType, 40);
        f.SetExposure(500, 2000);
        // Six frames contain at least two due measurements at either cadence, so a correction
        // cannot stay hidden behind a skipped frame.
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE(frame);
            const Output o = Process(ae, f, kAeMeterHistogram);
            EXPECT_EQ(500u, o.lines);
            // Staying at 2000 also shows that the move from gain to exposure is left out, not just
            // the brightness step.
            EXPECT_EQ(2000u, o.gain);
        }
        EXPECT_EQ(kAeNeutralBrightness, ae.Brightness());
    }
}

TEST(AeRegulation, ZeroBrightnessCountsAsOne)
{
    Regulated r(0, 100, 100, 1000);
    // The brightness divides in the ratio, so 0 is raised to 1. (100 - 1) / 1 = 99 is then capped
    // at 2, and 100 lines become 300.
    EXPECT_EQ(1, r.ae.Brightness());
    EXPECT_EQ(300u, r.targets.lines);
}

} // namespace
