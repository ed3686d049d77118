// The OV5640 driver: it keeps what it is told and never reaches the device.
#include "sensors/OV5640.h"
#include "sensors/OV5640Timing.h"

#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Holds the fake device before the driver, since members are built in order and the driver is
// constructed with the device.
class OV5640 : public ::testing::Test {
protected:
    FakeDevice device;
    COV5640 driver{device, COV5640::kSensorId};
};

} // namespace

TEST_F(OV5640, GainCodesAndTheGainTheyStandFor)
{
    struct Case {
        uint32_t request, code, stored;
    };
    // Below 4250 a code step is 125: 4249 gives 33, stored as 4125. From there a step is 250 with
    // 0x40 added: 4250 / 250 = 17 gives 81. Above 8000 the high byte counts further steps of 1000,
    // so 9000 is 0x0160. The top is 255 x 1000 + 8000 = 263,000.
    const Case cases[] = {
        {1000, 8, 1000},       {4000, 32, 4000},     {4249, 33, 4125},      {4250, 81, 4250},
        {8000, 96, 8000},      {9000, 352, 9000},    {8999, 96, 8000},      {500, 4, 500},
        {0, 0, 0},
        // The coarse steps stop at the code's high byte instead of wrapping.
        {263999, 0xFF60, 263000}, {264000, 0xFF60, 263000}, {UINT32_MAX, 0xFF60, 263000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver.SetAnalogGain(c.request), 0);
        // Preset to a value no row expects, so a getter that wrote nothing would show up.
        uint32_t gain = 1;
        driver.GetAnalogGain(&gain);
        EXPECT_EQ(driver.GainCode(), c.code) << c.request;
        EXPECT_EQ(gain, c.stored) << c.request;
    }
}

TEST_F(OV5640, FixedWindowAndTimingAtEverySpeed)
{
    // Whatever resolution and format are asked, the camera sends 1280 x 720 GRBG8.
    for (uint32_t speed : {0u, 1u, 2u, 7u}) {
        SCOPED_TRACE(speed);
        // The request differs from the fixed output in size, format and offsets, so a driver that
        // passed it through would fail below.
        SensorInitParam p = FullFrameParam(640, 480, speed, CAMERA_MEDIA_TYPE_BAYGR12);
        p.resolution.offsetX = 5;
        p.resolution.offsetY = 7;
        p.resolution.skipBinMode = 2;
        ASSERT_EQ(driver.InitSensor(&p), 0);
        uint32_t lineNs = 0, stored = 0;
        double frameUs = 0, lineUs = 0;
        driver.GetLineTimeNs(&lineNs);
        driver.GetFrameTime(&frameUs);
        driver.GetExposureLineTime(&lineUs);
        driver.GetFrameSpeed(&stored);
        EXPECT_EQ(lineNs, 31600u);
        EXPECT_NEAR(lineUs, 31.6, 1e-9);
        // 23,068 us is 730 lines of 31.6 us, ten more than the 720 rows sent.
        EXPECT_NEAR(frameUs, 23068.0, 1e-6);
        EXPECT_EQ(stored, speed);

        CameraResolution res{};
        driver.GetResolution(&res);
        EXPECT_EQ(res.width, 1280u);
        EXPECT_EQ(res.height, 720u);
        // Offsets are rounded down to even, 5 to 4 and 7 to 6, while the binning mode and the crop
        // width stay as asked.
        EXPECT_EQ(res.offsetX, 4u);
        EXPECT_EQ(res.offsetY, 6u);
        EXPECT_EQ(res.skipBinMode, 2u);
        EXPECT_EQ(res.cropWidth, 640u);
    }

    // 3160 us is 100 lines of 31.6 us, the exposure that the frame head must report.
    EXPECT_EQ(driver.SetExposureTime(3160), 0);
    ASSERT_EQ(driver.SetAnalogGain(4250), 0);
    CameraFrameHead head{};
    // A marker that must survive, showing that GetImageInfo leaves this field as it found it.
    head.reserved = 0xABCD;
    ASSERT_EQ(driver.GetImageInfo(&head), 0);
    EXPECT_EQ(head.width, 1280u);
    EXPECT_EQ(head.height, 720u);
    // One byte per pixel, 1280 x 720, although the last InitSensor asked for a 12-bit format.
    EXPECT_EQ(head.byteSize, 921600u);
    EXPECT_EQ(head.mediaType, CAMERA_MEDIA_TYPE_BAYGR8);
    EXPECT_NEAR(head.exposureUs, 100 * 31.6, 1e-9);
    EXPECT_NEAR(head.lineTimeUs, 31.6, 1e-9);
    EXPECT_EQ(head.analogGain, 4250u);
    EXPECT_EQ(head.reserved, 0xABCDu);
    EXPECT_EQ(driver.GetImageInfo(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(OV5640, ExposureIsKeptAndSaturates)
{
    const auto p = FullFrameParam(1280, 720, 2, CAMERA_MEDIA_TYPE_BAYGR8);
    ASSERT_EQ(driver.InitSensor(&p), 0);
    struct Case {
        double us;
        double expectUs;
    };
    // At least one line; a time beyond the longest exposure takes the longest.
    for (const Case c : {Case{0, 31.6}, Case{1, 31.6}, Case{316.1, 316.0}, Case{1e12, 15552 * 31.6}}) {
        // Times are cut to whole lines: 316.1 / 31.6 is just over 10, so 10 lines or 316.0 us are
        // kept.
        EXPECT_EQ(driver.SetExposureTime(c.us), 0);
        double us = 0;
        driver.GetExposureTime(&us);
        EXPECT_NEAR(us, c.expectUs, 1e-6) << c.us;
    }
    EXPECT_EQ(driver.SetExposureLines(20), 0);
    double us = 0;
    driver.GetExposureTime(&us);
    EXPECT_NEAR(us, 632.0, 1e-9);
    // A frame speed change keeps the lines.
    EXPECT_EQ(driver.SetFrameSpeed(0), 0);
    // Initialising again keeps the 20 lines too, so the exposure is still 20 x 31.6 = 632 us.
    ASSERT_EQ(driver.InitSensor(&p), 0);
    driver.GetExposureTime(&us);
    EXPECT_NEAR(us, 632.0, 1e-9);
}

TEST_F(OV5640, IdentityAndNoDeviceCallsAtAll)
{
    SensorInfo info{};
    ASSERT_EQ(driver.GetSensorInfo(&info), 0);
    EXPECT_EQ(info.sensorId, 15u);
    EXPECT_STREQ(info.model, "OV5640");
    EXPECT_STREQ(info.description, "CMOS_5M");
    // The texts are written for any id.
    FakeDevice otherDevice;
    COV5640 other(otherDevice, 3);
    other.GetSensorInfo(&info);
    EXPECT_EQ(info.sensorId, 3u);
    EXPECT_STREQ(info.model, "OV5640");

    SensorCapability cap{};
    driver.GetSensorCapability(&cap);
    EXPECT_EQ(cap.analogGainMax, 8000u);
    EXPECT_EQ(cap.exposureLinesMax, 15552u);
    EXPECT_EQ(cap.heightMax, 1944u);
    EXPECT_EQ(cap.widthMax, 2592u);
    EXPECT_EQ(cap.skipBinMask, 7u);
    SensorTraits traits{};
    driver.GetSensorTraits(15, &traits);
    EXPECT_EQ(traits.monochrome, 0);
    EXPECT_EQ(traits.classNumber, 11u);
    EXPECT_EQ(driver.MediaType(), CAMERA_MEDIA_TYPE_BAYGR8);
    // The format cannot be set, not even to the one already in use, and the refusal leaves it
    // unchanged.
    EXPECT_EQ(driver.SetPixelFormat(CAMERA_MEDIA_TYPE_BAYGR8), CAMERA_STATUS_FAILED);
    EXPECT_EQ(driver.MediaType(), CAMERA_MEDIA_TYPE_BAYGR8);

    const auto p = FullFrameParam(1280, 720, 2, CAMERA_MEDIA_TYPE_BAYGR8);
    EXPECT_EQ(driver.PowerUp(), 0);
    EXPECT_EQ(driver.InitSensor(&p), 0);
    EXPECT_EQ(driver.SetExposureLines(50), 0);
    EXPECT_EQ(driver.SetAnalogGain(2000), 0);
    EXPECT_EQ(driver.SetBlackLevel(9), 0);
    EXPECT_EQ(driver.Img_Enable(), 0);
    EXPECT_EQ(driver.SetTriggerMode(1), 0);
    EXPECT_EQ(driver.SoftTrigger(), 0);
    EXPECT_EQ(driver.SetWindowStart(100, 100), 0);
    EXPECT_EQ(driver.Img_Disable(), 0);
    EXPECT_EQ(driver.Standby(), 0);
    uint32_t level = 0;
    driver.GetBlackLevel(&level);
    EXPECT_EQ(level, 9u);
    // The log is never cleared in this test, so it covers the queries at the top as well as the
    // control calls, which report success without reaching the device.
    EXPECT_TRUE(device.Calls().empty());

    // Built without a probe.
    FakeDevice blank;
    // No chip register was prepared on this device, and creation still succeeds because id 15 is
    // accepted without reading one.
    auto made = SensorInf::CreateSensorProbed(15, &blank);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(blank.Calls().empty());
}
