// The MT9M001 driver on the recording fake device.
#include "sensors/MT9M001.h"
#include "sensors/MT9M001_regs.h"

#include "MT9TestRig.h"

#include <cmath>
#include <limits>

using namespace mt9test;

namespace {

// Checks the driver by comparing what it sends to a recording fake device with expected calls,
// register pairs and timings. A test builds a driver with Make(device type, sensor id) or
// Initialised, empties the call log, runs an operation and reads the log back. The device type
// decides which pin, clock, capture and trigger calls are expected, so several tables are keyed by
// it. The device and the clock are shared by the cases of a test, which is why logs are cleared
// and scripted results set again between them.
class MT9M001 : public Rig<CMT9M001> {};

// Both ids are served by one driver class. The model name, the default pixel format and the
// outcome of a probe depend on which id is passed.
constexpr uint32_t kMono = 7;
constexpr uint32_t kColour = 12;

} // namespace

TEST_F(MT9M001, IdentityOfTheMonoAndTheColourChip)
{
    struct Case {
        uint32_t id;
        const char* model;
        uint32_t media;
    };
    for (const Case& c : {Case{kMono, "MT9M001", CAMERA_MEDIA_TYPE_MONO8}, Case{kColour, "MT9M001C", CAMERA_MEDIA_TYPE_BAYGR8}}) {
        SCOPED_TRACE(c.id);
        auto& d = Make(1, c.id);
        SensorInfo info{};
        ASSERT_EQ(d.GetSensorInfo(&info), 0);
        EXPECT_EQ(info.sensorId, c.id);
        EXPECT_STREQ(info.model, c.model);
        EXPECT_STREQ(info.description, "CMOS_1.3M");
        EXPECT_EQ(d.MediaType(), c.media);
        SensorCapability cap{};
        d.GetSensorCapability(&cap);
        EXPECT_EQ(cap.analogGainMax, 8000u);
        EXPECT_EQ(cap.exposureLinesMax, 8192u);
        EXPECT_EQ(cap.widthMax, 1280u);
        EXPECT_EQ(cap.heightMax, 1024u);
        EXPECT_EQ(cap.skipBinMask, 1u);
        SensorTraits traits{};
        d.GetSensorTraits(c.id, &traits);
        EXPECT_EQ(traits.monochrome, 1);
        EXPECT_EQ(traits.classNumber, 9u);
        // No InitSensor has run at this point, so 200 ms is the value the driver starts with and
        // not one computed from a window.
        EXPECT_DOUBLE_EQ(FrameTimeNs(d), 200000000.0);
    }
    // The 12-bit codes only on a known device type.
    EXPECT_EQ(Make(0, kColour).MediaType(), uint32_t(CAMERA_MEDIA_TYPE_BAYGR8));
    EXPECT_EQ(Make(1, kMono).SetPixelFormat(CAMERA_MEDIA_TYPE_MONO12), 0);
    // 32 is the bit that later goes into the capture words: with this format selected on type 1,
    // the output test expects 0x8D | 32, which is 0xAD.
    EXPECT_EQ(driver->Transfer16Bit(), 32);
}

// Register 0x00 decides the match. 0x8421 is accepted for the colour id and refused for the mono
// id, 0x8431 the other way round. A refused probe returns a null pointer instead of a driver.
TEST_F(MT9M001, ProbeTellsTheMonoFromTheColourChip)
{
    device.SetDeviceType(1);
    device.SetSensorReg(0x00, 0x8421);
    EXPECT_EQ(SensorInf::CreateSensorProbed(kMono, &device), nullptr);
    auto colour = SensorInf::CreateSensorProbed(kColour, &device);
    ASSERT_NE(dynamic_cast<CMT9M001*>(colour.get()), nullptr);

    device.SetSensorReg(0x00, 0x8431);
    // The returned owner is a temporary that lives until the end of the full expression, so the
    // raw pointer is still valid while dynamic_cast inspects it. Don't keep that pointer in a
    // variable.
    EXPECT_NE(dynamic_cast<CMT9M001*>(SensorInf::CreateSensorProbed(kMono, &device).get()), nullptr);
    EXPECT_EQ(SensorInf::CreateSensorProbed(kColour, &device), nullptr);
    // The probe powers the chip up and selects its bus first.
    const auto calls = device.CallsTo("SetSensorBus");
    // back() on an empty vector is undefined, so this check has to end the test before the next
    // line runs.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().args, (Args{0xBA, 0x21}));
}

TEST_F(MT9M001, InitSensorOnTypeOneWritesTheExactSequence)
{
    auto& d = Make(1, kMono);
    // Bit 0 is set on purpose. The driver reads 0x29 and writes it back as 0x1234, which shows
    // that it clears that one bit and keeps the rest of what the chip held.
    device.SetSensorReg(0x29, 0x1235);
    device.ClearCalls();
    auto p = Window(1280, 1024);
    p.mediaType = CAMERA_MEDIA_TYPE_MONO8;
    ASSERT_EQ(d.InitSensor(&p), 0);

    // Compared index by index, so the order of the calls is part of the expectation. Register
    // lists are flat register, value pairs. For the 1280 x 1024 window, 0x03 and 0x04 hold the
    // last row and column, 1023 and 1279, and 0x05 and 0x06 the blankings of 10 that the timing
    // checks below rely on.
    const std::vector<FakeDevice::Call> expected = {
        {"SetGpioDirection", {23, 0}},
        {"SetGpio", {23, 0}},
        {"SetGpio", {23, 1}},
        {"SetSensorBus", {0xBA, 0x21}},
        {"SetPllClocks", {26, 1, 2, 2, 13, 13, 13, 11}},
        {"SetCaptureControl", {0x0D}},
        {"SetIoConfig", {0, 0, 1, 0}},
        {"WriteSensorRegList", {0x0D, 1, 0xFFFF, 10, 0x0D, 0, 0xFFFF, 20}},
        {"ReadSensorReg", {0x29}},
        {"WriteSensorRegList", {0x29, 0x1234, 0x3F, 3, 0x40, 6, 0x4A, 0x60, 0x4E, 0x0C, 0x2B, 0x0E, 0x2C, 0x0E,
                                0x2D, 0x0E, 0x2E, 0x0E, 0x07, 0, 0xFFFF, 100, 0x1E, 0x8000, 0x20, 0x1104,
                                0x0C, 0, 0x09, 50}},
        {"WriteSensorRegList", {0x01, 16, 0x02, 24, 0x03, 1023, 0x04, 1279, 0x05, 10, 0x06, 10}},
        {"SetCaptureWindow", {0, 0, 1280, 1024, 1280, 1024, 8}},
        {"SetFrameRing", {0, 0x8000000, 0x200000, 0}},
        {"SetMediaType", {CAMERA_MEDIA_TYPE_MONO8}},
        {"WriteSensorReg", {0x35, 16}},
        {"WriteSensorRegList", {0x62, 0x0499, 0x60, 0x01F8, 0x61, 0x01F8, 0x63, 0x01F8, 0x64, 0x01F8}},
    };
    const auto calls = Calls();
    // Ends the test on a length mismatch, because the loop indexes both vectors with the same i.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].op, expected[i].op) << i;
        EXPECT_EQ(calls[i].args, expected[i].args) << i << " " << expected[i].op;
    }
    // Power pins, bus, PLL, after the gain.
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10, 20, 10, 10}));

    // Line length 10 + 1280 + 225 clocks at 48 MHz, 1034 lines.
    EXPECT_DOUBLE_EQ(LineTimeNs(d), 31562.5);
    // 1024 rows plus 10 of blanking make 1034 lines, and 1034 x 31562.5 ns is 32,635,625 ns.
    EXPECT_DOUBLE_EQ(FrameTimeNs(d), 32635625.0);
    // The 50 lines come from register 0x09 in the set-up list. They are reported as 1578.125 us,
    // without the 180-clock deduction that applies after SetExposureLines.
    EXPECT_DOUBLE_EQ(ExposureUs(d), 50 * 31.5625);
    // Code 16 is x2 on this chip; that is what is reported.
    EXPECT_EQ(Gain(d), 2000u);
    EXPECT_EQ(d.GainCode(), 16u);
}

// Device types with a PLL reach the three speeds by changing the pixel clock and keep a horizontal
// blanking of 10. Type 0 makes no PLL call and lengthens the line instead.
TEST_F(MT9M001, ClockAndBlankingPerDeviceTypeAndSpeed)
{
    struct Case {
        uint32_t type, speed;
        Args pll;       // empty: no PLL call
        double lineNs;  // 1280 x 1024 window
    };
    // Within a PLL family one argument carries the speed. On types 1 to 3 the sixth goes 52, 26,
    // 13 for 12, 24 and 48 MHz; on type 200 the fifth goes 72, 36, 18. An out-of-range speed such
    // as 7 behaves like speed 2 on type 3 but like speed 1 on type 0.
    const Case cases[] = {
        {1, 0, {26, 1, 2, 2, 13, 52, 13, 13}, 1515 * 1e9 / 12e6},
        {1, 1, {26, 1, 2, 2, 13, 26, 13, 13}, 1515 * 1e9 / 24e6},
        {2, 2, {26, 1, 2, 2, 13, 13, 13, 11}, 1515 * 1e9 / 48e6},
        {3, 7, {26, 1, 2, 2, 13, 13, 13, 11}, 1515 * 1e9 / 48e6},
        {200, 0, {24, 1, 3, 3, 72, 16, 36, 36}, 1515 * 1e9 / 12e6},
        {200, 1, {24, 1, 3, 3, 36, 16, 36, 36}, 1515 * 1e9 / 24e6},
        {200, 2, {24, 1, 3, 3, 18, 16, 36, 36}, 1515 * 1e9 / 48e6},
        {300, 0, {12, 1, 11, 8, 47, 23, 23, 23}, 1515 * 1e9 / 12e6},
        {301, 1, {12, 1, 11, 8, 23, 23, 23, 23}, 1515 * 1e9 / 24e6},
        {302, 2, {12, 1, 11, 8, 11, 23, 23, 23}, 1515 * 1e9 / 48e6},
        // A fixed 48 MHz: the speed stretches the blanking instead.
        {0, 0, {}, 69687.5},
        {0, 1, {}, 52187.5},
        {0, 2, {}, 1855 * 1e9 / 48e6}, // 38.6458 us
        {0, 7, {}, 52187.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " speed " << c.speed);
        auto& d = Make(c.type, kMono);
        device.ClearCalls();
        const auto p = Window(1280, 1024, c.speed);
        ASSERT_EQ(d.InitSensor(&p), 0);
        const auto pll = device.CallsTo("SetPllClocks");
        if (c.pll.empty()) {
            EXPECT_TRUE(pll.empty());
            EXPECT_EQ(device.CallsTo("SetGpio").back().args, (Args{67, 0}));
        } else {
            ASSERT_EQ(pll.size(), 1u);
            EXPECT_EQ(pll[0].args, c.pll);
        }
        EXPECT_NEAR(LineTimeNs(d), c.lineNs, 1e-3);
        // Works back from line time to blanking: 69687.5 ns at 48 MHz is 3345 clocks, less 1280
        // columns and 225 fixed clocks leaves 1840. The other type 0 speeds give 1000 and 350.
        // Rounding is needed because a line time such as 1855 clocks is not an exact number of
        // nanoseconds.
        const uint32_t hBlank = c.type == 0 ? uint32_t(std::lround(c.lineNs * 48e6 / 1e9)) - 1505 : 10;
        EXPECT_EQ(LastWrite(Calls(), 0x05), hBlank);
        EXPECT_EQ(LastWrite(Calls(), 0x06), 10);
        EXPECT_NEAR(FrameTimeNs(d), c.lineNs * 1034, 1e-2);
        uint32_t speed = 0;
        d.GetFrameSpeed(&speed);
        EXPECT_EQ(speed, 2u); // the driver keeps its preset
    }
}

// A time in microseconds is rounded to whole lines: 10000 / 31.5625 is 316.8, so 317 is written.
// Both setters keep the register between 1 and 8192, the capability's limit, and NaN and negative
// times end up at 1. The report after SetExposureLines is 3.75 us shorter than after
// SetExposureTime for the same register value.
TEST_F(MT9M001, ExposureConversionsAndTheRegisterClamp)
{
    auto& d = Initialised(1, kMono, Window(1280, 1024));
    struct Case {
        double asked;  // microseconds, or lines when byLines
        bool byLines;
        int64_t lines;
        double reportedUs;
    };
    const double line = 31.5625, overhead = 180 / 48.0;
    const Case cases[] = {
        {10000, false, 317, 317 * line},
        {317, true, 317, 317 * line - overhead}, // the shutter's 180 clocks
        {0, false, 1, line},
        {-5, false, 1, line},
        {std::numeric_limits<double>::quiet_NaN(), false, 1, line},
        // Past what the capability allows, never the low 16 bits of more.
        {70000, true, 8192, 8192 * line - overhead},
        {1e9, false, 8192, 8192 * line},
        {0, true, 1, line - overhead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asked << (c.byLines ? " lines" : " us"));
        device.ClearCalls();
        // Just the chosen branch is evaluated, so the conversion to uint32_t never sees the -5 or
        // NaN rows; converting those would be undefined behaviour.
        ASSERT_EQ(c.byLines ? d.SetExposureLines(uint32_t(c.asked)) : d.SetExposureTime(c.asked), 0);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].args, (Args{0x09, c.lines}));
        EXPECT_NEAR(ExposureUs(d), c.reportedUs, 1e-6);
    }
    // Pins the two sums to literal numbers, so that a wrong line or overhead constant in this test
    // cannot cancel out against the table.
    EXPECT_NEAR(317 * line, 10005.3125, 1e-9);
    EXPECT_NEAR(317 * line - overhead, 10001.5625, 1e-9);

    // A failed write is reported; the value is stored all the same.
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetExposureLines(100), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_NEAR(ExposureUs(d), 100 * line - overhead, 1e-6);
}

// Gains are in thousandths and are rounded down to the nearest step, so the value read back can be
// lower than the one asked for.
TEST_F(MT9M001, GainCodesAndTheGainTheyReadBackAs)
{
    auto& d = Initialised(1, kColour, Window(1280, 1024));
    struct Case {
        uint32_t gain;
        int64_t code;
        uint32_t reported;
    };
    // Three ranges show here. Up to 4249 a step is 125: 4249 / 125 gives code 33, read back as
    // 4125. From 4250 bit 0x40 is set and a step is 250: 4999 / 250 gives 19, so 0x40 + 19 = 83
    // and 4750. Above 8000 the low byte stays 0x60 and the high byte counts whole thousands: 9000
    // gives 0x160, while 8500 falls back to 0x60.
    const Case cases[] = {
        {1000, 8, 1000},    {999, 7, 875},       {4249, 33, 4125},    {4250, 81, 4250},
        {4999, 83, 4750},   {8000, 96, 8000},    {8500, 0x60, 8000},  {9000, 0x160, 9000},
        {0, 0, 0},          {32000, 0x1860, 32000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        device.ClearCalls();
        ASSERT_EQ(d.SetAnalogGain(c.gain), 0);
        EXPECT_EQ(Calls()[0].args, (Args{0x35, c.code}));
        EXPECT_EQ(Gain(d), c.reported);
    }
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetAnalogGain(2000), CAMERA_STATUS_TRANSFER_FAILED);
    // The new gain is kept although its write failed; the last table row had left 32000.
    EXPECT_EQ(Gain(d), 2000u);
}

// Odd offsets are rounded down before the chip's own origin of row 16, column 24 is added: x 5
// becomes 4 and gives column 28, y 3 becomes 2 and gives row 18.
TEST_F(MT9M001, WindowStartIsMadeEvenAndTheSkipModeSetsReadMode)
{
    struct Case {
        uint32_t x, y, mode;
        int64_t rowStart, columnStart;
        int64_t readMode; // written after the window list, -1 for none
    };
    const Case cases[] = {
        {5, 3, 0, 18, 28, -1},
        {4, 2, 0, 18, 28, -1},
        {0, 0, 1, 16, 24, 0x111C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " mode " << c.mode);
        auto& d = Make(1, kMono);
        device.ClearCalls();
        const auto p = Window(640, 480, 2, c.mode, c.x, c.y);
        ASSERT_EQ(d.InitSensor(&p), 0);
        const auto writes = RegWrites(Calls());
        // The checks below index relative to this pair, so they hold only while the window
        // registers 0x01 to 0x06 are written in that order and followed by at least one more
        // write.
        auto window = std::find(writes.begin(), writes.end(), RegWrite{0x01, c.rowStart});
        ASSERT_NE(window, writes.end());
        EXPECT_EQ(window[1], (RegWrite{0x02, c.columnStart}));
        EXPECT_EQ(window[2], (RegWrite{0x03, 479}));
        EXPECT_EQ(window[3], (RegWrite{0x04, 639}));
        // In mode 1 the pair right after the window list has to be the read mode. 0x111C is the
        // 0x1104 of the set-up list with the bits 0x18 added.
        EXPECT_EQ(window[6] == RegWrite(0x20, c.readMode), c.readMode >= 0);
        CameraResolution res{};
        d.GetResolution(&res);
        EXPECT_EQ(res.offsetX, c.x & ~1u);
        // The resolution reports the output size, halved in mode 1, while 0x03 and 0x04 above
        // still describe the full 640 x 480 area of the chip.
        EXPECT_EQ(res.width, c.mode ? 320u : 640u);
        // The line holds the output's pixels.
        EXPECT_DOUBLE_EQ(LineTimeNs(d), (10 + res.width + 225) * 1e9 / 48e6);
    }
}

// The steps run in the order IO word, trigger timing, chip register, and a failed timing call ends
// them before the chip is touched. Mode 0 makes no timing call, so the -4 scripted for type 200
// does not reach its result. Type 0 goes straight to the chip, and the unknown mode 3 returns 0
// without a call.
TEST_F(MT9M001, TriggerModesWriteTheIoWordAndTheReadMode)
{
    struct Case {
        uint32_t type, mode;
        int timingResult;
        int result;
        std::vector<FakeDevice::Call> calls;
    };
    const Case cases[] = {
        {1, 0, 0, 0, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 0, 1, 0}}, {"WriteSensorReg", {0x1E, 0x8600}}}},
        {1, 1, 0, 0,
         {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 6, 0, 1}}, {"SetTriggerTiming", {10, 50000}},
          {"WriteSensorReg", {0x1E, 0x8700}}}},
        {1, 2, 0, 0,
         {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 0, 0, 1}}, {"SetTriggerTiming", {10, 50000}},
          {"WriteSensorReg", {0x1E, 0x8700}}}},
        // Type 200 has no trigger timing: the IO word is written, the chip not.
        {200, 1, -4, -4, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 6, 0, 1}}, {"SetTriggerTiming", {10, 50000}}}},
        {200, 2, -4, -4, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 0, 0, 1}}, {"SetTriggerTiming", {10, 50000}}}},
        {200, 0, -4, 0, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 0, 1, 0}}, {"WriteSensorReg", {0x1E, 0x8600}}}},
        {0, 1, 0, 0, {{"WriteSensorReg", {0x1E, 0x8700}}}},
        {1, 3, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " mode " << c.mode);
        auto& d = Make(c.type, kMono);
        // Set for each case, 0 included, so the -4 of a type 200 row cannot reach the rows after
        // it.
        device.SetResult("SetTriggerTiming", c.timingResult);
        device.ClearCalls();
        EXPECT_EQ(d.SetTriggerMode(c.mode), c.result);
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), c.calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].op, c.calls[i].op);
            EXPECT_EQ(calls[i].args, c.calls[i].args) << c.calls[i].op;
        }
    }
}

// Output is switched at the chip first, through register 0x07, and then in the capture word on the
// types that have one. Type 0 has neither a capture word nor an FPGA trigger and does its part
// through chip registers alone.
TEST_F(MT9M001, OutputOnOffStandbyAndSoftTriggerPerDeviceType)
{
    struct Case {
        uint32_t type;
        std::vector<std::string> enable, disable, trigger;
    };
    const Case cases[] = {
        {1, {"WriteSensorReg", "SetCaptureControl"}, {"WriteSensorReg", "SetCaptureControl", "SetStreamGate"}, {"FpgaSoftTrigger"}},
        {301, {"WriteSensorReg", "SetCaptureControl"}, {"WriteSensorReg", "SetCaptureControl"}, {"FpgaSoftTrigger"}},
        {0, {"WriteSensorReg"}, {"WriteSensorReg"}, {"WriteSensorReg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Make(c.type, kMono);
        device.ClearCalls();
        EXPECT_EQ(d.Img_Enable(), 0);
        EXPECT_EQ(Ops(Calls()), c.enable);
        EXPECT_EQ(Calls()[0].args, (Args{0x07, 2}));
        if (c.enable.size() > 1) {
            // The capture word is the base value with 0x80 added for on and, further down, 0x100
            // for off. Type 301 differs from type 1 by the missing lowest bit.
            EXPECT_EQ(Calls()[1].args, (Args{c.type == 1 ? 0x8D : 0x8C}));
        }
        device.ClearCalls();
        EXPECT_EQ(d.Img_Disable(), 0);
        EXPECT_EQ(Ops(Calls()), c.disable);
        EXPECT_EQ(Calls()[0].args, (Args{0x07, 0}));
        if (c.disable.size() > 1) {
            EXPECT_EQ(Calls()[1].args, (Args{c.type == 1 ? 0x10D : 0x10C}));
        }
        device.ClearCalls();
        EXPECT_EQ(d.SoftTrigger(), 0);
        EXPECT_EQ(Ops(Calls()), c.trigger);
        if (c.type == 0) {
            EXPECT_EQ(Calls()[0].args, (Args{0x0B, 1}));
        }
    }
    // The 16-bit flag rides on the capture words; a failed output write stops there.
    auto& d = Make(1, kMono);
    ASSERT_EQ(d.SetPixelFormat(CAMERA_MEDIA_TYPE_MONO12), 0);
    device.ClearCalls();
    d.Img_Enable();
    EXPECT_EQ(Calls()[1].args, (Args{0x8D | 32}));
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(d.Img_Enable(), CAMERA_STATUS_TRANSFER_FAILED);
    // One recorded call means that the capture word was not sent after the chip refused.
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_EQ(d.Standby(), 0);
    EXPECT_EQ(d.SetBlackLevel(9), 0);
    // The level goes into register 0x4B unscaled.
    EXPECT_EQ(Calls().back().args, (Args{0x4B, 9}));
    uint32_t level = 0;
    d.GetBlackLevel(&level);
    EXPECT_EQ(level, 9u);
}

// Compares the calls that come before the bus selection, then the selection itself, and the pauses
// in their own log.
TEST_F(MT9M001, PowerUpPerDeviceType)
{
    struct Case {
        uint32_t type;
        std::vector<FakeDevice::Call> calls; // before the bus
        std::vector<uint32_t> pauses;
    };
    const Case cases[] = {
        {2, {{"SetGpioDirection", {23, 0}}, {"SetGpio", {23, 0}}, {"SetGpio", {23, 1}}}, {10, 10, 20}},
        {300,
         {{"SetGpioDirection", {23, 0}}, {"SetGpio", {23, 0}}, {"SetGpioDirection", {71, 0}}, {"SetGpio", {71, 0}},
          {"SetGpio", {23, 1}}, {"SetGpio", {71, 1}}, {"SetGpioDirection", {65, 0}}, {"SetGpio", {65, 0}}},
         {10, 10, 20}},
        {200, {{"ReadFpgaReg", {15}}, {"WriteFpgaReg", {15, 0x34}}, {"WriteFpgaReg", {15, 0x34}}}, {10, 10, 20}},
        {0,
         {{"SetGpioDirection", {66, 0}}, {"SetGpioDirection", {65, 0}}, {"SetGpio", {66, 0}}, {"SetGpio", {65, 0}},
          {"SetGpio", {66, 1}}},
         {100, 20}},
        {303, {}, {20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Make(c.type, kMono);
        // The start value has bit 16 set. Both expected writes carry 0x34, so that bit has to be
        // dropped and the low bits kept.
        device.SetFpgaReg(15, 0x10034);
        device.ClearCalls();
        // ClearCalls empties the device log, not the clock's, so pauses are compared from this
        // index on.
        const size_t before = clock->Sleeps().size();
        ASSERT_EQ(d.PowerUp(), 0);
        auto calls = Calls();
        // The extra call is SetSensorBus, which ends the sequence on the listed types and is
        // checked after the loop.
        ASSERT_EQ(calls.size(), c.calls.size() + 1);
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(calls[i].op, c.calls[i].op) << i;
            EXPECT_EQ(calls[i].args, c.calls[i].args) << i;
        }
        EXPECT_EQ(calls.back().args, (Args{0xBA, 0x21}));
        const auto sleeps = clock->Sleeps();
        EXPECT_EQ(std::vector<uint32_t>(sleeps.begin() + long(before), sleeps.end()), c.pauses);
    }
}
