// The OV7725 driver on the recording fake device, and its pure rules.
#include "sensors/OV7725.h"
#include "sensors/OV7725Timing.h"
#include "sensors/OV7725_regs.h"

#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using Args = std::vector<int64_t>;

namespace {

// The defaults give an unshifted window at speed 2, so a case names just what it varies. The
// offsets are put in afterwards because FullFrameParam is not given them.
SensorInitParam Window(uint32_t w, uint32_t h, uint32_t x = 0, uint32_t y = 0, uint32_t speed = 2)
{
    SensorInitParam p = FullFrameParam(w, h, speed, CAMERA_MEDIA_TYPE_BAYGR8);
    p.resolution.offsetX = x;
    p.resolution.offsetY = y;
    return p;
}

// The last value each register got in a recorded register list.
std::map<int64_t, int64_t> Registers(const Args& list)
{
    // The list is flat: register, value, register, value. A register written twice keeps the later
    // value; at the head of the set-up list 0x12 gets 0x80 and then 0x03, so the 0x80 is lost
    // here. The bound i + 1 stops before a trailing register that has no value.
    std::map<int64_t, int64_t> regs;
    for (size_t i = 0; i + 1 < list.size(); i += 2)
        regs[list[i]] = list[i + 1];
    return regs;
}

class OV7725 : public DriverRig<COV7725> {
protected:
    COV7725& Driver(uint32_t type) { return Make(type, COV7725::kSensorId); }
    COV7725& Initialised(uint32_t type, const SensorInitParam& p = Window(640, 480))
    {
        // The base class name is needed: this class's own Initialised hides the inherited one, so
        // the bare name would not find the three-argument version.
        return DriverRig::Initialised(type, COV7725::kSensorId, p);
    }
};

} // namespace

TEST_F(OV7725, WindowRowsFollowOffsetAndSize)
{
    struct Case {
        uint32_t x, y, w, h;
        int64_t hStart, hSize, vStart, vSize, low, hOut, vOut, outLow;
    };
    // Horizontal values drop their low 2 bits from the main register and vertical ones their low
    // bit; register 0x32 gathers what was cut off: the row in bit 6, the column in bits 5-4, the
    // frame in bit 2, the line in bits 1-0. For 322x241 the line is 322 + 18 = 340, which gives 85
    // and rest 0, the frame is 241 + 8 = 249, which gives 124 and rest 1, and row 15 gives 7 and
    // rest 1. So 0x32 is 0x40 | 0x04 = 0x44.
    const Case cases[] = {
        {0, 0, 640, 480, 34, 164, 7, 244, 0x42, 160, 240, 0},    // column 136, line 658, row 15, frame 488
        {6, 3, 640, 480, 35, 164, 8, 244, 0x62, 160, 240, 0},    // column 142, row 17
        {5, 7, 640, 480, 35, 164, 10, 244, 0x42, 160, 240, 0},   // odd offsets lose 1: column 140, row 21
        {0, 0, 322, 241, 34, 85, 7, 124, 0x44, 80, 120, 0x06},   // line 340, frame 249
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
        auto& d = Driver(303);
        device.ClearCalls();
        const auto p = Window(c.w, c.h, c.x, c.y);
        ASSERT_EQ(d.InitSensor(&p), 0);
        const auto lists = device.CallsTo("WriteSensorRegList");
        ASSERT_GE(lists.size(), 1u);
        // The row count is checked on the raw list, because the map below merges repeated
        // registers and would hide an added or lost row.
        ASSERT_EQ(lists[0].args.size(), 63u * 2);
        auto regs = Registers(lists[0].args);
        EXPECT_EQ(regs[0x17], c.hStart);
        EXPECT_EQ(regs[0x18], c.hSize);
        EXPECT_EQ(regs[0x19], c.vStart);
        EXPECT_EQ(regs[0x1A], c.vSize);
        EXPECT_EQ(regs[0x32], c.low);
        // The output size is split the same way, with 0x2A taking the low bits: 322 gives 80 and
        // rest 2, 241 gives 120 and rest 1 in bit 2, so 0x2A is 0x04 | 0x02 = 0x06.
        EXPECT_EQ(regs[0x29], c.hOut);
        EXPECT_EQ(regs[0x2C], c.vOut);
        EXPECT_EQ(regs[0x2A], c.outLow);

        // Moving the window programs the same rows for the new start.
        device.ClearCalls();
        // 64 is a multiple of 4 and 32 a multiple of 2, so both start registers grow by 16 (64 / 4
        // and 32 / 2) and the low bits in 0x32 stay as they were.
        ASSERT_EQ(d.SetWindowStart(c.x + 64, c.y + 32), 0);
        const auto moved = device.HardwareCalls();
        ASSERT_EQ(moved.size(), 1u);
        regs = Registers(moved[0].args);
        EXPECT_EQ(moved[0].args.size(), 5u * 2);
        EXPECT_EQ(regs[0x17], c.hStart + 16);
        EXPECT_EQ(regs[0x19], c.vStart + 16);
        EXPECT_EQ(regs[0x18], c.hSize);
        CameraResolution res{};
        d.GetResolution(&res);
        // The offset is reported as programmed, not as asked for: 5 + 64 = 69 comes back as 68.
        EXPECT_EQ(res.offsetX, (c.x + 64) & ~1u);
        EXPECT_EQ(res.width, c.w);
    }
    device.SetResult("WriteSensorRegList", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(driver->SetWindowStart(0, 0), CAMERA_STATUS_TRANSFER_FAILED);
}

TEST_F(OV7725, FrameSpeedsProgramTheClockAndTiming)
{
    struct Case {
        uint32_t speed;
        Args rows;
        uint32_t periodNs;
    };
    const Case cases[] = {
        {0, {0x11, 0x03, 0x22, 0x3F, 0x23, 0x07}, 166},
        {1, {0x11, 0x01, 0x22, 0x7F, 0x23, 0x03}, 83},
        {2, {0x11, 0x00, 0x22, 0xFF, 0x23, 0x01}, 41},
        {5, {0x11, 0x01, 0x22, 0x7F, 0x23, 0x03}, 83}, // any other speed runs as speed 1
    };
    auto& d = Initialised(303);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        device.ClearCalls();
        ASSERT_EQ(d.SetFrameSpeed(c.speed), 0);
        ASSERT_EQ(device.HardwareCalls().size(), 1u);
        EXPECT_EQ(device.HardwareCalls()[0].args, c.rows);
        uint32_t speed = 0, lineNs = 0;
        double frameUs = 0;
        d.GetFrameSpeed(&speed);
        d.GetLineTimeNs(&lineNs);
        d.GetFrameTime(&frameUs);
        // Speed 5 is reported back as 5 although the chip got the rows of speed 1: the stored
        // number is the request, not what runs.
        EXPECT_EQ(speed, c.speed);
        EXPECT_EQ(lineNs, 784 * c.periodNs);
        // A frame is 510 lines of 784 pixel periods. At speed 2 that is 510 * 784 * 41 / 1000 =
        // 16393.44 us.
        EXPECT_NEAR(frameUs, 510 * 784 * c.periodNs / 1000.0, 1e-6);
        double exposureUs = 0;
        d.GetExposureTime(&exposureUs);
        // InitSensor programmed 10 lines and a speed change writes clock rows only, so the
        // exposure in microseconds scales with the line time: 321.44 us at speed 2, 650.72 us at
        // speed 1.
        EXPECT_NEAR(exposureUs, 10 * LineTimeUs(), 1e-9); // the chip keeps its lines
    }
    // At 24 MHz a pixel takes 41.67 ns, cut to 41 before it is multiplied by 784, which gives
    // 32144. Cutting only the final product would give 32666.
    EXPECT_EQ(ov7725::ComputeTiming(24000000).lineTimeNs, 32144.0);
    // A failed clock list changes nothing.
    device.SetResult("WriteSensorRegList", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetFrameSpeed(0), CAMERA_STATUS_TRANSFER_FAILED);
    uint32_t speed = 0;
    d.GetFrameSpeed(&speed);
    // Speed and line time still belong to the last list that was written: 5 runs as speed 1, and
    // 784 * 83 ns is 65.072 us.
    EXPECT_EQ(speed, 5u);
    EXPECT_NEAR(LineTimeUs(), 65.072, 1e-9);
}

TEST_F(OV7725, GainCodesHaveDoublingBitsAndAFineStep)
{
    struct Case {
        uint32_t request;
        int64_t code;
        uint32_t stored;
    };
    // The high nibble has one bit set for each doubling of 1000 and the low nibble counts
    // sixteenths above that, cut down. 3000 is one doubling to 2000 with 1000 left, and 1000 * 16
    // / 2000 = 8, so 0x18. 1999 has no doubling, and 999 * 16 / 1000 is cut to 15, so 0x0F. 32000
    // would need a step of 16 above 16000, which a nibble can't hold, so it takes 15. The stored
    // gain leaves the fine step out, hence 2000 for a request of 3000.
    const Case cases[] = {
        {3000, 0x18, 2000},   {16000, 0xF0, 16000}, {32000, 0xFF, 16000}, {40000, 0xFF, 16000},
        {31999, 0xFF, 16000}, {15999, 0x7F, 8000},  {8000, 0x70, 8000},   {4000, 0x30, 4000},
        {2000, 0x10, 2000},   {1999, 0x0F, 1000},   {1000, 0x00, 1000},   {500, 0x00, 1000},
        {24000, 0xF8, 16000},
    };
    auto& d = Initialised(303);
    for (const auto& c : cases) {
        device.ClearCalls();
        EXPECT_EQ(d.SetAnalogGain(c.request), 0);
        uint32_t gain = 0;
        d.GetAnalogGain(&gain);
        EXPECT_EQ(gain, c.stored) << c.request;
        EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x00, c.code})) << c.request;
    }
    // The write is not examined.
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetAnalogGain(4000), 0);
}

TEST_F(OV7725, ExposureSplitsOverTwoRegistersAndSaturates)
{
    auto& d = Initialised(303);
    const double lineUs = LineTimeUs();
    struct Case {
        uint32_t lines;
        int64_t high, low, kept;
    };
    // The high register holds 8 bits: longer exposures take the longest there is.
    for (const Case c : {Case{300, 1, 44, 300}, Case{510, 1, 254, 510}, Case{70000, 1, 254, 510},
                         Case{0, 0, 1, 1}, Case{255, 0, 255, 255}}) {
        device.ClearCalls();
        EXPECT_EQ(d.SetExposureLines(c.lines), 0);
        // Both halves go out in one list call. 300 lines are 1 * 256 + 44; 70000 is cut to 510,
        // the exposureLinesMax the driver reports, which is 1 * 256 + 254; 0 is raised to 1.
        EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x08, c.high, 0x10, c.low})) << c.lines;
        double us = 0;
        d.GetExposureTime(&us);
        EXPECT_NEAR(us, c.kept * lineUs, 1e-6) << c.lines;
    }
    // Times meet the same limits as line counts: 0.001 us is far less than a line and still takes
    // 1, and 1e12 us takes 510.
    for (const auto& [us, lines] : {std::pair{0.001, 1}, std::pair{1e12, 510}}) {
        device.ClearCalls();
        EXPECT_EQ(d.SetExposureTime(us), 0);
        const int64_t l = lines;
        EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x08, l >> 8, 0x10, l & 0xFF})) << us;
    }
    // A failed write is returned and the time stays.
    device.SetResult("WriteSensorRegList", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetExposureLines(20), CAMERA_STATUS_TRANSFER_FAILED);
    double us = 0;
    d.GetExposureTime(&us);
    // The 510 lines come from the 1e12 us request above, so the new time may be stored only after
    // its write has succeeded.
    EXPECT_NEAR(us, 510 * lineUs, 1e-6);
}

TEST_F(OV7725, InitSensorOnType303WritesTheExactSequence)
{
    auto& d = Driver(303);
    device.ClearCalls();
    const auto p = Window(640, 480);
    ASSERT_EQ(d.InitSensor(&p), 0);
    // Pins 0x17 and 0x47 are both low before either goes high, and the bus is set before the first
    // register list that travels over it. The set-up list must lead the three lists, since its
    // register reset would wipe clock and exposure rows written earlier. Its line and frame values
    // are 640 + 18 = 658 and 480 + 8 = 488.
    const std::vector<FakeDevice::Call> expected = {
        {"SetGpioDirection", {0x17, 0}}, {"SetGpio", {0x17, 0}},    {"SetGpioDirection", {0x47, 0}},
        {"SetGpio", {0x47, 0}},          {"SetGpio", {0x17, 1}},    {"SetGpio", {0x47, 1}},
        {"SetGpioDirection", {0x41, 0}}, {"SetGpio", {0x41, 0}},    {"SetSensorBus", {0x42, 0x11}},
        {"SetCaptureControl", {0}},
        {"WriteSensorRegList", FlattenRows(ov7725::BuildSetUpList({136, 15, 658, 488, 640, 480}))},
        {"WriteSensorRegList", {0x11, 0x00, 0x22, 0xFF, 0x23, 0x01}},
        {"WriteSensorRegList", {0x08, 0, 0x10, 10}},
    };
    ExpectHardwareCalls(device, expected);
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10}));
    // The list: the register reset, its pause, then the set-up ending in the gamma curve.
    const auto list = ov7725::BuildSetUpList({136, 15, 658, 488, 640, 480});
    EXPECT_EQ(FlattenRows(std::span(list).first(3)), (Args{0x12, 0x80, 0xFFFF, 10, 0x12, 0x03}));
    EXPECT_EQ(FlattenRows(std::span(list).last(1)), (Args{0x8D, 0x20}));

    CameraFrameHead head{};
    ASSERT_EQ(d.GetImageInfo(&head), 0);
    // The reported width is twice the window's 640, and byteSize follows from it: 1280 * 480 =
    // 614400.
    EXPECT_EQ(head.width, 1280u);
    EXPECT_EQ(head.height, 480u);
    EXPECT_EQ(head.byteSize, 614400u);
    EXPECT_EQ(head.mediaType, CAMERA_MEDIA_TYPE_BAYGR8);
    EXPECT_NEAR(head.exposureUs, 10 * 32.144, 1e-9);
    EXPECT_EQ(d.GetImageInfo(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);

    // Other types skip the power pins; no type gets an FPGA capture window.
    auto& other = Driver(1);
    device.ClearCalls();
    ASSERT_EQ(other.InitSensor(&p), 0);
    EXPECT_EQ(device.HardwareCalls()[0].op, "SetSensorBus");
    for (const char* op : {"SetCaptureWindow", "SetFrameRing", "SetMediaType", "SetGpio"})
        EXPECT_TRUE(device.CallsTo(op).empty()) << op;
    // Failing steps end it with their status.
    for (const char* op : {"SetGpio", "SetSensorBus", "SetCaptureControl", "WriteSensorRegList"})
        ExpectInitEndsAtFailing(op, 303, COV7725::kSensorId, p);
}

TEST_F(OV7725, PlayAfterPauseProgramsTheResetChipAgain)
{
    auto& d = Initialised(303, Window(320, 240, 0, 0, 1));
    ASSERT_EQ(d.SetExposureLines(200), 0);
    ASSERT_EQ(d.SetAnalogGain(3000), 0);
    device.ClearCalls();
    // Enabling a chip that was just set up only starts the capture.
    EXPECT_EQ(d.Img_Enable(), 0);
    ExpectHardwareCalls(device, {{"SetCaptureControl", {0x84}}});

    device.ClearCalls();
    EXPECT_EQ(d.Img_Disable(), 0);
    // Disabling sends the same 0x12, 0x80 row that resets the registers in the set-up list, and
    // then the capture word without the 0x80 bit that starts it.
    ExpectHardwareCalls(device, {{"WriteSensorReg", {0x12, 0x80}}, {"SetCaptureControl", {0x04}}});

    // The register reset lost the set-up: the next enable brings it back,
    // with the window, speed, exposure and gain last set.
    device.ClearCalls();
    EXPECT_EQ(d.Img_Enable(), 0);
    // Capture starts last, once the chip is fully programmed again. The gain comes back as 0x18,
    // the code for 3000; GetAnalogGain reports 2000 for it, whose code is 0x10, so the replay
    // can't be built from the reported gain.
    const std::vector<FakeDevice::Call> expected = {
        {"WriteSensorRegList", FlattenRows(ov7725::BuildSetUpList({136, 15, 338, 248, 320, 240}))},
        {"WriteSensorRegList", {0x11, 0x01, 0x22, 0x7F, 0x23, 0x03}},
        {"WriteSensorRegList", {0x08, 0, 0x10, 200}},
        {"WriteSensorReg", {0x00, 0x18}},
        {"SetCaptureControl", {0x84}},
    };
    ExpectHardwareCalls(device, expected);
    device.ClearCalls();
    // The set-up is owed once per disable, so a second enable in a row only writes the capture
    // word.
    EXPECT_EQ(d.Img_Enable(), 0);
    EXPECT_EQ(device.HardwareCalls().size(), 1u);

    // A set-up that fails is tried again on the next enable; the capture stays off.
    d.Img_Disable();
    device.SetResult("WriteSensorRegList", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(d.Img_Enable(), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_TRUE(device.CallsTo("SetCaptureControl").empty());
    device.SetResult("WriteSensorRegList", 0);
    EXPECT_EQ(d.Img_Enable(), 0);
    // One list is the failed attempt, which ended at the set-up list; the other three are the
    // retry's set-up, clock and exposure.
    EXPECT_EQ(device.CallsTo("WriteSensorRegList").size(), 4u);
    device.SetResult("SetCaptureControl", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.Img_Disable(), CAMERA_STATUS_TRANSFER_FAILED);
}

TEST_F(OV7725, IdentityMediaTypeAndProbeOverTheEightBitBus)
{
    auto& d = Driver(0);
    SensorInfo info{};
    ASSERT_EQ(d.GetSensorInfo(&info), 0);
    EXPECT_EQ(info.sensorId, 18u);
    EXPECT_STREQ(info.model, "OV7725");
    EXPECT_STREQ(info.description, "CMOS_36W");
    SensorCapability cap{};
    d.GetSensorCapability(&cap);
    EXPECT_EQ(cap.aeTargetMin, 60u);
    EXPECT_EQ(cap.analogGainMax, 32000u);
    EXPECT_EQ(cap.exposureLinesMax, 510u);
    EXPECT_EQ(cap.widthMax, 640u);
    SensorTraits traits{};
    d.GetSensorTraits(18, &traits);
    EXPECT_EQ(traits.classNumber, 1u);
    // One media type on every device type: a 12-bit request falls back to it.
    auto p = Window(640, 480);
    p.mediaType = CAMERA_MEDIA_TYPE_BAYGR12;
    ASSERT_EQ(Driver(1).InitSensor(&p), 0);
    EXPECT_EQ(driver->MediaType(), CAMERA_MEDIA_TYPE_BAYGR8);
    EXPECT_EQ(driver->Transfer16Bit(), 0);
    EXPECT_EQ(driver->SetTriggerMode(1), 0);
    EXPECT_EQ(driver->SoftTrigger(), 0);

    device.ClearCalls();
    device.SetSensorReg(0x0A, 0x77);
    EXPECT_NE(SensorInf::CreateSensorProbed(18, &device), nullptr);
    // A probe sets the bus and reads one register. 0x77 is accepted, and a chip that answers 0x76
    // gets no driver.
    const auto calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (Args{0x42, 0x11}));
    EXPECT_EQ(calls[1].args, (Args{0x0A}));
    device.SetSensorReg(0x0A, 0x76);
    EXPECT_EQ(SensorInf::CreateSensorProbed(18, &device), nullptr);
}
