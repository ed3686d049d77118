// Simulated cameras through QMCamera.dll stream at the frame time their
// sensor driver programmed: the frame time the DLL reports is the period of
// the frames' sensor time stamps at every frame speed, and the raw image
// follows the exposure and shows a colour filter only on colour sensors.
#include "RawFrameSession.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kTimedFrames = 4;

struct SimulatedSensor {
    const char* description; // QMCAMERA_SIMULATOR
    bool mono;
};

// One camera per sensor id the simulator has a chip model for.
class SensorTimingExports : public ::testing::TestWithParam<SimulatedSensor>, protected RawFrameSession {
protected:
    void SetUp() override
    {
        Open(GetParam().description);
        ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    }
    void TearDown() override { Close(); }

    double SettledMean() { return Settled().mean; }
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

        ExpectFramesAt(frameUs, kTimedFrames);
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
    EXPECT_EQ(f.head.mediaType == CAMERA_MEDIA_TYPE_MONO8 || f.head.mediaType == CAMERA_MEDIA_TYPE_MONO12,
              GetParam().mono);
}

INSTANTIATE_TEST_SUITE_P(SimulatedSensors, SensorTimingExports,
                         ::testing::Values(SimulatedSensor{"sensor=2", false}, SimulatedSensor{"sensor=10", true},
                                           SimulatedSensor{"sensor=11", false}));
