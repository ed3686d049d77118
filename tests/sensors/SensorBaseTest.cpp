/*
 * Runs the shared sensor base through TestSensor on a FakeDevice, which records hardware calls and
 * can be told to fail a named one. Device type and sensor id decide which pixel codes are
 * accepted; the accepted code sets the media type and the 16-bit flag, and these decide the
 * capture window, the slot size of the frame ring and the byte count in the frame head. The tests
 * therefore set the device type first, then the format, and then look at what SetupCapture or
 * GetImageInfo makes of them. Others cover power-up on device type 200 and the values behind
 * getters and setters.
 */
#include "FakeDevice.h"
#include "LogCapture.h"
#include "ManualClock.h"
#include "TestSensor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Call = FakeDevice::Call;

constexpr uint32_t kColourId = 2;   // 8 and 12 bit on a known device type
constexpr uint32_t kMonoId = 4;
constexpr uint32_t kBayer8OnlyId = 18;

TEST(SensorPixelFormat, ConstructorSelectsTheDefaultCode)
{
    FakeDevice device;
    device.SetDeviceType(1);
    // No code is passed here, so the media type must come from the list for this id and device
    // type.
    TestSensor sensor(device, kColourId);
    EXPECT_EQ(sensor.MediaType(), CAMERA_MEDIA_TYPE_BAYGR8);
    EXPECT_EQ(sensor.Transfer16Bit(), 0);
    EXPECT_EQ(sensor.ModeWord(), TestSensor::kModeWord);
    EXPECT_TRUE(device.HardwareCalls().empty()) << "construction only asks the device type";
}

TEST(SensorPixelFormat, ListedTwelveBitCodesSetTheSixteenBitFlag)
{
    struct Case {
        uint32_t id;
        uint32_t code;
        uint16_t flag;
    };
    const Case cases[] = {
        {kColourId, CAMERA_MEDIA_TYPE_BAYGR12, TestSensor::kTransfer16Bit},
        {kColourId, CAMERA_MEDIA_TYPE_BAYGR8, 0},
        {kMonoId, CAMERA_MEDIA_TYPE_MONO12, TestSensor::kTransfer16Bit},
        {kMonoId, CAMERA_MEDIA_TYPE_MONO8, 0},
    };
    for (const auto& c : cases) {
        FakeDevice device;
        device.SetDeviceType(1);
        // Starting from the 8-bit Bayer code also covers the mono id, whose cases need the format
        // and the flag to follow the later SetPixelFormat call.
        TestSensor sensor(device, c.id, CAMERA_MEDIA_TYPE_BAYGR8);
        EXPECT_EQ(sensor.SetPixelFormat(c.code), 0);
        EXPECT_EQ(sensor.MediaType(), c.code);
        EXPECT_EQ(sensor.Transfer16Bit(), c.flag) << std::hex << c.code;
    }
}

TEST(SensorPixelFormat, UnsupportedCodeFallsBackToTheFirstListed)
{
    FakeDevice device;
    device.SetDeviceType(1);
    TestSensor sensor(device, kBayer8OnlyId);
    // This first fallback runs before the log capture exists, so the single line expected below
    // belongs to the second call. It also shows that a repeated refusal is logged again.
    ASSERT_EQ(sensor.SetPixelFormat(CAMERA_MEDIA_TYPE_BAYGR12), 0);
    LogCapture log;
    // A fallback still returns 0. A caller learns which format it really got from MediaType(), not
    // from the status.
    EXPECT_EQ(sensor.SetPixelFormat(CAMERA_MEDIA_TYPE_BAYGR12), 0);
    EXPECT_EQ(sensor.MediaType(), CAMERA_MEDIA_TYPE_BAYGR8);
    EXPECT_EQ(sensor.Transfer16Bit(), 0);
    const auto lines = LogCapture::Snapshot();
    ASSERT_EQ(lines.size(), 1u);
    // The number is the refused code in decimal: 17825808 is 0x01100010, the 12-bit Bayer code.
    EXPECT_EQ(lines[0], "Set the pixel format 17825808 current sensor don't support, use the default format\r\n");

    // Twelve bits need a known device type.
    FakeDevice unknownType;
    // Same id as in the test above, where 12 bits were accepted on device type 1; without a device
    // type set, the request ends at the 8-bit code.
    TestSensor colour(unknownType, kColourId);
    EXPECT_EQ(colour.SetPixelFormat(CAMERA_MEDIA_TYPE_BAYGR12), 0);
    EXPECT_EQ(colour.MediaType(), CAMERA_MEDIA_TYPE_BAYGR8);
}

TEST(SensorPixelFormat, NoListKeepsTheFormatAndFails)
{
    FakeDevice device; // type 0: id 13 has an empty list there
    TestSensor sensor(device, 13, CAMERA_MEDIA_TYPE_BAYGR8);
    // The 8-bit code handed to the constructor is not taken over when there is no list to check it
    // against, so the media type stays 0.
    EXPECT_EQ(sensor.MediaType(), 0u);
    EXPECT_EQ(sensor.SetPixelFormat(CAMERA_MEDIA_TYPE_BAYGR8), CAMERA_STATUS_FAILED);
    EXPECT_EQ(sensor.MediaType(), 0u);

    FakeDevice known;
    known.SetDeviceType(1);
    TestSensor twelve(known, kColourId);
    // The format change that works here shows that the device type is a known one, so the failure
    // of id 15 below comes from the id alone.
    ASSERT_EQ(twelve.SetPixelFormat(CAMERA_MEDIA_TYPE_BAYGR12), 0);
    TestSensor noList(known, 15); // no list at all
    EXPECT_EQ(noList.SetPixelFormat(CAMERA_MEDIA_TYPE_BAYGR8), CAMERA_STATUS_FAILED);
}

// Capture set-up on a sensor delivering 8 or 16 bits per pixel.
class SensorSetupCapture : public ::testing::Test {
protected:
    static constexpr uint32_t kA = 33, kB = 34; // handed to the capture window unchanged

    // The type must be set before SetPixelFormat, because the accepted codes depend on it.
    // Clearing the calls last leaves a test with SetupCapture's own calls. A failed ASSERT returns
    // from this helper only; the calling test goes on.
    void Select(uint32_t type, uint32_t code)
    {
        device.SetDeviceType(type);
        ASSERT_EQ(sensor.SetPixelFormat(code), 0);
        device.ClearCalls();
    }

    // The device is declared before the sensor because the sensor's initialiser takes it; members
    // are built in this order and destroyed in reverse.
    FakeDevice device;
    TestSensor sensor{device, kColourId};
};

TEST_F(SensorSetupCapture, EightBitFrameTakesTwoMiBSlotsAndSixtyFourFrames)
{
    Select(1, CAMERA_MEDIA_TYPE_BAYGR8);
    ASSERT_EQ(sensor.SetupCapture(16, 8, 1280, 960, kA, kB, 1), 0);
    const auto calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "SetCaptureWindow");
    EXPECT_EQ(calls[0].args, (std::vector<int64_t>{16, 8, 1280, 960, kA, kB, 8}));
    EXPECT_EQ(calls[1].op, "SetFrameRing");
    // 1280 * 960 is 1228800 bytes, more than 1 MiB, so a slot is rounded up to 2 MiB (0x200000).
    // The 128 MiB ring holds 64 of them. The arguments are start, length, slot size and capture
    // mode.
    EXPECT_EQ(calls[1].args, (std::vector<int64_t>{0, 64 * 0x200000, 0x200000, 1}));
    EXPECT_EQ(calls[2].op, "SetMediaType");
    EXPECT_EQ(calls[2].args, (std::vector<int64_t>{CAMERA_MEDIA_TYPE_BAYGR8}));
}

TEST_F(SensorSetupCapture, SixteenBitFrameTakesThreeMiBSlotsAndFortyTwoFrames)
{
    Select(1, CAMERA_MEDIA_TYPE_BAYGR12);
    ASSERT_EQ(sensor.SetupCapture(0, 0, 1280, 960, kA, kB, 2), 0);
    const auto window = device.CallsTo("SetCaptureWindow");
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(window[0].args.back(), 16);
    const auto ring = device.CallsTo("SetFrameRing");
    ASSERT_EQ(ring.size(), 1u);
    // 1280 * 960 * 2 is 2457600 bytes, so a slot takes 3 MiB. 128 / 3 leaves 42 whole slots, and
    // the length passed is 42 * 3 = 126 MiB, not 128: it must be a whole number of slots.
    EXPECT_EQ(ring[0].args, (std::vector<int64_t>{0, 42 * 0x300000, 0x300000, 2}));
    EXPECT_EQ(device.CallsTo("SetMediaType")[0].args[0], CAMERA_MEDIA_TYPE_BAYGR12);
}

TEST_F(SensorSetupCapture, ExactMiBFramesAreNotRoundedFurther)
{
    Select(300, CAMERA_MEDIA_TYPE_BAYGR8);
    ASSERT_EQ(sensor.SetupCapture(0, 0, 1024, 1024, kA, kB, 0), 0);
    // 1024 * 1024 bytes are exactly 1 MiB. Rounding up must leave that alone, or the ring would
    // hold 64 frames where it has room for 128.
    EXPECT_EQ(device.CallsTo("SetFrameRing")[0].args, (std::vector<int64_t>{0, 0x8000000, 0x100000, 0}));

    // One frame that fills the whole ring still fits.
    Select(300, CAMERA_MEDIA_TYPE_BAYGR12);
    // 8192 * 8192 * 2 is 0x8000000 bytes, exactly the ring, so the limit is inclusive and the slot
    // count is 1.
    ASSERT_EQ(sensor.SetupCapture(0, 0, 8192, 8192, kA, kB, 0), 0);
    EXPECT_EQ(device.CallsTo("SetFrameRing")[0].args, (std::vector<int64_t>{0, 0x8000000, 0x8000000, 0}));
}

TEST_F(SensorSetupCapture, OnlyTheRingDeviceTypesAreProgrammed)
{
    // These types lie just outside the accepted ones, such as 7 after 6 and 106 after 105. They
    // get success without a hardware call, so a 0 from SetupCapture does not mean that a window
    // was programmed.
    for (uint32_t type : {303u, 0u, 7u, 106u, 199u, 304u}) {
        Select(type, CAMERA_MEDIA_TYPE_BAYGR8);
        EXPECT_EQ(sensor.SetupCapture(0, 0, 1280, 960, kA, kB, 0), 0);
        EXPECT_TRUE(device.HardwareCalls().empty()) << "type " << type;
    }
    for (uint32_t type : {1u, 6u, 100u, 105u, 200u, 300u, 302u}) {
        Select(type, CAMERA_MEDIA_TYPE_BAYGR8);
        EXPECT_EQ(sensor.SetupCapture(0, 0, 1280, 960, kA, kB, 0), 0);
        EXPECT_EQ(device.CallsTo("SetFrameRing").size(), 1u) << "type " << type;
    }
}

TEST_F(SensorSetupCapture, WindowWithoutAFrameToStoreIsRefusedBeforeTheFpga)
{
    Select(1, CAMERA_MEDIA_TYPE_BAYGR12);
    struct Case {
        uint32_t width, height;
    };
    // Zero sizes, a width whose low 16 bits are 0, and frames bigger than the ring.
    const Case cases[] = {{0, 960}, {1280, 0}, {0x10000, 960}, {65535, 65535}, {8192, 8200}};
    for (const auto& c : cases) {
        EXPECT_EQ(sensor.SetupCapture(0, 0, c.width, c.height, kA, kB, 0), CAMERA_STATUS_INVALID_ARGUMENT)
            << c.width << "x" << c.height;
        EXPECT_TRUE(device.HardwareCalls().empty());
    }
}

TEST_F(SensorSetupCapture, StopsAtTheFirstFailingStep)
{
    Select(1, CAMERA_MEDIA_TYPE_BAYGR8);
    device.SetResult("SetCaptureWindow", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(sensor.SetupCapture(0, 0, 640, 480, kA, kB, 0), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_TRUE(device.CallsTo("SetFrameRing").empty());

    // Each earlier failure is taken back before the next step is made to fail, so the run gets one
    // step further each time: window, ring, media type.
    device.SetResult("SetCaptureWindow", 0);
    device.SetResult("SetFrameRing", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(sensor.SetupCapture(0, 0, 640, 480, kA, kB, 0), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_TRUE(device.CallsTo("SetMediaType").empty());

    device.SetResult("SetFrameRing", 0);
    device.SetResult("SetMediaType", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(sensor.SetupCapture(0, 0, 640, 480, kA, kB, 0), CAMERA_STATUS_TRANSFER_FAILED);
}

TEST(SensorPowerUp, DeviceType200WritesRegister15BackTwiceWithPauses)
{
    ManualClockScope clock;
    FakeDevice device;
    device.SetDeviceType(200);
    // The value has a bit above the low 16 so that the cut is visible: 0x1ABCD is read and 0xABCD
    // is written back.
    device.SetFpgaReg(15, 0x1ABCD);
    TestSensor sensor(device, kColourId);
    device.ClearCalls();
    ASSERT_EQ(sensor.PowerUpOnDeviceType200(), 0);
    const auto calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "ReadFpgaReg");
    EXPECT_EQ(calls[0].args, (std::vector<int64_t>{15}));
    for (int i : {1, 2}) {
        EXPECT_EQ(calls[i].op, "WriteFpgaReg");
        EXPECT_EQ(calls[i].args, (std::vector<int64_t>{15, 0xABCD}));
    }
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{10, 10}));
}

TEST(SensorPowerUp, DeviceType200StopsAtTheFirstFailure)
{
    for (const char* failing : {"ReadFpgaReg", "WriteFpgaReg"}) {
        ManualClockScope clock;
        FakeDevice device;
        TestSensor sensor(device, kColourId);
        device.SetResult(failing, CAMERA_STATUS_TRANSFER_FAILED);
        EXPECT_EQ(sensor.PowerUpOnDeviceType200(), CAMERA_STATUS_TRANSFER_FAILED) << failing;
        // The bound covers both cases: a failed read, and a first write that fails and must not be
        // followed by the second.
        EXPECT_LE(device.CallsTo("WriteFpgaReg").size(), 1u);
        // No sleep at all means that the first pause comes after a write that worked, not before
        // it.
        EXPECT_TRUE(clock->Sleeps().empty());
    }
}

TEST(SensorCaptureMode, TransferModesMapToRingModes)
{
    // Only 1 and 2 keep their value. 3 and the largest 32-bit number stand for unknown modes,
    // which map to 0.
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SensorInf::MapCaptureMode(c[0]), c[1]) << c[0];
}

TEST(SensorImageInfo, FrameHeadFollowsTheMediaTypeWidth)
{
    FakeDevice device;
    device.SetDeviceType(1);
    TestSensor sensor(device, kColourId);
    sensor.SetOutputSize(1280, 960);
    // Line and frame time go in as nanoseconds, while the frame head reports microseconds: 30000.0
    // comes out as 30.0.
    sensor.SetTiming(30000.0, 0.0);
    sensor.SetExposureTime(12345.5);
    sensor.SetAnalogGain(2000);

    CameraFrameHead head;
    // A fill of 0xEE makes untouched fields recognisable; with a zeroed head, a wrongly cleared
    // reserved word would go unnoticed.
    std::memset(&head, 0xEE, sizeof head);
    ASSERT_EQ(sensor.GetImageInfo(&head), 0);
    EXPECT_EQ(head.width, 1280u);
    EXPECT_EQ(head.height, 960u);
    EXPECT_EQ(head.byteSize, 1280u * 960u);
    EXPECT_EQ(head.mediaType, CAMERA_MEDIA_TYPE_BAYGR8);
    EXPECT_DOUBLE_EQ(head.exposureUs, 12345.5);
    EXPECT_DOUBLE_EQ(head.lineTimeUs, 30.0);
    EXPECT_EQ(head.analogGain, 2000u);
    EXPECT_EQ(head.reserved, 0xEEEEEEEEu) << "the spare word is not written";

    ASSERT_EQ(sensor.SetPixelFormat(CAMERA_MEDIA_TYPE_BAYGR12), 0);
    ASSERT_EQ(sensor.GetImageInfo(&head), 0);
    // The same head is filled again after the format change: two bytes per pixel now, 2457600
    // instead of 1228800.
    EXPECT_EQ(head.byteSize, 1280u * 960u * 2);
    EXPECT_EQ(sensor.GetImageInfo(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST(SensorDefaults, GettersWriteStoredValuesAndSkipNullPointers)
{
    FakeDevice device;
    TestSensor sensor(device, kColourId);
    SensorCapability cap{};
    cap.analogGainMin = 1000;
    cap.analogGainMax = 8000;
    cap.skipBinMask = 7;
    sensor.SetCapability(cap);
    sensor.SetTiming(29999.9, 66666666.0);

    uint32_t ns = 0, speed = 0, min = 0, max = 0;
    double frameUs = 0;
    EXPECT_EQ(sensor.GetLineTimeNs(&ns), 0);
    EXPECT_EQ(ns, 29999u) << "truncated toward zero";
    EXPECT_EQ(sensor.GetFrameTime(&frameUs), 0);
    EXPECT_DOUBLE_EQ(frameUs, 66666.666);
    EXPECT_EQ(sensor.GetFrameSpeed(&speed), 0);
    EXPECT_EQ(speed, TestSensor::kInitialFrameSpeed);
    EXPECT_EQ(sensor.GetAnalogGainRange(&min, &max), 0);
    EXPECT_EQ(min, 1000u);
    EXPECT_EQ(max, 8000u);
    EXPECT_EQ(sensor.SetModeWord(42), 0);
    EXPECT_EQ(sensor.ModeWord(), 42u);

    // The plain getters, and SetResolution, take a null pointer as nothing to do and return 0.
    // GetSensorInfo and GetSensorCapability fail on it, as GetImageInfo does, so the two groups
    // must not be mixed up.
    EXPECT_EQ(sensor.GetLineTimeNs(nullptr), 0);
    EXPECT_EQ(sensor.GetExposureTime(nullptr), 0);
    EXPECT_EQ(sensor.GetExposureLineTime(nullptr), 0);
    EXPECT_EQ(sensor.GetFrameTime(nullptr), 0);
    EXPECT_EQ(sensor.GetFrameSpeed(nullptr), 0);
    EXPECT_EQ(sensor.GetAnalogGain(nullptr), 0);
    EXPECT_EQ(sensor.GetBlackLevel(nullptr), 0);
    EXPECT_EQ(sensor.GetAnalogGainRange(nullptr, nullptr), 0);
    EXPECT_EQ(sensor.SetResolution(nullptr), 0);
    EXPECT_EQ(sensor.GetResolution(nullptr), 0);
    EXPECT_EQ(sensor.GetSensorInfo(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(sensor.GetSensorCapability(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);

    SensorCapability copy{};
    ASSERT_EQ(sensor.GetSensorCapability(&copy), 0);
    EXPECT_EQ(copy.skipBinMask, 7u);
    EXPECT_EQ(sensor.SetWindowStart(10, 20), 0);
    EXPECT_EQ(sensor.SetFrameTime(1000.0), 0);
    EXPECT_EQ(sensor.Reserved15(1, 2), 0);

    // A fresh sensor is needed, because SetTiming has already replaced the starting frame time on
    // the first one.
    FakeDevice fresh;
    TestSensor initial(fresh, kColourId);
    EXPECT_EQ(initial.GetFrameTime(&frameUs), 0);
    EXPECT_DOUBLE_EQ(frameUs, 200000.0) << "every driver starts at a 200 ms frame";
}

TEST(SensorDefaults, ResolutionIsStoredAndTheCurrentWindowWrittenBack)
{
    FakeDevice device;
    TestSensor sensor(device, kColourId);
    CameraResolution in{};
    in.skipBinMode = 1;
    in.offsetX = 8;
    in.offsetY = 6;
    in.cropWidth = 1280;
    in.cropHeight = 960;
    in.width = 640;
    in.height = 480;
    EXPECT_EQ(sensor.SetResolution(&in), 0);
    EXPECT_EQ(sensor.StoredResWidth(), 640u);
    EXPECT_EQ(sensor.StoredResOffsetY(), 6u);
    EXPECT_TRUE(device.HardwareCalls().empty());

    // SetResolution only stored its argument. GetResolution reports the current window and output
    // size instead, so these are set to other offsets than above: 4 and 2 against 8 and 6.
    sensor.SetWindow(4, 2, 1, 1280, 960);
    sensor.SetOutputSize(640, 480);
    CameraResolution out{};
    out.index = 255;
    std::strcpy(out.name, "custom");
    ASSERT_EQ(sensor.GetResolution(&out), 0);
    // The index and name are the caller's and must survive the call, since only the window fields
    // are written back.
    EXPECT_EQ(out.index, 255u);
    EXPECT_STREQ(out.name, "custom");
    EXPECT_EQ(out.skipBinMode, 1u);
    EXPECT_EQ(out.offsetX, 4u);
    EXPECT_EQ(out.offsetY, 2u);
    EXPECT_EQ(out.cropWidth, 1280u);
    EXPECT_EQ(out.width, 640u);
    EXPECT_EQ(out.height, 480u);
}

} // namespace
