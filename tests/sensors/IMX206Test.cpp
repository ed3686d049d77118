// The IMX206 driver on the recording fake device, and its pure readout,
// window, exposure and gain rules.
#include "sensors/IMX206.h"
#include "sensors/IMX206Timing.h"

#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <vector>

using Args = std::vector<int64_t>;
using namespace imx206;

namespace {

// Checks the pure window arithmetic directly, then runs CIMX206 on a recording fake device to see
// which registers, clocks and capture words its settings lead to. Preset() and Custom() build the
// set-up parameters, and the index in them selects a binned, full-frame or cropped readout.
// InitSensor derives the line and frame lengths from that choice, and exposure, capability and
// frame time all follow from them. Expected rows are flattened address and value pairs, so both
// the order of writes and the split into lists count.
SensorInitParam Preset(uint32_t index, uint32_t media = CAMERA_MEDIA_TYPE_BAYGR12, uint32_t speed = 2)
{
    // Indexes 18 and 255 cover the full 4608 x 3456 array. Index 17 halves both directions to 2304
    // x 1728, and index 16 keeps that width with only 1296 lines.
    const uint32_t width = index == 18 || index == 255 ? 4608 : 2304;
    const uint32_t height = index == 16 ? 1296 : index == 17 ? 1728 : 3456;
    SensorInitParam p = FullFrameParam(width, height, speed, media);
    p.resolution.index = index;
    return p;
}

// Index 255 marks a free crop, so unlike the binned presets its offsets reach the chip's window
// registers.
SensorInitParam Custom(uint32_t width, uint32_t height, uint32_t x, uint32_t y)
{
    SensorInitParam p = FullFrameParam(width, height, 2, CAMERA_MEDIA_TYPE_BAYGR8);
    p.resolution.index = 255;
    p.resolution.offsetX = x;
    p.resolution.offsetY = y;
    return p;
}

// Defaults to device type 103. Lists() keeps register lists apart instead of joining them, which
// lets a test prove that a list was left out or sent separately.
class IMX206 : public DriverRig<CIMX206> {
protected:
    // The chip has a register 0: only the lists a test names fail.
    static constexpr uint16_t kNoFailure = 0xFFFE;
    // GoogleTest builds a new fixture for each test, so a failure address set by one test does not
    // carry over into the next.
    IMX206() { device.failAt = kNoFailure; }
    CIMX206& Driver(uint32_t type = 103) { return Make(type, CIMX206::kSensorId); }
    CIMX206& Initialised(const SensorInitParam& p, uint32_t type = 103)
    {
        return DriverRig::Initialised(type, CIMX206::kSensorId, p);
    }
    // The register lists since the last clear, each flattened.
    std::vector<Args> Lists() const
    {
        std::vector<Args> out;
        for (const auto& c : device.CallsTo("WriteSensorRegList"))
            out.push_back(c.args);
        return out;
    }
};

} // namespace

TEST(IMX206Timing, WindowRegistersOfACrop)
{
    struct Case {
        uint16_t x, y, w, h;
        WindowRegs regs;
    };
    // The expected registers are y2, vend, x and xend. y2 is half of y, so 601 gives 300. vend is
    // 1749 less half the height, 21 for 3456 lines and 749 for 2000, but held at 875 for short
    // windows: 1000 and 768 lines would otherwise give 1249 and 1365. xend is x plus the rounded
    // width: 301 becomes 304, and 1000 + 304 = 1304.
    const Case cases[] = {
        {13, 100, 200, 1000, {50, 875, 8, 248}},   // x to a multiple of 8, the width widened, then at least 240
        {0, 0, 4608, 3456, {0, 21, 0, 4608}},      // the full array
        {800, 601, 1024, 768, {300, 875, 800, 1824}},
        {1000, 2000, 301, 2000, {1000, 749, 1000, 1304}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        const WindowRegs r = ComputeWindowRegs(c.x, c.y, c.w, c.h);
        EXPECT_EQ(r.y2, c.regs.y2);
        EXPECT_EQ(r.vend, c.regs.vend);
        EXPECT_EQ(r.x, c.regs.x);
        EXPECT_EQ(r.xend, c.regs.xend);
    }
}

TEST_F(IMX206, ReadoutAndWindowPerDepthAndIndex)
{
    struct Case {
        uint32_t media, index;
        uint16_t readoutFlag;
        Args readoutRows;
        uint32_t hmax, vmax;
        Args windowRows;
        int64_t captureX, captureY;
    };
    const Args binnedRows = {0x04, 0x10, 0x05, 0x11, 0x06, 0x20, 0x07, 0x09, 0x08, 0, 0x1A, 0};
    // Window rows hold each value low byte first, in the order y2, vend, x, xend. In the
    // full-frame rows 0xFA and 0xFB hold 0x1200, which is 4608, and vend is 21, the same figures
    // as in the window arithmetic test. The binned rows leave x and xend at 0 and also clear 0xFC.
    const Case cases[] = {
        {CAMERA_MEDIA_TYPE_BAYGR8, 16, 1, binnedRows, 880, 1365,
         {0x6F, 0x6C, 0x70, 0, 0x71, 0xD8, 0x72, 0, 0xF8, 0, 0xF9, 0, 0xFA, 0, 0xFB, 0, 0xFC, 0}, 49, 8},
        {CAMERA_MEDIA_TYPE_BAYGR12, 17, 1, binnedRows, 1320, 1820,
         {0x6F, 0, 0x70, 0, 0x71, 0, 0x72, 0, 0xF8, 0, 0xF9, 0, 0xFA, 0, 0xFB, 0, 0xFC, 0}, 49, 8},
        {CAMERA_MEDIA_TYPE_BAYGR12, 18, 0, {0x04, 0, 0x05, 0x03, 0x06, 0x30, 0x07, 0, 0x08, 0, 0x1A, 0}, 2016, 3575,
         {0x6F, 0, 0x70, 0, 0x71, 21, 0x72, 0, 0xF8, 0, 0xF9, 0, 0xFA, 0, 0xFB, 0x12, 0xFC, 1}, 97, 16},
        {CAMERA_MEDIA_TYPE_BAYGR8, 18, 1, {0x04, 0, 0x05, 0x01, 0x06, 0x20, 0x07, 0, 0x08, 0, 0x1A, 0}, 1680, 3575,
         {0x6F, 0, 0x70, 0, 0x71, 21, 0x72, 0, 0xF8, 0, 0xF9, 0, 0xFA, 0, 0xFB, 0x12, 0xFC, 1}, 97, 16},
        // A custom 12-bit window reads out like the 8-bit full frame.
        {CAMERA_MEDIA_TYPE_BAYGR12, 255, 1, {0x04, 0, 0x05, 0x01, 0x06, 0x20, 0x07, 0, 0x08, 0, 0x1A, 0}, 1680, 3575,
         {0x6F, 0, 0x70, 0, 0x71, 21, 0x72, 0, 0xF8, 0, 0xF9, 0, 0xFA, 0, 0xFB, 0x12, 0xFC, 1}, 97, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " media " << std::hex << c.media);
        auto& d = Driver();
        // The checks below read the first capture, sync and window calls with front(), so calls
        // left over from an earlier pass must be gone before InitSensor runs.
        device.ClearCalls();
        const auto p = Preset(c.index, c.media);
        ASSERT_EQ(d.InitSensor(&p), 0);
        EXPECT_EQ(d.ReadoutFlag(), c.readoutFlag);
        EXPECT_EQ(d.LineLength(), c.hmax);
        EXPECT_EQ(d.FrameLength(), c.vmax);
        const auto lists = Lists();
        // Set-up may send further lists after these eight, so only a minimum is required. It has
        // to be an ASSERT because the lines below index up to element 7.
        ASSERT_GE(lists.size(), 8u);
        EXPECT_EQ(lists[0], (Args{0x0D, 0, 0x0E, 0, 0x08, 0}));
        EXPECT_EQ(lists[1], (Args{0x05A2, 0x10}));
        EXPECT_EQ(lists[2], (Args{0x0B, 0x11, 0x0C, 0x0D}));
        EXPECT_EQ(lists[3], (Args{0x11, 0, 0x09, 0, 0x0A, 0}));
        EXPECT_EQ(lists[4], c.readoutRows);
        EXPECT_EQ(lists[5], (Args{0x45, 0}));
        EXPECT_EQ(lists[6], c.windowRows);
        // The chip takes half the line length, low byte first: 2016 / 2 = 1008 = 0x03F0 gives 0xF0
        // and 0x03. The FPGA's sync timing below receives the unhalved 2016.
        EXPECT_EQ(lists[7], (Args{0x7C, int64_t((c.hmax >> 1) & 0xFF), 0x7D, int64_t(c.hmax >> 9), 0x0D, 0, 0x0E, 0}));
        const int64_t flag = c.media == CAMERA_MEDIA_TYPE_BAYGR12 ? 32 : 0;
        // The word combines 0x44, 32 for 12-bit transfer and the readout flag in bit 0. Full frame
        // gives 0x64 at 12 bits and 0x45 at 8 bits. Starting adds 0x80 and stopping adds 0x100 to
        // the same word, so the flag has to survive set-up.
        EXPECT_EQ(device.CallsTo("SetCaptureControl").front().args, Args{0x44 | flag | c.readoutFlag});
        EXPECT_EQ(device.CallsTo("SetSyncTiming").front().args, (Args{c.vmax, c.hmax, 18}));
        const Args window = device.CallsTo("SetCaptureWindow").front().args;
        EXPECT_EQ(window[0], c.captureX);
        EXPECT_EQ(window[1], c.captureY);
        EXPECT_EQ(window[4], p.resolution.width);
        EXPECT_EQ(window[5], p.resolution.height);
        device.ClearCalls();
        ASSERT_EQ(d.Img_Enable(), 0);
        ASSERT_EQ(d.Img_Disable(), 0);
        ExpectHardwareCalls(device, {{"SetCaptureControl", {0xC4 | flag | c.readoutFlag}},
                                     {"SetCaptureControl", {0x144 | flag | c.readoutFlag}},
                                     {"SetStreamGate", {0}}});
    }
}

TEST_F(IMX206, PllRowsPerTypeAndSpeed)
{
    struct Case {
        uint32_t type, speed;
        Args pll;
        uint32_t clock;
    };
    // The clocks follow from the rows. For type 6 the clock is 624 MHz over the sixth value, so
    // 624 / 34 gives 18,352,941 Hz. For type 200 it is 648 MHz over the fifth, so 648 / 14 gives
    // 46,285,714 Hz. A changed row therefore needs a changed clock, or the reported line and frame
    // times drift from the real ones.
    const Case cases[] = {
        {103, 0, {24, 1, 2, 2, 13, 26, 13, 6}, 24000000},  {103, 1, {24, 1, 2, 2, 13, 13, 13, 3}, 48000000},
        {103, 2, {36, 1, 2, 2, 12, 13, 13, 4}, 72000000},  {6, 0, {26, 1, 2, 2, 13, 104, 13, 10}, 6000000},
        {6, 1, {26, 1, 2, 2, 13, 46, 13, 10}, 13565217},   {6, 2, {26, 1, 2, 2, 13, 34, 13, 10}, 18352941},
        {200, 0, {18, 1, 2, 2, 54, 12, 16, 27}, 12000000}, {200, 1, {18, 1, 2, 2, 27, 12, 8, 27}, 24000000},
        {200, 2, {18, 1, 2, 2, 14, 12, 6, 27}, 46285714},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " speed " << c.speed);
        auto& d = Driver(c.type);
        const auto p = Preset(18, CAMERA_MEDIA_TYPE_BAYGR12, c.speed);
        ASSERT_EQ(d.InitSensor(&p), 0);
        // The record is not cleared in this loop, so back() picks the PLL call of the latest
        // InitSensor.
        EXPECT_EQ(device.CallsTo("SetPllClocks").back().args, c.pll);
        EXPECT_EQ(d.PixelClockHz(), c.clock);
        double lineUs = 0, frameUs = 0;
        d.GetExposureLineTime(&lineUs);
        d.GetFrameTime(&frameUs);
        EXPECT_NEAR(lineUs, 2016.0 / c.clock * 1e6, 1e-9);
        EXPECT_NEAR(frameUs, 3575 * 2016.0 / c.clock * 1e6, 1e-6);
        uint32_t speed = 9;
        d.GetFrameSpeed(&speed);
        EXPECT_EQ(speed, c.speed);
    }
    // 12-bit at 72 MHz: 28,000 ns a line, 100.1 ms a frame, 28590 lines at most.
    auto& d = Initialised(Preset(18));
    uint32_t lineNs = 0;
    double frameUs = 0;
    d.GetLineTimeNs(&lineNs);
    d.GetFrameTime(&frameUs);
    EXPECT_EQ(lineNs, 28000u);
    EXPECT_NEAR(frameUs, 100100, 1e-6);
    SensorCapability cap{};
    d.GetSensorCapability(&cap);
    // The limit is eight frames of 3575 lines less a margin of 10: 28600 - 10 = 28590.
    EXPECT_EQ(cap.exposureLinesMax, 28590u);
    // A speed the chip lacks: no PLL call, the clock stays, the set-up goes on.
    device.ClearCalls();
    auto odd = Preset(18, CAMERA_MEDIA_TYPE_BAYGR12, 3);
    ASSERT_EQ(d.InitSensor(&odd), 0);
    EXPECT_TRUE(device.CallsTo("SetPllClocks").empty());
    EXPECT_EQ(d.PixelClockHz(), 72000000u);
    EXPECT_EQ(d.SetFrameSpeed(3), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(IMX206, ExposureSplitsIntoFramesAndAShutterLine)
{
    auto& d = Initialised(Preset(18));
    struct Step {
        uint32_t lines;
        Args rows;       // the lists written, flattened in order
        uint32_t stored;
    };
    // An exposure of n lines takes the fewest whole frames that leave a large enough shutter line
    // s = frames * 3575 - n. 0x0D and 0x0E hold the frame count less one, and 0x0C and 0x0B hold
    // s, high byte first. For 10000 lines, 3 frames give s = 10725 - 10000 = 725 = 0x02D5 and a
    // count of 2. The steps build on each other, because the count is written only when it differs
    // from the previous step's.
    const Step steps[] = {
        {36, {0x0C, 0x0D, 0x0B, 0xD3}, 36},
        {1, {0x0C, 0x0D, 0x0B, 0xF3}, 4},                                       // at least 4 lines
        {3574, {0x0D, 1, 0x0E, 0, 0x0C, 0x0D, 0x0B, 0xF8}, 3574},               // s 1 is too short: one frame more
        {10000, {0x0D, 2, 0x0E, 0, 0x0C, 0x02, 0x0B, 0xD5}, 10000},
        {10001, {0x0C, 0x02, 0x0B, 0xD4}, 10001},                               // same frame count: not rewritten
        {0xFFFFFFFF, {0x0D, 7, 0x0E, 0, 0x0C, 0, 0x0B, 10}, 28590},             // 8 frames less 10 lines
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.lines);
        device.ClearCalls();
        ASSERT_EQ(d.SetExposureLines(s.lines), 0);
        Args rows;
        for (const auto& l : Lists())
            rows.insert(rows.end(), l.begin(), l.end());
        EXPECT_EQ(rows, s.rows);
        double us = 0;
        d.GetExposureTime(&us);
        EXPECT_NEAR(us, s.stored * 28.0, 1e-6);
    }
    // 1000 us is 35.7 lines of 28 us, which rounds to the nearest line and not down.
    ASSERT_EQ(d.SetExposureTime(1000), 0);
    double us = 0;
    d.GetExposureTime(&us);
    EXPECT_NEAR(us, 1008, 1e-6); // 36 lines
    // 1e15 us is about 3.6e13 lines, more than 32 bits hold, so the limit must apply before the
    // count is narrowed.
    ASSERT_EQ(d.SetExposureTime(1e15), 0);
    d.GetExposureTime(&us);
    EXPECT_NEAR(us, 28590 * 28.0, 1e-6);
}

TEST_F(IMX206, AFailedFrameCountWriteIsWrittenAgain)
{
    auto& d = Initialised(Preset(18));
    device.failAt = 0x0D;
    // A length of two rows singles out the frame-count list; the first list of InitSensor also
    // starts at 0x0D but has three rows.
    device.failLength = 2;
    EXPECT_EQ(d.SetExposureLines(10000), CAMERA_STATUS_TRANSFER_FAILED);
    // The copy follows the chip and not the request. Had it moved to 2 despite the failure, the
    // retry would skip the count and write only a shutter line worked out for three frames.
    EXPECT_EQ(d.FrameCountCopy(), 0u);
    device.failAt = kNoFailure;
    device.ClearCalls();
    ASSERT_EQ(d.SetExposureLines(10000), 0);
    EXPECT_EQ(Lists(), (std::vector<Args>{{0x0D, 2, 0x0E, 0}, {0x0C, 0x02, 0x0B, 0xD5}}));
    EXPECT_EQ(d.FrameCountCopy(), 2u);
}

TEST_F(IMX206, WithoutAFrameLengthTheLinesWait)
{
    // A driver whose set-up never ran: no frame length to place the lines in.
    auto& d = Driver();
    device.ClearCalls();
    EXPECT_EQ(d.SetTriggerMode(1), 0);
    // Switching the trigger mode works without a set-up and may record calls, which are dropped
    // here so that the next checks see the exposure calls alone.
    device.ClearCalls();
    EXPECT_EQ(d.SetExposureLines(500), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(d.SetExposureTime(1000), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_TRUE(Lists().empty());
    // A failed set-up leaves it so too.
    device.failAt = 0x04;
    const auto p = Preset(18);
    // Register 0x04 starts the readout list, so set-up stops there and the exposure setter still
    // has no frame length to work with.
    EXPECT_EQ(d.InitSensor(&p), CAMERA_STATUS_TRANSFER_FAILED);
    device.ClearCalls();
    EXPECT_EQ(d.SetExposureLines(500), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_TRUE(Lists().empty());
    SensorCapability cap{};
    d.GetSensorCapability(&cap);
    // Without a frame length the limit falls back to 8 * 3456 = 27648 lines, the full array height
    // times eight, with no margin taken off.
    EXPECT_EQ(cap.exposureLinesMax, 27648u);
}

TEST_F(IMX206, GainCodesAndWriteOrder)
{
    auto& d = Initialised(Preset(18));
    struct Case {
        uint32_t in;
        int64_t high, low;
        uint32_t stored;
    };
    // The code is 2048 - 2048 * 1000 / gain with the fraction dropped. For 1500 that is 682 =
    // 0x02AA, and turning it back gives 2048000 / 1366 = 1499, so the getter reports the gain
    // really set and not the one requested. Input is held between 1000 and 16000, where the code
    // is 1920 = 0x0780. The high byte is written before the low one.
    for (const Case c : {Case{1000, 0, 0, 1000}, Case{1500, 0x02, 0xAA, 1499}, Case{2000, 0x04, 0x00, 2000},
                         Case{16000, 0x07, 0x80, 16000}, Case{20000, 0x07, 0x80, 16000}, Case{999, 0, 0, 1000},
                         Case{0, 0, 0, 1000}}) {
        SCOPED_TRACE(c.in);
        device.ClearCalls();
        ASSERT_EQ(d.SetAnalogGain(c.in), 0);
        ExpectHardwareCalls(device, {{"WriteSensorReg", {0x11, 0}},
                                     {"WriteSensorReg", {0x0A, c.high}},
                                     {"WriteSensorReg", {0x09, c.low}}});
        uint32_t g = 0;
        d.GetAnalogGain(&g);
        EXPECT_EQ(g, c.stored);
    }
}

TEST_F(IMX206, WindowStartMovesTheChipWindow)
{
    auto& d = Initialised(Custom(1024, 768, 800, 600));
    ASSERT_EQ(d.SetWindowStart(1057, 729), 0);
    // x drops from 1057 to 1056, a multiple of 8, and y from 729 to 728, stored halved as 364 =
    // 0x016C. The vertical end stays at 875 = 0x036B because the 768-line crop is below the
    // shortest window. The right edge is 2080 = 0x0820.
    EXPECT_EQ(Lists(), (std::vector<Args>{{0x6F, 0x6C, 0x70, 1, 0x71, 0x6B, 0x72, 3, 0xF8, 0x20, 0xF9, 4, 0xFA,
                                           0x20, 0xFB, 8, 0xFC, 1}})); // 1056 + 1024
    CameraResolution r{};
    d.GetResolution(&r);
    EXPECT_EQ(r.offsetX, 1056u);
    EXPECT_EQ(r.offsetY, 728u);
    // The binned modes read a fixed window.
    auto& binned = Initialised(Preset(16));
    ASSERT_EQ(binned.SetWindowStart(100, 100), 0);
    EXPECT_TRUE(device.HardwareCalls().empty());
}

TEST_F(IMX206, OtherDeviceTypesAndIdentity)
{
    for (uint32_t type : {0u, 4u, 102u, 104u}) {
        SCOPED_TRACE(type);
        auto& d = Driver(type);
        device.ClearCalls();
        const auto p = Preset(18);
        // On a type it does not know, this driver also refuses the soft trigger, and starting it
        // writes nothing. Trigger mode and stopping still return 0, so callers cannot tell from
        // those that nothing happened.
        EXPECT_EQ(d.PowerUp(), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.InitSensor(&p), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.SetFrameSpeed(1), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.SoftTrigger(), CAMERA_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(d.Img_Enable(), 0);
        EXPECT_EQ(d.Img_Disable(), 0);
        EXPECT_EQ(d.SetTriggerMode(2), 0);
        EXPECT_TRUE(device.HardwareCalls().empty());
    }
    auto& d = Driver(6);
    device.ClearCalls();
    ASSERT_EQ(d.PowerUp(), 0);
    ExpectHardwareCalls(device, {{"SetGpioDirection", {23, 0}}, {"SetGpio", {23, 0}}, {"SetGpio", {23, 1}},
                                 {"SetSensorBus", {0x81, 0x12}}});
    device.ClearCalls();
    ASSERT_EQ(d.SetTriggerMode(1), 0);
    ExpectHardwareCalls(device, {{"GetIoConfig", {}}, {"SetIoConfig", {0x108, 6, 1, 1}}, {"SetTriggerTiming", {10, 50000}}});
    SensorInfo info{};
    d.GetSensorInfo(&info);
    EXPECT_EQ(info.sensorId, 16u);
    EXPECT_STREQ(info.model, "IMX206");
    EXPECT_STREQ(info.description, "CMOS_16M");
    SensorTraits traits{};
    d.GetSensorTraits(16, &traits);
    EXPECT_EQ(traits.classNumber, 15u);
    EXPECT_NE(SensorInf::CreateSensorProbed(16, &device), nullptr);
}
