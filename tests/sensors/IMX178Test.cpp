// The IMX178 driver on the recording fake device.
#include "sensors/IMX178.h"
#include "sensors/IMX178_regs.h"

#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <vector>

using Args = std::vector<int64_t>;

namespace {

// Drives CIMX178 against a fake device that records hardware calls in order, then compares that
// record and the driver's getters with literal values. Driver() gives a driver that has not been
// set up, while Initialised() also runs InitSensor with the 1080p preset and leaves the record
// without those set-up calls. The tests share the fixture's device and fake clock, so a test that
// makes several calls clears the record between them; otherwise the next exact comparison would
// also see the earlier calls. The constant below is the chip's fixed line, 504 clocks at 54 MHz,
// from which the expected times are worked out.
constexpr double kLineTimeNs = 504 * 1e9 / 54e6; // 9,333.3 ns

SensorInitParam Preset1080p(uint32_t media = CAMERA_MEDIA_TYPE_BAYGR8)
{
    // The centred 1920 x 1080 preset of a 3072 x 2048 chip.
    SensorInitParam p = FullFrameParam(1920, 1080, 2, media);
    // The exact centre is (3072 - 1920) / 2 = 576 across and (2048 - 1080) / 2 = 484 down. Both
    // offsets are set one higher, and odd, so that InitSensor has to round them down to even.
    p.resolution.offsetX = 577;
    p.resolution.offsetY = 485;
    return p;
}

// Wraps DriverRig so that tests default to device type 104, the one type this driver fully
// supports; another type is passed to Driver() when refusal is under test.
class IMX178 : public DriverRig<CIMX178> {
protected:
    CIMX178& Driver(uint32_t type = 104) { return Make(type, CIMX178::kSensorId); }
    CIMX178& Initialised(uint32_t media = CAMERA_MEDIA_TYPE_BAYGR8)
    {
        return DriverRig::Initialised(104, CIMX178::kSensorId, Preset1080p(media));
    }
};

} // namespace

TEST_F(IMX178, IdentityAndPresets)
{
    auto& d = Driver();
    SensorInfo info{};
    ASSERT_EQ(d.GetSensorInfo(&info), 0);
    EXPECT_EQ(info.sensorId, 17u);
    EXPECT_STREQ(info.model, "IMX178");
    EXPECT_STREQ(info.description, "CMOS_6M");
    SensorCapability cap{};
    d.GetSensorCapability(&cap);
    EXPECT_EQ(cap.analogGainMax, 30000u);
    EXPECT_EQ(cap.exposureLinesMax, 16384u);
    SensorTraits traits{};
    d.GetSensorTraits(17, &traits);
    EXPECT_EQ(traits.classNumber, 20u);
    EXPECT_EQ(d.MediaType(), uint32_t(CAMERA_MEDIA_TYPE_BAYGR8));
    // Built without a probe.
    EXPECT_NE(SensorInf::CreateSensorProbed(17, &device), nullptr);
}

TEST_F(IMX178, InitSensorOnType104WritesTheExactSequence)
{
    auto& d = Driver();
    device.ClearCalls();
    const auto p = Preset1080p();
    ASSERT_EQ(d.InitSensor(&p), 0);

    // The order matters as much as the values: GPIO, bus and clock calls come before the first
    // register list. Multi-byte values are split low byte first: 0x302C to 0x302E hold 0x000DF7, a
    // frame of 3575 lines, and 0x302F and 0x3030 hold 0x01F8, a line of 504 clocks. In the last
    // list 0x3034 to 0x3036 hold 0x0DF6, one less than the frame.
    const std::vector<FakeDevice::Call> expected = {
        {"SetGpioDirection", {0x1C, 0}},
        {"SetGpio", {0x1C, 0}},
        {"SetGpio", {0x1C, 1}},
        {"SetSensorBus", {0x34, 0x12}},
        {"SetPllClocks", {0x1B, 1, 1, 1, 0x0A, 0x0D, 0x0D, 6}},
        {"SetCaptureControl", {0x41}},
        {"SetIoConfig", {0, 0, 1, 0}},
        {"WriteSensorRegList", FlattenRows(imx178::kSetUpList)},
        {"WriteSensorRegList", {0x3015, 0, 0x3016, 0}},
        {"WriteSensorRegList", {0x305B, 0, 0x305C, 0, 0x300E, 0, 0x300F, 0, 0x3010, 0, 0x3066, 6}},
        {"WriteSensorRegList", {0x300D, 0, 0x3059, 0x10, 0x3003, 0, 0x3004, 1, 0x3101, 0x30}},
        {"WriteSensorReg", {0x305E, 0x0A}},
        {"WriteSensorRegList", {0x302C, 0xF7, 0x302D, 0x0D, 0x302E, 0, 0x302F, 0xF8, 0x3030, 0x01}},
        // The centred window reaches the FPGA at its even offset.
        {"SetCaptureWindow", {576, 484, 1920, 1080, 1920, 1080, 8}},
        {"SetFrameRing", {0, 0x8000000, 0x200000, 0}},
        {"SetMediaType", {CAMERA_MEDIA_TYPE_BAYGR8}},
        {"WriteSensorRegList", {0x301F, 0, 0x3020, 0, 0x3041, 0, 0x3042, 0, 0x3043, 1, 0x3044, 1, 0x3034, 0xF6,
                                0x3035, 0x0D, 0x3036, 0}},
    };
    ExpectHardwareCalls(device, expected);
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10, 20, 20, 10}));

    // The set-up list as the chip takes it: standby first, its pause, the last row.
    const Args setUp = device.CallsTo("WriteSensorRegList")[0].args;
    // The comparison above takes its rows from the driver's own table, so an edit to that table
    // would pass there. The literal row count and end rows here catch such a change.
    ASSERT_EQ(setUp.size(), 2u * 93);
    EXPECT_EQ((Args{setUp.begin(), setUp.begin() + 10}), (Args{0x3000, 7, 0x3003, 0x40, 0x3004, 1, 0x3008, 1, 0xFFFF, 50}));
    EXPECT_EQ((Args{setUp.end() - 4, setUp.end()}), (Args{0x33B5, 0x06, 0x33B9, 0x00}));
}

TEST_F(IMX178, EveryOtherDeviceTypeIsRefusedOrLeftAlone)
{
    for (uint32_t type : {0u, 4u, 103u, 105u, 200u}) {
        SCOPED_TRACE(type);
        auto& d = Driver(type);
        device.ClearCalls();
        const auto p = Preset1080p();
        // Calls that need board-specific wiring answer NOT_SUPPORTED, while stopping and
        // triggering return 0 without touching the hardware. Img_Enable comes last because it does
        // write, which would break the empty-record check.
        EXPECT_EQ(d.PowerUp(), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.InitSensor(&p), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.SetFrameSpeed(1), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.Img_Disable(), 0);
        EXPECT_EQ(d.SetTriggerMode(1), 0);
        EXPECT_EQ(d.SoftTrigger(), 0);
        EXPECT_TRUE(device.HardwareCalls().empty());
        // Starting writes the chip's two run registers only.
        EXPECT_EQ(d.Img_Enable(), 0);
        ExpectHardwareCalls(device, {{"WriteSensorReg", {0x3000, 0}}, {"WriteSensorReg", {0x3008, 0}}});
    }
}

TEST_F(IMX178, CaptureWordsFollowTheTransferDepth)
{
    struct Case {
        uint32_t media;
        int64_t init, enable, disable;
    };
    // The base word is 0x41 for 8 bits and 0x60 for 12 bits. Starting adds 0x80 and stopping adds
    // 0x100, so 0x41 becomes 0xC1 and 0x141. In both directions the capture word goes out before
    // the chip registers, and a stop closes the stream gate last.
    for (const Case c : {Case{CAMERA_MEDIA_TYPE_BAYGR8, 0x41, 0xC1, 0x141},
                         Case{CAMERA_MEDIA_TYPE_BAYGR12, 0x60, 0xE0, 0x160}}) {
        SCOPED_TRACE(c.media);
        auto& d = Driver();
        const auto p = Preset1080p(c.media);
        ASSERT_EQ(d.InitSensor(&p), 0);
        EXPECT_EQ(device.CallsTo("SetCaptureControl").back().args, Args{c.init});
        device.ClearCalls();
        ASSERT_EQ(d.Img_Enable(), 0);
        ExpectHardwareCalls(device, {{"SetCaptureControl", {c.enable}},
                                     {"WriteSensorReg", {0x3000, 0}},
                                     {"WriteSensorReg", {0x3008, 0}}});
        device.ClearCalls();
        ASSERT_EQ(d.Img_Disable(), 0);
        ExpectHardwareCalls(device, {{"SetCaptureControl", {c.disable}},
                                     {"WriteSensorReg", {0x3000, 7}},
                                     {"WriteSensorReg", {0x3008, 1}},
                                     {"SetStreamGate", {0}}});
    }
}

TEST_F(IMX178, FixedTimingAtEverySpeed)
{
    auto& d = Initialised();
    for (uint32_t speed : {0u, 2u, 1u}) {
        SCOPED_TRACE(speed);
        ASSERT_EQ(d.SetFrameSpeed(speed), 0);
        // The same frame and line lengths are written whatever the speed, so only the stored speed
        // number differs between passes.
        ExpectHardwareCalls(device,
                            {{"WriteSensorRegList", {0x302C, 0xF7, 0x302D, 0x0D, 0x302E, 0, 0x302F, 0xF8, 0x3030, 0x01}}});
        device.ClearCalls();
        uint32_t lineNs = 0;
        double frameUs = 0, lineUs = 0;
        d.GetLineTimeNs(&lineNs);
        d.GetFrameTime(&frameUs);
        d.GetExposureLineTime(&lineUs);
        EXPECT_EQ(lineNs, 9333u);
        EXPECT_NEAR(lineUs, 9.3333, 1e-3);
        EXPECT_NEAR(frameUs, 3575 * kLineTimeNs / 1000, 1e-6);
        // Starts at 9, which is no valid speed, so a getter that left its output untouched would
        // fail the check.
        uint32_t stored = 9;
        d.GetFrameSpeed(&stored);
        EXPECT_EQ(stored, speed);
    }
    EXPECT_EQ(d.SetFrameSpeed(3), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_TRUE(device.HardwareCalls().empty());
}

TEST_F(IMX178, ExposureAndGainAreKeptWithoutARegister)
{
    auto& d = Initialised();
    struct Lines {
        uint32_t in, stored;
    };
    // Line counts are capped at 0xFFFF0 (1,048,560), and zero is kept as zero. The stored count is
    // read back through the image header as time: 100 lines give 933.3 us.
    for (const Lines c : {Lines{0x100000, 0xFFFF0}, Lines{0xFFFF0, 0xFFFF0}, Lines{100, 100}, Lines{0, 0}}) {
        ASSERT_EQ(d.SetExposureLines(c.in), 0);
        CameraFrameHead head{};
        d.GetImageInfo(&head);
        EXPECT_NEAR(head.exposureUs, c.stored * kLineTimeNs / 1000, 1e-6) << c.in;
    }
    struct Time {
        double us;
        uint32_t lines;
    };
    // Unlike line counts, times have a floor of 2 lines, which also catches negative input. 1000
    // us is 107.14 lines, stored as 107 and read back as 998.67 us. 1e12 us would be about 1.07e11
    // lines, beyond 32 bits, so the cap has to apply before the value is narrowed.
    for (const Time c : {Time{0, 2}, Time{-5, 2}, Time{1000, 107}, Time{1e12, 0xFFFF0}}) {
        ASSERT_EQ(d.SetExposureTime(c.us), 0);
        double us = 0;
        d.GetExposureTime(&us);
        EXPECT_NEAR(us, c.lines * kLineTimeNs / 1000, 1e-3) << c.us;
    }
    // The code is 200 * log10(gain / 1000) with the fraction dropped: 18836 gives 254.99 and so
    // 254, and 19055 gives 256, held at 255. The gain itself is capped separately at 30000.
    struct Gain {
        uint32_t in, stored, code;
    };
    // Codes in 0.1 dB; the 8-bit code stops at 255 instead of wrapping, and
    // gains below x1 are x1.
    for (const Gain c : {Gain{1000, 1000, 0}, Gain{2000, 2000, 60}, Gain{18000, 18000, 251},
                         Gain{18836, 18836, 254}, Gain{19055, 19055, 255}, Gain{50000, 30000, 255},
                         Gain{500, 1000, 0}, Gain{0, 1000, 0}}) {
        SCOPED_TRACE(c.in);
        ASSERT_EQ(d.SetAnalogGain(c.in), 0);
        uint32_t gain = 0;
        d.GetAnalogGain(&gain);
        EXPECT_EQ(gain, c.stored);
        EXPECT_EQ(d.GainCode(), c.code);
    }
    EXPECT_TRUE(device.HardwareCalls().empty());
}

TEST_F(IMX178, WindowStartMovesTheCaptureWindow)
{
    auto& d = Initialised();
    // Only the start moves: x is rounded down from 101 to the even 100, y is even already, and the
    // getter reports the rounded values rather than the requested ones.
    ASSERT_EQ(d.SetWindowStart(101, 50), 0);
    ExpectHardwareCalls(device, {{"SetCaptureWindow", {100, 50, 1920, 1080, 1920, 1080, 8}}});
    CameraResolution r{};
    d.GetResolution(&r);
    EXPECT_EQ(r.offsetX, 100u);
    EXPECT_EQ(r.offsetY, 50u);

    device.ClearCalls();
    device.SetResult("SetCaptureWindow", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetWindowStart(0, 0), CAMERA_STATUS_TRANSFER_FAILED);
}

TEST_F(IMX178, BlackLevelTriggerAndFailures)
{
    auto& d = Initialised();
    ASSERT_EQ(d.SetBlackLevel(0x3C), 0);
    ExpectHardwareCalls(device, {{"WriteSensorReg", {0x300A, 0x3C}}});
    uint32_t level = 0;
    d.GetBlackLevel(&level);
    EXPECT_EQ(level, 0x3Cu);

    device.ClearCalls();
    ASSERT_EQ(d.SetTriggerMode(1), 0);
    // The IO configuration is read before it is written, and trigger timing is sent only when the
    // trigger is switched on. Returning to mode 0 clears the second and fourth values. Mode 3 is
    // accepted with 0 but sends nothing.
    ExpectHardwareCalls(device, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 6, 1, 1}}, {"SetTriggerTiming", {10, 50000}}});
    device.ClearCalls();
    ASSERT_EQ(d.SetTriggerMode(0), 0);
    ExpectHardwareCalls(device, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 0, 1, 0}}});
    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(3), 0);
    EXPECT_TRUE(device.HardwareCalls().empty());

    // A failed frame-speed list keeps the timing and answers the failure.
    device.failAt = 0x302C;
    double before = 0, after = 0;
    d.GetFrameTime(&before);
    // The new timing may be stored only once the register list has gone through; otherwise the
    // driver would report times the chip is not running at.
    EXPECT_EQ(d.SetFrameSpeed(1), CAMERA_STATUS_TRANSFER_FAILED);
    d.GetFrameTime(&after);
    EXPECT_EQ(before, after);
    // InitSensor ignores it, but a failing first list ends it.
    device.failAt = 0x3000;
    const auto p = Preset1080p();
    EXPECT_EQ(d.InitSensor(&p), CAMERA_STATUS_TRANSFER_FAILED);
}
