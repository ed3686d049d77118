// Simulated cameras with the IMX sensors through QMCamera.dll: they open and
// stream frames of the programmed size; where the driver programs exposure
// the raw image follows it, and each frame speed gives the frame time the
// frames' sensor time stamps show.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 5000;
constexpr int kSettleFrames = 2; // a setting reaches the image one frame late
constexpr int kTimedFrames = 2;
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
        QMC_GET(CameraSetResolution);
        QMC_GET(CameraGetCurResolution);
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
    decltype(&::CameraSetResolution) CameraSetResolution;
    decltype(&::CameraGetCurResolution) CameraGetCurResolution;
};

struct RawFrame {
    uint64_t stamp = 0;
    double mean = 0;
    CameraFrameHead head{};
    bool ok = false;
};

struct ImxCamera {
    const char* description;      // QMCAMERA_SIMULATOR
    std::vector<int> resolutions; // preset numbers to stream
    bool programsExposure; // and its frame speed
};

void PrintTo(const ImxCamera& c, std::ostream* os)
{
    *os << c.description;
}

class ImxSensorExports : public ::testing::TestWithParam<ImxCamera> {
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
        ASSERT_EQ(api.CameraSetResolution(h, GetParam().resolutions.front()), CAMERA_STATUS_SUCCESS);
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
        const uint8_t* image = api.CameraGetImageInfo(h, frame, &f.head);
        f.ok = image && api.CameraGetImageTimestamp(h, frame, &f.stamp) == CAMERA_STATUS_SUCCESS;
        const bool wide = CAMERA_MEDIA_TYPE_BITS(f.head.mediaType) > 8;
        const size_t pixels = image ? size_t(f.head.width) * f.head.height : 0;
        // Every 16th pixel is enough for a mean of the chart.
        double sum = 0;
        size_t n = 0;
        for (size_t i = 0; i < pixels; i += 16, ++n)
            sum += wide ? uint16_t(image[2 * i] | (image[2 * i + 1] << 8)) : image[i];
        f.mean = n ? sum / n : 0;
        api.CameraReleaseFrameHandle(h, frame);
        return f;
    }
    RawFrame Settled()
    {
        for (int i = 0; i < kSettleFrames; ++i)
            Next();
        return Next();
    }

    DllUnderTest dll;
    Api api{dll};
    CameraHandle h = nullptr;
};

} // namespace

TEST_P(ImxSensorExports, FramesHaveTheProgrammedSize)
{
    for (int preset : GetParam().resolutions) {
        SCOPED_TRACE(preset);
        ASSERT_EQ(api.CameraSetResolution(h, preset), CAMERA_STATUS_SUCCESS);
        CameraResolution cur{};
        ASSERT_EQ(api.CameraGetCurResolution(h, &cur), CAMERA_STATUS_SUCCESS);
        const RawFrame f = Settled();
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.head.width, cur.width);
        EXPECT_EQ(f.head.height, cur.height);
        EXPECT_EQ(f.head.byteSize, cur.width * cur.height);
    }
}

TEST_P(ImxSensorExports, DoublingTheExposureDoublesTheRawBrightness)
{
    ASSERT_EQ(api.CameraSetExposureTime(h, 4000), CAMERA_STATUS_SUCCESS);
    const double base = Settled().mean;
    ASSERT_EQ(api.CameraSetExposureTime(h, 8000), CAMERA_STATUS_SUCCESS);
    if (!GetParam().programsExposure) {
        EXPECT_EQ(Settled().mean, base); // kept by the driver, never sent to the chip
        return;
    }
    ASSERT_GT(base, 5);
    EXPECT_NEAR(Settled().mean / base, 2.0, 0.05);
}

TEST_P(ImxSensorExports, EachFrameSpeedGivesTheFrameTimeTheFramesShow)
{
    ASSERT_EQ(api.CameraSetExposureTime(h, 1000), CAMERA_STATUS_SUCCESS);
    std::set<long> frameTimes;
    for (int speed : {0, 1, 2}) {
        SCOPED_TRACE(speed);
        ASSERT_EQ(api.CameraSetFrameSpeed(h, speed), CAMERA_STATUS_SUCCESS);
        double frameUs = 0;
        ASSERT_EQ(api.CameraGetFrameTime(h, &frameUs), CAMERA_STATUS_SUCCESS);
        ASSERT_GT(frameUs, 0);
        frameTimes.insert(std::lround(frameUs));

        RawFrame last = Settled();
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
    // Every speed programs its own frame time, except on a chip with one fixed timing.
    EXPECT_EQ(frameTimes.size(), GetParam().programsExposure ? 3u : 1u);
}

INSTANTIATE_TEST_SUITE_P(SimulatedImxSensors, ImxSensorExports,
                         ::testing::Values(ImxCamera{"sensor=17,type=104", {15, 20}, false},
                                           ImxCamera{"sensor=13,type=4", {15, 8}, true},
                                           ImxCamera{"sensor=14,type=102", {4, 19}, true},
                                           ImxCamera{"sensor=16,type=103", {16, 18}, true}));
