/*
 * Runs RunExposureStage on synthetic frames against a sensor that only notes what it is told, so
 * the tests can check which settings go out, what lands in the settings record and which code
 * comes back. Each run initialises a CameraExposure first, then passes it a frame whose head
 * states the exposure in force.
 */
#include "imaging/ExposureStage.h"

#include "AeFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Logs a request before returning result, so a call that is made to fail is still counted.
class RecordingSensor : public ExposureSensor {
public:
    std::vector<uint32_t> lines, gains;
    int result = 0;

    int SetExposureLines(uint32_t l) override
    {
        lines.push_back(l);
        return result;
    }
    int SetAnalogGain(uint32_t g) override
    {
        gains.push_back(g);
        return result;
    }
};

// lineCalls and gainCalls are the numbers of sensor calls expected from one run of the stage.
struct StageCase {
    const char* name;
    uint32_t aeOn;
    uint8_t level;       // uniform mono frame
    double lineTimeUs;
    size_t lineCalls, gainCalls;
};

TEST(AeExposureStage, SendsOnlyChangedSettingsWhileAeIsOn)
{
    const StageCase cases[] = {
        {"AeOffSendsNothing", 0, 20, 20.0, 0, 0},
        {"DeadBandSendsNothing", 1, 128, 20.0, 0, 0},
        {"TooDarkSendsLines", 1, 40, 20.0, 1, 0},
        {"NoLineTimeSendsNothing", 1, 40, 0.0, 0, 0},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraExposure ae;
        CameraImageSettings s = AeSettings(c.aeOn, 128);
        ae.CE_Init(AeSensor(), s);
        RecordingSensor sensor;
        AeFrame f = AeFrame::Uniform(64, 48, kAeMono8, c.level);
        f.head.lineTimeUs = c.lineTimeUs;
        f.head.exposureUs = 8000.0;
        f.head.analogGain = 1000;
        // Cleared after CE_Init so that the 1000 checked below can only have been written by the
        // stage.
        s.analogGain = 0;
        EXPECT_EQ(0, RunExposureStage(ae, sensor, f.head, f.data.data(), kAeMeterMean, s));
        EXPECT_EQ(c.lineCalls, sensor.lines.size());
        EXPECT_EQ(c.gainCalls, sensor.gains.size());
        // The record holds the lines in force and the gain.
        const uint32_t lines = c.lineTimeUs > 0 ? (sensor.lines.empty() ? 400u : sensor.lines[0]) : 0u;
        // Without a sent value the lines in force are 8000 us / 20 us = 400; with a line time of 0
        // the expected exposure is 0.
        EXPECT_EQ(lines * c.lineTimeUs, s.exposureUs);
        EXPECT_EQ(1000u, s.analogGain);
    }
}

TEST(AeExposureStage, HandsTheWhiteBalanceGainsToTheMeter)
{
    CameraExposure ae;
    CameraImageSettings s = AeSettings(0);
    ae.CE_Init(AeSensor(), s);
    // Twice the neutral 128, so red meters near 200 while blue stays at 100; AE is off, so only
    // metering matters.
    s.wbGain[0] = 256;
    RecordingSensor sensor;
    AeFrame f = AeFrame::Bayer(64, 48, 100, 100, 100);
    RunExposureStage(ae, sensor, f.head, f.data.data(), kAeMeterHistogram, s);
    EXPECT_EQ(199, ae.ChannelBrightness(kAeChannelR));
    EXPECT_EQ(100, ae.ChannelBrightness(kAeChannelB));
}

TEST(AeExposureStage, PassesASensorFailureUp)
{
    CameraExposure ae;
    CameraImageSettings s = AeSettings(1, 200);
    ae.CE_Init(AeSensor(), s);
    RecordingSensor sensor;
    sensor.result = CAMERA_STATUS_TRANSFER_FAILED;
    // Level 40 is far below the target of 200, which makes the stage call the sensor and meet the
    // failure.
    AeFrame f = AeFrame::Uniform(64, 48, kAeMono8, 40);
    EXPECT_EQ(CAMERA_STATUS_TRANSFER_FAILED, RunExposureStage(ae, sensor, f.head, f.data.data(), kAeMeterMean, s));
}

} // namespace
