// Simulated cameras of the MT9 family through QMCamera.dll: each id opens
// and streams, its frames take the size of the resolution and skip mode set,
// and the frame speed changes the frame time but not the brightness at a
// fixed exposure time.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr int kSettleFrames = 2; // a setting reaches the image one frame late

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraGetEnumIndexInfo);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraPlay);
        QMC_GET(CameraGetRawImageBuffer);
        QMC_GET(CameraGetImageInfo);
        QMC_GET(CameraReleaseFrameHandle);
        QMC_GET(CameraSetAeState);
        QMC_GET(CameraSetAnalogGain);
        QMC_GET(CameraSetExposureTime);
        QMC_GET(CameraGetFrameTime);
        QMC_GET(CameraSetFrameSpeed);
        QMC_GET(CameraSetResolutionEx);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraGetEnumIndexInfo) CameraGetEnumIndexInfo;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraPlay) CameraPlay;
    decltype(&::CameraGetRawImageBuffer) CameraGetRawImageBuffer;
    decltype(&::CameraGetImageInfo) CameraGetImageInfo;
    decltype(&::CameraReleaseFrameHandle) CameraReleaseFrameHandle;
    decltype(&::CameraSetAeState) CameraSetAeState;
    decltype(&::CameraSetAnalogGain) CameraSetAnalogGain;
    decltype(&::CameraSetExposureTime) CameraSetExposureTime;
    decltype(&::CameraGetFrameTime) CameraGetFrameTime;
    decltype(&::CameraSetFrameSpeed) CameraSetFrameSpeed;
    decltype(&::CameraSetResolutionEx) CameraSetResolutionEx;
};

struct Camera {
    const char* simulator;
    uint32_t sensorId;
    const char* sizeClass; // the sensor name enumeration reports
    uint32_t fullWidth, fullHeight;
    bool speedSetsClock; // false: the chip's clock follows the device type alone
};

void PrintTo(const Camera& c, std::ostream* os) { *os << c.simulator; }

struct Frame {
    uint32_t width = 0, height = 0;
    double mean = 0;
    bool ok = false;
};

class MT9SensorExports : public ::testing::TestWithParam<Camera> {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", GetParam().simulator);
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

    int SetWindow(uint32_t cropWidth, uint32_t cropHeight, uint32_t mode)
    {
        CameraResolution res{};
        res.index = 255;
        res.skipBinMode = mode;
        res.cropWidth = cropWidth;
        res.cropHeight = cropHeight;
        res.width = cropWidth / (mode + 1);
        res.height = cropHeight / (mode + 1);
        return api.CameraSetResolutionEx(h, &res);
    }
    Frame Next()
    {
        Frame f;
        CameraFrameHandle frame = nullptr;
        if (api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs) != CAMERA_STATUS_SUCCESS)
            return f;
        CameraFrameHead head{};
        const uint8_t* image = api.CameraGetImageInfo(h, frame, &head);
        f.ok = image != nullptr && CAMERA_MEDIA_TYPE_BITS(head.mediaType) == 8;
        f.width = head.width;
        f.height = head.height;
        const size_t pixels = size_t(head.width) * head.height;
        double sum = 0;
        for (size_t i = 0; f.ok && i < pixels; ++i)
            sum += image[i];
        f.mean = pixels ? sum / pixels : 0;
        api.CameraReleaseFrameHandle(h, frame);
        return f;
    }
    // A frame that shows the settings made before the call.
    Frame Settled()
    {
        for (int i = 0; i < kSettleFrames; ++i)
            Next();
        return Next();
    }

    DllUnderTest dll;
    Api api{dll};
    CameraHandle h = nullptr;
};

// Exposure and frame speed, on one id of each chip: the mono and colour ids
// of a chip share its driver and its simulated registers.
class MT9SensorTiming : public MT9SensorExports {};

} // namespace

TEST_P(MT9SensorExports, EnumerationNamesTheSensor)
{
    CameraDeviceInfo info{};
    ASSERT_EQ(api.CameraGetEnumIndexInfo(0, &info), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(info.sensorId, GetParam().sensorId);
    EXPECT_STREQ(info.sensorName, GetParam().sizeClass);
}

TEST_P(MT9SensorExports, FramesTakeTheSizeOfTheResolutionAndSkipMode)
{
    const Camera& c = GetParam();
    struct Case {
        uint32_t cropWidth, cropHeight, mode;
    };
    for (const Case& r : {Case{c.fullWidth, c.fullHeight, 0}, Case{640, 480, 0}, Case{640, 480, 1}}) {
        SCOPED_TRACE(::testing::Message() << r.cropWidth << "x" << r.cropHeight << " mode " << r.mode);
        ASSERT_EQ(SetWindow(r.cropWidth, r.cropHeight, r.mode), CAMERA_STATUS_SUCCESS);
        const Frame f = Settled();
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.width, r.cropWidth / (r.mode + 1));
        EXPECT_EQ(f.height, r.cropHeight / (r.mode + 1));
        EXPECT_GT(f.mean, 5);
    }
}

TEST_P(MT9SensorTiming, DoublingTheExposureDoublesTheBrightness)
{
    ASSERT_EQ(SetWindow(640, 480, 0), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetExposureTime(h, 4000), CAMERA_STATUS_SUCCESS);
    const double base = Settled().mean;
    ASSERT_GT(base, 5);
    ASSERT_EQ(api.CameraSetExposureTime(h, 8000), CAMERA_STATUS_SUCCESS);
    EXPECT_NEAR(Settled().mean / base, 2.0, 0.05);
}

TEST_P(MT9SensorTiming, FrameSpeedChangesTheFrameTimeNotTheBrightness)
{
    ASSERT_EQ(SetWindow(640, 480, 0), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetExposureTime(h, 10000), CAMERA_STATUS_SUCCESS);
    double previousUs = 0, firstMean = 0;
    for (int speed : {0, 1, 2}) {
        SCOPED_TRACE(speed);
        ASSERT_EQ(api.CameraSetFrameSpeed(h, speed), CAMERA_STATUS_SUCCESS);
        double frameUs = 0;
        ASSERT_EQ(api.CameraGetFrameTime(h, &frameUs), CAMERA_STATUS_SUCCESS);
        ASSERT_GT(frameUs, 0);
        if (previousUs > 0) {
            EXPECT_NEAR(previousUs / frameUs, GetParam().speedSetsClock ? 2.0 : 1.0, 0.01);
        }
        previousUs = frameUs;
        const Frame f = Settled();
        ASSERT_TRUE(f.ok);
        if (firstMean == 0)
            firstMean = f.mean;
        EXPECT_NEAR(f.mean / firstMean, 1.0, 0.03);
    }
}

constexpr Camera kMT9M001Mono{"sensor=7", 7, "CMOS_1.3M", 1280, 1024, true};
constexpr Camera kMT9M001Colour{"sensor=12", 12, "CMOS_1.3M", 1280, 1024, true};
constexpr Camera kMT9T001{"sensor=1", 1, "CMOS_3M", 2048, 1536, true};
constexpr Camera kMT9P031Colour{"sensor=3", 3, "CMOS_5M", 2592, 1944, true};
constexpr Camera kMT9P031Mono{"sensor=4", 4, "CMOS_5M", 2592, 1944, true};
constexpr Camera kMT9V024Colour{"sensor=5", 5, "CMOS_0.36M", 752, 480, false};
constexpr Camera kMT9V024Mono{"sensor=6", 6, "CMOS_0.36M", 752, 480, false};

INSTANTIATE_TEST_SUITE_P(SimulatedSensors, MT9SensorExports,
                         ::testing::Values(kMT9M001Mono, kMT9M001Colour, kMT9T001, kMT9P031Colour, kMT9P031Mono,
                                           kMT9V024Colour, kMT9V024Mono));
INSTANTIATE_TEST_SUITE_P(SimulatedSensors, MT9SensorTiming,
                         ::testing::Values(kMT9M001Colour, kMT9T001, kMT9P031Mono, kMT9V024Colour));
