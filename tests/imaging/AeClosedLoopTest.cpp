// Automatic exposure in a closed loop with a small scene model: a grey
// Bayer scene whose levels are reflectance x exposure x gain, clipped, and a
// sensor that takes new settings one frame late.

#include "imaging/CameraExposure.h"
#include "imaging/ExposureStage.h"

#include "AeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
constexpr double kLineTimeUs = 20.0;
constexpr double kFrameTimeUs = 30000.0; // 1500 lines
constexpr uint32_t kMaxLines = 1500;
constexpr uint16_t kTarget = 128;
constexpr int kDeadBand = 10;
// Frames to reach the target from either extreme, and frames it must then hold.
constexpr int kSettleFrames = 30;
constexpr int kHoldFrames = 40;

// Reflectance 0.6 .. 1.0 in a fixed texture.
double Reflectance(uint32_t x, uint32_t y)
{
    return 0.6 + 0.4 * ((x * 7 + y * 13) % 17) / 16.0;
}

// The sensor: settings sent while a frame is processed are in force from
// the frame after the next one.
class SceneSensor : public ExposureSensor {
public:
    SceneSensor(uint32_t lines, uint32_t gain) : mActive{lines, gain}, mQueued{lines, gain}, mRequested{lines, gain} {}

    int SetExposureLines(uint32_t lines) override
    {
        mRequested.lines = lines;
        return 0;
    }
    int SetAnalogGain(uint32_t gain) override
    {
        // A chip with coarse steps takes the largest step not above the request.
        if (!mGainSteps.empty()) {
            uint32_t taken = mGainSteps.front();
            for (uint32_t step : mGainSteps)
                if (step <= gain)
                    taken = step;
            gain = taken;
        }
        mRequested.gain = gain;
        return 0;
    }
    void UseGainSteps(std::vector<uint32_t> steps) { mGainSteps = std::move(steps); }

    void EndFrame()
    {
        mActive = mQueued;
        mQueued = mRequested;
    }

    struct Settings {
        uint32_t lines, gain;
    };
    Settings Active() const { return mActive; }

private:
    Settings mActive, mQueued, mRequested;
    std::vector<uint32_t> mGainSteps; // ascending; empty: any gain
};

struct LoopFrame {
    uint32_t lines, gain;
    int brightness; // as the histogram meter sees the frame
};

class AeClosedLoop : public ::testing::Test {
protected:
    CameraExposure ae;
    CameraExposure judge;
    CameraImageSettings settings = AeSettings(1, kTarget);
    std::vector<LoopFrame> trace;

    void Start(double lightPerUs, uint32_t lines, uint32_t gain, uint32_t antiFlicker = 0)
    {
        mLight = lightPerUs;
        settings.antiFlicker = antiFlicker;
        ae.CE_Init(AeSensor(1000, 8000), settings);
        ae.CE_PostMaxExposure(kFrameTimeUs);
        judge.CE_Init(AeSensor(), AeSettings(0));
        mSensor = std::make_unique<SceneSensor>(lines, gain);
    }

    SceneSensor& Sensor() { return *mSensor; }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            const SceneSensor::Settings s = mSensor->Active();
            const double scale = mLight * s.lines * kLineTimeUs * s.gain / 1000.0;
            AeFrame f(kWidth, kHeight, kAeBayer8, [scale](uint32_t x, uint32_t y) {
                return static_cast<uint32_t>(std::min(255.0, Reflectance(x, y) * scale));
            });
            f.head.lineTimeUs = kLineTimeUs;
            f.SetExposure(s.lines, s.gain);
            uint8_t seen = 0;
            judge.MeterHistogram(f.head, f.data.data(), seen);
            trace.push_back({s.lines, s.gain, seen});
            RunExposureStage(ae, *mSensor, f.head, f.data.data(), kAeMeterHistogram, settings);
            mSensor->EndFrame();
        }
    }

    // First frame inside the dead band; -1 when none.
    int SettledAt() const
    {
        for (size_t i = 0; i < trace.size(); ++i)
            if (std::abs(trace[i].brightness - kTarget) <= kDeadBand)
                return static_cast<int>(i);
        return -1;
    }

    bool HeldFrom(int first) const
    {
        for (size_t i = first; i < trace.size(); ++i)
            if (std::abs(trace[i].brightness - kTarget) > kDeadBand)
                return false;
        return true;
    }

    std::string Trace() const
    {
        std::ostringstream os;
        for (size_t i = 0; i < trace.size(); ++i)
            os << i << ": " << trace[i].lines << " lines, gain " << trace[i].gain << ", brightness "
               << trace[i].brightness << "\n";
        return os.str();
    }

    void ExpectSettlesAndHolds()
    {
        Run(kSettleFrames + kHoldFrames);
        SCOPED_TRACE(Trace());
        const int settled = SettledAt();
        ASSERT_GE(settled, 0);
        EXPECT_LE(settled, kSettleFrames);
        EXPECT_TRUE(HeldFrom(settled));
    }

private:
    double mLight = 0.0;
    std::unique_ptr<SceneSensor> mSensor;
};

// Light for which the target needs about 400 lines at gain x1.
constexpr double kBrightScene = 128.0 / (0.8 * 400 * kLineTimeUs);
// Light for which the target needs three times the longest exposure.
constexpr double kDimScene = 128.0 / (0.8 * 3 * kMaxLines * kLineTimeUs);

TEST_F(AeClosedLoop, StartedFarTooDarkReachesTheTargetAndStays)
{
    Start(kBrightScene, 5, 1000);
    ExpectSettlesAndHolds();
    for (const LoopFrame& f : trace)
        EXPECT_EQ(1000u, f.gain);
}

TEST_F(AeClosedLoop, StartedFarTooBrightReachesTheTargetAndStays)
{
    Start(kBrightScene, kMaxLines, 4000);
    Run(1);
    EXPECT_GE(trace[0].brightness, 250) << "the start is clipped";
    ExpectSettlesAndHolds();
}

TEST_F(AeClosedLoop, GainRisesOnlyOnceTheExposureIsAtItsLimit)
{
    Start(kDimScene, 5, 1000);
    ExpectSettlesAndHolds();
    for (size_t i = 1; i < trace.size(); ++i) {
        if (trace[i].gain > trace[i - 1].gain) {
            EXPECT_EQ(kMaxLines, trace[i].lines) << "frame " << i;
        }
    }
    EXPECT_GT(trace.back().gain, 2000u);
}

// The gain the frames report is the chip's step, not the one asked for: the
// loop must still get past a step that halfway requests never reach. The
// target needs gain 2.1 at the longest exposure; the chip's step 2.0 is
// inside the dead band, 1.25 is not.
TEST_F(AeClosedLoop, CoarseGainStepsAreStillReached)
{
    Start(128.0 / (0.8 * 2.1 * kMaxLines * kLineTimeUs), kMaxLines, 1000);
    Sensor().UseGainSteps({1000, 1250, 2000, 2500, 4000, 5000, 8000});
    ExpectSettlesAndHolds();
    EXPECT_EQ(2000u, trace.back().gain);
}

class AeClosedLoopFlicker : public AeClosedLoop, public ::testing::WithParamInterface<double> {
protected:
    void ExpectWholePeriods() const
    {
        for (size_t i = 0; i < trace.size(); ++i) {
            const double us = trace[i].lines * kLineTimeUs;
            if (us <= kFlickerPeriod50HzUs)
                continue;
            const double periods = std::round(us / kFlickerPeriod50HzUs);
            EXPECT_LE(std::abs(us - periods * kFlickerPeriod50HzUs), kLineTimeUs) << "frame " << i;
        }
    }
};

// The scene's light, in 10 ms periods that the target needs at gain x1.
TEST_P(AeClosedLoopFlicker, ExposuresAboveOnePeriodAreWholePeriods)
{
    Start(128.0 / (0.8 * GetParam() * kFlickerPeriod50HzUs), 5, 1000, 1);
    Run(kSettleFrames + kHoldFrames);
    SCOPED_TRACE(Trace());
    ExpectWholePeriods();
}

INSTANTIATE_TEST_SUITE_P(Scenes, AeClosedLoopFlicker, ::testing::Values(2.0, 2.6, 0.5));

TEST_F(AeClosedLoop, AntiFlickerSettlesOnAWholePeriod)
{
    Start(128.0 / (0.8 * 2 * kFlickerPeriod50HzUs), 5, 1000, 1);
    ExpectSettlesAndHolds();
    EXPECT_EQ(1000u, trace.back().lines);
}

// A target between two whole periods below the limit: moving the gain into
// exposure would jump a whole period and overshoot, so the loop rests on the
// shorter period with the gain making up the rest.
TEST_F(AeClosedLoop, AntiFlickerBetweenTwoPeriodsRestsOnTheShorterOneWithGain)
{
    Start(128.0 / (0.8 * 2.34 * kFlickerPeriod50HzUs), 5, 1000, 1);
    ExpectSettlesAndHolds();
    SCOPED_TRACE(Trace());
    EXPECT_EQ(1000u, trace.back().lines);
    EXPECT_GT(trace.back().gain, 1000u);
    // Once settled nothing moves any more.
    for (size_t i = trace.size() - kHoldFrames / 2; i < trace.size(); ++i) {
        EXPECT_EQ(trace.back().lines, trace[i].lines) << "frame " << i;
        EXPECT_EQ(trace.back().gain, trace[i].gain) << "frame " << i;
    }
}

} // namespace
