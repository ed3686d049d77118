// The AR0134 driver on the recording fake device.
#include "sensors/AR0134.h"
#include "sensors/AR0134_regs.h"
#include "sensors/SensorFactory.h"

#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using Args = std::vector<int64_t>;

namespace {

// Lays the rows out as register, value, register, value, the form in which the fake device records
// a list write, so a whole table compares with one recorded call.
Args Flatten(std::span<const SensorRegRow> rows)
{
    return FlattenRows(rows);
}

SensorInitParam FullFrame(uint32_t speed = 2, uint32_t media = CAMERA_MEDIA_TYPE_BAYGR8)
{
    return FullFrameParam(1280, 960, speed, media);
}

// Fixture around one fake device and one fake clock that the drivers built in a test share.
// Driver() hands back a driver that has not run InitSensor, while Initialised() runs it and leaves
// the call log empty. A test that builds a second driver therefore clears the log or notes the
// sleep count before measuring.
class AR0134 : public DriverRig<CAR0134> {
protected:
    CAR0134& Driver(uint32_t type, uint32_t id = CAR0134::kColourId) { return Make(type, id); }
    CAR0134& Initialised(uint32_t type, uint32_t speed = 2)
    {
        return DriverRig::Initialised(type, CAR0134::kColourId, FullFrame(speed));
    }
    // The 0x30B0 values the last calls wrote, lists and single writes alike.
    std::vector<int64_t> ColumnGainWrites() const { return WritesTo(device.HardwareCalls(), 0x30B0); }
};

} // namespace

TEST_F(AR0134, IdentityMediaTypesAndPresetsPerId)
{
    struct Case {
        uint32_t id;
        const char* model;
        uint32_t defaultMedia, wideMedia;
        uint8_t mono;
    };
    for (const Case c : {Case{10, "AR0134M", CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_MONO12, 1},
                         Case{11, "AR0134C", CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR12, 1}}) {
        SCOPED_TRACE(c.id);
        auto& d = Driver(1, c.id);
        SensorInfo info{};
        ASSERT_EQ(d.GetSensorInfo(&info), 0);
        EXPECT_EQ(info.sensorId, c.id);
        EXPECT_STREQ(info.model, c.model);
        EXPECT_STREQ(info.description, "CMOS_1.2M");
        // Before any InitSensor the driver already reports the default media type of its id, the
        // same one it falls back to further down.
        EXPECT_EQ(d.MediaType(), c.defaultMedia);
        EXPECT_EQ(d.Transfer16Bit(), 0);
        SensorCapability cap{};
        d.GetSensorCapability(&cap);
        EXPECT_EQ(cap.analogGainMax, 10000u);
        EXPECT_EQ(cap.exposureLinesMax, 7680u);
        SensorTraits traits{};
        d.GetSensorTraits(c.id, &traits);
        EXPECT_EQ(traits.monochrome, c.mono);
        EXPECT_EQ(traits.classNumber, 5u);

        // 12-bit output sets the 16-bit transfer flag; the other kind's
        // 12-bit code falls back to the default.
        auto wide = FullFrame(2, c.wideMedia);
        ASSERT_EQ(d.InitSensor(&wide), 0);
        EXPECT_EQ(d.MediaType(), c.wideMedia);
        EXPECT_EQ(d.Transfer16Bit(), 32);
        // The last window argument is the pixel width in bits. It has to follow the transfer flag:
        // 16 for 12-bit media, against 8 in the exact sequence below.
        EXPECT_EQ(device.CallsTo("SetCaptureWindow").back().args.back(), 16);
        auto other = FullFrame(2, c.id == 10 ? CAMERA_MEDIA_TYPE_BAYGR12 : CAMERA_MEDIA_TYPE_MONO12);
        ASSERT_EQ(d.InitSensor(&other), 0);
        EXPECT_EQ(d.MediaType(), c.defaultMedia);
        EXPECT_EQ(d.Transfer16Bit(), 0);
    }
    // The factory builds it for both ids only on the AR0134's chip id.
    device.SetSensorReg(0x3000, 0x2406);
    EXPECT_NE(SensorInf::CreateSensorProbed(10, &device), nullptr);
    EXPECT_NE(SensorInf::CreateSensorProbed(11, &device), nullptr);
    // The sensor id passed in is not enough: the value in register 0x3000 must match as well, so
    // the id accepted a moment ago now yields null.
    device.SetSensorReg(0x3000, 0x2402);
    EXPECT_EQ(SensorInf::CreateSensorProbed(10, &device), nullptr);
}

TEST_F(AR0134, InitSensorOnTypeOneWritesTheExactSequence)
{
    auto& d = Driver(1);
    // Drops whatever was recorded while the driver was built, so the comparison starts at
    // InitSensor's first call.
    device.ClearCalls();
    const auto p = FullFrame();
    ASSERT_EQ(d.InitSensor(&p), 0);

    // Order matters here as much as values: power pin, bus and PLL precede the first register
    // list, and the window list precedes the clock list. Window ends are inclusive, so column 0 +
    // 1280 - 1 gives 1279 and row 2 + 960 - 1 gives 961. A new device call in InitSensor needs a
    // row at its exact place.
    const std::vector<FakeDevice::Call> expected = {
        {"SetGpioDirection", {0x17, 0}},
        {"SetGpio", {0x17, 0}},
        {"SetGpio", {0x17, 1}},
        {"SetSensorBus", {0x20, 0x22}},
        {"SetPllClocks", {0x1A, 1, 2, 2, 0x0D, 0x0D, 0x0D, 0x0B}},
        {"SetCaptureControl", {0x0C}},
        {"SetIoConfig", {0, 0, 1, 0}},
        {"WriteSensorRegList", {0x301A, 0x0001, 0xFFFF, 10, 0x301A, 0x00D8}},
        {"WriteSensorRegList", Flatten(ar0134::kSequencerList)},
        {"WriteSensorRegList", {0x3058, 0x20, 0x305A, 0x20, 0x300C, 1430, 0x300A, 982, 0x3004, 0, 0x3002, 2,
                                0x3008, 1279, 0x3006, 961, 0x30A2, 1, 0x30A6, 1, 0x3040, 0}},
        {"SetCaptureWindow", {0, 0, 1280, 960, 1280, 960, 8}},
        {"SetFrameRing", {0, 0x8000000, 0x200000, 0}},
        {"SetMediaType", {CAMERA_MEDIA_TYPE_BAYGR8}},
        {"WriteSensorRegList", {0x3032, 0x20, 0x3064, 0x1802, 0x3028, 0, 0x3046, 0x0100}},
        {"WriteSensorRegList", {0x301A, 0x00D8, 0x31D0, 1, 0x302C, 1, 0x302A, 8, 0x302E, 4, 0x3030, 36,
                                0x30B0, 0x0080, 0x301A, 0x00D8}},
        {"WriteSensorRegList", {0x3012, 100, 0x305E, 0x20}},
    };
    ExpectHardwareCalls(device, expected);
    // Power pin, bus, PLL, after the reset list; the list's own pause is the device's.
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10, 10, 20, 10}));

    // The sequencer: its port opened, then 133 program words.
    EXPECT_EQ(ar0134::kSequencerList[1].value, 0x3227);
    EXPECT_EQ(ar0134::kSequencerList[67].value, 0x0000);
    EXPECT_EQ(ar0134::kSequencerList.back().value, 0x2C00);
    // Starts at 1 because row 0 addresses the control port 0x3088; the remaining rows all go to
    // the data port.
    for (size_t i = 1; i < ar0134::kSequencerList.size(); ++i)
        EXPECT_EQ(ar0134::kSequencerList[i].reg, 0x3086) << i;

    // These values come from the driver's stored state. At speed 2 the pixel clock is 54 MHz, so a
    // line of 1430 clocks lasts about 26.48 us, and the 100 lines written to 0x3012 make about
    // 2648 us.
    double lineUs = 0, exposureUs = 0;
    uint32_t gain = 0;
    d.GetExposureLineTime(&lineUs);
    d.GetExposureTime(&exposureUs);
    d.GetAnalogGain(&gain);
    EXPECT_NEAR(lineUs, 1430 / 54.0, 1e-9);
    EXPECT_NEAR(exposureUs, 100 * 1430 / 54.0, 1e-6);
    EXPECT_EQ(gain, 1000u);
}

TEST_F(AR0134, AFailedSequencerListDoesNotStopInitSensorAnyOtherListDoes)
{
    // failAt names the first register of the list that is to fail, and length its number of rows,
    // with 0 where the register alone is enough. 0x301A opens two lists, so 3 rows pick the reset
    // list and 8 the frame speed list.
    struct Case {
        uint16_t failAt;
        size_t length;
        int status;
        // The failing list is counted too: a failed window list gives 3, after the reset and
        // sequencer lists. A run that gets to the end writes 6.
        size_t listsWritten;
    };
    const Case cases[] = {
        {0x3088, 0, 0, 6},                               // the sequencer: not examined
        {0x301A, 8, 0, 6},                               // the frame speed inside InitSensor: not examined
        {0x301A, 3, CAMERA_STATUS_TRANSFER_FAILED, 1},   // the reset list
        {0x3058, 0, CAMERA_STATUS_TRANSFER_FAILED, 3},   // the window list
        {0x3032, 0, CAMERA_STATUS_TRANSFER_FAILED, 4},   // the capture list
        {0x3012, 0, CAMERA_STATUS_TRANSFER_FAILED, 6},   // the exposure list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.failAt << " length " << c.length);
        // A new driver for each case keeps the state left by a failed InitSensor out of the next
        // one.
        auto& d = Driver(1);
        device.failAt = c.failAt;
        device.failLength = c.length;
        device.ClearCalls();
        const auto p = FullFrame();
        EXPECT_EQ(d.InitSensor(&p), c.status);
        EXPECT_EQ(device.CallsTo("WriteSensorRegList").size(), c.listsWritten);
    }
    // A failing device call before the lists ends it with its status.
    device.failAt = 0;
    for (const char* op : {"SetGpio", "SetSensorBus", "SetPllClocks", "SetCaptureControl", "SetIoConfig",
                           "SetCaptureWindow"})
        ExpectInitEndsAtFailing(op, 1, CAR0134::kColourId, FullFrame());
}

TEST_F(AR0134, DeviceTypesSetUpBlankingClocksAndTiming)
{
    struct Case {
        uint32_t type;
        Args pll;               // empty: no PLL call
        int64_t capture;        // -1: no capture-control call
        uint32_t lineLength;    // from the blanking: 1430 floor, or 400 + 1280
        double inputClockHz;    // pixel clock at speed 2
        // In each row the clock equals 6 MHz x multiplier / preDiv: 6 x 36 / 4 = 54, 6 x 99 / 8 =
        // 74.25 and 6 x 32 / 4 = 48. Changing one of these fields means changing the clock with
        // it.
        uint16_t preDiv, multiplier;
        std::vector<uint32_t> pauses;
    };
    const Case cases[] = {
        {1, {0x1A, 1, 2, 2, 0x0D, 0x0D, 0x0D, 0x0B}, 0x0C, 1430, 54e6, 4, 36, {10, 10, 10, 20, 10}},
        {100, {0x18, 1, 2, 2, 0x0D, 0x0D, 0x0D, 8}, 0x0C, 1430, 74.25e6, 8, 99, {10, 10, 10, 20, 10}},
        {300, {0x0C, 1, 0x0B, 8, 0x0B, 0x17, 0x17, 0x17}, 0x0C, 1430, 54e6, 4, 36, {10, 10, 10, 20, 10}},
        {200, {0x18, 1, 3, 3, 0x12, 0x10, 0x24, 0x24}, 0x0C, 1430, 74.25e6, 8, 99, {10, 10, 10, 10, 10}},
        {303, {}, -1, 1680, 48e6, 4, 32, {10, 10}},
        {0, {}, -1, 1680, 48e6, 4, 32, {100, 10, 10, 10}},
    };
    device.SetFpgaReg(15, 0x55);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Driver(c.type);
        device.ClearCalls();
        // The clock's list of sleeps keeps growing across the cases. The count is taken after the
        // driver is built, so the slice compared below holds just the pauses of this InitSensor.
        const size_t sleepsBefore = clock->Sleeps().size();
        const auto p = FullFrame(2);
        ASSERT_EQ(d.InitSensor(&p), 0);
        const auto pll = device.CallsTo("SetPllClocks");
        // ASSERT, because the check below indexes the first entry and must not run on an
        // unexpected empty list.
        ASSERT_EQ(pll.size(), c.pll.empty() ? 0u : 1u);
        if (!c.pll.empty()) {
            EXPECT_EQ(pll[0].args, c.pll);
        }
        const auto capture = device.CallsTo("SetCaptureControl");
        ASSERT_EQ(capture.size(), c.capture < 0 ? 0u : 1u);
        if (c.capture >= 0) {
            EXPECT_EQ(capture[0].args, Args{c.capture});
        }
        if (c.capture < 0) {
            // The trigger line is driven low instead.
            const auto pins = device.CallsTo("SetGpio");
            ASSERT_FALSE(pins.empty());
            EXPECT_EQ(pins.back().args, (Args{0x43, 0}));
        }
        const auto sleeps = clock->Sleeps();
        EXPECT_EQ(std::vector<uint32_t>(sleeps.begin() + long(sleepsBefore), sleeps.end()), c.pauses);

        for (uint32_t speed : {0u, 1u, 2u}) {
            SCOPED_TRACE(speed);
            device.ClearCalls();
            ASSERT_EQ(d.SetFrameSpeed(speed), 0);
            // Speeds 0, 1 and 2 give dividers 4, 2 and 1, so each step doubles the pixel clock.
            const uint16_t divider = uint16_t(4 >> speed);
            EXPECT_EQ(device.CallsTo("WriteSensorRegList")[0].args,
                      Flatten(ar0134::BuildFrameSpeedList(divider, c.preDiv, c.multiplier, 0x0080)));
            const double clockHz = c.inputClockHz / divider;
            uint32_t lineNs = 0;
            double frameUs = 0;
            d.GetLineTimeNs(&lineNs);
            d.GetFrameTime(&frameUs);
            // The line time in nanoseconds is cut to an integer: 1430 clocks at 54 MHz are
            // 26481.48 ns and read as 26481. The frame time has to come from the uncut value,
            // since 0.48 ns lost on each of 982 lines would be about 0.47 us, far beyond the
            // tolerance below.
            EXPECT_EQ(lineNs, uint32_t(c.lineLength * 1e9 / clockHz));
            EXPECT_NEAR(frameUs, 982 * c.lineLength * 1e6 / clockHz, 1e-6);
        }
    }
}

// Register 0x30B0 is shared by gain, trigger mode and the clock list, so the driver keeps a copy
// and each setter changes its own bits in it. The base 0x0080, 0x0020 for gain 5000 and 0x0400 for
// triggering add up to 0x04A0. Writing a fresh value instead would wipe the bits of the others.
TEST_F(AR0134, ColumnGainCopyCarriesGainTriggerAndFrameSpeed)
{
    auto& d = Driver(1);
    // InitSensor has not run: the setter works from the copy a new driver starts with, 0x0080.
    EXPECT_EQ(d.SetAnalogGain(5000), 0);
    EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x30B0, 0x00A0, 0x305E, 0x28}));

    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(1), 0);
    // The sensor registers come last, after the IO and timing steps. That order lets a failed IO
    // step leave both the sensor and the copy unchanged, as checked near the end of this test.
    const std::vector<FakeDevice::Call> soft = {{"GetIoConfig", {}},
                                                {"SetIoConfig", {0x108, 6, 1, 1}},
                                                {"SetTriggerTiming", {2000, 50000}},
                                                {"WriteSensorRegList", {0x30B0, 0x04A0, 0x301A, 0x1D90}}};
    ExpectHardwareCalls(device, soft);

    device.ClearCalls();
    EXPECT_EQ(d.SetFrameSpeed(1), 0);
    // The clock list contains 0x30B0 as well, so it must be built from the copy; a fixed 0x0080
    // would switch off gain and trigger on a speed change.
    EXPECT_EQ(ColumnGainWrites(), (std::vector<int64_t>{0x04A0}));

    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(0), 0);
    // Leaving trigger mode clears 0x0400 and keeps the gain bits, so 0x04A0 becomes 0x00A0.
    EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x30B0, 0x00A0, 0x301A, 0x1D94}));

    // The hardware mode writes both registers one at a time.
    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(2), 0);
    auto calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2].args, (Args{2000, 50000}));
    EXPECT_EQ(calls[3].op, "WriteSensorReg");
    EXPECT_EQ(calls[3].args, (Args{0x30B0, 0x04A0}));
    EXPECT_EQ(calls[4].args, (Args{0x301A, 0x1D90}));

    // A restart reports gain x1 and programs it: the copy loses its gain
    // bits, the trigger bit stays.
    device.ClearCalls();
    const auto p = FullFrame(2);
    ASSERT_EQ(d.InitSensor(&p), 0);
    // The single entry comes from the clock list. Gain bits 0x0020 are gone from 0x04A0, which
    // leaves 0x0480.
    EXPECT_EQ(ColumnGainWrites(), (std::vector<int64_t>{0x0480}));
    EXPECT_EQ(d.ColumnGainCopy(), 0x0480);
    uint32_t gain = 0;
    d.GetAnalogGain(&gain);
    EXPECT_EQ(gain, 1000u);

    // A failed IO step ends the trigger change with the copy as it was.
    device.SetResult("SetIoConfig", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(0), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.ColumnGainCopy(), 0x0480);
    EXPECT_TRUE(ColumnGainWrites().empty());
    // Off the capture types only the registers are written.
    auto& other = Driver(0);
    device.ClearCalls();
    EXPECT_EQ(other.SetTriggerMode(1), 0);
    calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The copy belongs to the driver, not the device: this new driver starts again from 0x0080,
    // without the gain of the first.
    EXPECT_EQ(calls[0].args, (Args{0x30B0, 0x0480, 0x301A, 0x1D90}));
    // An unknown mode returns 0 and does nothing. The log was not cleared, so the one call counted
    // below is still the write for mode 1.
    EXPECT_EQ(other.SetTriggerMode(3), 0);
    EXPECT_EQ(device.HardwareCalls().size(), 1u);
}

TEST_F(AR0134, GainStepsClampIntoTheRangeAndSetColumnAndDigitalGain)
{
    struct Case {
        uint32_t request, stored;
        uint16_t column, digital;
    };
    // The stored gain is the column step times the digital gain, where 0x20 stands for x1 and 0x28
    // for x1.25: 5000 is x4 from column 0x20 and x1.25. Requests between steps round down, so 2499
    // stays at 2000.
    const Case cases[] = {
        {0, 1000, 0x00, 0x20},      {1249, 1000, 0x00, 0x20},   {1250, 1250, 0x00, 0x28},
        {2000, 2000, 0x10, 0x20},   {2499, 2000, 0x10, 0x20},   {2500, 2500, 0x10, 0x28},
        {4000, 4000, 0x20, 0x20},   {5000, 5000, 0x20, 0x28},   {8000, 8000, 0x30, 0x20},
        {10000, 10000, 0x30, 0x28}, {60000, 10000, 0x30, 0x28}, {UINT32_MAX, 10000, 0x30, 0x28},
    };
    auto& d = Initialised(1);
    for (const auto& c : cases) {
        device.ClearCalls();
        EXPECT_EQ(d.SetAnalogGain(c.request), 0);
        uint32_t gain = 0;
        d.GetAnalogGain(&gain);
        EXPECT_EQ(gain, c.stored) << c.request;
        EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x30B0, 0x0080 | c.column, 0x305E, c.digital}))
            << c.request;
    }
    // A failed write is reported; gain and copy have changed all the same.
    device.SetResult("WriteSensorRegList", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetAnalogGain(4000), CAMERA_STATUS_TRANSFER_FAILED);
    uint32_t gain = 0;
    d.GetAnalogGain(&gain);
    EXPECT_EQ(gain, 4000u);
    // The loop ended at column 0x30, a copy of 0x00B0, so 0x00A0 shows that the copy moved
    // although the write failed. After an error the getter thus reports the requested step, which
    // the sensor may not hold.
    EXPECT_EQ(d.ColumnGainCopy(), 0x00A0);
}

TEST_F(AR0134, FrameSpeedRefusalsAndAStoredSpeedWithoutAClock)
{
    auto& d = Initialised(1, 0);
    EXPECT_EQ(d.SetFrameSpeed(3), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_TRUE(device.HardwareCalls().empty());
    // 9 is neither the old speed nor the refused one, so the check fails if the getter leaves its
    // argument alone.
    uint32_t speed = 9;
    d.GetFrameSpeed(&speed);
    EXPECT_EQ(speed, 0u);

    // A failed clock list is returned and the timing stays.
    double before = 0, after = 0;
    d.GetFrameTime(&before);
    device.failAt = 0x301A;
    EXPECT_EQ(d.SetFrameSpeed(2), CAMERA_STATUS_TRANSFER_FAILED);
    d.GetFrameTime(&after);
    // Exact comparison is right here because the stored value must stay as it was. Had speed 2
    // been taken over, the divider would drop from 4 to 1 and the frame time to a quarter.
    EXPECT_EQ(after, before);
    device.failAt = 0;

    // A speed above 2 reaches InitSensor from a stored setting: no clock is
    // set, and exposure saturates rather than dividing by a line time of 0.
    auto& fresh = Driver(1);
    const auto p = FullFrame(7);
    // SetFrameSpeed refuses such a speed, but InitSensor does not examine that status, so it still
    // returns 0 and the line time stays 0.
    ASSERT_EQ(fresh.InitSensor(&p), 0);
    double lineUs = -1;
    fresh.GetExposureLineTime(&lineUs);
    EXPECT_EQ(lineUs, 0.0);
    device.ClearCalls();
    EXPECT_EQ(fresh.SetExposureTime(1000), 0);
    // With a line time of 0, a positive exposure takes the upper limit of 7680 lines and a zero
    // exposure the lower limit of 1.
    EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x3012, 7680}));
    EXPECT_EQ(fresh.SetExposureTime(0), 0);
    EXPECT_EQ(device.HardwareCalls().back().args, (Args{0x3012, 1}));
    double exposureUs = -1;
    fresh.GetExposureTime(&exposureUs);
    // One line of zero length reads back as zero, even though the register holds 1.
    EXPECT_EQ(exposureUs, 0.0);
}

TEST_F(AR0134, StreamControlAndSoftTriggerPerType)
{
    auto& d = Driver(100);
    device.ClearCalls();
    EXPECT_EQ(d.Img_Enable(), 0);
    EXPECT_EQ(d.Img_Disable(), 0);
    auto calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), 4u);
    // Enabling makes this one call and disabling the next three. Both capture values extend the
    // 0x0C that InitSensor sets: 0x80 is added for enabling and 0x100 for disabling. The sensor's
    // own register is written before the capture side is changed.
    EXPECT_EQ(calls[0].args, (Args{0x8C}));
    EXPECT_EQ(calls[1].args, (Args{0x301A, 0x0058}));
    EXPECT_EQ(calls[2].args, (Args{0x10C}));
    EXPECT_EQ(calls[3].op, "SetStreamGate");
    device.SetResult("FpgaSoftTrigger", CAMERA_STATUS_TRANSFER_FAILED);
    // On this type the trigger goes through the FPGA, and the status of that call is passed on.
    EXPECT_EQ(d.SoftTrigger(), CAMERA_STATUS_TRANSFER_FAILED);

    // Disabling stops at a failed register write, unlike the AR0130.
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(d.Img_Disable(), CAMERA_STATUS_TRANSFER_FAILED);
    // One call means that neither the capture control nor the stream gate was touched after the
    // failure.
    EXPECT_EQ(device.HardwareCalls().size(), 1u);
    device.SetResult("WriteSensorReg", 0);

    // Without FPGA capture: nothing to enable; the trigger line pulses for 1 ms.
    auto& own = Driver(303);
    device.ClearCalls();
    const size_t sleepsBefore = clock->Sleeps().size();
    EXPECT_EQ(own.Img_Enable(), 0);
    EXPECT_EQ(own.SoftTrigger(), 0);
    calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (Args{0x43, 1}));
    EXPECT_EQ(calls[1].args, (Args{0x43, 0}));
    EXPECT_EQ(clock->Sleeps().size(), sleepsBefore + 1);
    EXPECT_EQ(clock->Sleeps().back(), 1u);
    device.SetResult("SetGpio", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(own.SoftTrigger(), CAMERA_STATUS_TRANSFER_FAILED);
    // The first pin write failed, so the second one, which would end the pulse, is not attempted.
    EXPECT_EQ(device.HardwareCalls().size(), 1u);
}

TEST_F(AR0134, PowerUpSequencePerDeviceType)
{
    struct Case {
        uint32_t type;
        // Holds the calls made ahead of the bus setup, which all three types share and the loop
        // appends. The empty list for 303 therefore means that the bus call is the only one. Type
        // 301 pulls both 0x17 and 0x47 low before it raises either, so merging the two pins into
        // separate pulses would break the expected order.
        std::vector<FakeDevice::Call> calls;
    };
    const Case cases[] = {
        {301, {{"SetGpioDirection", {0x17, 0}}, {"SetGpio", {0x17, 0}}, {"SetGpioDirection", {0x47, 0}},
               {"SetGpio", {0x47, 0}}, {"SetGpio", {0x17, 1}}, {"SetGpio", {0x47, 1}},
               {"SetGpioDirection", {0x41, 0}}, {"SetGpio", {0x41, 0}}}},
        {303, {}},
        {100, {{"SetGpioDirection", {0x1C, 0}}, {"SetGpio", {0x1C, 0}}, {"SetGpio", {0x1C, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Driver(c.type);
        device.ClearCalls();
        ASSERT_EQ(d.PowerUp(), 0);
        auto expected = c.calls;
        expected.push_back({"SetSensorBus", {0x20, 0x22}});
        ExpectHardwareCalls(device, expected);
        EXPECT_EQ(clock->Sleeps().back(), 10u); // after the bus
    }
}
