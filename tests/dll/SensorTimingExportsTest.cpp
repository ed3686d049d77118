// Simulated cameras through QMCamera.dll stream at the frame time their
// sensor driver programmed: the frame time the DLL reports is the period of
// the frames' sensor time stamps at every frame speed, and the raw image
// follows the exposure and shows a colour filter only on colour sensors.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr int kSettleFrames = 2; // a setting reaches the image one frame late
constexpr int kTimedFrames = 4;
constexpr double kTolerance = 0.01;

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraPlay);
        QMC_GET(CameraGetRawImageBuffer);
        QMC_GET(CameraGetImageInfo);
        QMC_GET(CameraGetImageTimestamp);
        QMC_GET(CameraReleaseFrameHandle);
        QMC_GET(CameraSetAeState);
        QMC_GET(CameraSetAnalogGain);
        QMC_GET(CameraSetExposureTime);
        QMC_GET(CameraGetFrameTime);
        QMC_GET(CameraSetFrameSpeed);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraPlay) CameraPlay;
    decltype(&::CameraGetRawImageBuffer) CameraGetRawImageBuffer;
    decltype(&::CameraGetImageInfo) CameraGetImageInfo;
    decltype(&::CameraGetImageTimestamp) CameraGetImageTimestamp;
    decltype(&::CameraReleaseFrameHandle) CameraReleaseFrameHandle;
    decltype(&::CameraSetAeState) CameraSetAeState;
    decltype(&::CameraSetAnalogGain) CameraSetAnalogGain;
    decltype(&::CameraSetExposureTime) CameraSetExposureTime;
    decltype(&::CameraGetFrameTime) CameraGetFrameTime;
    decltype(&::CameraSetFrameSpeed) CameraSetFrameSpeed;
};

struct RawFrame {
    uint64_t stamp = 0;
    double mean = 0;
    uint32_t mediaType = 0;
    std::vector<uint16_t> firstRow;
    bool ok = false;
};

struct SimulatedSensor {
    const char* description; // QMCAMERA_SIMULATOR
    bool mono;
};

// One camera per sensor id the simulator has a chip model for.
class SensorTimingExports : public ::testing::TestWithParam<SimulatedSensor> {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", GetParam().description);
        ASSERT_NE(dll.Module(), nullptr);
        int count = 0;
        ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(count, 1);
        ASSERT_EQ(api.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetAeState(h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetAnalogGain(h, 1000), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    }
    void TearDown() override
    {
        if (h) {
            EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
        }
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr);
    }

    RawFrame Next()
    {
        RawFrame f;
        CameraFrameHandle frame = nullptr;
        if (api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs) != CAMERA_STATUS_SUCCESS)
            return f;
        CameraFrameHead head{};
        const uint8_t* image = api.CameraGetImageInfo(h, frame, &head);
        f.ok = image && api.CameraGetImageTimestamp(h, frame, &f.stamp) == CAMERA_STATUS_SUCCESS;
        f.mediaType = head.mediaType;
        const bool wide = CAMERA_MEDIA_TYPE_BITS(head.mediaType) > 8;
        const size_t pixels = image ? size_t(head.width) * head.height : 0;
        auto sample = [&](size_t i) { return wide ? uint16_t(image[2 * i] | (image[2 * i + 1] << 8)) : image[i]; };
        double sum = 0;
        for (size_t i = 0; i < pixels; ++i)
            sum += sample(i);
        f.mean = pixels ? sum / pixels : 0;
        for (size_t x = 0; x < head.width && pixels; ++x)
            f.firstRow.push_back(sample(x));
        api.CameraReleaseFrameHandle(h, frame);
        return f;
    }
    // The mean of a frame that shows the settings made before the call.
    double SettledMean()
    {
        for (int i = 0; i < kSettleFrames; ++i)
            Next();
        return Next().mean;
    }

    DllUnderTest dll;
    Api api{dll};
    CameraHandle h = nullptr;
};

} // namespace

TEST_P(SensorTimingExports, FramesComeAtTheProgrammedFrameTimeAtEverySpeed)
{
    // An exposure well inside every frame time, so the frame time paces.
    ASSERT_EQ(api.CameraSetExposureTime(h, 1000), CAMERA_STATUS_SUCCESS);
    double previous = 0;
    for (int speed : {0, 1, 2}) {
        SCOPED_TRACE(speed);
        ASSERT_EQ(api.CameraSetFrameSpeed(h, speed), CAMERA_STATUS_SUCCESS);
        double frameUs = 0;
        ASSERT_EQ(api.CameraGetFrameTime(h, &frameUs), CAMERA_STATUS_SUCCESS);
        ASSERT_GT(frameUs, 0);
        if (previous > 0) {
            EXPECT_NEAR(previous / frameUs, 2.0, kTolerance); // each speed doubles the clock
        }
        previous = frameUs;

        for (int i = 0; i < kSettleFrames; ++i)
            ASSERT_TRUE(Next().ok);
        RawFrame last = Next();
        ASSERT_TRUE(last.ok);
        for (int i = 0; i < kTimedFrames; ++i) {
            const RawFrame f = Next();
            ASSERT_TRUE(f.ok);
            // A frame the reader missed makes a whole number of periods.
            const double periods = double(f.stamp - last.stamp) / frameUs;
            EXPECT_GE(std::lround(periods), 1);
            EXPECT_NEAR(periods, std::round(periods), kTolerance * std::max(1.0, std::round(periods)));
            last = f;
        }
    }
}

TEST_P(SensorTimingExports, DoublingTheExposureDoublesTheRawBrightness)
{
    ASSERT_EQ(api.CameraSetExposureTime(h, 4000), CAMERA_STATUS_SUCCESS);
    const double base = SettledMean();
    ASSERT_GT(base, 5);
    ASSERT_EQ(api.CameraSetExposureTime(h, 8000), CAMERA_STATUS_SUCCESS);
    EXPECT_NEAR(SettledMean() / base, 2.0, 0.05);
}

TEST_P(SensorTimingExports, OnlyColourSensorsSeeTheColourFilter)
{
    ASSERT_EQ(api.CameraSetExposureTime(h, 8000), CAMERA_STATUS_SUCCESS);
    SettledMean();
    const RawFrame f = Next();
    ASSERT_TRUE(f.ok);
    ASSERT_GE(f.firstRow.size(), 2u);
    // The first row alternates green and red filters on a colour sensor,
    // which the simulated light tells apart; a mono sensor sees one light.
    double even = 0, odd = 0;
    for (size_t x = 0; x + 1 < f.firstRow.size(); x += 2) {
        even += f.firstRow[x];
        odd += f.firstRow[x + 1];
    }
    ASSERT_GT(even, 0);
    const double ratio = odd / even;
    if (GetParam().mono) {
        EXPECT_NEAR(ratio, 1.0, 0.03);
    } else {
        EXPECT_GT(std::fabs(ratio - 1.0), 0.1);
    }
    EXPECT_EQ(f.mediaType == CAMERA_MEDIA_TYPE_MONO8 || f.mediaType == CAMERA_MEDIA_TYPE_MONO12,
              GetParam().mono);
}

INSTANTIATE_TEST_SUITE_P(SimulatedSensors, SensorTimingExports,
                         ::testing::Values(SimulatedSensor{"sensor=2", false}, SimulatedSensor{"sensor=10", true},
                                           SimulatedSensor{"sensor=11", false}));
