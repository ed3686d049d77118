// The IMX290 driver on the recording fake device, and its pure window and
// timing rules.
#include "sensors/IMX290.h"
#include "sensors/IMX290Timing.h"

#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Args = std::vector<int64_t>;
using namespace imx290;

namespace {

// Tests the pure window and frame-speed planning first, then CIMX290 on a recording fake device.
// InitSensor picks a window mode from output size, skip mode and sensor id, and that mode sets a
// base line and frame length. The frame speed then scales this base, and the exposure may override
// the frame length or, for id 13, change the clock and the line as well. Many cases therefore
// depend on what the calls before them left behind. The constant below is the internal clock at
// the normal PLL setting of type 4, used to turn lines into expected times.
constexpr double kInternalClock = 4.0 * 36705882; // 146,823,528 Hz

SensorInitParam Window(uint32_t width, uint32_t height, uint32_t speed = 2, uint32_t media = CAMERA_MEDIA_TYPE_BAYGR8,
                       uint32_t skip = 0)
{
    SensorInitParam p = FullFrameParam(width, height, speed, media);
    p.resolution.skipBinMode = skip;
    // A skip mode reads a larger area than it outputs: skip 2 with 640 x 360 crops 1920 x 1080,
    // three times as much each way.
    if (skip) {
        p.resolution.cropWidth = width * (skip + 1);
        p.resolution.cropHeight = height * (skip + 1);
    }
    return p;
}

// The sensor id is a parameter here because one driver class serves ids 13 and 14, which differ in
// window modes, black level and long exposures.
class IMX290 : public DriverRig<CIMX290> {
protected:
    CIMX290& Driver(uint32_t type, uint32_t id = 14) { return Make(type, id); }
    CIMX290& Initialised(uint32_t type, const SensorInitParam& p, uint32_t id = 14)
    {
        return DriverRig::Initialised(type, id, p);
    }
    // The rows of every register list and single write since the last clear.
    Args Writes() const
    {
        // Lists and single writes are joined in call order, so a test can follow register values
        // without depending on how the driver groups them. The result is still address and value
        // pairs.
        Args out;
        for (const auto& c : device.HardwareCalls())
            if (c.op == "WriteSensorRegList" || c.op == "WriteSensorReg")
                out.insert(out.end(), c.args.begin(), c.args.end());
        return out;
    }
    std::vector<int64_t> CaptureWords() const
    {
        std::vector<int64_t> out;
        for (const auto& c : device.CallsTo("SetCaptureControl"))
            out.push_back(c.args[0]);
        return out;
    }
};

} // namespace

TEST(IMX290Timing, WindowModesByOutputSkipModeAndId)
{
    struct Case {
        uint32_t width, height, skip, id;
        bool groupA;
        uint32_t x, y;
        WindowMode mode;
        uint16_t captureX, captureY;
        uint32_t hmax, vmax;
        uint16_t windowW, windowH;
    };
    // A custom window adds 8 to each side and is at least 368 x 304. Its line is 2 * width + 560,
    // at least 2000, and its frame is height + 55, at least 563: 1000 x 800 becomes 1008 x 808
    // with a line of 2576 and a frame of 863. Offsets move the capture start in 720p mode, 13 + 40
    // = 53, but not in custom mode, where 800 and 420 leave it at 1 and 12 because the chip does
    // the cropping.
    const Case cases[] = {
        {1280, 720, 0, 14, true, 0, 0, WindowMode::Hd720, 13, 14, 6600, 750, 0, 0},
        {1280, 720, 0, 14, false, 40, 20, WindowMode::Hd720, 53, 33, 6600, 750, 0, 0},
        {640, 360, 2, 14, true, 0, 0, WindowMode::Skip360, 13, 28, 4400, 1125, 0, 0},
        {640, 360, 2, 14, false, 0, 0, WindowMode::Skip360, 13, 13, 4400, 1125, 0, 0},
        {1920, 1080, 0, 13, true, 0, 0, WindowMode::FullHd, 13, 28, 4400, 1125, 0, 0},
        {1920, 1080, 0, 14, false, 0, 0, WindowMode::FullHd, 13, 13, 4400, 1125, 0, 0},
        // Id 13 has neither the 720p nor the skip mode.
        {1280, 720, 0, 13, true, 0, 0, WindowMode::Custom, 1, 12, 2*1288 + 560, 783, 1288, 728},
        {640, 360, 2, 13, false, 0, 0, WindowMode::Custom, 3, 13, 2000, 563, 648, 368},
        {640, 360, 0, 14, true, 0, 0, WindowMode::Custom, 1, 12, 2000, 563, 648, 368},
        {320, 240, 0, 13, true, 800, 420, WindowMode::Custom, 1, 12, 2000, 563, 368, 304},
        {1000, 800, 0, 14, false, 0, 0, WindowMode::Custom, 3, 13, 2576, 863, 1008, 808},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " skip " << c.skip << " id " << c.id
                                        << (c.groupA ? " A" : " B"));
        const WindowPlan p = PlanWindow({c.width, c.height, c.skip, c.id, c.groupA, c.x, c.y});
        EXPECT_EQ(p.mode, c.mode);
        EXPECT_EQ(p.captureX, c.captureX);
        EXPECT_EQ(p.captureY, c.captureY);
        EXPECT_EQ(p.lineLength, c.hmax);
        EXPECT_EQ(p.frameLength, c.vmax);
        // The planned window size matters in custom mode alone; the zeros in the other rows are
        // placeholders and are not compared.
        if (c.mode == WindowMode::Custom) {
            EXPECT_EQ(p.windowWidth, c.windowW);
            EXPECT_EQ(p.windowHeight, c.windowH);
        }
    }
}

TEST(IMX290Timing, FrameSpeedScalingPerTypeDepthAndSpeed)
{
    struct Case {
        uint32_t type;
        bool twelveBit;
        uint32_t speed, hmax, vmax;
        uint32_t outH, outV;
        uint8_t selector;
    };
    // Types 4, 5 and 200 slow down by lengthening the frame and keep it even: type 4 at speed 1
    // gives 3 * 1125 = 3375, then 3374, and type 200 at speed 1 gives 1687.5, then 1686. Types 102
    // and 105 go faster by shortening the line to a half or a quarter, and the selector falls from
    // 2 to 1 or 0 with it. Where they do not stretch the frame, it keeps its odd 1125 lines.
    const Case cases[] = {
        {4, false, 0, 4400, 1125, 4400, 6750, 2},   {4, true, 1, 4400, 1125, 4400, 3374, 2},
        {5, false, 2, 4400, 1125, 4400, 1124, 2},   {200, false, 0, 4400, 1125, 4400, 3374, 2},
        {200, false, 1, 4400, 1125, 4400, 1686, 2}, {200, true, 2, 4400, 1125, 4400, 1124, 2},
        {102, true, 0, 4400, 1125, 4400, 3374, 2},  {105, true, 1, 4400, 1125, 4400, 1125, 2},
        {102, true, 2, 4400, 1125, 2200, 1125, 1},  {102, false, 0, 4400, 1125, 4400, 1125, 2},
        {105, false, 1, 4400, 1125, 2200, 1125, 1}, {102, false, 2, 4400, 1125, 1100, 1125, 0},
        // A short custom line is raised to 1000 on the 8-bit rows.
        {102, false, 2, 2000, 563, 1000, 563, 0},   {102, true, 2, 2000, 563, 1000, 563, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.twelveBit ? " 12" : " 8") << " speed " << c.speed
                                        << " hmax " << c.hmax);
        SpeedPlan p{};
        ASSERT_TRUE(PlanFrameSpeed(c.type, c.twelveBit, c.speed, c.hmax, c.vmax, &p));
        EXPECT_EQ(p.lineLength, c.outH);
        EXPECT_EQ(p.frameLength, c.outV);
        EXPECT_EQ(p.selector, c.selector);
    }
    SpeedPlan p{};
    EXPECT_FALSE(PlanFrameSpeed(4, false, 3, 4400, 1125, &p));
    EXPECT_FALSE(PlanFrameSpeed(103, false, 0, 4400, 1125, &p));
}

TEST_F(IMX290, InitSensor1080pOnType4WritesTheExactSequence)
{
    auto& d = Driver(4, 13);
    device.ClearCalls();
    const auto p = Window(1920, 1080, 2);
    ASSERT_EQ(d.InitSensor(&p), 0);
    // Left non-const so that the empty set-up entry can be filled in below. The timing list holds
    // 0x0464, a frame of 1124 lines, and 0x1130, a line of 4400. The last list holds a shutter
    // start of 0x0462 = 1122, two lines before the frame ends, which is the shortest exposure.
    std::vector<FakeDevice::Call> expected = {
        {"SetGpioDirection", {23, 0}},
        {"SetGpio", {23, 0}},
        {"SetGpio", {23, 1}},
        {"SetSensorBus", {0x34, 0x12}},
        {"SetPllClocks", {26, 1, 2, 2, 13, 17, 13, 8}},
        {"SetCaptureControl", {0x4D}},
        {"SetIoConfig", {0, 0, 1, 0}},
        {"WriteSensorRegList", {0x3000, 1, 0x3002, 1, 0xFFFF, 50, 0x3055, 0, 0x3005, 1, 0x3007, 0, 0x3009, 0}},
        {"WriteSensorRegList", {0x300A, 0, 0x300B, 0}},
        {"WriteSensorRegList", {0x305E, 0x20, 0x305F, 0x10}},
        {"WriteSensorRegList", {}}, // the 43-row set-up, checked below
        {"WriteSensorReg", {0x3007, 0}},
        {"WriteSensorRegList", {0x3046, 0, 0x305D, 0}},
        {"WriteSensorRegList", {0x305C, 0x18, 0x3129, 0, 0x317C, 0, 0x31EC, 0x0E}},
        {"WriteSensorReg", {0x3009, 2}},
        {"WriteSensorRegList", {0x3018, 0x64, 0x3019, 0x04, 0x301A, 0, 0x301C, 0x30, 0x301D, 0x11}},
        {"SetCaptureWindow", {13, 28, 1920, 1080, 1920, 1080, 8}},
        {"SetFrameRing", {0, 0x8000000, 0x200000, 0}},
        {"SetMediaType", {CAMERA_MEDIA_TYPE_BAYGR8}},
        {"WriteSensorReg", {0x3014, 0}},
        {"WriteSensorReg", {0x3009, 2}},
        {"WriteSensorRegList", {0x3022, 0, 0x3021, 0x04, 0x3020, 0x62}},
    };
    auto calls = device.HardwareCalls();
    // A difference in count ends the test here, before element 10 is read; with fewer calls that
    // read could run past the end.
    ASSERT_EQ(calls.size(), expected.size());
    const Args setUp = calls[10].args;
    ASSERT_EQ(setUp.size(), 86u);
    EXPECT_EQ((Args{setUp.begin(), setUp.begin() + 4}), (Args{0x3070, 0x02, 0x3071, 0x11}));
    EXPECT_EQ((Args{setUp.end() - 2, setUp.end()}), (Args{0x3480, 0x49}));
    // Copying the recorded rows makes the full comparison pass for this entry whatever they hold.
    // The size and the end rows checked above are what pins the set-up list.
    expected[10].args = setUp;
    ExpectHardwareCalls(device, expected);
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10, 20, 20, 50, 10}));

    // 4 x 36,705,882 Hz: a line of 29,967.9 ns, a frame of 1124 lines.
    EXPECT_EQ(d.InternalClockHz(), 146823528u);
    uint32_t lineNs = 0;
    double frameUs = 0;
    d.GetLineTimeNs(&lineNs);
    d.GetFrameTime(&frameUs);
    // The fraction is dropped and not rounded: 29,967.9 ns is reported as 29967.
    EXPECT_EQ(lineNs, 29967u);
    EXPECT_NEAR(frameUs, 1124 * 4400 / kInternalClock * 1e6, 1e-6);
    // Id 13's longest exposure is 1800 s of lines.
    SensorCapability cap{};
    d.GetSensorCapability(&cap);
    // 1.8e9 us over a 29.968 us line comes to 60,064,170 lines. That is far more than the frame
    // register takes at this clock, so id 13 reaches such times by slowing the clock and
    // stretching the line.
    EXPECT_EQ(cap.exposureLinesMax, uint32_t(1.8e9 / (4400 / kInternalClock * 1e6)));
}

TEST_F(IMX290, WindowModeRowsPerGroup)
{
    struct Case {
        uint32_t type, width, height, skip;
        uint32_t media;
        Args rows;        // from the window mode's first row to its tail
        int64_t extraBits;
    };
    // The 720p rows set a frame of 0x02EE = 750 lines and a line value of 0x0672 = 1650, a quarter
    // of the planned 6600. The skip rows hold 0x0898 = 2200, half of 4400. These are starting
    // values, which the frame-speed list sent later replaces. The custom case writes its origin
    // and the smallest window, 0x0170 by 0x0130, which is 368 x 304.
    const Case cases[] = {
        {4, 1280, 720, 0, CAMERA_MEDIA_TYPE_BAYGR8,
         {0x3007, 0x10, 0x3009, 0, 0x3018, 0xEE, 0x3019, 0x02, 0x301C, 0x72, 0x301D, 0x06, 0x3005, 0, 0x3046, 0,
          0x305D, 0, 0x305C, 0x20, 0x3129, 0x1D, 0x317C, 0x12, 0x31EC, 0x37}, 0x0C},
        {102, 1280, 720, 0, CAMERA_MEDIA_TYPE_BAYGR12,
         {0x3007, 0x10, 0x3009, 0, 0x3018, 0xEE, 0x3019, 0x02, 0x301C, 0x72, 0x301D, 0x06, 0x3005, 1, 0x3046, 0xE1,
          0x305D, 0, 0x305C, 0x20, 0x3129, 0x1D, 0x317C, 0x12, 0x31EC, 0x37}, 4},
        {5, 640, 360, 2, CAMERA_MEDIA_TYPE_BAYGR8,
         {0x3007, 0, 0x3009, 0, 0x3018, 0x65, 0x3019, 0x04, 0x301C, 0x98, 0x301D, 0x08, 0x3005, 0, 0x3046, 0xF0,
          0x305D, 0, 0x305C, 0x18, 0x3129, 0, 0x317C, 0, 0x31EC, 0x0E}, 0},
        {105, 1920, 1080, 0, CAMERA_MEDIA_TYPE_BAYGR12,
         {0x3007, 0, 0x3005, 1, 0x3046, 0xF1, 0x305D, 0, 0x305C, 0x18, 0x3129, 0, 0x317C, 0, 0x31EC, 0x0E}, 0},
        {200, 320, 240, 0, CAMERA_MEDIA_TYPE_BAYGR8,
         {0x3007, 0x40, 0x3040, 0, 0x3041, 0, 0x3042, 0x70, 0x3043, 1, 0x303C, 0, 0x303D, 0, 0x303E, 0x30,
          0x303F, 1, 0x3046, 0, 0x305D, 0, 0x305C, 0x18, 0x3129, 0, 0x317C, 0, 0x31EC, 0x0E}, 0x0C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.width << "x" << c.height);
        auto& d = Driver(c.type, 14);
        device.ClearCalls();
        const auto p = Window(c.width, c.height, 2, c.media, c.skip);
        ASSERT_EQ(d.InitSensor(&p), 0);
        const Args all = Writes();
        // After the 43-row set-up list, up to the frame-speed selector.
        auto from = all.begin();
        // Steps in twos so that only addresses are compared and a value of 0x3480 could not be
        // mistaken for one. The last match wins, which puts the start just after the final row of
        // the set-up list.
        for (auto it = all.begin(); it + 1 < all.end(); it += 2)
            if (*it == 0x3480)
                from = it + 2;
        const Args rows(from, from + c.rows.size());
        EXPECT_EQ(rows, c.rows);
        // The extra bits reach the start word; the skip bit only in skip mode 2.
        device.ClearCalls();
        ASSERT_EQ(d.Img_Enable(), 0);
        const int64_t depth = c.media == CAMERA_MEDIA_TYPE_BAYGR8 ? 1 : 0;
        const int64_t flag = c.media == CAMERA_MEDIA_TYPE_BAYGR8 ? 0 : 32;
        // For type 4 at 720p and 8 bits this is 0xC0 + 1 + 0x0C = 0xCD. The 12-bit case on type
        // 102 has no depth bit but adds 32, giving 0xC0 + 4 + 0x20 = 0xE4, and the skip case gives
        // 0x20C1.
        EXPECT_EQ(CaptureWords(), (std::vector<int64_t>{0xC0 | (c.skip == 2 ? 0x2000 : 0) | depth | c.extraBits | flag}));
    }
}

TEST_F(IMX290, FrameSpeedScalesTheWindowModeOnce)
{
    auto& d = Initialised(4, Window(1920, 1080, 2));
    for (int round = 0; round < 2; ++round) {
        // Scaling has to start from the window mode's own 1125 lines, not from the current frame
        // length, or setting the same speed twice would multiply twice.
        ASSERT_EQ(d.SetFrameSpeed(0), 0);
        EXPECT_EQ(d.FrameLength(), 6750u) << round; // not 6 x 6750 the second time
        EXPECT_EQ(d.LineLength(), 4400u);
    }
    double frameUs = 0;
    d.GetFrameTime(&frameUs);
    EXPECT_NEAR(frameUs / 1000, 202.3, 0.05);
    // The record is not cleared between the rounds, so it holds the same six rows twice. 0x1A5E is
    // 6750.
    EXPECT_EQ(Writes(), (Args{0x3009, 2, 0x3018, 0x5E, 0x3019, 0x1A, 0x301A, 0, 0x301C, 0x30, 0x301D, 0x11,
                              0x3009, 2, 0x3018, 0x5E, 0x3019, 0x1A, 0x301A, 0, 0x301C, 0x30, 0x301D, 0x11}));
    EXPECT_EQ(d.SetFrameSpeed(3), CAMERA_STATUS_INVALID_ARGUMENT);

    // Type 102, 8 bits, speed 2: the 1080p line is quartered, a custom one raised to 1000.
    auto& fast = Initialised(102, Window(1920, 1080, 2));
    EXPECT_EQ(fast.LineLength(), 1100u);
    auto& custom = Initialised(102, Window(320, 240, 2));
    // A quarter of the custom mode's 2000 clocks would be 500, below the shortest line of 1000.
    // The frame keeps its 563 lines.
    EXPECT_EQ(custom.LineLength(), 1000u);
    EXPECT_EQ(custom.FrameLength(), 563u);
}

TEST_F(IMX290, ExposureOverridesTheFrameLengthAndGivesItBack)
{
    auto& d = Initialised(4, Window(1920, 1080, 2));
    ASSERT_EQ(d.FrameLength(), 1124u);
    struct Step {
        uint32_t lines;
        Args rows;
    };
    // An exposure that fits is set by its start line, frame less lines: 1124 - 100 = 1024 =
    // 0x0400, written high byte first. One longer than the frame makes the frame itself that long
    // and starts at 0, so 2000 lines write 0x07D0. The repeated 100 shows that the frame length is
    // given back once only. 300000 is cut to 0x3FFFF, 262143 lines.
    const Step steps[] = {
        {2000, {0x3018, 0xD0, 0x3019, 0x07, 0x301A, 0, 0x3020, 0, 0x3021, 0, 0x3022, 0}},
        // Shorter than the frame again: its length goes back first.
        {100, {0x3018, 0x64, 0x3019, 0x04, 0x301A, 0, 0x3022, 0, 0x3021, 0x04, 0x3020, 0x00}},
        {100, {0x3022, 0, 0x3021, 0x04, 0x3020, 0x00}},
        {0, {0x3022, 0, 0x3021, 0x04, 0x3020, 0x62}}, // at least 2 lines
        {300000, {0x3018, 0xFF, 0x3019, 0xFF, 0x301A, 0x03, 0x3020, 0, 0x3021, 0, 0x3022, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.lines);
        device.ClearCalls();
        ASSERT_EQ(d.SetExposureLines(s.lines), 0);
        EXPECT_EQ(Writes(), s.rows);
    }
    double us = 0;
    d.GetExposureTime(&us);
    EXPECT_NEAR(us, 262143 * 4400 / kInternalClock * 1e6, 1e-3);

    // A failed give-back leaves the override standing: the next try writes it again.
    device.failAt = 0x3018;
    // The frame length goes out as a list of three rows starting at 0x3018, so this makes the
    // give-back fail and leaves the longer timing list of a speed change alone.
    device.failLength = 3;
    EXPECT_EQ(d.SetExposureLines(100), CAMERA_STATUS_TRANSFER_FAILED);
    device.failAt = 0;
    device.ClearCalls();
    ASSERT_EQ(d.SetExposureLines(100), 0);
    EXPECT_EQ(Writes(), (Args{0x3018, 0x64, 0x3019, 0x04, 0x301A, 0, 0x3022, 0, 0x3021, 0x04, 0x3020, 0x00}));

    // Id 14 converts times plainly.
    device.ClearCalls();
    ASSERT_EQ(d.SetExposureTime(1000), 0);
    // 1000 us is 33.4 lines of 29.968 us, taken as 33, so the start is 1124 - 33 = 1091 = 0x0443.
    EXPECT_EQ(Writes(), (Args{0x3022, 0, 0x3021, 0x04, 0x3020, 0x43})); // 1124 - 33 lines
}

TEST_F(IMX290, GainCodesInSteps)
{
    auto& d = Initialised(4, Window(1920, 1080, 2));
    struct Case {
        uint32_t in, stored, code;
    };
    // One step is 0.3 dB with the fraction dropped: 10000 is 20 dB, 66.7 steps, and so 66. The
    // gain is first held between 1000 and 30000. The write to 0x3009 that follows repeats the
    // selector from the frame speed, 2 here, so it must match the current speed.
    for (const Case c : {Case{1000, 1000, 0}, Case{2000, 2000, 20}, Case{10000, 10000, 66}, Case{30000, 30000, 98},
                         Case{45000, 30000, 98}, Case{999, 1000, 0}, Case{0, 1000, 0}}) {
        SCOPED_TRACE(c.in);
        device.ClearCalls();
        ASSERT_EQ(d.SetAnalogGain(c.in), 0);
        EXPECT_EQ(Writes(), (Args{0x3014, c.code, 0x3009, 2}));
        uint32_t g = 0;
        d.GetAnalogGain(&g);
        EXPECT_EQ(g, c.stored);
    }
}

TEST_F(IMX290, LongExposureOfId13SlowsTheClockAndStretchesTheLine)
{
    auto& d = Initialised(4, Window(1920, 1080, 2), 13);
    ASSERT_EQ(d.Img_Enable(), 0);
    device.ClearCalls();
    // At the normal clock and line, 262143 lines last only about 7.9 s. 200 s therefore needs both
    // a slower clock and a longer line: 200 s at 16 MHz is 3.2e9 clocks, and spread over about
    // 262144 lines that makes 12207 clocks a line.
    ASSERT_EQ(d.SetExposureTime(200e6), 0);
    EXPECT_EQ(device.CallsTo("SetPllClocks").back().args, (Args{12, 1, 1, 1, 6, 72, 6, 12}));
    EXPECT_EQ(d.InternalClockHz(), 16000000u);
    EXPECT_EQ(d.LineLength(), 12207u);
    const Args rows = Writes();
    // Line length 12207, then a frame of 262143 lines (262145 asked), then the start.
    ASSERT_GE(rows.size(), 20u);
    // Takes the eight rows before the last two writes, which are left out of the comparison.
    // 0x2FAF is 12207.
    const Args tail(rows.end() - 20, rows.end() - 4);
    EXPECT_EQ(tail, (Args{0x301C, 0xAF, 0x301D, 0x2F, 0x3018, 0xFF, 0x3019, 0xFF, 0x301A, 0x03, 0x3020, 0, 0x3021, 0,
                          0x3022, 0}));
    double us = 0;
    d.GetExposureTime(&us);
    // A line is 12207 * 62.5 ns = 762.94 us, so the getter reports 199,998,725 us. It gives the
    // time really set after the cut to 262143 lines and not the 200 s asked for.
    EXPECT_NEAR(us, 262143.0 * 12207 * 62.5 / 1000, 1.0);
    // Stopped for the change, started again.
    EXPECT_EQ(CaptureWords(), (std::vector<int64_t>{0x14D, 0xCD}));

    device.ClearCalls();
    ASSERT_EQ(d.SetExposureTime(1e6), 0);
    EXPECT_EQ(device.CallsTo("SetPllClocks").back().args, (Args{26, 1, 2, 2, 13, 17, 13, 8}));
    EXPECT_EQ(d.InternalClockHz(), 146823528u);
    EXPECT_EQ(d.LineLength(), 4400u);
    // Repeats the driver's rounding to the nearest line: 1 s is 33,368.98 lines, which becomes
    // 33369. That is still longer than the frame, so a frame override remains although clock and
    // line are back to normal.
    const uint32_t lines = uint32_t(1e9 / (4400 / kInternalClock * 1e9) + 0.5);
    d.GetExposureTime(&us);
    EXPECT_NEAR(us, lines * 4400 / kInternalClock * 1e6, 1e-3);
    SensorCapability cap{};
    d.GetSensorCapability(&cap);
    // The limit is worked out from the restored line of 4400 clocks; the stretched line must leave
    // no trace in it.
    EXPECT_EQ(cap.exposureLinesMax, uint32_t(1.8e9 / (4400 / kInternalClock * 1e6)));

    // The same time again changes nothing.
    device.ClearCalls();
    ASSERT_EQ(d.SetExposureTime(1e6), 0);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(IMX290, APausedCameraStaysPaused)
{
    auto& d = Initialised(102, Window(320, 240, 2), 13);
    // A camera that has been set up but not started counts as paused. The calls that follow stop
    // the capture for their changes and must not start it as a side effect.
    ASSERT_FALSE(d.Streaming());
    ASSERT_EQ(d.SetExposureTime(200e6), 0);
    EXPECT_EQ(device.CallsTo("SetPllClocks").back().args, (Args{12, 1, 1, 1, 5, 78, 6, 3}));
    ASSERT_EQ(d.SetWindowStart(100, 60), 0);
    ASSERT_EQ(d.SoftTrigger(), 0);
    // The record has not been cleared since set-up, so this covers the long exposure, the window
    // move and the trigger at once. A start word carries 0x80 as well: 0xC1 & 0xC0 is 0xC0, while
    // the stop word 0x141 leaves 0x40.
    for (int64_t word : CaptureWords())
        EXPECT_EQ(word & 0xC0, 0x40) << word; // stop words only
    EXPECT_FALSE(d.Streaming());
    EXPECT_EQ(device.CallsTo("FpgaSoftTrigger").size(), 1u);

    // A streaming camera is stopped for the trigger pulse and started again.
    ASSERT_EQ(d.Img_Enable(), 0);
    device.ClearCalls();
    ASSERT_EQ(d.SoftTrigger(), 0);
    EXPECT_EQ(CaptureWords(), (std::vector<int64_t>{0x141, 0xC1}));
    EXPECT_TRUE(d.Streaming());
    ASSERT_EQ(d.Img_Disable(), 0);

    // Streaming on entry: started again after the window moved.
    ASSERT_EQ(d.Img_Enable(), 0);
    device.ClearCalls();
    // The window is rewritten between a stop word and a start word. The 320 x 240 output uses the
    // smallest chip window, so the size rows stay at 0x0170 and 0x0130 and only the origin rows
    // change.
    ASSERT_EQ(d.SetWindowStart(200, 80), 0);
    ExpectHardwareCalls(device, {{"SetCaptureControl", {0x141}},
                                 {"WriteSensorRegList", {0x3040, 200, 0x3041, 0, 0x3042, 0x70, 0x3043, 1, 0x303C, 80,
                                                         0x303D, 0, 0x303E, 0x30, 0x303F, 1}},
                                 {"SetCaptureControl", {0xC1}}});
    EXPECT_TRUE(d.Streaming());
}

TEST_F(IMX290, WindowStartKeepsTheTimingOfTheMode)
{
    struct Case {
        uint32_t width, height, skip;
    };
    for (const Case c : {Case{1920, 1080, 0}, Case{640, 360, 2}, Case{320, 240, 0}}) {
        SCOPED_TRACE(c.width);
        auto& d = Initialised(4, Window(c.width, c.height, 0, CAMERA_MEDIA_TYPE_BAYGR8, c.skip));
        // 30000 lines exceed the frame in the three modes, even at speed 0 where 1125 lines become
        // 6750, so a frame override is in force before the window moves.
        ASSERT_EQ(d.SetExposureLines(30000), 0); // longer than the frame
        const uint32_t h = d.LineLength(), v = d.FrameLength();
        double frameUs = 0, lineUs = 0;
        d.GetFrameTime(&frameUs);
        d.GetExposureLineTime(&lineUs);
        device.ClearCalls();
        ASSERT_EQ(d.SetWindowStart(64, 32), 0);
        EXPECT_EQ(d.LineLength(), h);
        EXPECT_EQ(d.FrameLength(), v);
        double frameAfter = 0, lineAfter = 0;
        d.GetFrameTime(&frameAfter);
        d.GetExposureLineTime(&lineAfter);
        // Compared exactly, without a tolerance, because moving the window should leave these
        // values untouched and not work them out anew.
        EXPECT_EQ(frameAfter, frameUs);
        EXPECT_EQ(lineAfter, lineUs);
        // Only the cropping window has registers to move.
        const bool custom = c.width == 320;
        EXPECT_EQ(device.CallsTo("WriteSensorRegList").size(), custom ? 1u : 0u);
        // The override still stands: a short exposure gives the frame length back.
        device.ClearCalls();
        ASSERT_EQ(d.SetExposureLines(10), 0);
        // Two lists mean that the frame length was given back and then the start line written. Had
        // the window move forgotten the override, only the start line would be sent and the chip
        // would keep its 30000-line frame.
        EXPECT_EQ(device.CallsTo("WriteSensorRegList").size(), 2u);
    }
    // 720p moves the FPGA's capture start.
    auto& d = Initialised(5, Window(1280, 720, 2));
    // The base of 13 for type 5 is added to both offsets, 13 + 100 = 113 and 13 + 40 = 53. No
    // start or stop word appears because the camera is not streaming.
    ASSERT_EQ(d.SetWindowStart(100, 40), 0);
    ExpectHardwareCalls(device, {{"SetCaptureWindow", {113, 53, 1280, 720, 1280, 720, 8}}});
}

TEST_F(IMX290, OtherDeviceTypesAndIdentity)
{
    for (uint32_t type : {0u, 1u, 103u, 104u}) {
        SCOPED_TRACE(type);
        auto& d = Driver(type);
        device.ClearCalls();
        const auto p = Window(1920, 1080);
        EXPECT_EQ(d.PowerUp(), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.InitSensor(&p), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.SetFrameSpeed(1), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.SoftTrigger(), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.SetTriggerMode(1), 0);
        EXPECT_EQ(d.Img_Disable(), 0);
        EXPECT_TRUE(device.HardwareCalls().empty());
        // Starting is the one call here that still writes on an unknown type: it clears the chip's
        // two run registers, so it is made after the check that nothing was recorded.
        EXPECT_EQ(d.Img_Enable(), 0);
        ExpectHardwareCalls(device, {{"WriteSensorReg", {0x3000, 0}}, {"WriteSensorReg", {0x3002, 0}}});
    }
    for (uint32_t id : {13u, 14u}) {
        auto& d = Driver(4, id);
        SensorInfo info{};
        d.GetSensorInfo(&info);
        EXPECT_EQ(info.sensorId, id);
        EXPECT_STREQ(info.model, "IMX290");
        EXPECT_STREQ(info.description, "CMOS_2M");
        EXPECT_NE(SensorInf::CreateSensorProbed(id, &device), nullptr);
        device.ClearCalls();
        // Only id 13 has a black-level register.
        EXPECT_EQ(d.SetBlackLevel(0x20), 0);
        // Id 14 answers 0 as well, so a caller cannot tell from the result that its black level
        // was not written.
        EXPECT_EQ(Writes(), id == 13 ? (Args{0x300A, 0x20}) : Args{});
    }
    // The hardware trigger keeps the FPGA's input mode.
    auto& d = Driver(102);
    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(2), 0);
    ExpectHardwareCalls(device, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 0, 1, 1}}, {"SetTriggerTiming", {10, 65535}}});
}
