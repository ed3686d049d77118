// The MT9P031 driver on the recording fake device.
#include "sensors/MT9P031.h"

#include "MT9TestRig.h"

#include <cmath>
#include <limits>

using namespace mt9test;

namespace {

// Runs the driver against the recording fake device and compares calls, register pairs, pauses and
// timings per device type. Tests about exposure and gain start from FullFrame, an initialised
// colour driver at 2592 x 1944; the others build their own with Make, since the calls of
// InitSensor or the device type are what they examine. The log is cleared before the operation
// under test so that set-up calls don't count.
class MT9P031 : public Rig<CMT9P031> {
protected:
    // With the default arguments the chip runs at 48 MHz, which the line times in the exposure
    // test assume.
    CMT9P031& FullFrame(uint32_t type = 1, uint32_t speed = 2)
    {
        return Initialised(type, 3, Window(2592, 1944, speed));
    }
};

// Full window, mode 0: 1296 + 300 + 1 double clocks per line.
constexpr double kLineClocks = 2 * 1597;

} // namespace

TEST_F(MT9P031, IdentityOfTheColourAndTheMonoChip)
{
    struct Case {
        uint32_t id;
        const char* model;
        uint32_t media;
        uint8_t mono;
    };
    for (const Case& c : {Case{3, "MT9P031C", CAMERA_MEDIA_TYPE_BAYGR8, 0}, Case{4, "MT9P031M", CAMERA_MEDIA_TYPE_MONO8, 1}}) {
        SCOPED_TRACE(c.id);
        auto& d = Make(1, c.id);
        SensorInfo info{};
        ASSERT_EQ(d.GetSensorInfo(&info), 0);
        EXPECT_EQ(info.sensorId, c.id);
        EXPECT_STREQ(info.model, c.model);
        EXPECT_STREQ(info.description, "CMOS_5M");
        EXPECT_EQ(d.MediaType(), c.media);
        SensorCapability cap{};
        d.GetSensorCapability(&cap);
        EXPECT_EQ(cap.analogGainMax, 8000u);
        // 15552 is 8 x 1944. It is advertised to callers and not enforced by the driver: the
        // exposure test below writes 70000 lines.
        EXPECT_EQ(cap.exposureLinesMax, 15552u);
        EXPECT_EQ(cap.widthMax, 2592u);
        SensorTraits traits{};
        d.GetSensorTraits(c.id, &traits);
        EXPECT_EQ(traits.monochrome, c.mono);
        EXPECT_EQ(traits.classNumber, 11u);
        EXPECT_DOUBLE_EQ(FrameTimeNs(d), 200000000.0);
    }
}

// The failing SetSensorBus does not end the probe; register 0x00 alone decides. Its value 0x1801
// is accepted for both ids, so the probe cannot tell colour from mono and the caller's id settles
// that. With 0x1324 no driver is made.
TEST_F(MT9P031, ProbeReadsTheChipIdEvenAfterAFailedPowerUp)
{
    device.SetDeviceType(1);
    device.SetSensorReg(0x00, 0x1801);
    device.SetResult("SetSensorBus", CAMERA_STATUS_TRANSFER_FAILED);
    for (uint32_t id : {3u, 4u}) {
        auto made = SensorInf::CreateSensorProbed(id, &device);
        EXPECT_NE(dynamic_cast<CMT9P031*>(made.get()), nullptr) << id;
    }
    device.SetSensorReg(0x00, 0x1324);
    EXPECT_EQ(SensorInf::CreateSensorProbed(3, &device), nullptr);
}

TEST_F(MT9P031, InitSensorOnTypeOneProgramsClockWindowAndSetUp)
{
    auto& d = Make(1, 3);
    device.ClearCalls();
    const auto p = Window(2592, 1944);
    ASSERT_EQ(d.InitSensor(&p), 0);
    const auto calls = Calls();
    const std::vector<std::string> ops = {
        "SetGpioDirection", "SetGpio", "SetGpio", "SetSensorBus", "SetPllClocks", "SetCaptureControl",
        "SetIoConfig", "WriteSensorRegList", "WriteSensorRegList", "WriteSensorRegList", "WriteSensorReg",
        "WriteSensorRegList", "SetCaptureWindow", "SetFrameRing", "SetMediaType", "WriteSensorRegList",
        "WriteSensorRegList"};
    // The checks below address calls by position, so the sequence of names has to match first.
    ASSERT_EQ(Ops(calls), ops);
    EXPECT_EQ(calls[4].args, (Args{26, 1, 2, 2, 13, 26, 13, 13}));
    EXPECT_EQ(calls[5].args, (Args{0x4C}));
    EXPECT_EQ(calls[7].args, (Args{0x07, 0x1F80, 0x0D, 1}));
    EXPECT_EQ(calls[8].args, (Args{0x0D, 0, 0xFFFF, 100, 0x07, 0x1F83}));
    // Register 0x11 holds the multiplier in its high byte, 20 x 256 + 1, and 0x12 the divider less
    // one. 24 MHz x 20 / (2 x 5) is the 48 MHz the line time is based on. The next check expects
    // 0x10 to gain bit 0x02 in a write of its own, after these values are in place.
    EXPECT_EQ(calls[9].args, (Args{0x10, 0x51, 0x11, 20 * 256 + 1, 0x12, 4}));
    EXPECT_EQ(calls[10].args, (Args{0x10, 0x53}));
    EXPECT_EQ(calls[11].args, (Args{0x01, 52, 0x02, 12, 0x22, 0, 0x23, 0, 0x03, 1943, 0x04, 2591, 0x05, 300,
                                    0x06, 2}));
    EXPECT_EQ(calls[15].args, (Args{0x0C, 0, 0x0A, 0, 0x20, 0x40, 0x49, 0, 0x08, 0, 0x09, 100, 0x2B, 8, 0x2C, 8,
                                    0x2D, 8, 0x2E, 8, 0x35, 8}));
    // 60 arguments are 30 register, value pairs. The length is checked before the iterator
    // arithmetic below steps back six from the end.
    ASSERT_EQ(calls[16].args.size(), 60u);
    EXPECT_EQ((Args(calls[16].args.end() - 6, calls[16].args.end())), (Args{0x07, 0x1F82, 0x1E, 0x4006, 0x0B, 1}));
    // Power pins, bus, PLL, reset, reset release, PLL lock, frame speed, gains.
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10, 20, 10, 10, 10, 10, 10, 10}));

    // 3194 clocks at 48 MHz. The frame is 1944 rows plus 2 of blanking, 1946 lines, or about
    // 129.49 ms.
    EXPECT_NEAR(LineTimeNs(d), 66541.6667, 1e-4);
    EXPECT_NEAR(FrameTimeNs(d), 1946 * kLineClocks * 1e9 / 48e6, 1e-3);
    EXPECT_NEAR(FrameTimeNs(d) / 1e6, 129.49, 0.005);
    // The 100 lines set during initialisation are reported in full, 6654.17 us. After
    // SetExposureLines(100) the report is 8.875 us less, as the exposure test shows.
    EXPECT_NEAR(ExposureUs(d), 100 * kLineClocks / 48, 1e-6);
    EXPECT_EQ(Gain(d), 1000u);
}

// The line keeps its 3194 clocks and the speed changes the clock through the chip's own PLL. The
// multiplier depends on the device type, the divider on type and speed.
TEST_F(MT9P031, ChipPllAndLineTimePerDeviceTypeAndSpeed)
{
    struct Case {
        uint32_t type, speed;
        int64_t multiplier, divider;
        double clockHz;
    };
    const Case cases[] = {
        {1, 0, 20, 19, 12e6},   {1, 1, 20, 9, 24e6},    {1, 2, 20, 4, 48e6},   {302, 1, 20, 9, 24e6},
        {100, 0, 24, 11, 24e6}, {100, 1, 24, 5, 48e6},  {200, 2, 24, 2, 96e6}, {0, 0, 20, 15, 15e6},
        {0, 1, 20, 11, 20e6},   {0, 2, 20, 5, 40e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " speed " << c.speed);
        auto& d = Make(c.type, 3);
        device.ClearCalls();
        const auto p = Window(2592, 1944, c.speed);
        ASSERT_EQ(d.InitSensor(&p), 0);
        EXPECT_EQ(LastWrite(Calls(), 0x11), c.multiplier * 256 + 1);
        EXPECT_EQ(LastWrite(Calls(), 0x12), c.divider);
        // Checks the table against itself: on type 200, 24 MHz x 24 / (2 x 3) is 96 MHz. A new row
        // must satisfy this before the driver's line time means anything.
        EXPECT_DOUBLE_EQ(c.clockHz, 24e6 * c.multiplier / (2 * (c.divider + 1)));
        EXPECT_NEAR(LineTimeNs(d), kLineClocks * 1e9 / c.clockHz, 1e-6);
        uint32_t speed = 9;
        d.GetFrameSpeed(&speed);
        // The requested speed is kept, and the 9 set beforehand shows that the getter really wrote
        // it.
        EXPECT_EQ(speed, c.speed);
    }
    // The minimum row time of a skipping mode: 640 wide in mode 2.
    auto& d = Make(1, 3);
    const auto p = Window(640, 480, 2, 2);
    ASSERT_EQ(d.InitSensor(&p), 0);
    // This is 2356 clocks at 48 MHz. Half of the 640 columns plus 301, doubled, would be only
    // 1242, so the minimum decides here and not the window width.
    EXPECT_NEAR(LineTimeNs(d), 49083.3333, 1e-4);
    EXPECT_EQ(LastWrite(Calls(), 0x22), 2);
    EXPECT_EQ(LastWrite(Calls(), 0x23), 2);

    // No fourth speed: nothing changes.
    device.ClearCalls();
    // The speed is refused before anything is written, and the line time of the previous mode
    // stays.
    EXPECT_EQ(d.SetFrameSpeed(3), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_TRUE(Calls().empty());
    EXPECT_NEAR(LineTimeNs(d), 49083.3333, 1e-4);
    auto bad = Window(2592, 1944, 3);
    EXPECT_EQ(d.InitSensor(&bad), CAMERA_STATUS_INVALID_ARGUMENT);
}

// The line count is split over two 16-bit registers, 0x08 for the upper half and 0x09 for the
// lower: 70000 becomes 1 and 4464. Zero and NaN give one line, and a huge time saturates at
// 0xFFFFFFFF lines instead of wrapping. Both setters report the time with the shutter overhead of
// 8.875 us taken off.
TEST_F(MT9P031, ExposureConversionsTakeTheShutterOverheadAndSaturate)
{
    auto& d = FullFrame();
    const double line = kLineClocks / 48e6 * 1e6; // us
    const double overhead = 426 / 48.0;            // 2 x (0 + 1 + 306 - 94) clocks
    struct Case {
        double asked;
        bool byLines;
        int64_t upper, lower;
        double reportedUs;
    };
    const Case cases[] = {
        {100, true, 0, 100, 6645.2917},
        // The report keeps the unrounded 150.28 + 0.5 lines.
        {10000, false, 0, 150, 10024.3958},
        {0, false, 0, 1, line - overhead},
        {std::numeric_limits<double>::quiet_NaN(), false, 0, 1, line - overhead},
        {1e300, false, 0xFFFF, 0xFFFF, 4294967295.0 * line - overhead},
        {70000, true, 1, 70000 - 65536, 70000 * line - overhead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        device.ClearCalls();
        // Only the selected branch runs, so NaN and 1e300 are never converted to uint32_t, which
        // would be undefined.
        ASSERT_EQ(c.byLines ? d.SetExposureLines(uint32_t(c.asked)) : d.SetExposureTime(c.asked), 0);
        EXPECT_EQ(Calls()[0].args, (Args{0x08, c.upper, 0x09, c.lower}));
        // The tolerance is 1e-4 us up to 10000 us and grows in proportion above that. The
        // saturated row reports about 2.9e11 us, where a fixed 1e-4 would ask for nearly the full
        // precision of a double.
        EXPECT_NEAR(ExposureUs(d), c.reportedUs, 1e-4 * std::max(1.0, c.reportedUs / 1e4));
    }
    // The two halves go out as one list, so the failure has to be scripted on the list call and
    // not on WriteSensorReg.
    device.SetResult("WriteSensorRegList", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetExposureLines(10), CAMERA_STATUS_TRANSFER_FAILED);
}

TEST_F(MT9P031, GainAndBlackLevelAreTheFamilys)
{
    auto& d = FullFrame();
    struct Case {
        uint32_t gain;
        int64_t code;
        uint32_t reported;
    };
    // Code 81 is 0x40 + 17: with bit 0x40 set a step is worth 250 instead of 125, and 17 x 250 is
    // 4250.
    for (const Case& c : {Case{1000, 8, 1000}, Case{4250, 81, 4250}, Case{8000, 96, 8000}, Case{2000, 16, 2000}}) {
        device.ClearCalls();
        ASSERT_EQ(d.SetAnalogGain(c.gain), 0);
        EXPECT_EQ(Calls()[0].args, (Args{0x35, c.code}));
        EXPECT_EQ(Gain(d), c.reported);
    }
    device.ClearCalls();
    EXPECT_EQ(d.SetBlackLevel(5), 0);
    EXPECT_EQ(Calls()[0].args, (Args{0x4B, 5}));
}

// Modes 1 and 2 set the IO word, the trigger timing and the read mode, then pause for 300. A
// failure in the timing or the read-mode write ends the sequence with that result and without the
// pause. Mode 0 restores the read mode, writes 0x0B and does not pause.
TEST_F(MT9P031, TriggerModesPerDeviceType)
{
    struct Case {
        uint32_t type, mode;
        int timingResult, writeResult, result;
        Args io, timing;
        std::vector<RegWrite> chip;
        std::vector<uint32_t> pauses;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, {0x108, 0, 1, 0}, {}, {{0x1E, 0x4011}, {0x0B, 1}}, {}},
        {1, 1, 0, 0, 0, {0x108, 6, 1, 1}, {100, 50000}, {{0x1E, 0x4311}}, {300}},
        {100, 2, 0, 0, 0, {0x108, 0, 1, 1}, {100, 50000}, {{0x1E, 0x4311}}, {300}},
        // Type 200 has no trigger timing: the chip is left as it was, no pause.
        {200, 1, -4, 0, -4, {0x108, 6, 1, 1}, {100, 50000}, {}, {}},
        {200, 2, -4, 0, -4, {0x108, 0, 1, 1}, {100, 50000}, {}, {}},
        // A failed read-mode write is the result.
        {1, 1, 0, CAMERA_STATUS_TRANSFER_FAILED, CAMERA_STATUS_TRANSFER_FAILED, {0x108, 6, 1, 1}, {100, 50000},
         {{0x1E, 0x4311}}, {}},
        {0, 2, 0, 0, 0, {}, {}, {{0x1E, 0x4311}}, {300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " mode " << c.mode);
        auto& d = Make(c.type, 3);
        device.SetResult("SetTriggerTiming", c.timingResult);
        // Both results are scripted for each case, so a failure set by one row does not carry over
        // to the next.
        device.SetResult("WriteSensorReg", c.writeResult);
        device.ClearCalls();
        const size_t before = clock->Sleeps().size();
        EXPECT_EQ(d.SetTriggerMode(c.mode), c.result);
        const auto io = device.CallsTo("SetIoConfig");
        // Empty Args in the table mean that the call must not have been made, as for type 0.
        EXPECT_EQ(io.empty() ? Args{} : io[0].args, c.io);
        const auto timing = device.CallsTo("SetTriggerTiming");
        EXPECT_EQ(timing.empty() ? Args{} : timing[0].args, c.timing);
        EXPECT_EQ(RegWrites(Calls()), c.chip);
        const auto sleeps = clock->Sleeps();
        // The clock's log also holds earlier pauses, so only those after the index taken above are
        // compared.
        EXPECT_EQ(std::vector<uint32_t>(sleeps.begin() + long(before), sleeps.end()), c.pauses);
    }
}

// The order is mirrored: on enable the capture side is started before the chip outputs, on disable
// the chip is stopped first and the capture word follows. Type 0 has no capture calls, and its
// soft trigger raises and then clears a value in register 0x0B.
TEST_F(MT9P031, OutputStandbyAndSoftTrigger)
{
    struct Case {
        uint32_t type;
        std::vector<FakeDevice::Call> enable, disable, trigger;
    };
    const Case cases[] = {
        {1,
         {{"SetCaptureControl", {0xCC}}, {"WriteSensorReg", {0x07, 0x1F82}}},
         {{"WriteSensorReg", {0x07, 0x1F80}}, {"SetCaptureControl", {0x14C}}, {"SetStreamGate", {0}}},
         {{"FpgaSoftTrigger", {}}}},
        {100,
         {{"SetCaptureControl", {0xCC}}, {"WriteSensorReg", {0x07, 0x1F82}}},
         {{"WriteSensorReg", {0x07, 0x1F80}}, {"SetCaptureControl", {0x14C}}, {"SetStreamGate", {0}}},
         {{"FpgaSoftTrigger", {}}}},
        {0,
         {{"WriteSensorReg", {0x07, 0x1F82}}},
         {{"WriteSensorReg", {0x07, 0x1F80}}},
         {{"WriteSensorReg", {0x0B, 4}}, {"WriteSensorReg", {0x0B, 0}}}},
    };
    // Compares the log with the expected calls and empties it for the next step. ASSERT_EQ leaves
    // only the lambda, so after a length mismatch the log is not cleared and the next comparison
    // in the test sees the old calls too.
    auto expectCalls = [this](const std::vector<FakeDevice::Call>& expected) {
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), expected.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].op, expected[i].op);
            EXPECT_EQ(calls[i].args, expected[i].args) << expected[i].op;
        }
        device.ClearCalls();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Make(c.type, 4);
        device.ClearCalls();
        EXPECT_EQ(d.Img_Enable(), 0);
        expectCalls(c.enable);
        EXPECT_EQ(d.Img_Disable(), 0);
        expectCalls(c.disable);
        EXPECT_EQ(d.SoftTrigger(), 0);
        expectCalls(c.trigger);
        EXPECT_EQ(d.Standby(), 0);
        // Standby writes the same chip value as disable but leaves the capture word and the stream
        // gate alone.
        expectCalls({{"WriteSensorReg", {0x07, 0x1F80}}});
    }
    // A failed capture word stops the output from starting.
    auto& d = Make(1, 3);
    device.SetResult("SetCaptureControl", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(d.Img_Enable(), CAMERA_STATUS_TRANSFER_FAILED);
    // The single call is the failed capture word; register 0x07 was not written.
    EXPECT_EQ(Calls().size(), 1u);
}
