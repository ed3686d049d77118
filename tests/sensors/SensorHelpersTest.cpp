// The helpers every sensor driver is built on: the step runner, power-up and
// device-type rows, the saturating conversions and clamps, and the register
// lists with byte-split values.
#include "sensors/DeviceTypeSet.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorPowerUp.h"
#include "sensors/SensorRegList.h"
#include "sensors/SensorSteps.h"

#include "ManualClock.h"
#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Args = std::vector<int64_t>;

SensorCapability Capability(uint32_t gainMin, uint32_t gainMax, uint32_t linesMin, uint32_t linesMax)
{
    // The fields not named here stay zero; the clamps under test are given just gain and line
    // limits.
    SensorCapability cap{};
    cap.analogGainMin = gainMin;
    cap.analogGainMax = gainMax;
    cap.exposureLinesMin = linesMin;
    cap.exposureLinesMax = linesMax;
    return cap;
}

} // namespace

TEST(SensorSteps, TheFirstFailureEndsTheRunAndIgnoredStepsDecideNothing)
{
    ManualClockScope clock;
    std::vector<std::string> ran;
    // Each step records its name when it runs. The name and status are captured by value because
    // the returned lambda outlives this call's parameters; the list is captured by reference so
    // that all steps share it.
    auto step = [&](const char* name, int status) {
        return [&ran, name, status] {
            ran.push_back(name);
            return status;
        };
    };
    CSensorSteps run;
    run.Then(step("a", 0))
        .Ignoring(step("ignored failure", CAMERA_STATUS_TRANSFER_FAILED))
        .Pause(10)
        .Then(step("b", CAMERA_STATUS_TRANSFER_FAILED))
        .Pause(20)
        .Then(step("c", 0))
        .Ignoring(step("d", 0));
    EXPECT_EQ(run.Status(), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_FALSE(run.Ok());
    // The ignored failure did run, and the run went on to the pause and to b. After b fails, c and
    // d are both missing: an ignored step is skipped too once the run has failed.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "ignored failure", "b"}));
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10})); // no pause after the failure
}

TEST(DeviceTypeSet, RowsAreTriedInOrderWithTheCatchAllLast)
{
    struct Row {
        DeviceTypeSet types;
        int id;
    };
    // The first matching row wins, so the AnyOther row has to be last; further up it would take
    // the types of the rows below it.
    const Row rows[] = {{{100}, 1}, {{1, 2, 3}, 2}, {{300, 301, 302}, 3}, {DeviceTypeSet::AnyOther(), 4}};
    for (const auto& [type, id] : {std::pair{100u, 1}, std::pair{2u, 2}, std::pair{302u, 3}, std::pair{303u, 4},
                                  std::pair{0u, 4}}) {
        const Row* row = RowForDeviceType(std::span<const Row>(rows), type);
        ASSERT_NE(row, nullptr) << type;
        EXPECT_EQ(row->id, id) << type;
    }
    // The span of 3 leaves the catch-all out, and type 0 then has no row. A table without a
    // catch-all needs a null check from its user.
    EXPECT_EQ(RowForDeviceType(std::span<const Row>(rows, 3), 0), nullptr);
}

TEST(SensorPowerSteps, StepsRunInOrderAndAFailureStopsThem)
{
    ManualClockScope clock;
    FakeDevice device;
    device.SetFpgaReg(15, 0x12345);
    // Five steps become six calls and three pauses: PauseMs gives one pause, and FpgaPowerCycle
    // reads register 15, writes it back twice and adds the other two.
    constexpr PowerStep kSteps[] = {Drive(0x17), Low(0x17), PauseMs(10), High(0x17), FpgaPowerCycle()};
    ASSERT_EQ(RunPowerSteps(device, kSteps), 0);
    ExpectHardwareCalls(device, {{"SetGpioDirection", {0x17, 0}},
                         {"SetGpio", {0x17, 0}},
                         {"SetGpio", {0x17, 1}},
                         {"ReadFpgaReg", {15}},
                         {"WriteFpgaReg", {15, 0x2345}}, // 16 bits reach the register
                         {"WriteFpgaReg", {15, 0x2345}}});
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10, 10}));

    device.ClearCalls();
    device.SetResult("SetGpio", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(RunPowerSteps(device, kSteps), CAMERA_STATUS_TRANSFER_FAILED);
    // The direction call and the failing low level are the two calls; nothing after them may run.
    EXPECT_EQ(device.HardwareCalls().size(), 2u);

    // A type no sequence names has nothing to power.
    const PowerSequence sequences[] = {{{1, 2, 3}, kSteps}};
    device.ClearCalls();
    // SetGpio is still set to fail here, so the 0 also proves that no step was tried.
    EXPECT_EQ(RunPowerSequence(device, sequences, 300), 0);
    EXPECT_TRUE(device.HardwareCalls().empty());
}

TEST(SensorDeviceTypes, SetUpCallsFollowTheRowWithOrWithoutTheTransferFlag)
{
    ManualClockScope clock;
    struct Case {
        DeviceTypeRow row;
        std::vector<FakeDevice::Call> calls;
        std::vector<uint32_t> pauses;
    };
    // The three rows differ in which parts are switched on. In the first, the transfer flag 32 is
    // merged into the capture word, 0x0C | 32 = 0x2C, and the 20 ms pause belongs to the PLL; the
    // Plain row gets the same flag and must still send 0x0C.
    DeviceTypeRow pll;
    pll.hasPll = true;
    pll.pll = {0x1A, 1, {2, 2, 0x0D, 0x0D, 0x0D, 0x0B}};
    pll.pllPauseMs = 20;
    pll.capture = CaptureWord::WithFlag;
    pll.captureWord = 0x0C;
    pll.ioConfig = true;
    DeviceTypeRow plain;
    plain.capture = CaptureWord::Plain;
    plain.captureWord = 0x0C;
    DeviceTypeRow pin;
    pin.hasLowPin = true;
    pin.lowPin = 0x43;
    const Case cases[] = {
        {pll,
         {{"SetPllClocks", {0x1A, 1, 2, 2, 0x0D, 0x0D, 0x0D, 0x0B}},
          {"SetCaptureControl", {0x0C | 32}},
          {"SetIoConfig", {0, 0, 1, 0}}},
         {20}},
        {plain, {{"SetCaptureControl", {0x0C}}}, {}},
        {pin, {{"SetGpioDirection", {0x43, 0}}, {"SetGpio", {0x43, 0}}}, {}},
        {DeviceTypeRow{}, {}, {}},
    };
    for (const auto& c : cases) {
        FakeDevice device;
        // One clock serves all cases and keeps its sleeps, so each case compares only those added
        // after this point.
        const size_t sleepsBefore = clock->Sleeps().size();
        EXPECT_EQ(RunDeviceTypeSetUp(device, c.row, 32), 0);
        ExpectHardwareCalls(device, c.calls);
        const auto sleeps = clock->Sleeps();
        EXPECT_EQ(std::vector<uint32_t>(sleeps.begin() + long(sleepsBefore), sleeps.end()), c.pauses);
    }
    // A failing PLL call ends the set-up before capture and IO.
    FakeDevice device;
    device.SetResult("SetPllClocks", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(RunDeviceTypeSetUp(device, pll, 0), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(device.HardwareCalls().size(), 1u);
}

TEST(SensorConversions, MicrosecondsToLinesSaturatesWithTheChipsFloor)
{
    const double lineNs = 20000; // 20 us a line
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double us, lineNs;
        uint32_t floor, max, lines;
    };
    // Lines are rounded to the nearest: 1010 us at 20 us a line is 50.5 and gives 51, 1009 us is
    // 50.45 and gives 50. 50 us would be 3 lines and is raised to the floor of 4. NaN and negative
    // times take the floor, too large ones the maximum. Without a usable line time, a positive
    // exposure takes the maximum and 0 takes the floor.
    const Case cases[] = {
        {1000, lineNs, 1, 100, 50},   {1010, lineNs, 1, 100, 51},  {1009, lineNs, 1, 100, 50},
        {0, lineNs, 4, 100, 4},       {50, lineNs, 4, 100, 4},     {-1e9, lineNs, 4, 100, 4},
        {nan, lineNs, 4, 100, 4},     {-inf, lineNs, 4, 100, 4},   {1e300, lineNs, 4, 100, 100},
        {inf, lineNs, 4, 100, 100},   {5000, lineNs, 4, 100, 100},
        // No line time (a clock never set): nothing is divided by it.
        {500, 0.0, 4, 100, 100},      {500, nan, 4, 100, 100},     {0, 0.0, 4, 100, 4},
        {500, -5.0, 4, 100, 100},
        // A range narrower than the floor keeps the floor.
        {1000, lineNs, 4, 2, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sensors::ExposureUsToLines(c.us, c.lineNs, c.floor, c.max), c.lines)
            << c.us << " us at " << c.lineNs << " ns";
    EXPECT_DOUBLE_EQ(sensors::LinesToExposureUs(50, lineNs), 1000.0);
    // The way back has no line time to multiply by either, and gives 0 rather than an error.
    EXPECT_EQ(sensors::LinesToExposureUs(50, 0.0), 0.0);
}

TEST(SensorConversions, ExposureAndGainClampIntoCapabilityAndRegister)
{
    const SensorCapability cap = Capability(1000, 10000, 1, 100000);
    struct Case {
        uint32_t lines, registerBits, clamped;
    };
    // The lower of the two limits wins: 70000 lines are cut to 65535 by 16 bits but pass 20 bits,
    // while 200000 is cut to 100000 by the capability.
    for (const Case c : {Case{0, 16, 1}, Case{500, 16, 500}, Case{70000, 16, 0xFFFF}, Case{70000, 20, 70000},
                         Case{200000, 20, 100000}, Case{300, 8, 255}}) {
        EXPECT_EQ(sensors::ClampExposureLines(c.lines, cap, sensors::RegisterMax(c.registerBits)), c.clamped)
            << c.lines << "/" << c.registerBits;
    }
    EXPECT_EQ(sensors::MaxExposureLines(cap, sensors::RegisterMax(16)), 0xFFFFu);
    // 32 is the edge case: shifting a 32-bit 1 by 32 is undefined in C++, so the full width can't
    // come from a plain 32-bit shift.
    EXPECT_EQ(sensors::RegisterMax(32), UINT32_MAX);

    for (const auto& [gain, clamped] : {std::pair{0u, 1000u}, std::pair{999u, 1000u}, std::pair{4321u, 4321u},
                                       std::pair{10001u, 10000u}, std::pair{UINT32_MAX, 10000u}})
        EXPECT_EQ(sensors::ClampGain(gain, cap), clamped) << gain;
}

TEST(SensorConversions, LineTimingFromThePixelClock)
{
    const sensors::LineTiming t = sensors::ComputeLineTiming(54e6, 1430, 982);
    EXPECT_NEAR(t.pixelPeriodNs, 18.5185, 1e-4);
    // The line is 1430 * 18.5185 = 26481.5 ns and the frame 982 of those, about 26.0 ms. The
    // period is not cut to whole nanoseconds here; the wide tolerance only covers the rounded
    // 18.5185.
    EXPECT_NEAR(t.lineTimeNs, 1430 * 18.5185, 1e-1);
    EXPECT_NEAR(t.frameTimeNs, 982 * t.lineTimeNs, 1e-6);
    EXPECT_NEAR(t.lineTimeUs, t.lineTimeNs / 1000, 1e-9);
    // No clock: all zero rather than a division by it.
    const sensors::LineTiming none = sensors::ComputeLineTiming(0, 1430, 982);
    EXPECT_EQ(none.lineTimeNs, 0.0);
    EXPECT_EQ(none.frameTimeNs, 0.0);
}

TEST(SensorRegList, RowsKeepWriteOrderAndSplitWideValues)
{
    CSensorRegList list;
    list.Set(0x3000, 0x07)
        .Pause(50)
        .LowByteFirst(0x302C, 0x1ABCD, 3)  // frame length over three registers
        .HighLow(0x0202, 0x0203, 0x12345)  // bits 8-15 and 0-7 only
        .LowByteFirst(0x3010, 0xAABBCCDD, 5);
    // 0x1ABCD goes out as 0xCD, 0xAB, 0x01 at rising addresses. HighLow drops what lies above bit
    // 15, so 0x12345 becomes 0x23 and 0x45. Five registers for a 32-bit value leave nothing for
    // the last one, which must get 0x00. A pause is a row of its own and keeps its place in the
    // order.
    const std::vector<std::pair<uint16_t, uint16_t>> expected = {
        {0x3000, 0x07}, {kSensorPauseRegister, 50}, {0x302C, 0xCD}, {0x302D, 0xAB}, {0x302E, 0x01},
        {0x0202, 0x23}, {0x0203, 0x45}, {0x3010, 0xDD}, {0x3011, 0xCC}, {0x3012, 0xBB}, {0x3013, 0xAA},
        {0x3014, 0x00},
    };
    ASSERT_EQ(list.Rows().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.Rows()[i].reg, expected[i].first) << i;
        EXPECT_EQ(list.Rows()[i].value, expected[i].second) << i;
    }

    // One list call for the whole list; single writes go on past a failure.
    FakeDevice device;
    EXPECT_EQ(list.WriteTo(device), 0);
    ASSERT_EQ(device.CallsTo("WriteSensorRegList").size(), 1u);
    // Each row counts for two numbers, pauses included, so the 12 rows arrive as 24.
    EXPECT_EQ(device.CallsTo("WriteSensorRegList")[0].args.size(), 2 * expected.size());
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    WriteEachUnchecked(device, list.Rows().subspan(0, 3));
    // Three writes for three rows although the first already fails: the statuses are not looked
    // at, unlike with WriteTo's single call.
    EXPECT_EQ(device.CallsTo("WriteSensorReg").size(), 3u);
}
