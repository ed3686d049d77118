// The AR0130 driver on the recording fake device.
#include "sensors/AR0130C.h"
#include "sensors/AR0130_regs.h"
#include "sensors/SensorFactory.h"

#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ar0130;
using Args = std::vector<int64_t>;

namespace {

// The fake device records a register list as one flat run of register, value, register, value, so
// a table must take that form before it can be compared.
Args Flatten(std::span<const SensorRegRow> rows)
{
    return FlattenRows(rows);
}

// Speed 2 and 8-bit Bayer are also what a new driver reports before it is initialised, so a test
// names only what it changes.
SensorInitParam FullFrame(uint32_t speed = 2, uint32_t media = CAMERA_MEDIA_TYPE_BAYGR8)
{
    return FullFrameParam(1280, 960, speed, media);
}

// Driver gives a driver that has not been initialised, for tests of the constructor's presets or
// of a single step. Initialised also runs InitSensor and clears the record, so the calls a test
// then sees are its own. The rig's driver member is the one made last.
class AR0130C : public DriverRig<CAR0130C> {
protected:
    CAR0130C& Driver(uint32_t type) { return Make(type, CAR0130C::kSensorId); }
    // The driver initialised for a full frame, with the record cleared.
    CAR0130C& Initialised(uint32_t type, uint32_t speed = 2)
    {
        return DriverRig::Initialised(type, CAR0130C::kSensorId, FullFrame(speed));
    }
};

} // namespace

TEST_F(AR0130C, IdentityCapabilityAndPresets)
{
    // InitSensor is not run here, so the speed, frame time and media type below are the
    // constructor's presets, not values worked out from a window.
    auto& d = Driver(1);
    SensorInfo info{};
    ASSERT_EQ(d.GetSensorInfo(&info), 0);
    EXPECT_EQ(info.sensorId, 2u);
    EXPECT_STREQ(info.model, "AR0130");
    EXPECT_STREQ(info.description, "CMOS_1.2M");
    SensorCapability cap{};
    ASSERT_EQ(d.GetSensorCapability(&cap), 0);
    EXPECT_EQ(cap.analogGainMax, 10000u);
    EXPECT_EQ(cap.exposureLinesMax, 7680u);
    EXPECT_EQ(cap.widthMax, 1280u);
    uint32_t speed = 0;
    d.GetFrameSpeed(&speed);
    EXPECT_EQ(speed, 2u);
    double frameUs = 0;
    d.GetFrameTime(&frameUs);
    EXPECT_DOUBLE_EQ(frameUs, 200000.0);
    EXPECT_EQ(d.MediaType(), uint32_t(CAMERA_MEDIA_TYPE_BAYGR8));

    SensorTraits traits{};
    // A value the driver would not give, to show that GetSensorTraits overwrites the field.
    traits.one2 = 77;
    EXPECT_EQ(d.GetSensorTraits(2, &traits), &traits);
    EXPECT_EQ(traits.monochrome, 0);
    EXPECT_EQ(traits.one1, 1u);
    EXPECT_EQ(traits.one2, 1u);
    EXPECT_EQ(traits.classNumber, 5u);

    // Another id gets no texts.
    CAR0130C other(device, 11);
    // info still holds the "AR0130" of the first query, so an empty model shows that the text is
    // cleared and not merely left alone.
    other.GetSensorInfo(&info);
    EXPECT_EQ(info.model[0], '\0');
}

TEST_F(AR0130C, FactoryBuildsItForIdTwoAfterTheChipIdProbe)
{
    device.SetDeviceType(1);
    device.SetSensorReg(kRegChipId, kChipId);
    auto made = SensorInf::CreateSensorProbed(2, &device);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CAR0130C*>(made.get()), nullptr);

    // With another chip id the probed creation gives null, while plain CreateSensor still builds
    // the driver because it does not ask the chip.
    device.SetSensorReg(kRegChipId, 0x2406);
    EXPECT_EQ(SensorInf::CreateSensorProbed(2, &device), nullptr);
    EXPECT_NE(SensorInf::CreateSensor(2, &device), nullptr);
}

TEST_F(AR0130C, InitSensorOnTypeOneWritesTheExactSequence)
{
    auto& d = Driver(1);
    // Drops what building the driver recorded, so that the comparison starts at the first power-up
    // call.
    device.ClearCalls();
    const auto p = FullFrame();
    ASSERT_EQ(d.InitSensor(&p), 0);

    // The window list counts rows from 2, so 960 rows end at 2 + 960 - 1 = 961, and columns run
    // from 0 to 1279. Register 0x3012 is written twice: 0x2A0 with the window and 100 in the last
    // list, and the exposure checked further down is that of the 100 lines.
    const std::vector<FakeDevice::Call> expected = {
        {"SetGpioDirection", {0x17, 0}},
        {"SetGpio", {0x17, 0}},
        {"SetGpio", {0x17, 1}},
        {"SetSensorBus", {0x20, 0x22}},
        {"SetPllClocks", {0x1A, 1, 2, 2, 0x0D, 0x0D, 0x0D, 0x0B}},
        {"SetCaptureControl", {0x0C}},
        {"SetIoConfig", {0, 0, 1, 0}},
        {"WriteSensorReg", {0x301A, 0x0001}},
        {"WriteSensorReg", {0x301A, 0x10D8}},
        {"WriteSensorRegList", Flatten(kListA)},
        {"WriteSensorReg", {0x301A, 0x10D8}},
        {"WriteSensorRegList", {0x3058, 0x20, 0x305A, 0x20, 0x30BA, 0, 0x3012, 0x2A0, 0x3032, 0,
                                0x300C, 1430, 0x300A, 982, 0x3004, 0, 0x3002, 2, 0x3008, 1279,
                                0x3006, 961}},
        {"WriteSensorReg", {0x3032, 0}},
        {"WriteSensorRegList", {0x3032, 0, 0x3064, 0x1802, 0x3028, 0}},
        {"WriteSensorRegList", {0x301A, 0x10D8, 0x31D0, 1, 0x302C, 1, 0x302A, 8, 0x302E, 4,
                                0x3030, 36, 0x30B0, 0x1300, 0x301A, 0x10D8}},
        {"SetCaptureWindow", {0, 0, 1280, 960, 1280, 960, 8}},
        {"SetFrameRing", {0, 0x8000000, 0x200000, 0}},
        {"SetMediaType", {CAMERA_MEDIA_TYPE_BAYGR8}},
        {"WriteSensorRegList", {0x3012, 100, 0x305E, 0x20, 0x30B0, 0, 0x3EE4, 0xD208}},
    };
    const auto calls = device.HardwareCalls();
    // An assertion, since the loop reads both lists with the same index and a shorter record would
    // be read past its end.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].op, expected[i].op) << i;
        EXPECT_EQ(calls[i].args, expected[i].args) << i << " " << expected[i].op;
    }
    // Power pins, bus, PLL, soft reset, reset release, after list A, after the
    // reset write, after list D; list A's own pause row is the device's.
    EXPECT_EQ(Pauses(), (std::vector<uint32_t>{10, 10, 20, 20, 50, 10, 10, 10, 10}));

    // A line is 1430 clocks at 48 MHz, which is 29.7917 us, and 100 lines make about 2979.17 us.
    // In whole nanoseconds 29791.67 is cut to 29791, not rounded up.
    double lineUs = 0, exposureUs = 0;
    uint32_t gain = 0, lineNs = 0;
    d.GetExposureLineTime(&lineUs);
    d.GetExposureTime(&exposureUs);
    d.GetAnalogGain(&gain);
    d.GetLineTimeNs(&lineNs);
    EXPECT_NEAR(lineUs, 29.7917, 1e-4);
    EXPECT_NEAR(exposureUs, 100 * 29.7917, 1e-2);
    EXPECT_EQ(gain, 1000u);
    EXPECT_EQ(lineNs, 29791u);
}

TEST_F(AR0130C, ListAMatchesTheChipsSetUpWordForWord)
{
    // FNV-1a over every register and value, taken from the chip's set-up
    // sequence independently of the table.
    uint32_t h = 2166136261u;
    // Each row goes in as register then value, low byte first, so swapping two rows changes the
    // hash as much as a wrong value does.
    for (const auto& row : kListA)
        for (uint16_t x : {row.reg, row.value})
            for (uint8_t byte : {uint8_t(x & 0xFF), uint8_t(x >> 8)}) {
                // FNV-1a mixes the byte in before it multiplies, and counts on the unsigned
                // product wrapping at 32 bits.
                h ^= byte;
                h *= 16777619u;
            }
    // A mismatch tells only that the table differs somewhere, not in which row.
    EXPECT_EQ(h, 0x82bf0f77u);
}

TEST_F(AR0130C, DeviceTypeGroupsSetUpClocksBlankingAndCapture)
{
    struct Case {
        uint32_t type;
        std::vector<FakeDevice::Call> setUp; // between the bus and the soft reset
        uint32_t lineLength;                  // of a full frame: max(hb + 1280, 1430)
    };
    // The last number shows the horizontal blanking: 200 + 1280 = 1480 for type 303 and 400 + 1280
    // = 1680 for type 4. For the other types the sum does not exceed the minimum of 1430.
    const Case cases[] = {
        {100, {{"SetPllClocks", {0x18, 1, 2, 2, 0x0D, 0x0D, 0x0D, 8}}, {"SetCaptureControl", {0x0C}},
               {"SetIoConfig", {0, 0, 1, 0}}}, 1430},
        {300, {{"SetCaptureControl", {0x0C}}, {"SetIoConfig", {0, 0, 1, 0}}}, 1430},
        {303, {{"SetCaptureControl", {0}}}, 1480},
        {200, {{"SetPllClocks", {0x18, 1, 3, 3, 0x12, 0x10, 0x24, 0x24}}, {"SetCaptureControl", {0x0C}},
               {"SetIoConfig", {0, 0, 1, 0}}}, 1430},
        {4, {{"SetGpioDirection", {0x43, 0}}, {"SetGpio", {0x43, 0}}}, 1680},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Driver(c.type);
        device.ClearCalls();
        const auto p = FullFrame();
        ASSERT_EQ(d.InitSensor(&p), 0);
        const auto calls = device.HardwareCalls();
        size_t bus = 0;
        // Power-up makes a different number of calls for each type, so the set-up is found from
        // the bus call that ends it and not at a fixed index.
        while (bus < calls.size() && calls[bus].op != "SetSensorBus")
            ++bus;
        // Leaves room for the set-up calls and the reset after them, so the indexing below stays
        // inside the record.
        ASSERT_LT(bus + c.setUp.size() + 1, calls.size());
        for (size_t i = 0; i < c.setUp.size(); ++i) {
            EXPECT_EQ(calls[bus + 1 + i].op, c.setUp[i].op) << i;
            EXPECT_EQ(calls[bus + 1 + i].args, c.setUp[i].args) << i;
        }
        // The soft reset must come directly after the listed calls, which also proves that no
        // further set-up call was made.
        EXPECT_EQ(calls[bus + 1 + c.setUp.size()].args, (Args{0x301A, 0x0001}));
        uint32_t lineNs = 0;
        d.GetLineTimeNs(&lineNs);
        // The conversion drops the fraction as the driver does: 1480 clocks at 48 MHz are 30833.33
        // ns and give 30833.
        EXPECT_EQ(lineNs, uint32_t(c.lineLength * (1e9 / 48000000)));
    }
}

TEST_F(AR0130C, PowerUpSequencePerDeviceType)
{
    struct Case {
        uint32_t type;
        std::vector<FakeDevice::Call> calls;
        std::vector<uint32_t> pauses;
    };
    // The pins and the first pauses depend on the type, while the 20 ms pause at the end is common
    // to all. Type 5 has no pin to switch and waits only those 20 ms.
    const Case cases[] = {
        {100, {{"SetGpioDirection", {0x1C, 0}}, {"SetGpio", {0x1C, 0}}, {"SetGpio", {0x1C, 1}}}, {10, 10, 20}},
        {2, {{"SetGpioDirection", {0x17, 0}}, {"SetGpio", {0x17, 0}}, {"SetGpio", {0x17, 1}}}, {10, 10, 20}},
        {301, {{"SetGpioDirection", {0x41, 0}}, {"SetGpio", {0x41, 0}}, {"SetGpioDirection", {0x17, 0}},
               {"SetGpio", {0x17, 0}}, {"SetGpioDirection", {0x47, 0}}, {"SetGpio", {0x47, 0}},
               {"SetGpio", {0x17, 1}}, {"SetGpio", {0x47, 1}}}, {10, 10, 20}},
        {0, {{"SetGpioDirection", {0x42, 0}}, {"SetGpioDirection", {0x41, 0}}, {"SetGpio", {0x42, 0}},
             {"SetGpio", {0x41, 0}}, {"SetGpio", {0x42, 1}}}, {100, 10, 20}},
        {200, {{"ReadFpgaReg", {15}}, {"WriteFpgaReg", {15, 0x1234}}, {"WriteFpgaReg", {15, 0x1234}}},
         {10, 10, 20}},
        {5, {}, {20}},
    };
    // Type 200 reads this register and writes it back twice; a value other than zero shows that
    // what was read is kept.
    device.SetFpgaReg(15, 0x1234);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Driver(c.type);
        device.ClearCalls();
        // The pause list is compared as a whole, so the pauses of the types before this one must
        // not be in it.
        MarkPauses();
        ASSERT_EQ(d.PowerUp(), 0);
        auto expected = c.calls;
        // Setting the bus ends the sequence for every type, so it is added here and not repeated
        // in the table.
        expected.push_back({"SetSensorBus", {0x20, 0x22}});
        const auto calls = device.HardwareCalls();
        ASSERT_EQ(calls.size(), expected.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].op, expected[i].op) << i;
            EXPECT_EQ(calls[i].args, expected[i].args) << i;
        }
        EXPECT_EQ(Pauses(), c.pauses);
    }

    // A failing pin ends it with that status before the bus is set.
    Driver(1);
    device.SetResult("SetGpio", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(driver->PowerUp(), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_TRUE(device.CallsTo("SetSensorBus").empty());
    // The first SetGpio fails and is the only one: the pin is not tried again and not raised.
    EXPECT_EQ(device.CallsTo("SetGpio").size(), 1u);
}

TEST_F(AR0130C, AFailingListStopsInitSensorWithItsStatus)
{
    // Lists A, B, C, the frame speed and D start with these registers.
    for (uint16_t failAt : {uint16_t(0x3088), uint16_t(0x3058), uint16_t(0x3032), uint16_t(0x301A),
                            uint16_t(0x3012)}) {
        SCOPED_TRACE(failAt);
        auto& d = Driver(1);
        // Only the first register of a list is compared with this. 0x3012 also occurs inside list
        // B, yet it stops the last list, the one that starts with it.
        device.failAt = failAt;
        device.ClearCalls();
        const auto p = FullFrame();
        EXPECT_EQ(d.InitSensor(&p), CAMERA_STATUS_TRANSFER_FAILED);
        const auto calls = device.HardwareCalls();
        ASSERT_FALSE(calls.empty());
        // The failing list must be the last call on record, so nothing after it reached the
        // device.
        EXPECT_EQ(calls.back().op, "WriteSensorRegList");
        EXPECT_EQ(calls.back().args.front(), failAt);
    }
    // A failing single write or capture step is passed up the same way.
    for (const char* op : {"WriteSensorReg", "SetPllClocks", "SetCaptureWindow", "SetSensorBus"})
        ExpectInitEndsAtFailing(op, 1, CAR0130C::kSensorId, FullFrame());
}

TEST_F(AR0130C, AnalogGainStoresTheQuantisedGainAndWritesBothRegisters)
{
    struct Case {
        uint32_t request, stored;
        uint16_t columnGain, adcGain;
    };
    // The stored gain is a column gain of 1, 2, 4 or 8 times an ADC gain of 1 or 1.25, in
    // thousandths. 5000 is 4 * 1.25, hence 0x20 with 0xD308. A request between steps goes down, as
    // 1249 does to 1000; below 1000 it is raised, and above 10000 it is cut.
    const Case cases[] = {
        {999, 1000, 0x00, 0xD208},   {1249, 1000, 0x00, 0xD208},  {1250, 1250, 0x00, 0xD308},
        {2000, 2000, 0x10, 0xD208},  {2500, 2500, 0x10, 0xD308},  {4000, 4000, 0x20, 0xD208},
        {5000, 5000, 0x20, 0xD308},  {8000, 8000, 0x30, 0xD208},  {60000, 10000, 0x30, 0xD308},
    };
    auto& d = Initialised(1);
    for (const auto& c : cases) {
        device.ClearCalls();
        EXPECT_EQ(d.SetAnalogGain(c.request), 0);
        uint32_t gain = 0;
        d.GetAnalogGain(&gain);
        EXPECT_EQ(gain, c.stored) << c.request;
        const auto calls = device.HardwareCalls();
        // Both registers go out in one list, so a gain change is a single transfer.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, (Args{0x30B0, c.columnGain, 0x3EE4, c.adcGain})) << c.request;
    }
    // A failed write is reported; the stored gain has changed all the same.
    device.SetResult("WriteSensorRegList", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetAnalogGain(4000), CAMERA_STATUS_TRANSFER_FAILED);
    uint32_t gain = 0;
    d.GetAnalogGain(&gain);
    EXPECT_EQ(gain, 4000u);
}

TEST_F(AR0130C, ExposureIsClampedAndReportsWhatWasProgrammed)
{
    auto& d = Initialised(1, 2);
    // The same clocks and rate the driver uses, in microseconds: about 29.79 a line.
    const double lineUs = 1430 * (1e9 / 48000000) / 1000;
    struct Case {
        double us;
        uint32_t lines;
    };
    // 1000 / 29.79 is 33.57, rounded to 34 lines. NaN fails every comparison, and turning a double
    // too large for the integer type into one is undefined, so the bounds must be applied before
    // the conversion and in a form that sends NaN to 1.
    const Case cases[] = {
        {0.0, 1},
        {1000.0, 34},
        {10e6, 7680},   // 10 s would be 335,664 lines
        {-1.0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {std::numeric_limits<double>::infinity(), 7680},
        {1e30, 7680},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.us);
        device.ClearCalls();
        EXPECT_EQ(d.SetExposureTime(c.us), 0);
        ASSERT_EQ(device.HardwareCalls().size(), 1u);
        EXPECT_EQ(device.HardwareCalls()[0].args, (Args{0x3012, c.lines}));
        double us = -1;
        d.GetExposureTime(&us);
        // The time read back belongs to the lines and not to the request: asking for 1000 us gives
        // 34 * 29.79, about 1012.9 us.
        EXPECT_NEAR(us, c.lines * lineUs, 1e-6);
        CameraFrameHead head{};
        // The frame head must carry the same programmed time, so each image is labelled with the
        // exposure it really had.
        d.GetImageInfo(&head);
        EXPECT_NEAR(head.exposureUs, c.lines * lineUs, 1e-6);
    }
    // Lines straight from automatic exposure obey the same bounds.
    for (auto [asked, programmed] : {std::pair{0u, 1u}, std::pair{500u, 500u}, std::pair{335664u, 7680u},
                                     std::pair{0xFFFFFFFFu, 7680u}}) {
        device.ClearCalls();
        // Automatic exposure works in lines and skips the conversion from microseconds, so this
        // way in needs its own lower bound of 1 and upper bound of 7680.
        EXPECT_EQ(d.SetExposureLines(asked), 0);
        EXPECT_EQ(device.HardwareCalls()[0].args, (Args{0x3012, programmed})) << asked;
        double us = 0;
        d.GetExposureTime(&us);
        EXPECT_NEAR(us, programmed * lineUs, 1e-6);
    }
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetExposureLines(10), CAMERA_STATUS_TRANSFER_FAILED);
}

TEST_F(AR0130C, FrameSpeedsProgramTheClockAndRetime)
{
    struct Case {
        uint32_t speed;
        uint16_t divider;
        double lineNs;
    };
    for (const Case c : {Case{0, 4, 1430 * (1e9 / 12e6)}, Case{1, 2, 1430 * (1e9 / 24e6)},
                         Case{2, 1, 1430 * (1e9 / 48e6)}}) {
        SCOPED_TRACE(c.speed);
        // A fresh driver at speed 2 for each case, so no speed builds on the one before it.
        auto& d = Initialised(1);
        EXPECT_EQ(d.SetFrameSpeed(c.speed), 0);
        const auto calls = device.HardwareCalls();
        ASSERT_EQ(calls.size(), 1u);
        // For type 1 the 4 and 36 are what InitSensor writes to 0x302E and 0x3030. The divider
        // alone changes between speeds: 48 MHz divided by 4, 2 or 1.
        EXPECT_EQ(calls[0].args, Flatten(BuildFrameSpeedList(c.divider, 4, 36)));
        double lineUs = 0, frameUs = 0;
        d.GetExposureLineTime(&lineUs);
        d.GetFrameTime(&frameUs);
        EXPECT_NEAR(lineUs, c.lineNs / 1000, 1e-9);
        // A frame is 982 lines long, so at speed 2 it takes 29.79 * 982, about 29255 us, and four
        // times that at speed 0.
        EXPECT_NEAR(frameUs, c.lineNs * 982 / 1000, 1e-6);
        uint32_t speed = 9;
        d.GetFrameSpeed(&speed);
        EXPECT_EQ(speed, c.speed);
    }
    // The programmed lines stay; the exposure time they make follows the clock.
    auto& slow = Initialised(1, 2);
    ASSERT_EQ(slow.SetExposureLines(300), 0);
    ASSERT_EQ(slow.SetFrameSpeed(0), 0);
    double us = 0;
    slow.GetExposureTime(&us);
    // 300 lines of 1430 clocks at 12 MHz are 35750 us; before the change, at 48 MHz, they were
    // 8937.5 us.
    EXPECT_NEAR(us, 300 * 1430 / 12.0, 1e-6);

    auto& d = Initialised(100, 0);
    // A speed out of range is refused before anything is written, and the stored speed stays at 0.
    EXPECT_EQ(d.SetFrameSpeed(3), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_TRUE(device.HardwareCalls().empty());
    uint32_t speed = 9;
    d.GetFrameSpeed(&speed);
    EXPECT_EQ(speed, 0u);
    EXPECT_EQ(d.SetFrameSpeed(2), 0);
    // Type 100 has clock numbers of its own, 8 and 99, where type 1 has 4 and 36.
    EXPECT_EQ(device.HardwareCalls()[0].args, Flatten(BuildFrameSpeedList(1, 8, 99)));
}

TEST_F(AR0130C, TriggerModesOnCaptureTypesAndOthers)
{
    struct Case {
        uint32_t type, mode;
        std::vector<FakeDevice::Call> calls;
    };
    // Types 1, 2 and 300 read the IO setting, write it back and, for modes 1 and 2, set the
    // trigger timing before the sensor register; types 303 and 0 write the register alone. It gets
    // 0x1D94 for mode 0 and 0x1D90 for the other two. Mode 3 makes no call and still returns 0.
    const Case cases[] = {
        {1, 0, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 0, 1, 0}}, {"WriteSensorReg", {0x301A, 0x1D94}}}},
        {2, 1, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 6, 1, 1}}, {"SetTriggerTiming", {1, 50000}},
                {"WriteSensorReg", {0x301A, 0x1D90}}}},
        {300, 2, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 0, 1, 1}}, {"SetTriggerTiming", {2000, 50000}},
                  {"WriteSensorReg", {0x301A, 0x1D90}}}},
        {303, 1, {{"WriteSensorReg", {0x301A, 0x1D90}}}},
        {0, 0, {{"WriteSensorReg", {0x301A, 0x1D94}}}},
        {1, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.mode);
        auto& d = Driver(c.type);
        device.ClearCalls();
        EXPECT_EQ(d.SetTriggerMode(c.mode), 0);
        const auto calls = device.HardwareCalls();
        ASSERT_EQ(calls.size(), c.calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].op, c.calls[i].op);
            EXPECT_EQ(calls[i].args, c.calls[i].args);
        }
    }
    // A failing IO read ends it before anything is written.
    auto& d = Driver(1);
    device.SetResult("GetIoConfig", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(1), CAMERA_STATUS_TRANSFER_FAILED);
    // The one call is the read itself: without the current IO setting there is nothing to build
    // the new one from.
    EXPECT_EQ(device.HardwareCalls().size(), 1u);
}

TEST_F(AR0130C, SoftTriggerEnableDisableAndStandbyPerType)
{
    auto& d = Driver(1);
    device.SetResult("FpgaSoftTrigger", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SoftTrigger(), CAMERA_STATUS_TRANSFER_FAILED);
    // Removes the trigger call, so that index 0 below is the first call of Img_Enable.
    device.ClearCalls();
    EXPECT_EQ(d.Img_Enable(), 0);
    EXPECT_EQ(d.Img_Disable(), 0);
    EXPECT_EQ(d.Standby(), 0);
    auto calls = device.HardwareCalls();
    // One record holds all three steps in order, which also proves that no step made a further
    // call.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].args, (Args{0x8C}));
    EXPECT_EQ(calls[1].args, (Args{0x301A, 0x0058}));
    EXPECT_EQ(calls[2].args, (Args{0x10C}));
    EXPECT_EQ(calls[3].op, "SetStreamGate");
    EXPECT_EQ(calls[3].args, (Args{0}));
    EXPECT_EQ(calls[4].args, (Args{0x301A, 0x0058}));

    // 12-bit output carries the transfer flag.
    auto p = FullFrame(2, CAMERA_MEDIA_TYPE_BAYGR12);
    ASSERT_EQ(d.InitSensor(&p), 0);
    device.ClearCalls();
    d.Img_Enable();
    // The flag is added to the usual 0x8C, giving 0xAC.
    EXPECT_EQ(device.HardwareCalls()[0].args, (Args{0x8C | 32}));

    // Type 303 opens the stream with 0x84 where type 1 uses 0x8C, and ends it with 0 as well.
    auto& own = Driver(303);
    device.ClearCalls();
    own.Img_Enable();
    own.Img_Disable();
    calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, (Args{0x84}));
    EXPECT_EQ(calls[2].args, (Args{0}));

    auto& other = Driver(0);
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    // Type 0 does not use the FPGA trigger, whose failure is still set from above: it drives 0x43
    // to 1 and back to 0.
    EXPECT_EQ(other.SoftTrigger(), 0);
    EXPECT_EQ(other.Img_Enable(), 0);
    EXPECT_EQ(other.Standby(), 0); // whatever the write gave
    calls = device.HardwareCalls();
    // Two calls are the trigger pulse and the third is the write of Standby, so Img_Enable sends
    // nothing on this type.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, (Args{0x43, 1}));
    EXPECT_EQ(calls[1].args, (Args{0x43, 0}));
}

TEST_F(AR0130C, WindowStartMovesTheWindowOneRegisterAtATime)
{
    auto& d = Initialised(1);
    // Odd starts go down to even ones, 5 to 4 and 7 to 6. Columns then run from 4 to 4 + 1279 =
    // 1283, and rows from 6 + 2 = 8 to 8 + 959 = 967.
    EXPECT_EQ(d.SetWindowStart(5, 7), 0);
    const auto calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), 6u);
    const Args expected[] = {{0x300C, 1430}, {0x300A, 982}, {0x3004, 4},
                             {0x3002, 8},    {0x3008, 1283}, {0x3006, 967}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(calls[i].op, "WriteSensorReg");
        EXPECT_EQ(calls[i].args, expected[i]);
    }
    CameraResolution res{};
    d.GetResolution(&res);
    // The resolution reports the even start that was programmed, not the one asked for.
    EXPECT_EQ(res.offsetX, 4u);
    EXPECT_EQ(res.offsetY, 6u);
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    // The status of these writes is not passed on: the call returns 0 although each of them fails.
    EXPECT_EQ(d.SetWindowStart(0, 0), 0);
}

TEST_F(AR0130C, ImageInfoDoublesTheWidthOnTheOwnWindowType)
{
    for (uint32_t media : {uint32_t(CAMERA_MEDIA_TYPE_BAYGR8), uint32_t(CAMERA_MEDIA_TYPE_BAYGR12)}) {
        auto& d = Driver(303);
        auto p = FullFrame(2, media);
        ASSERT_EQ(d.InitSensor(&p), 0);
        CameraFrameHead head{};
        ASSERT_EQ(d.GetImageInfo(&head), 0);
        EXPECT_EQ(head.width, 2560u);
        EXPECT_EQ(head.height, 960u);
        // 2560 * 960, one byte a pixel. The 12-bit format gives the same number, so byteSize does
        // not follow the media type here.
        EXPECT_EQ(head.byteSize, 2457600u);
        EXPECT_EQ(head.mediaType, media);
        // On this type InitSensor leaves the capture window alone, unlike on type 1, where the
        // window is set to 1280 by 960.
        EXPECT_TRUE(device.CallsTo("SetCaptureWindow").empty());
    }
    auto& d = Initialised(1);
    CameraFrameHead head{};
    d.GetImageInfo(&head);
    EXPECT_EQ(head.width, 1280u);
    EXPECT_EQ(head.byteSize, 1228800u);
    EXPECT_EQ(d.GetImageInfo(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}
