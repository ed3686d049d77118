// Cameras with the MT9J003, OV7725 and OV5640 sensors through QMCamera.dll on
// the simulator: they open under their sensor's name, the ones whose driver
// sets up capture stream frames of the programmed size, exposure changes
// their brightness, a snap before play leaves the sensor programmed, and an
// offset-only resolution change moves the OV7725's window over the scene.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr int kSettleFrames = 2; // a setting reaches the image one frame late
constexpr int kNameBySerial = 2; // parameter files named by serial number
constexpr int kPreset640x480 = 1;

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraGetEnumIndexInfo);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraPlay);
        QMC_GET(CameraSnapToBuffer);
        QMC_GET(CameraGetRawImageBuffer);
        QMC_GET(CameraGetImageInfo);
        QMC_GET(CameraReleaseFrameHandle);
        QMC_GET(CameraSetAeState);
        QMC_GET(CameraSetAnalogGain);
        QMC_GET(CameraSetExposureTime);
        QMC_GET(CameraSetResolution);
        QMC_GET(CameraSetParameterMode);
        QMC_GET(CameraSetResolutionEx);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraGetEnumIndexInfo) CameraGetEnumIndexInfo;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraPlay) CameraPlay;
    decltype(&::CameraSnapToBuffer) CameraSnapToBuffer;
    decltype(&::CameraGetRawImageBuffer) CameraGetRawImageBuffer;
    decltype(&::CameraGetImageInfo) CameraGetImageInfo;
    decltype(&::CameraReleaseFrameHandle) CameraReleaseFrameHandle;
    decltype(&::CameraSetAeState) CameraSetAeState;
    decltype(&::CameraSetAnalogGain) CameraSetAnalogGain;
    decltype(&::CameraSetExposureTime) CameraSetExposureTime;
    decltype(&::CameraSetResolution) CameraSetResolution;
    decltype(&::CameraSetParameterMode) CameraSetParameterMode;
    decltype(&::CameraSetResolutionEx) CameraSetResolutionEx;
};

struct Frame {
    CameraFrameHead head{};
    double mean = 0;
    bool ok = false;
    std::vector<uint16_t> firstRow;
};

struct StreamingSensor {
    const char* simulator;  // QMCAMERA_SIMULATOR
    const char* sensorName; // the size class the device reports
    uint32_t headWidth;     // frame head of the 640X480 preset
    uint32_t byteSize;
    uint32_t mediaType;
    bool wordSamples;       // two bytes a pixel whatever the media type
};

class SensorDriverSession : public ::testing::Test {
protected:
    ~SensorDriverSession() override
    {
        if (h) {
            EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
        }
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr);
    }

    // Opens the one simulated camera the text describes with manual exposure
    // at x1 gain; its parameter files are its own.
    void Open(const char* simulator, const char* sensorName)
    {
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", simulator);
        ASSERT_NE(dll.Module(), nullptr);
        int count = 0;
        ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(count, 1);
        CameraDeviceInfo info{};
        ASSERT_EQ(api.CameraGetEnumIndexInfo(0, &info), CAMERA_STATUS_SUCCESS);
        EXPECT_STREQ(info.sensorName, sensorName);
        ASSERT_EQ(api.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetParameterMode(h, kNameBySerial), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetAeState(h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetAnalogGain(h, 1000), CAMERA_STATUS_SUCCESS);
    }

    Frame Next(bool wordSamples, uint32_t waitMs = kFrameWaitMs)
    {
        Frame f;
        CameraFrameHandle frame = nullptr;
        if (api.CameraGetRawImageBuffer(h, &frame, waitMs) != CAMERA_STATUS_SUCCESS)
            return f;
        const uint8_t* image = api.CameraGetImageInfo(h, frame, &f.head);
        f.ok = image != nullptr;
        f.mean = Mean(image, f.head, wordSamples);
        const uint32_t rowSamples = wordSamples ? f.head.width / 2 : f.head.width;
        for (uint32_t x = 0; image && x < rowSamples; ++x)
            f.firstRow.push_back(wordSamples ? uint16_t(image[2 * x] | (image[2 * x + 1] << 8)) : image[x]);
        api.CameraReleaseFrameHandle(h, frame);
        return f;
    }
    // The mean sample of a raw image, read as 16-bit words where a pixel
    // has two bytes.
    static double Mean(const uint8_t* image, const CameraFrameHead& head, bool wordSamples)
    {
        const bool words = wordSamples || CAMERA_MEDIA_TYPE_BITS(head.mediaType) > 8;
        const size_t samples = image ? (words ? head.byteSize / 2 : head.byteSize) : 0;
        double sum = 0;
        for (size_t i = 0; i < samples; ++i)
            sum += words ? uint16_t(image[2 * i] | (image[2 * i + 1] << 8)) : image[i];
        return samples ? sum / samples : 0;
    }
    Frame Settled(bool wordSamples)
    {
        for (int i = 0; i < kSettleFrames; ++i)
            Next(wordSamples);
        return Next(wordSamples);
    }

    DllUnderTest dll;
    Api api{dll};
    CameraHandle h = nullptr;
};

class StreamingSensorSession : public SensorDriverSession,
                               public ::testing::WithParamInterface<StreamingSensor> {
protected:
    void SetUp() override
    {
        Open(GetParam().simulator, GetParam().sensorName);
        ASSERT_EQ(api.CameraSetResolution(h, kPreset640x480), CAMERA_STATUS_SUCCESS);
    }
    void ExpectProgrammedFrame(const Frame& f)
    {
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.head.width, GetParam().headWidth);
        EXPECT_EQ(f.head.height, 480u);
        EXPECT_EQ(f.head.byteSize, GetParam().byteSize);
        EXPECT_EQ(f.head.mediaType, GetParam().mediaType);
    }
};

} // namespace

TEST_P(StreamingSensorSession, FramesHaveTheProgrammedSizeAndFollowTheExposure)
{
    const bool words = GetParam().wordSamples;
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetExposureTime(h, 4000), CAMERA_STATUS_SUCCESS);
    const Frame base = Settled(words);
    ExpectProgrammedFrame(base);
    EXPECT_NEAR(base.head.exposureUs, 4000, 0.5 * base.head.lineTimeUs);
    ASSERT_GT(base.mean, 5);
    ASSERT_EQ(api.CameraSetExposureTime(h, 8000), CAMERA_STATUS_SUCCESS);
    const Frame doubled = Settled(words);
    ExpectProgrammedFrame(doubled);
    EXPECT_NEAR(doubled.mean / base.mean, 2.0, 0.05);
}

TEST_P(StreamingSensorSession, ASnapBeforePlayLeavesThePlayedFramesAsProgrammed)
{
    // The snap switches the sensor's output on and off again; playing then
    // switches it on once more and must find it as it was programmed.
    const bool words = GetParam().wordSamples;
    ASSERT_EQ(api.CameraSetExposureTime(h, 6000), CAMERA_STATUS_SUCCESS);
    CameraFrameHandle snapped = nullptr;
    Frame snap;
    uint8_t* raw = nullptr;
    ASSERT_EQ(api.CameraSnapToBuffer(h, &snapped, &snap.head, &raw, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    snap.ok = raw != nullptr;
    snap.mean = Mean(raw, snap.head, words);
    ASSERT_EQ(api.CameraReleaseFrameHandle(h, snapped), CAMERA_STATUS_SUCCESS);
    ExpectProgrammedFrame(snap);
    ASSERT_GT(snap.mean, 5);

    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    const Frame played = Settled(words);
    ExpectProgrammedFrame(played);
    EXPECT_NEAR(played.head.exposureUs, 6000, 0.5 * played.head.lineTimeUs);
    EXPECT_NEAR(played.mean / snap.mean, 1.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    SimulatedSensors, StreamingSensorSession,
    ::testing::Values(
        StreamingSensor{"sensor=8,sn=DRVMJ8", "CMOS_10M", 640, 640 * 480, CAMERA_MEDIA_TYPE_BAYGR8, false},
        StreamingSensor{"sensor=9,type=300,sn=DRVMJ9", "CMOS_10M", 640, 640 * 480, CAMERA_MEDIA_TYPE_MONO8, false},
        StreamingSensor{"sensor=18,type=303,sn=DRVOV18", "CMOS_36W", 1280, 2 * 640 * 480, CAMERA_MEDIA_TYPE_BAYGR8,
                        true}));

TEST_F(SensorDriverSession, TheOV5640OnAnFpgaCameraOpensButGetsNoFrames)
{
    // Its driver writes no capture control, which the FPGA waits for.
    Open("sensor=15,sn=DRVOV15", "CMOS_5M");
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    constexpr uint32_t kShortWaitMs = 300;
    EXPECT_FALSE(Next(false, kShortWaitMs).ok);
}

TEST_F(SensorDriverSession, TheOV5640WithoutAnFpgaSendsItsFixedFrame)
{
    // A camera without an FPGA sends what the sensor sends: 1280 x 720 GRBG8.
    Open("sensor=15,model=0x12345678,sn=DRVOV15B", "CMOS_5M");
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetExposureTime(h, 3160), CAMERA_STATUS_SUCCESS);
    const Frame f = Settled(false);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.head.width, 1280u);
    EXPECT_EQ(f.head.height, 720u);
    EXPECT_EQ(f.head.byteSize, 921600u);
    EXPECT_EQ(f.head.mediaType, CAMERA_MEDIA_TYPE_BAYGR8);
    EXPECT_NEAR(f.head.exposureUs, 3160, 1e-6);
    EXPECT_NEAR(f.head.lineTimeUs, 31.6, 1e-9);
}

TEST_F(SensorDriverSession, AnOffsetOnlyChangeMovesTheOV7725Window)
{
    Open("sensor=18,type=303,sn=DRVOV18W", "CMOS_36W");
    CameraResolution res{};
    res.index = 255;
    res.cropWidth = res.width = 320;
    res.cropHeight = res.height = 240;
    ASSERT_EQ(api.CameraSetResolutionEx(h, &res), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetExposureTime(h, 8000), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    const Frame before = Settled(true);
    ASSERT_TRUE(before.ok);
    ASSERT_EQ(before.head.width, 640u); // two bytes a pixel
    ASSERT_EQ(before.firstRow.size(), 320u);

    // Only the window start changes: the sensor window moves over the
    // scene without a new stream, by two of the chart's patches.
    constexpr uint32_t kShift = 80;
    res.offsetX = kShift;
    ASSERT_EQ(api.CameraSetResolutionEx(h, &res), CAMERA_STATUS_SUCCESS);
    const Frame after = Settled(true);
    ASSERT_TRUE(after.ok);
    ASSERT_EQ(after.firstRow.size(), 320u);
    EXPECT_NE(after.firstRow[0], before.firstRow[0]);
    for (uint32_t x = 0; x + kShift < 320; ++x)
        ASSERT_EQ(after.firstRow[x], before.firstRow[x + kShift]) << x;
}
