// The MT9V024 driver on the recording fake device.
#include "sensors/MT9V024.h"
#include "sensors/MT9V024_regs.h"

#include "MT9TestRig.h"

#include <limits>
#include <set>

using namespace mt9test;

namespace {

// Pairs the shared rig with the MT9V024 driver, so the tests below reach the fake device, the
// injected clock and the read-back helpers through one fixture.
class MT9V024 : public Rig<CMT9V024> {
protected:
    // Uses id 5, the colour chip, at the whole 752 x 480 window. Device type 1 gives the 48 MHz
    // timing on which the exposure figures rest.
    CMT9V024& FullFrame(uint32_t type = 1) { return Initialised(type, 5, Window(752, 480)); }
};

} // namespace

TEST_F(MT9V024, IdentityOfTheColourAndTheMonoChip)
{
    struct Case {
        uint32_t id;
        const char* model;
        uint32_t media;
        uint8_t mono;
    };
    // Id 9 belongs to neither chip: its model text is empty and it counts as colour, while the
    // description is still filled in.
    for (const Case& c : {Case{5, "MT9V024C", CAMERA_MEDIA_TYPE_BAYGR8, 0}, Case{6, "MT9V024M", CAMERA_MEDIA_TYPE_MONO8, 1},
                          Case{9, "", CAMERA_MEDIA_TYPE_BAYGR8, 0}}) {
        SCOPED_TRACE(c.id);
        auto& d = Make(1, c.id);
        SensorInfo info{};
        ASSERT_EQ(d.GetSensorInfo(&info), 0);
        EXPECT_STREQ(info.model, c.model);
        EXPECT_STREQ(info.description, "CMOS_0.36M"); // for every id
        // The media type in the id 9 row merely fills the field, so it is left out of the
        // comparison.
        if (c.id != 9) {
            EXPECT_EQ(d.MediaType(), c.media);
        }
        SensorCapability cap{};
        d.GetSensorCapability(&cap);
        EXPECT_EQ(cap.analogGainMax, 4000u);
        EXPECT_EQ(cap.exposureLinesMax, 7680u);
        EXPECT_EQ(cap.widthMax, 752u);
        SensorTraits traits{};
        d.GetSensorTraits(c.id, &traits);
        EXPECT_EQ(traits.monochrome, c.mono);
        EXPECT_EQ(traits.classNumber, 12u);
    }
    // Creation by probing depends on what register 0x00 holds: 0x1324 yields this driver, while
    // 0x1801 yields no driver at all.
    device.SetSensorReg(0x00, 0x1324);
    EXPECT_NE(dynamic_cast<CMT9V024*>(SensorInf::CreateSensorProbed(6, &device).get()), nullptr);
    device.SetSensorReg(0x00, 0x1801);
    EXPECT_EQ(SensorInf::CreateSensorProbed(5, &device), nullptr);
}

TEST_F(MT9V024, InitSensorProgramsTheChipListThenTheWindow)
{
    auto& d = Make(1, 5);
    // Drops whatever making the driver recorded, so that the indexes into calls below count from
    // the start of InitSensor.
    device.ClearCalls();
    const auto p = Window(752, 480);
    ASSERT_EQ(d.InitSensor(&p), 0);
    const auto calls = Calls();
    const std::vector<std::string> ops = {
        "SetGpioDirection", "SetGpio", "SetGpio", "SetSensorBus", "SetPllClocks", "SetCaptureControl",
        "SetIoConfig", "WriteSensorRegList", "WriteSensorRegList", "WriteSensorReg", "WriteSensorRegList",
        "SetCaptureWindow", "SetFrameRing", "SetMediaType", "WriteSensorRegList"};
    // This must stop the test on a mismatch, because the checks below pick calls by position: an
    // extra call would shift them to the wrong arguments.
    ASSERT_EQ(Ops(calls), ops);
    EXPECT_EQ(calls[4].args, (Args{26, 1, 2, 2, 13, 13, 13, 13}));
    EXPECT_EQ(calls[5].args, (Args{0x0D}));
    EXPECT_EQ(calls[8].args, (Args{0x02, 5, 0x01, 1}));
    EXPECT_EQ(calls[9].args, (Args{0x72, 0}));
    // The window list carries the blanking next to the size: 94 clocks on top of 752 columns and
    // 45 lines on top of 480 rows. The line and frame times at the end of this test follow from
    // these four numbers.
    EXPECT_EQ(calls[10].args, (Args{0x0D, 0x00, 0x03, 480, 0x04, 752, 0x05, 94, 0x06, 45}));
    EXPECT_EQ(calls[14].args, (Args{0x0B, 400, 0x35, 16}));
    // Power pins, bus, PLL, after the frame speed.
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10, 20, 20, 10}));

    // The chip list: 151 rows from the reset to its release, in address order.
    const Args& list = calls[7].args;
    // A list is recorded flat as register, value, register, value, so 151 rows make 302 arguments.
    ASSERT_EQ(list.size(), 2 * 151u);
    EXPECT_EQ((Args(list.begin(), list.begin() + 4)), (Args{0x0C, 3, 0xFFFF, 10}));
    EXPECT_EQ((Args(list.end() - 2, list.end())), (Args{0x0C, 0}));
    std::vector<RegWrite> rows;
    // Starts after the two opening rows and stops before the closing one, which leaves 148 rows.
    // The rows left out use 0x0C twice and 0xFFFF, and would break the ascending order checked
    // next.
    for (size_t i = 4; i + 2 < list.size(); i += 2)
        rows.emplace_back(list[i], list[i + 1]);
    // Strictly less also rules out a register listed twice, so a match in the lookup below is the
    // sole value this list gives that register.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].first, rows[i].first) << i;
    const std::set<RegWrite> named = {
        {0x01, 1},      {0x02, 4},      {0x03, 0x1E0},  {0x04, 0x2F0},  {0x05, 0x5E},   {0x06, 0x2D},
        {0x07, 0x198},  {0x0B, 0x1278}, {0x0D, 0x300},  {0x0F, 0x100},  {0x35, 0x20},   {0x46, 0x231D},
        {0x47, 0x80},   {0x4C, 2},      {0x70, 0},      {0x71, 0x2A},   {0x72, 0},      {0x9A, 150},
        {0x9B, 300},    {0x9C, 450},    {0x9D, 600},    {0x9E, 752},    {0xA0, 96},     {0xA1, 192},
        {0xA2, 288},    {0xA3, 384},    {0xA4, 480},    {0xAF, 0},      {0xB0, 0xABE0}, {0xC2, 0x18DA},
        {0x80, 0x4F4},  {0x98, 0x4F4},  {0xD3, 0},      {0xD9, 0},
    };
    for (const RegWrite& w : named)
        EXPECT_NE(std::find(rows.begin(), rows.end(), w), rows.end()) << std::hex << w.first;

    // 752 + 94 clocks at 48 MHz, 525 lines.
    EXPECT_DOUBLE_EQ(LineTimeNs(d), 17625.0);
    // 480 rows and 45 blank lines make 525 lines, and 525 x 17,625 ns is 9,253,125 ns.
    EXPECT_DOUBLE_EQ(FrameTimeNs(d), 9253125.0);
    // Initialising wrote 400 exposure lines and gain code 16: 400 x 17.625 us is 7,050 us, and
    // code 16 stands for a gain of 1000.
    EXPECT_DOUBLE_EQ(ExposureUs(d), 7050.0);
    EXPECT_EQ(Gain(d), 1000u);
}

TEST_F(MT9V024, ClockPerDeviceTypeAndTheSpeedIgnored)
{
    struct Case {
        uint32_t type;
        uint32_t speed;
        double lineNs, frameNs;
    };
    // The type 0 rows have a line of 752 + 330 = 1082 clocks at 24 MHz and a frame of 480 + 55 =
    // 535 lines. The other types share the 48 MHz timing whatever speed is asked.
    const Case cases[] = {
        {1, 2, 17625.0, 9253125.0},
        {200, 0, 17625.0, 9253125.0},
        {301, 1, 17625.0, 9253125.0},
        {0, 2, 1082 * 1e9 / 24e6, 535 * 1082 * 1e9 / 24e6}, // 45,083.33 ns, 24,119,583.33 ns
        {0, 9, 1082 * 1e9 / 24e6, 535 * 1082 * 1e9 / 24e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " speed " << c.speed);
        auto& d = Make(c.type, 6);
        auto p = Window(752, 480, c.speed);
        p.mediaType = CAMERA_MEDIA_TYPE_MONO8;
        ASSERT_EQ(d.InitSensor(&p), 0);
        EXPECT_NEAR(LineTimeNs(d), c.lineNs, 1e-6);
        EXPECT_NEAR(FrameTimeNs(d), c.frameNs, 1e-3);
        // An out-of-range speed is accepted with 0 but changes nothing: the frame time stays and
        // the speed reads back as 2, even where the window asked for 0, 1 or 9.
        EXPECT_EQ(d.SetFrameSpeed(9), 0);
        EXPECT_NEAR(FrameTimeNs(d), c.frameNs, 1e-3);
        uint32_t speed = 0;
        d.GetFrameSpeed(&speed);
        EXPECT_EQ(speed, 2u);
    }
    // Checks the rounded figures quoted beside the table, without involving the driver.
    EXPECT_NEAR(1082 * 1e9 / 24e6, 45083.33, 0.01);
    EXPECT_NEAR(535 * 1082 * 1e9 / 24e6, 24119583.33, 0.01);
}

TEST_F(MT9V024, ExposureAndGainConversions)
{
    auto& d = FullFrame();
    struct ExposureCase {
        double asked;
        bool byLines;
        int64_t lines;
    };
    // A time becomes whole lines of 17.625 us: 10,000 / 17.625 is 567.4, so 567 lines. Zero and
    // NaN end at the minimum of one line. The 70,000 lines would leave 4464 if cut to 16 bits, so
    // 7680 proves the limit is applied first.
    const ExposureCase exposures[] = {
        {10000, false, 567},
        {0, false, 1},
        {std::numeric_limits<double>::quiet_NaN(), false, 1},
        {1e9, false, 7680},   // the capability's longest, not the low 16 bits
        {70000, true, 7680},
        {123, true, 123},
    };
    for (const ExposureCase& c : exposures) {
        SCOPED_TRACE(c.asked);
        device.ClearCalls();
        // The conditional evaluates one branch, so NaN is never cast to uint32_t, which would be
        // undefined behaviour.
        ASSERT_EQ(c.byLines ? d.SetExposureLines(uint32_t(c.asked)) : d.SetExposureTime(c.asked), 0);
        EXPECT_EQ(Calls()[0].args, (Args{0x0B, c.lines}));
        EXPECT_DOUBLE_EQ(ExposureUs(d), c.lines * 17.625);
    }
    EXPECT_DOUBLE_EQ(567 * 17.625, 9993.375);

    struct GainCase {
        uint32_t gain;
        int64_t code;
        uint32_t reported;
    };
    // The code counts sixteenths of 1000, rounded down and capped at 64. 999 x 16 / 1000 is 15.98,
    // so code 15, which reads back as 15 x 62.5 = 937.5, cut to 937. A request of 62 falls below
    // the first step and gives 0.
    for (const GainCase& c : {GainCase{1000, 16, 1000}, GainCase{999, 15, 937}, GainCase{3999, 63, 3937},
                              GainCase{4000, 64, 4000}, GainCase{5000, 64, 4000}, GainCase{62, 0, 0}}) {
        SCOPED_TRACE(c.gain);
        device.ClearCalls();
        ASSERT_EQ(d.SetAnalogGain(c.gain), 0);
        EXPECT_EQ(Calls()[0].args, (Args{0x35, c.code}));
        EXPECT_EQ(Gain(d), c.reported);
    }
    device.SetResult("WriteSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(d.SetAnalogGain(2000), CAMERA_STATUS_TRANSFER_FAILED);
    // The gain is kept even though the write failed, so the getter reports the last request and
    // not what the chip took.
    EXPECT_EQ(Gain(d), 2000u);
    EXPECT_EQ(d.SetBlackLevel(7), 0);
    EXPECT_EQ(Calls().back().args, (Args{0x4B, 7}));
}

TEST_F(MT9V024, BinningWindowAndRowNoise)
{
    struct Case {
        uint32_t type, mode, x, y;
        int64_t readMode, rowNoise, rowStart, columnStart;
    };
    // The starts fit an offset rounded down to even, plus 1 for the column and 5 for the row: x 7
    // gives 6 + 1 = 7 and y 3 gives 2 + 5 = 7. Register 0x72 gets 0x10 for device type 0 without
    // binning and 0 in the other rows.
    const Case cases[] = {
        {1, 1, 0, 0, 0x05, 0, 5, 1},
        {0, 1, 0, 0, 0x05, 0, 5, 1},
        {0, 0, 0, 0, 0x00, 0x10, 5, 1},
        {1, 0, 7, 3, 0x00, 0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " mode " << c.mode);
        auto& d = Make(c.type, 5);
        device.ClearCalls();
        const auto p = Window(640, 480, 2, c.mode, c.x, c.y);
        ASSERT_EQ(d.InitSensor(&p), 0);
        const auto calls = Calls();
        // The chip list and the later writes set some of the same registers, so the last value is
        // the one that counts.
        EXPECT_EQ(LastWrite(calls, 0x0D), c.readMode);
        EXPECT_EQ(LastWrite(calls, 0x72), c.rowNoise);
        EXPECT_EQ(LastWrite(calls, 0x02), c.rowStart);
        EXPECT_EQ(LastWrite(calls, 0x01), c.columnStart);
        EXPECT_EQ(LastWrite(calls, 0x03), 480);
        EXPECT_EQ(LastWrite(calls, 0x04), 640);
        const double clock = c.type == 0 ? 24e6 : 48e6;
        const uint32_t hBlank = c.type == 0 ? 330 : 94;
        // Binning shortens the line although register 0x04 keeps the uncut 640: type 1 in mode 1
        // takes (94 + 320) / 48 MHz = 8,625 ns.
        EXPECT_DOUBLE_EQ(LineTimeNs(d), (hBlank + 640 / (c.mode + 1)) * 1e9 / clock);
    }
}

TEST_F(MT9V024, TriggerModesLiveInTheChipControlRegister)
{
    struct Case {
        uint32_t type, mode;
        int timingResult, result;
        Args io;
        int64_t control; // -1: not written
    };
    // Modes 1 and 2 differ from mode 0 by bit 0x10 of register 0x07. When the trigger timing
    // fails, its status is returned and the register is left alone. Type 0 skips the IO setup, and
    // the unknown mode 7 returns 0 without touching either.
    const Case cases[] = {
        {1, 0, 0, 0, {0x108, 0, 1, 0}, 0x0188},
        {1, 1, 0, 0, {0x108, 6, 1, 1}, 0x0198},
        {1, 2, 0, 0, {0x108, 0, 1, 1}, 0x0198},
        {200, 1, -4, -4, {0x108, 6, 1, 1}, -1},
        {200, 2, -4, -4, {0x108, 0, 1, 1}, -1},
        {0, 1, 0, 0, {}, 0x0198},
        {1, 7, 0, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " mode " << c.mode);
        auto& d = Make(c.type, 5);
        // Set on every pass, zero included, so that the -4 of the type 200 rows cannot carry over
        // to the next row.
        device.SetResult("SetTriggerTiming", c.timingResult);
        device.ClearCalls();
        EXPECT_EQ(d.SetTriggerMode(c.mode), c.result);
        const auto io = device.CallsTo("SetIoConfig");
        EXPECT_EQ(io.empty() ? Args{} : io[0].args, c.io);
        // Indexing the first timing call is valid just where one is expected, which leaves out
        // mode 0 and the rows without IO setup.
        if (!c.io.empty() && c.mode != 0) {
            EXPECT_EQ(device.CallsTo("SetTriggerTiming")[0].args, (Args{10, 50000}));
        }
        EXPECT_EQ(LastWrite(Calls(), 0x07), c.control);
    }
}

TEST_F(MT9V024, OutputStartsThroughTheFpgaAlone)
{
    struct Case {
        uint32_t type;
        std::vector<FakeDevice::Call> enable, disable, trigger;
    };
    // Type 1 starts with 0x0D | 0x90 and stops with 0x0D | 0x100; type 302 does the same with bit
    // 0 clear and no stream gate. Stopping writes the sensor register before the capture control.
    // Type 0 records nothing on enable and triggers by raising and lowering GPIO 67.
    const Case cases[] = {
        {1,
         {{"SetCaptureControl", {0x9D}}},
         {{"WriteSensorReg", {0x07, 0x190}}, {"SetCaptureControl", {0x10D}}, {"SetStreamGate", {0}}},
         {{"FpgaSoftTrigger", {}}}},
        {302,
         {{"SetCaptureControl", {0x9C}}},
         {{"WriteSensorReg", {0x07, 0x190}}, {"SetCaptureControl", {0x10C}}},
         {{"FpgaSoftTrigger", {}}}},
        {0, {}, {{"WriteSensorReg", {0x07, 0x190}}}, {{"SetGpio", {67, 1}}, {"SetGpio", {67, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto& d = Make(c.type, 5);
        for (auto [op, expected] : {std::pair{&SensorInf::Img_Enable, &c.enable}, std::pair{&SensorInf::Img_Disable, &c.disable},
                                    std::pair{&SensorInf::SoftTrigger, &c.trigger}}) {
            device.ClearCalls();
            EXPECT_EQ((d.*op)(), 0);
            const auto calls = Calls();
            // The sizes must agree before the loop indexes both lists; for the type 0 enable both
            // are empty.
            ASSERT_EQ(calls.size(), expected->size());
            for (size_t i = 0; i < calls.size(); ++i) {
                EXPECT_EQ(calls[i].op, (*expected)[i].op);
                EXPECT_EQ(calls[i].args, (*expected)[i].args);
            }
        }
        device.ClearCalls();
        EXPECT_EQ(d.Standby(), 0);
        // Standby begins with the same register write as Img_Disable.
        EXPECT_EQ(Calls()[0].args, (Args{0x07, 0x190}));
    }
}
