// The MT9T001 driver on the recording fake device, and its frame-period
// planner on its own.
#include "sensors/MT9T001.h"
#include "sensors/MT9T001Timing.h"

#include "MT9TestRig.h"

#include <cmath>
#include <limits>

using namespace mt9test;

namespace {

// Tests the driver through the recorded calls of the fake device, and the frame-period planner as
// a plain function. The planner turns a wanted period into horizontal blanking, vertical blanking
// and a clock divider; SetFrameTime writes such a plan to the chip, and exposure times follow the
// new line time. FullFrame supplies the common start: 2048 x 1536 at 48 MHz with 2427 clocks per
// line and 1538 lines.
class MT9T001 : public Rig<CMT9T001> {
protected:
    CMT9T001& FullFrame(uint32_t type = 1) { return Initialised(type, 1, Window(2048, 1536)); }
};

// 2427 is 10 clocks of blanking, 2048 columns and 369 fixed clocks, the sum the planner test
// checks for its plans.
constexpr double kLine48MHz = 2427 * 1e9 / 48e6; // 50562.5 ns

} // namespace

TEST_F(MT9T001, IdentityPresetsAndFrameTimeRange)
{
    auto& d = Make(1, 1);
    SensorInfo info{};
    ASSERT_EQ(d.GetSensorInfo(&info), 0);
    EXPECT_EQ(info.sensorId, 1u);
    EXPECT_STREQ(info.model, "MT9T001");
    EXPECT_STREQ(info.description, "CMOS_3M");
    EXPECT_EQ(d.MediaType(), uint32_t(CAMERA_MEDIA_TYPE_BAYGR8));
    SensorCapability cap{};
    d.GetSensorCapability(&cap);
    EXPECT_EQ(cap.analogGainMax, 32000u);
    EXPECT_EQ(cap.exposureLinesMax, 12288u);
    EXPECT_EQ(cap.skipBinMask, 7u);
    SensorTraits traits{};
    // A marker: GetSensorTraits must fill in its own fields and leave this one as the caller had
    // it.
    traits.one2 = 77;
    d.GetSensorTraits(1, &traits);
    EXPECT_EQ(traits.monochrome, 0);
    EXPECT_EQ(traits.one2, 77u);
    EXPECT_EQ(traits.classNumber, 7u);

    uint32_t minUs = 0, maxUs = 0;
    EXPECT_EQ(d.GetFrameTimeRange(&minUs, &maxUs), 0);
    EXPECT_EQ(minUs, 83333u);
    EXPECT_EQ(maxUs, 2000000000u);
    // Either output may be left out; null pointers still give a successful result.
    EXPECT_EQ(d.GetFrameTimeRange(nullptr, nullptr), 0);
}

TEST_F(MT9T001, InitSensorOnTypeOneProgramsTheFullWindow)
{
    auto& d = Make(1, 1);
    device.ClearCalls();
    const auto p = Window(2048, 1536);
    ASSERT_EQ(d.InitSensor(&p), 0);
    const auto calls = Calls();
    const std::vector<std::string> ops = {
        "SetGpioDirection", "SetGpio", "SetGpio", "SetSensorBus", "SetPllClocks", "SetCaptureControl",
        "SetIoConfig", "WriteSensorRegList", "WriteSensorReg", "WriteSensorRegList", "WriteSensorRegList",
        "SetCaptureWindow", "SetFrameRing", "SetMediaType", "WriteSensorRegList"};
    // Positions are used as indices below, so the names are matched first.
    ASSERT_EQ(Ops(calls), ops);
    EXPECT_EQ(calls[4].args, (Args{26, 1, 2, 2, 13, 13, 13, 11}));
    EXPECT_EQ(calls[7].args, (Args{0x0D, 1, 0xFFFF, 10, 0x0D, 0, 0xFFFF, 10, 0x49, 0}));
    EXPECT_EQ(calls[8].args, (Args{0x0A, 0}));
    EXPECT_EQ(calls[9].args, (Args{0x05, 10, 0x06, 2}));
    // Exposure register 0x09 is first loaded with 0x177 and the read mode with 0xC740. The last
    // list of the sequence replaces them with 10 lines and 0xC640, and the reported exposure
    // follows those final values.
    EXPECT_EQ(calls[10].args, (Args{0x07, 0, 0x08, 0, 0x09, 0x177, 0x07, 0, 0x1E, 0xC740, 0x07, 0, 0x08, 0,
                                    0x09, 0x177, 0x35, 16, 0xFFFF, 10, 0x01, 20, 0x02, 32, 0x22, 0, 0x23, 0,
                                    0x03, 1535, 0x04, 2047, 0x07, 0}));
    EXPECT_EQ(calls[11].args, (Args{0, 0, 2048, 1536, 2048, 1536, 8}));
    EXPECT_EQ(calls[14].args, (Args{0x08, 0, 0x09, 10, 0x07, 0, 0x1E, 0xC640}));

    EXPECT_DOUBLE_EQ(LineTimeNs(d), kLine48MHz);
    // 1538 lines of 50562.5 ns, the 1536 rows plus 2 of blanking.
    EXPECT_DOUBLE_EQ(FrameTimeNs(d), 77765125.0);
    EXPECT_DOUBLE_EQ(ExposureUs(d), 10 * kLine48MHz / 1000);
    EXPECT_EQ(Gain(d), 2000u);
    uint32_t level = 9;
    d.GetBlackLevel(&level);
    EXPECT_EQ(level, 0u);
}

// A divider of 0 leaves 48 MHz, and a divider n above 0 gives 48 MHz / 2n: 1 gives 24 MHz and 2
// gives 12 MHz. The line keeps its clocks, so its time grows by the same factor.
TEST_F(MT9T001, FrameSpeedIsThePixelClockDivider)
{
    struct Case {
        uint32_t speed;
        int result;
        int64_t divider; // register 0x0A, -1 for no write
        double lineNs;
    };
    // The order matters. The refused speed 3 comes right after speed 2 and is expected to leave
    // that speed's line time and setting in place.
    const Case cases[] = {
        {0, 0, 2, 4 * kLine48MHz},
        {1, 0, 1, 2 * kLine48MHz},
        {2, 0, 0, kLine48MHz},
        {3, CAMERA_STATUS_INVALID_ARGUMENT, -1, kLine48MHz},
    };
    auto& d = FullFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        device.ClearCalls();
        EXPECT_EQ(d.SetFrameSpeed(c.speed), c.result);
        EXPECT_EQ(LastWrite(Calls(), 0x0A), c.divider);
        EXPECT_DOUBLE_EQ(LineTimeNs(d), c.lineNs);
        EXPECT_DOUBLE_EQ(FrameTimeNs(d), c.lineNs * 1538);
        uint32_t speed = 9;
        d.GetFrameSpeed(&speed);
        EXPECT_EQ(speed, c.result == 0 ? c.speed : 2u);
    }
    // A speed the chip lacks fails the initialisation with -4.
    auto p = Window(2048, 1536, 3);
    // InitSensor reports the same bad speed with a different code than SetFrameSpeed does.
    EXPECT_EQ(d.InitSensor(&p), CAMERA_STATUS_NOT_SUPPORTED);
}

// The planner first tries vertical blanking at the present clock. If the lines needed exceed a
// blanking of 2047 or fall short of the window, it moves the divider, and where that is not enough
// it changes the line length.
TEST(MT9T001FrameTime, PlansBlankingDividerAndStretch)
{
    using namespace mt9t001;
    // The fields are width, height, horizontal and vertical blanking, divider, line length, frame
    // length and line time. They depend on one another: 2427 = 2048 + 10 + 369 and 1538 = 1536 +
    // 2, so a new state has to keep these sums.
    const FrameTimeState full = {2048, 1536, 10, 2, 0, 2427, 1538, kLine48MHz};
    const FrameTimeState fullHalfClock = {2048, 1536, 10, 441, 1, 2427, 1977, 2 * kLine48MHz};
    const FrameTimeState wideLines = {2048, 1536, 2047, 2, 0, 4464, 1538, 4464 * 1e9 / 48e6};
    const FrameTimeState slowestClock = {128, 32, 10, 2047, 32, 507, 2079, 507 * 1e9 / 750e3};
    struct Case {
        const char* what;
        FrameTimeState state;
        double us;
        uint32_t hBlank, vBlank, divider;
        double frameNs;
    };
    // For 100 ms, 100000 / 50.5625 is 1977.75, rounded to 1978 lines, which leaves 442 of
    // blanking. 400 ms is too long even at 24 MHz with 1536 + 2047 = 3583 lines, so 9,600,000
    // clocks are shared among them: 2679 per line, or 262 of blanking. Periods under 83333 us are
    // raised to it, giving 1648 lines.
    const Case cases[] = {
        {"blanking alone", full, 100000, 10, 442, 0, 1978 * kLine48MHz},
        {"raised to the shortest period", full, 50000, 10, 112, 0, 83327000},
        {"divider doubles", full, 200000, 10, 441, 1, 1977 * 2 * kLine48MHz},
        {"divider halves", fullHalfClock, 83333, 10, 112, 0, 83327000},
        // The lines stretch so the frame's lines take the period: 2679 clocks.
        {"stretch after doubling", full, 400000, 262, 2047, 1, 3583 * 2679 * 1e9 / 24e6},
        // ... and shorten where even 3 lines of blanking are too many.
        {"shortened lines", wideLines, 83333, 182, 3, 0, 1539 * 2599 * 1e9 / 48e6},
        // As far as the horizontal blanking reaches; the longest period is 2000 s.
        {"long period", full, 2e9, 2047, 2047, 1, 3583 * 4464 * 1e9 / 24e6},
        {"past the longest", full, 3e12, 2047, 2047, 1, 3583 * 4464 * 1e9 / 24e6},
        // No slower divider than 63: stretched at the clock it has.
        {"slowest divider", slowestClock, 2e6, 225, 2047, 32, 2079 * 722 * 1e9 / 750e3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameTimePlan plan{};
        ASSERT_TRUE(PlanFrameTime(c.state, c.us, &plan));
        EXPECT_EQ(plan.hBlank, c.hBlank);
        EXPECT_EQ(plan.vBlank, c.vBlank);
        EXPECT_EQ(plan.divider, c.divider);
        EXPECT_EQ(plan.lineLength, plan.hBlank + c.state.width + 369);
        EXPECT_EQ(plan.frameLength, plan.vBlank + c.state.height);
        EXPECT_NEAR(plan.frameTimeNs, c.frameNs, 1e-3);
        // Ties the line time to the planned divider, so a plan cannot mix the new clock with the
        // old line time.
        EXPECT_DOUBLE_EQ(plan.lineTimeNs, plan.lineLength * 1e9 / PixelClockHz(plan.divider));
    }
    // The stretched frames last the period asked for, to within a line or
    // one clock more or less on every line.
    for (const Case& c : {cases[4], cases[5], cases[8]}) {
        FrameTimePlan plan{};
        PlanFrameTime(c.state, c.us, &plan);
        // Rounding the line length to whole clocks can cost up to a clock on every line. For the
        // 400 ms case that allowance is 3583 / 24 MHz, about 149 us, more than the 112 us of a
        // line.
        const double step = std::max(plan.lineTimeNs, plan.frameLength * plan.pixelPeriodNs);
        EXPECT_NEAR(plan.frameTimeNs, c.us * 1000, step) << c.what;
    }

    // A refused plan must leave the output alone; the 77 is still there after both failures, NaN
    // for the period and a line time of 0.
    FrameTimePlan untouched{};
    untouched.vBlank = 77;
    EXPECT_FALSE(PlanFrameTime(full, std::numeric_limits<double>::quiet_NaN(), &untouched));
    FrameTimeState noClock = full;
    noClock.lineTimeNs = 0;
    EXPECT_FALSE(PlanFrameTime(noClock, 100000, &untouched));
    EXPECT_EQ(untouched.vBlank, 77u);
}

TEST_F(MT9T001, SetFrameTimeProgramsBlankingAndDividerAndRetimesTheExposure)
{
    // Before InitSensor there is no line time to plan from.
    EXPECT_EQ(Make(1, 1).SetFrameTime(100000), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_TRUE(Calls().empty() || LastWrite(Calls(), 0x06) == -1);

    auto& d = FullFrame();
    ASSERT_EQ(d.SetExposureLines(100), 0);
    device.ClearCalls();
    ASSERT_EQ(d.SetFrameTime(100000), 0);
    // The blanking pair is the last write, so the divider goes out before it. The divider is
    // written even when it stays 0, as the next check shows.
    EXPECT_EQ(Calls().back().args, (Args{0x05, 10, 0x06, 442}));
    EXPECT_EQ(LastWrite(Calls(), 0x0A), 0);
    EXPECT_DOUBLE_EQ(FrameTimeNs(d), 100012625.0);

    device.ClearCalls();
    ASSERT_EQ(d.SetFrameTime(200000), 0);
    EXPECT_EQ(LastWrite(Calls(), 0x0A), 1);
    EXPECT_EQ(d.PixelClockDivider(), 1u);
    EXPECT_DOUBLE_EQ(LineTimeNs(d), 2 * kLine48MHz);
    // The exposure stays at 100 lines. Doubling the line time therefore doubles the reported
    // exposure, from 5056.25 to 10112.5 us.
    EXPECT_DOUBLE_EQ(ExposureUs(d), 100 * 2 * kLine48MHz / 1000);

    EXPECT_EQ(d.SetFrameTime(std::numeric_limits<double>::quiet_NaN()), CAMERA_STATUS_INVALID_ARGUMENT);
    // A failed blanking write is reported; the line time in microseconds stays.
    device.SetResult("WriteSensorRegList", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetFrameTime(83333), CAMERA_STATUS_TRANSFER_FAILED);
    // A period of 83333 us would have returned to the 48 MHz clock and halved the line time; after
    // the failure the old value is still reported.
    EXPECT_DOUBLE_EQ(LineTimeNs(d), 2 * kLine48MHz);
}

// Times are rounded to whole lines and stored over two 16-bit registers, with a minimum of 1 and a
// maximum of 0xFFFFFFFF. The 12288 lines of the capability are not a limit here, as the 98,888
// lines of the 5 s case show.
TEST_F(MT9T001, ExposureConversionsSaturate)
{
    auto& d = FullFrame();
    struct Case {
        double us;
        int64_t upper, lower;
    };
    const Case cases[] = {
        {10000, 0, 198},     // 197.8 lines rounded
        {0, 0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 0, 1},
        {5e6, 1, 33352},     // 98,888 lines: past 16 bits, into the upper register
        {1e300, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.us);
        device.ClearCalls();
        ASSERT_EQ(d.SetExposureTime(c.us), 0);
        EXPECT_EQ(Calls()[0].args, (Args{0x08, c.upper, 0x09, c.lower}));
        // Puts the two register halves together again: 1 << 16 | 33352 is 98888. The halves are
        // 64-bit, so shifting 0xFFFF does not overflow. No shutter overhead is taken off in the
        // report.
        EXPECT_DOUBLE_EQ(ExposureUs(d), double(uint32_t(c.upper << 16 | c.lower)) * kLine48MHz / 1000);
    }
}

// Whole thousands are exact steps in the three gain ranges, so they read back unchanged up to
// 32000. Values in between may be rounded down, as 8500 is to code 0x60, the code for 8000.
TEST_F(MT9T001, EveryGainStepUpToTheCapabilityRoundTrips)
{
    auto& d = FullFrame();
    for (uint32_t g = 1000; g <= 32000; g += 1000) {
        device.ClearCalls();
        ASSERT_EQ(d.SetAnalogGain(g), 0);
        EXPECT_EQ(Gain(d), g);
    }
    struct Case {
        uint32_t gain;
        int64_t code;
    };
    // Above 8000 the high byte counts the extra thousands: 9000 gives 0x160, and 32000 is 24 more,
    // 0x18, giving 0x1860.
    for (const Case& c : {Case{1000, 8}, Case{4250, 81}, Case{8500, 0x60}, Case{9000, 0x160}, Case{32000, 0x1860}}) {
        device.ClearCalls();
        d.SetAnalogGain(c.gain);
        EXPECT_EQ(Calls()[0].args, (Args{0x35, c.code})) << c.gain;
    }
}

// Offsets are made even and then added to the chip's origin of row 20, column 32: y 3 gives 20 + 2
// and x 5 gives 32 + 4.
TEST_F(MT9T001, WindowStartsAreEvenAndModesReachBothAddressRegisters)
{
    auto& d = Make(1, 1);
    device.ClearCalls();
    const auto p = Window(1024, 768, 2, 1, 5, 3);
    ASSERT_EQ(d.InitSensor(&p), 0);
    const auto calls = Calls();
    EXPECT_EQ(LastWrite(calls, 0x01), 22);
    EXPECT_EQ(LastWrite(calls, 0x02), 36);
    EXPECT_EQ(LastWrite(calls, 0x22), 1);
    EXPECT_EQ(LastWrite(calls, 0x23), 1);
    EXPECT_EQ(LastWrite(calls, 0x03), 767);
    // The size registers keep the full 1024 x 768 area, while the capture window and the line time
    // use the halved output of 512 x 384.
    EXPECT_EQ(LastWrite(calls, 0x04), 1023);
    EXPECT_EQ(device.CallsTo("SetCaptureWindow")[0].args, (Args{0, 0, 512, 384, 512, 384, 8}));
    // 891 clocks, or 18562.5 ns.
    EXPECT_DOUBLE_EQ(LineTimeNs(d), (10 + 512 + 369) * 1e9 / 48e6);
}

TEST_F(MT9T001, TriggerModesBlackLevelAndOutput)
{
    struct Case {
        uint32_t type, mode;
        int timingResult, result;
        Args io;           // empty: no IO call
        int64_t readMode;  // -1: not written
    };
    const Case cases[] = {
        {1, 0, 0, 0, {0x108, 0, 1, 0}, 0xC640},
        {1, 1, 0, 0, {0x108, 6, 1, 1}, 0xC740},
        {1, 2, 0, 0, {0x108, 0, 1, 1}, 0xC740},
        {200, 1, -4, -4, {0x108, 6, 1, 1}, -1},
        {200, 2, -4, -4, {0x108, 0, 1, 1}, -1},
        {0, 2, 0, 0, {}, 0xC740},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " mode " << c.mode);
        auto& d = Make(c.type, 1);
        device.SetResult("SetTriggerTiming", c.timingResult);
        device.ClearCalls();
        EXPECT_EQ(d.SetTriggerMode(c.mode), c.result);
        const auto io = device.CallsTo("SetIoConfig");
        EXPECT_EQ(io.empty() ? Args{} : io[0].args, c.io);
        // Also guards the index: mode 0 and type 0 make no timing call, so there would be no first
        // element.
        if (c.mode != 0 && !c.io.empty()) {
            EXPECT_EQ(device.CallsTo("SetTriggerTiming")[0].args, (Args{1000, 50000}));
        }
        EXPECT_EQ(LastWrite(Calls(), 0x1E), c.readMode);
    }

    auto& d = Make(1, 1);
    device.ClearCalls();
    EXPECT_EQ(d.SetBlackLevel(5), 0);
    // The level is multiplied by 16 on its way to register 0x49: 5 becomes 80.
    EXPECT_EQ(Calls()[0].args, (Args{0x49, 80}));
    // Output on and off pass over a failed chip write.
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    // The failed register write neither ends the sequence nor shows in the result. The capture
    // word 0x8D still goes out as the second call.
    EXPECT_EQ(d.Img_Enable(), 0);
    EXPECT_EQ(Calls()[1].args, (Args{0x8D}));
    device.ClearCalls();
    EXPECT_EQ(d.Img_Disable(), 0);
    EXPECT_EQ(Ops(Calls()), (std::vector<std::string>{"WriteSensorReg", "SetCaptureControl", "SetStreamGate"}));
    EXPECT_EQ(d.Standby(), 0);
    EXPECT_EQ(d.SoftTrigger(), 0);
    EXPECT_EQ(Calls().back().op, "FpgaSoftTrigger");
}
