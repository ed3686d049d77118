// Simulated cameras with the IMX sensors through QMCamera.dll: they open and
// stream frames of the programmed size; where the driver programs exposure
// the raw image follows it, and each frame speed gives the frame time the
// frames' sensor time stamps show.
#include "RawFrameSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <vector>

namespace {

constexpr int kTimedFrames = 2;
constexpr size_t kStride = 16; // every 16th sample is enough for a mean of the chart

struct ImxCamera {
    const char* description;      // QMCAMERA_SIMULATOR
    std::vector<int> resolutions; // preset numbers to stream
    bool programsExposure;        // and its frame speed
};

void PrintTo(const ImxCamera& c, std::ostream* os)
{
    *os << c.description;
}

class ImxSensorExports : public ::testing::TestWithParam<ImxCamera>, protected RawFrameSession {
protected:
    void SetUp() override
    {
        Open(GetParam().description);
        ASSERT_EQ(api.CameraSetResolution(h, GetParam().resolutions.front()), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    }
    void TearDown() override { Close(); }
};

} // namespace

TEST_P(ImxSensorExports, FramesHaveTheProgrammedSize)
{
    for (int preset : GetParam().resolutions) {
        SCOPED_TRACE(preset);
        ASSERT_EQ(api.CameraSetResolution(h, preset), CAMERA_STATUS_SUCCESS);
        CameraResolution cur{};
        ASSERT_EQ(api.CameraGetCurResolution(h, &cur), CAMERA_STATUS_SUCCESS);
        const RawFrame f = Settled(kStride);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.head.width, cur.width);
        EXPECT_EQ(f.head.height, cur.height);
        EXPECT_EQ(f.head.byteSize, cur.width * cur.height);
    }
}

TEST_P(ImxSensorExports, DoublingTheExposureDoublesTheRawBrightness)
{
    ASSERT_EQ(api.CameraSetExposureTime(h, 4000), CAMERA_STATUS_SUCCESS);
    const double base = Settled(kStride).mean;
    ASSERT_EQ(api.CameraSetExposureTime(h, 8000), CAMERA_STATUS_SUCCESS);
    if (!GetParam().programsExposure) {
        EXPECT_EQ(Settled(kStride).mean, base); // kept by the driver, never sent to the chip
        return;
    }
    ASSERT_GT(base, 5);
    EXPECT_NEAR(Settled(kStride).mean / base, 2.0, 0.05);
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

        ExpectFramesAt(frameUs, kTimedFrames, kStride);
    }
    // Every speed programs its own frame time, except on a chip with one fixed timing.
    EXPECT_EQ(frameTimes.size(), GetParam().programsExposure ? 3u : 1u);
}

INSTANTIATE_TEST_SUITE_P(SimulatedImxSensors, ImxSensorExports,
                         ::testing::Values(ImxCamera{"sensor=17,type=104", {15, 20}, false},
                                           ImxCamera{"sensor=13,type=4", {15, 8}, true},
                                           ImxCamera{"sensor=14,type=102", {4, 19}, true},
                                           ImxCamera{"sensor=16,type=103", {16, 18}, true}));
