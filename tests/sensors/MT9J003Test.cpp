// The MT9J003 driver on the recording fake device, and its pure window,
// timing and gain rules.
#include "sensors/MT9J003.h"
#include "sensors/MT9J003Timing.h"
#include "sensors/MT9J003_regs.h"

#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <vector>

using Args = std::vector<int64_t>;

namespace {

// The camera's 1920X1280 window: the crop centred in the array.
SensorInitParam Window1920(uint32_t speed = 2, uint32_t media = CAMERA_MEDIA_TYPE_BAYGR8)
{
    // The offsets are half of what the window leaves of the 3664x2748 maximum size: (3664 - 1920)
    // / 2 = 872 and (2748 - 1280) / 2 = 734. Both are even, so the driver's rounding of odd
    // offsets leaves them as they are.
    SensorInitParam p = FullFrameParam(1920, 1280, speed, media);
    p.resolution.offsetX = 872;
    p.resolution.offsetY = 734;
    return p;
}

// Fixture for the tests that need a driver. Driver() builds one for a device type without
// initialising it; Initialised() also runs InitSensor on the centred 1920x1280 window and leaves
// an empty call record, so tests can compare the calls that follow directly.
class MT9J003 : public DriverRig<CMT9J003> {
protected:
    CMT9J003& Driver(uint32_t type, uint32_t id = CMT9J003::kColourId) { return Make(type, id); }
    CMT9J003& Initialised(uint32_t type, uint32_t speed = 2)
    {
        // The base class name is required: this class declares its own Initialised, which hides
        // the inherited one, so an unqualified call would not find the four-argument form.
        return DriverRig::Initialised(type, CMT9J003::kColourId, Window1920(speed));
    }
};

} // namespace

// Checks the window arithmetic without a device. A start is the even offset plus 8 for rows and
// 112 for columns, and an end is start + crop - odd increment. In the first case the rows run from
// 734 + 8 = 742 to 742 + 1280 - 1 = 2021, the columns from 872 + 112 = 984 to 984 + 1920 - 1 =
// 2903.
TEST(MT9J003Window, OffsetsCropAndSkipModeGiveTheChipWindow)
{
    struct Case {
        uint32_t skip, x, y, cropW, cropH, w, h;
        uint16_t rowStart, columnStart, rowEnd, columnEnd, oddInc;
    };
    // Skip modes 1 and 3 raise the odd increment to 3 and 7, which pulls the end address back by
    // the same amount. Mode 2 keeps an increment of 1 although its output is also half the crop,
    // so its end stays at start + crop - 1.
    const Case cases[] = {
        {0, 872, 734, 1920, 1280, 1920, 1280, 742, 984, 2021, 2903, 1},
        {1, 0, 0, 1280, 960, 640, 480, 8, 112, 8 + 960 - 3, 112 + 1280 - 3, 3},
        {2, 0, 0, 1280, 960, 640, 480, 8, 112, 8 + 960 - 1, 112 + 1280 - 1, 1},
        {3, 0, 0, 2560, 1920, 640, 480, 8, 112, 8 + 1920 - 7, 112 + 2560 - 7, 7},
        {0, 5, 7, 640, 480, 640, 480, 14, 116, 14 + 479, 116 + 639, 1}, // odd offsets lose 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "skip " << c.skip << " at " << c.x << "," << c.y);
        // Blanking depends on device type and output width, so it is looked up per case. On type 1
        // the results are a line of twice the output width plus 400 and a frame of the output
        // height plus 250; for 1920x1280 that is 4240 and 1530.
        const auto b = mt9j003::BlankingFor(1, c.w);
        const auto w =
            mt9j003::ComputeWindow({c.skip, c.x, c.y, c.cropW, c.cropH, c.w, c.h, b.hBlank, b.vBlank});
        EXPECT_EQ(w.rowStart, c.rowStart);
        EXPECT_EQ(w.columnStart, c.columnStart);
        EXPECT_EQ(w.rowEnd, c.rowEnd);
        EXPECT_EQ(w.columnEnd, c.columnEnd);
        EXPECT_EQ(w.xOddInc, c.oddInc);
        EXPECT_EQ(w.yOddInc, c.oddInc);
        // Clearing the lowest bit rounds down: 5 becomes 4, which is how the last case reaches
        // column 116 and, with 7 becoming 6, row 14.
        EXPECT_EQ(w.xOffset, c.x & ~1u);
        EXPECT_EQ(w.lineLength, 2 * c.w + 400);
        EXPECT_EQ(w.frameLength, c.h + 250);
    }
}

TEST_F(MT9J003, TimingPerDeviceTypeGroupAndSpeed)
{
    struct Case {
        uint32_t type;
        uint32_t lineLength, frameLength;
        double clockHz;
        Args pllRows;
    };
    const Args usb = {0x0300, 4, 0x0302, 2, 0x0304, 2, 0x0306, 0x48, 0x0308, 8, 0x030A, 2};
    const Args fast = {0x0300, 2, 0x0302, 2, 0x0304, 1, 0x0306, 0x40, 0x0308, 8, 0x030A, 1};
    const Args other = {0x0300, 4, 0x0302, 2, 0x0304, 3, 0x0306, 0x48, 0x0308, 8, 0x030A, 2};
    const Case cases[] = {
        {1, 4240, 1530, 48e6, usb},   {301, 4240, 1530, 48e6, usb}, {100, 3960, 1460, 80e6, fast},
        {200, 3960, 1460, 80e6, fast}, {0, 4240, 1530, 36e6, other}, {303, 4240, 1530, 36e6, other},
    };
    // Type 200 powers up by reading FPGA register 15 and writing it back, so the fake needs a
    // known value there before the loop reaches that type.
    device.SetFpgaReg(15, 0x10055);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Driver(c.type);
        for (uint32_t speed : {2u, 1u, 0u}) {
            SCOPED_TRACE(speed);
            const auto p = Window1920(speed);
            ASSERT_EQ(d.InitSensor(&p), 0);
            // Speeds 1 and 0 both double the line time, so on type 1 a line goes from 44.17 us to
            // 88.33 us. The line and frame lengths stay the same at each speed.
            const uint32_t divisor = speed == 2 ? 1 : 2;
            const double lineNs = (c.lineLength / 2) * 1e9 / c.clockHz * divisor;
            uint32_t ns = 0;
            double frameUs = 0;
            d.GetLineTimeNs(&ns);
            d.GetFrameTime(&frameUs);
            // The nanosecond getter drops the fraction: 44166.67 is reported as 44166. The
            // fractional line time is therefore checked separately through LineTimeUs().
            EXPECT_EQ(ns, uint32_t(lineNs));
            EXPECT_NEAR(LineTimeUs(), lineNs / 1000, 1e-9);
            EXPECT_NEAR(frameUs, c.frameLength * lineNs / 1000, 1e-6);

            device.ClearCalls();
            ASSERT_EQ(d.SetFrameSpeed(speed), 0);
            const auto calls = device.HardwareCalls();
            ASSERT_EQ(calls.size(), 3u);
            // This first pair is the same for each type. The type's own rows follow and write
            // 0x0300 again, so on types 100 and 200 the 4 sent here is replaced by 2.
            EXPECT_EQ(calls[0].args, (Args{0x0300, 4, 0x0302, 2}));
            EXPECT_EQ(calls[1].args, c.pllRows);
            EXPECT_EQ(calls[2].args, (Args{0x3016, speed == 2 ? 0x0121 : 0x0222}));
        }
    }
    // The 1920X1280 window on type 1 at full speed: 2120 clocks of 20.833 ns.
    Initialised(1, 2);
    EXPECT_NEAR(LineTimeUs(), 44.1666667, 1e-6);
    double frameUs = 0;
    driver->GetFrameTime(&frameUs);
    EXPECT_NEAR(frameUs, 67575.0, 1e-3);

    // Another speed: the PLL rows go out, then the refusal; nothing changes.
    device.ClearCalls();
    EXPECT_EQ(driver->SetFrameSpeed(3), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(device.HardwareCalls().size(), 2u);
    // 9 is not a valid result here, so a getter that left the variable untouched would fail the
    // check.
    uint32_t speed = 9;
    driver->GetFrameSpeed(&speed);
    EXPECT_EQ(speed, 2u);
    EXPECT_NEAR(LineTimeUs(), 44.1666667, 1e-6);
}

// A code holds a stage and a 7-bit multiplier. From 2000 up the gain is stage * multiplier / 64,
// cut to an integer: 5000 is 4000 * 80 / 64, giving 0x50, and 3999 stops at 127, which is 3968.
// The lowest stage starts at 0x60 for 1000 and adds 15.625 per step, so 1250 is 16 steps up, at
// 0x70.
TEST_F(MT9J003, GainCodesRoundTripAndStayInsideTheRange)
{
    struct Case {
        uint32_t request, code, stored;
    };
    // 1500 would need 32 steps above 0x60, which is past 0x7F, so requests from there up to 1999
    // all end at 1484. The last rows check that values below 1000 are raised to it and values
    // above 8000 are lowered to it.
    const Case cases[] = {
        {1000, 0x1060, 1000}, {1250, 0x1070, 1250}, {1500, 0x107F, 1484}, {1999, 0x107F, 1484},
        {2000, 0x1840, 2000}, {3999, 0x187F, 3968}, {4000, 0x1C40, 4000}, {5000, 0x1C50, 5000},
        {7999, 0x1C7F, 7937}, {8000, 0x1CC0, 8000}, {500, 0x1060, 1000}, {0, 0x1060, 1000},
        // Beyond the range the stage codes would run into other bits.
        {16000, 0x1CC0, 8000}, {32000, 0x1CC0, 8000}, {UINT32_MAX, 0x1CC0, 8000},
    };
    auto& d = Initialised(1);
    for (const auto& c : cases) {
        device.ClearCalls();
        EXPECT_EQ(d.SetAnalogGain(c.request), 0);
        uint32_t gain = 0;
        d.GetAnalogGain(&gain);
        // The driver stores what the code decodes to, not what was asked for, so callers read back
        // the gain the chip was given.
        EXPECT_EQ(gain, c.stored) << c.request;
        EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x305E, c.code})) << c.request;
        EXPECT_EQ(mt9j003::DecodeGain(uint16_t(c.code)), c.stored);
    }
    // A failed write is reported; the gain has changed all the same.
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetAnalogGain(4000), CAMERA_STATUS_TRANSFER_FAILED);
    uint32_t gain = 0;
    d.GetAnalogGain(&gain);
    EXPECT_EQ(gain, 4000u);
}

// Exposure is kept in whole lines, and the getter returns lines times line time. A request is
// therefore read back as the programmed value: 1e12 us comes back as 10992 lines, about 485480 us
// on this window.
TEST_F(MT9J003, ExposureIsProgrammedAsReportedAndSaturates)
{
    auto& d = Initialised(1);
    const double lineUs = LineTimeUs();
    struct Case {
        double us;
        uint32_t lines;
    };
    // A time always gives at least one line, even for 0 us, and at most 10992, the
    // exposureLinesMax the driver reports.
    for (const Case c : {Case{0.001, 1}, Case{0, 1}, Case{10 * lineUs, 10}, Case{1e12, 10992}}) {
        device.ClearCalls();
        EXPECT_EQ(d.SetExposureTime(c.us), 0);
        EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x0202, c.lines})) << c.us;
        double us = 0;
        d.GetExposureTime(&us);
        EXPECT_NEAR(us, c.lines * lineUs, 1e-6) << c.us;
    }
    // Lines: 0 is taken as it is; a count beyond the range is not cut to 16 bits.
    for (const auto& [lines, written] : {std::pair{0u, 0u}, std::pair{500u, 500u}, std::pair{70000u, 10992u}}) {
        device.ClearCalls();
        EXPECT_EQ(d.SetExposureLines(lines), 0);
        EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x0202, written})) << lines;
        double us = 0;
        d.GetExposureTime(&us);
        EXPECT_NEAR(us, written * lineUs, 1e-6) << lines;
    }
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetExposureLines(7), CAMERA_STATUS_TRANSFER_FAILED);
}

// Pins the full order of hardware calls, since the steps build on each other: power and bus come
// before register writes, the timing and window lists before the capture set-up, and exposure and
// gain last. A changed, added or reordered write fails here.
TEST_F(MT9J003, InitSensorOnTypeOneWritesTheExactSequence)
{
    auto& d = Driver(1);
    // Building the driver may touch the device; clearing the record here limits the comparison to
    // InitSensor.
    device.ClearCalls();
    const auto p = Window1920();
    ASSERT_EQ(d.InitSensor(&p), 0);

    // The crop is made in the chip through 0x3002 to 0x3008, so the capture window starts at 0,0
    // and takes the full 1920x1280. One frame at 8 bits is 0x258000 bytes, which fits the 0x300000
    // given to SetFrameRing.
    const std::vector<FakeDevice::Call> expected = {
        {"SetGpioDirection", {23, 0}},
        {"SetGpio", {23, 0}},
        {"SetGpio", {23, 1}},
        {"SetSensorBus", {0x20, 0x22}},
        {"SetPllClocks", {26, 1, 2, 2, 13, 26, 13, 8}},
        {"SetCaptureControl", {0x1C}},
        {"SetIoConfig", {0, 0, 1, 0}},
        {"WriteSensorRegList", {0x0103, 1, 0xFFFF, 20, 0x301A, 1, 0xFFFF, 20, 0x301A, 0x10, 0x3064, 0x0805,
                                0x301E, 0, 0x301A, 0x90D8}},
        {"WriteSensorRegList", {0x0300, 4, 0x0302, 2}},
        {"WriteSensorRegList", {0x0300, 4, 0x0302, 2, 0x0304, 2, 0x0306, 0x48, 0x0308, 8, 0x030A, 2}},
        {"WriteSensorReg", {0x3016, 0x0121}},
        {"WriteSensorRegList",
         {0x3ECC, 0x0FE4, 0x316C, 0x0429, 0x3174, 0x8000, 0x3E40, 0xDC05, 0x3E42, 0x6E22, 0x3E44, 0xDC22,
          0x3E46, 0xFF00, 0x3ED4, 0xF998, 0x3ED6, 0x9789, 0x3EDE, 0xE41A, 0x3EE0, 0xA43F, 0x3EE2, 0xA4BF,
          0x3EEC, 0x1C21, 0x31AE, 0x0301, 0x3040, 0x0041, 0x0400, 0x0000, 0x0404, 0x0010, 0x3002, 742,
          0x3004, 984, 0x3006, 2021, 0x3008, 2903, 0x0382, 1, 0x0386, 1, 0x0342, 4240, 0x0340, 1530,
          0x034C, 1920, 0x034E, 1280}},
        {"SetCaptureWindow", {0, 0, 1920, 1280, 1920, 1280, 8}},
        {"SetFrameRing", {0, 42 * 0x300000, 0x300000, 0}},
        {"SetMediaType", {CAMERA_MEDIA_TYPE_BAYGR8}},
        {"WriteSensorRegList", {0x3170, 0x71, 0x3010, 0x9C, 0x3014, 0x03F2, 0x3018, 0, 0x0202, 1920, 0x30D4, 0xB080}},
        {"WriteSensorReg", {0x305E, 0x1060}},
    };
    ExpectHardwareCalls(device, expected);
    // Power pin, PLL, after the frame speed, after the capture, after the gain.
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10, 20, 10, 10, 10}));

    double exposureUs = 0;
    uint32_t gain = 0;
    d.GetExposureTime(&exposureUs);
    d.GetAnalogGain(&gain);
    // The initial exposure is 1920 lines, or 84800 us, and must agree with the value sent to
    // 0x0202 in the list above.
    EXPECT_NEAR(exposureUs, 1920 * LineTimeUs(), 1e-6);
    EXPECT_EQ(gain, 1000u);
    CameraFrameHead head{};
    ASSERT_EQ(d.GetImageInfo(&head), 0);
    EXPECT_EQ(head.width, 1920u);
    EXPECT_EQ(head.byteSize, 1920u * 1280u);
}

TEST_F(MT9J003, TypeZeroProgramsTheChipWithoutPllCaptureOrIo)
{
    auto& d = Driver(0);
    device.ClearCalls();
    const auto p = Window1920();
    ASSERT_EQ(d.InitSensor(&p), 0);
    for (const char* op : {"SetPllClocks", "SetCaptureControl", "SetIoConfig", "SetCaptureWindow", "SetFrameRing",
                           "SetMediaType"})
        EXPECT_TRUE(device.CallsTo(op).empty()) << op;
    const auto calls = device.HardwareCalls();
    // Guards the fixed indexes below: six power and bus calls, then the reset list at index 6.
    ASSERT_GE(calls.size(), 7u);
    const std::vector<FakeDevice::Call> power = {
        {"SetGpioDirection", {66, 0}}, {"SetGpioDirection", {65, 0}}, {"SetGpio", {66, 0}},
        {"SetGpio", {65, 0}},          {"SetGpio", {66, 1}},          {"SetSensorBus", {0x20, 0x22}},
    };
    for (size_t i = 0; i < power.size(); ++i) {
        EXPECT_EQ(calls[i].op, power[i].op) << i;
        EXPECT_EQ(calls[i].args, power[i].args) << i;
    }
    EXPECT_EQ(calls[6].args[0], 0x0103); // the reset list follows the bus
    // The same five lists as on type 1: reset, the first clock pair, the PLL rows, the set-up and
    // the exposure list.
    EXPECT_EQ(device.CallsTo("WriteSensorRegList").size(), 5u);
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{100, 20, 10, 10, 10}));
    // Its window and blanking are those of the other types.
    EXPECT_EQ(d.CurrentWindow().lineLength, 4240u);
}

// Shows which failures InitSensor passes over and which it returns. Code that needs to know that
// the chip took its set-up cannot rely on a result of 0 alone.
TEST_F(MT9J003, FailedStepsEndInitSensorExceptTheIgnoredLists)
{
    struct Case {
        uint16_t failAt;
        int status;
    };
    // The reset, clock and set-up lists are not examined; the exposure list is.
    for (const Case c : {Case{0x0103, 0}, Case{0x0300, 0}, Case{0x3ECC, 0},
                         Case{0x3170, CAMERA_STATUS_TRANSFER_FAILED}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.failAt);
        auto& d = Driver(1);
        device.failAt = c.failAt;
        device.ClearCalls();
        const auto p = Window1920();
        EXPECT_EQ(d.InitSensor(&p), c.status);
        // A full run makes two single writes, 0x3016 for the speed and 0x305E for the gain. When
        // the exposure list fails, InitSensor returns before the gain, which leaves one.
        EXPECT_EQ(device.CallsTo("WriteSensorReg").size(), c.status == 0 ? 2u : 1u);
    }
    // The address failure has to be switched off first, or it would still be active in the checks
    // by operation below.
    device.failAt = 0;
    for (const char* op : {"SetGpio", "SetSensorBus", "SetPllClocks", "SetCaptureControl", "SetIoConfig",
                           "SetCaptureWindow", "SetMediaType"})
        ExpectInitEndsAtFailing(op, 1, CMT9J003::kColourId, Window1920());
    // The gain write is not examined either.
    auto& d = Driver(1);
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    const auto p = Window1920();
    EXPECT_EQ(d.InitSensor(&p), 0);
}

TEST_F(MT9J003, IdentityAndMediaTypesPerId)
{
    struct Case {
        uint32_t id;
        const char* model;
        uint32_t narrow, wide;
    };
    for (const Case c : {Case{8, "MT9J003C", CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR12},
                         Case{9, "MT9J003M", CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_MONO12}}) {
        SCOPED_TRACE(c.id);
        auto& d = Driver(1, c.id);
        SensorInfo info{};
        ASSERT_EQ(d.GetSensorInfo(&info), 0);
        EXPECT_EQ(info.sensorId, c.id);
        EXPECT_STREQ(info.model, c.model);
        EXPECT_STREQ(info.description, "CMOS_10M");
        EXPECT_EQ(d.MediaType(), c.narrow);
        SensorCapability cap{};
        d.GetSensorCapability(&cap);
        EXPECT_EQ(cap.analogGainMax, 8000u);
        EXPECT_EQ(cap.exposureLinesMax, 10992u);
        EXPECT_EQ(cap.heightMax, 2748u);
        EXPECT_EQ(cap.widthMax, 3664u);
        EXPECT_EQ(cap.skipBinMask, 7u);
        // The starting values show what the call writes: 0xFF, 0 and 0 must be replaced, while the
        // 77 in one2 must survive because GetSensorTraits leaves that field alone.
        SensorTraits traits{0xFF, 0, 77, 0};
        d.GetSensorTraits(c.id, &traits);
        EXPECT_EQ(traits.monochrome, 0);
        EXPECT_EQ(traits.one1, 1u);
        EXPECT_EQ(traits.one2, 77u);
        EXPECT_EQ(traits.classNumber, 14u);

        // 12 bits on a known device type: the 16-bit transfer in capture and
        // frame head; the other kind's code falls back to 8 bits.
        auto wide = Window1920(2, c.wide);
        ASSERT_EQ(d.InitSensor(&wide), 0);
        // 32 is the bit that is added to the capture control value, making 0x1C into 0x3C. The
        // capture window's last argument goes from 8 to 16 along with it, and the frame size
        // doubles to 4915200 bytes.
        EXPECT_EQ(d.Transfer16Bit(), 32);
        EXPECT_EQ(device.CallsTo("SetCaptureControl").back().args, (Args{0x1C | 32}));
        EXPECT_EQ(device.CallsTo("SetCaptureWindow").back().args.back(), 16);
        CameraFrameHead head{};
        d.GetImageInfo(&head);
        EXPECT_EQ(head.byteSize, 2u * 1920u * 1280u);
        auto other = Window1920(2, c.id == 8 ? CAMERA_MEDIA_TYPE_MONO12 : CAMERA_MEDIA_TYPE_BAYGR12);
        // The driver is still at 12 bits from the run above, so this also shows that a code it
        // does not accept resets the media type to the 8-bit one and does not keep the old choice.
        ASSERT_EQ(d.InitSensor(&other), 0);
        EXPECT_EQ(d.MediaType(), c.narrow);
        // Type 0 offers only the 8-bit code.
        auto& plain = Driver(0, c.id);
        ASSERT_EQ(plain.InitSensor(&wide), 0);
        EXPECT_EQ(plain.MediaType(), c.narrow);
        EXPECT_EQ(plain.Transfer16Bit(), 0);
    }
    auto& unknown = Driver(1, 4);
    SensorInfo info{};
    unknown.GetSensorInfo(&info);
    EXPECT_EQ(info.sensorId, 0u);

    // The factory builds both ids on the MT9J003's chip id only.
    device.SetSensorReg(0x0000, 0x2C01);
    EXPECT_NE(SensorInf::CreateSensorProbed(8, &device), nullptr);
    EXPECT_NE(SensorInf::CreateSensorProbed(9, &device), nullptr);
    device.SetSensorReg(0x0000, 0x1801);
    EXPECT_EQ(SensorInf::CreateSensorProbed(9, &device), nullptr);
}

// On types with trigger IO a mode change goes to the FPGA's IO configuration, while the chip gets
// the same 0x301A value, 0x10DE, as for plain streaming. Types without it, here 303, accept
// continuous mode and refuse modes 1 and 2 and the software trigger.
TEST_F(MT9J003, StreamControlAndTriggerThroughTheFpgaOnly)
{
    auto& d = Initialised(1);
    EXPECT_EQ(d.Img_Enable(), 0);
    EXPECT_EQ(d.Img_Disable(), 0);
    EXPECT_EQ(d.Standby(), 0);
    // The capture control values build on the 0x1C from InitSensor: 0x9C adds 0x80, and 0x11C adds
    // 0x100 with 0x80 cleared again. 0x90D8 is the value the reset list ends with.
    std::vector<FakeDevice::Call> expected = {
        {"WriteSensorReg", {0x301A, 0x10DE}}, {"SetCaptureControl", {0x9C}},
        {"WriteSensorReg", {0x301A, 0x90D8}}, {"SetCaptureControl", {0x11C}},
        {"SetStreamGate", {0}},               {"WriteSensorReg", {0x301A, 0x00D0}},
    };
    ExpectHardwareCalls(device, expected);

    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(1), 0);
    expected = {{"GetIoConfig", {}},
                {"SetIoConfig", {0x108, 6, 1, 1}},
                {"SetTriggerTiming", {10, 50000}},
                {"WriteSensorReg", {0x315E, 0}},
                {"WriteSensorReg", {0x301A, 0x10DE}}};
    ExpectHardwareCalls(device, expected);
    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(0), 0);
    EXPECT_EQ(device.HardwareCalls()[1].args, (Args{0x108, 0, 1, 0}));
    // One call fewer than the five for mode 1.
    EXPECT_EQ(device.HardwareCalls().size(), 4u);
    device.SetResult("SetIoConfig", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(2), CAMERA_STATUS_TRANSFER_FAILED);
    // The IO configuration comes before the chip writes, so when it fails the mode change ends
    // with the chip untouched.
    EXPECT_TRUE(device.CallsTo("WriteSensorReg").empty());
    device.SetResult("FpgaSoftTrigger", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SoftTrigger(), CAMERA_STATUS_TRANSFER_FAILED);

    // Without trigger IO: only continuous mode, and no capture control.
    auto& plain = Initialised(303);
    EXPECT_EQ(plain.SetTriggerMode(1), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(plain.SetTriggerMode(2), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(plain.SoftTrigger(), CAMERA_STATUS_NOT_SUPPORTED);
    // The refusals come before any hardware access.
    EXPECT_TRUE(device.HardwareCalls().empty());
    EXPECT_EQ(plain.SetTriggerMode(0), 0);
    EXPECT_EQ(plain.Img_Enable(), 0);
    // The first two writes come from SetTriggerMode(0), the third from Img_Enable, which on this
    // type has no capture control call after it.
    expected = {{"WriteSensorReg", {0x315E, 0}},
                {"WriteSensorReg", {0x301A, 0x10DE}},
                {"WriteSensorReg", {0x301A, 0x10DE}}};
    ExpectHardwareCalls(device, expected);
    EXPECT_EQ(plain.SetTriggerMode(3), 0);
    // The record was not cleared, so these are the three calls from above: mode 3 returns 0
    // without reaching the hardware.
    EXPECT_EQ(device.HardwareCalls().size(), 3u);
}

TEST_F(MT9J003, PowerUpSequencePerDeviceType)
{
    struct Case {
        uint32_t type;
        std::vector<FakeDevice::Call> calls;
        std::vector<uint32_t> pauses;
    };
    // Type 200 switches power through bits of FPGA register 15, the others here through GPIO pins
    // that are driven low and, for 28, 23 and 71, then high. Type 303 has no power step and no
    // pause and goes straight to the bus.
    const Case cases[] = {
        {100, {{"SetGpioDirection", {28, 0}}, {"SetGpio", {28, 0}}, {"SetGpio", {28, 1}}}, {10, 10}},
        {302, {{"SetGpioDirection", {23, 0}}, {"SetGpio", {23, 0}}, {"SetGpioDirection", {71, 0}},
               {"SetGpio", {71, 0}}, {"SetGpio", {23, 1}}, {"SetGpio", {71, 1}},
               {"SetGpioDirection", {65, 0}}, {"SetGpio", {65, 0}}},
         {10, 10}},
        {200, {{"ReadFpgaReg", {15}}, {"WriteFpgaReg", {15, 0x55}}, {"WriteFpgaReg", {15, 0x55}}}, {10, 10}},
        {303, {}, {}},
    };
    device.SetFpgaReg(15, 0x10055);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Driver(c.type);
        device.ClearCalls();
        // ClearCalls does not reset the clock, which keeps the pauses of earlier cases. The count
        // taken here lets the check below compare just those of this PowerUp.
        const size_t sleepsBefore = clock->Sleeps().size();
        ASSERT_EQ(d.PowerUp(), 0);
        auto expected = c.calls;
        // Selecting the sensor bus is the last step for each type, after the power pauses, and its
        // failure becomes the result of PowerUp.
        expected.push_back({"SetSensorBus", {0x20, 0x22}});
        ExpectHardwareCalls(device, expected);
        const auto sleeps = clock->Sleeps();
        EXPECT_EQ(std::vector<uint32_t>(sleeps.begin() + long(sleepsBefore), sleeps.end()), c.pauses);
    }
    device.SetResult("SetSensorBus", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(Driver(1).PowerUp(), CAMERA_STATUS_TRANSFER_FAILED);
}
