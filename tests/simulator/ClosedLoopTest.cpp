// Automatic exposure and white balance regulating a simulated AR0130 camera
// through the camera control's processed-frame path: the settings each frame
// leaves go to the simulated chip, whose scene model renders the next frames
// with them.
#include "ClosedLoopFixture.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int kDeadBand = 10;
// Frames to reach the target from either extreme (the exposure doubles or
// halves every second frame, one frame late), and frames it must then hold.
constexpr int kSettleFrames = 40;
constexpr int kHoldFrames = 20;
// A scene that the frame time can expose to the target without gain.
constexpr double kBrightScene = 3.0;
// A scene that the frame time saturates.
constexpr double kGlaringScene = 8.0;
// A scene that even the frame time leaves at about half the target.
constexpr double kDimScene = 0.25;
constexpr uint32_t kUnitGain = 1000;
constexpr double kPeriod50HzUs = 10000.0;
constexpr int kFarOff = 40;               // brightness levels from the target at the start
constexpr double kShortestStartUs = 1.0;  // the sensor's shortest exposure

std::string Describe(const std::vector<LoopStep>& steps)
{
    std::string text;
    char line[96];
    for (const auto& s : steps) {
        std::snprintf(line, sizeof(line), "lines %u gain %u y %d wb %u/%u/%u\n", s.lines, s.gain, s.brightness,
                      s.wb[0], s.wb[1], s.wb[2]);
        text += line;
    }
    return text;
}

// The first frame whose brightness is inside the dead band and stays there
// to the end; -1 when there is none.
int SettledFrom(const std::vector<LoopStep>& steps, int target)
{
    int from = -1;
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        const bool inside = std::abs(steps[i].brightness - target) <= kDeadBand;
        if (!inside)
            from = -1;
        else if (from < 0)
            from = i;
    }
    return from;
}

// Green is the reference: the gains that undo the cast, to within a few
// 1/128 steps of the white-dot averages.
void ExpectNeutralised(const LoopStep& step, const std::array<double, 3>& cast)
{
    constexpr double kOne = 128.0;
    constexpr double kTolerance = 3.0;
    EXPECT_NEAR(step.wb[0], kOne * cast[1] / cast[0], kTolerance);
    EXPECT_EQ(step.wb[1], 128u);
    EXPECT_NEAR(step.wb[2], kOne * cast[1] / cast[2], kTolerance);
}

} // namespace

class ClosedLoop : public ClosedLoopFixture {
protected:
    void ExpectSettlesFrom(double illumination, double startUs);
};

// From startUs under the given light the target is reached within kSettleFrames and held; the
// exposure alone does it in this scene, so the gain stays at one.
void ClosedLoop::ExpectSettlesFrom(double illumination, double startUs)
{
    ASSERT_EQ(openStatus, CAMERA_STATUS_SUCCESS);
    StartAe(illumination, startUs);
    const auto steps = Run(kSettleFrames + kHoldFrames);
    ASSERT_EQ(steps.size(), size_t{kSettleFrames + kHoldFrames});
    EXPECT_GT(std::abs(steps.front().brightness - kTarget), kFarOff) << Describe(steps);
    const int settled = SettledFrom(steps, kTarget);
    EXPECT_GE(settled, 0) << Describe(steps);
    EXPECT_LE(settled, kSettleFrames) << Describe(steps);
    for (const auto& s : steps)
        EXPECT_EQ(s.gain, kUnitGain) << Describe(steps);
}

TEST_F(ClosedLoop, ReachesTheTargetFromFarTooDarkAndHoldsIt)
{
    ExpectSettlesFrom(kBrightScene, kShortestStartUs);
}

TEST_F(ClosedLoop, ReachesTheTargetFromFarTooBrightAndHoldsIt)
{
    double frameTimeUs = 0.0;
    camera->CameraGetFrameTime(&frameTimeUs);
    ExpectSettlesFrom(kGlaringScene, frameTimeUs);
}

TEST_F(ClosedLoop, GainRisesOnlyOnceTheExposureIsAtItsLimit)
{
    ASSERT_EQ(openStatus, CAMERA_STATUS_SUCCESS);
    StartAe(kDimScene, 100.0);
    const auto steps = Run(kSettleFrames);
    ASSERT_EQ(steps.size(), size_t{kSettleFrames});
    const uint32_t maxLines = MaxLines(steps.front().lineTimeUs);
    bool rose = false;
    for (const auto& s : steps) {
        if (s.gain > kUnitGain) {
            rose = true;
            EXPECT_EQ(s.lines, maxLines) << Describe(steps);
        }
    }
    EXPECT_TRUE(rose) << "the frame time alone cannot expose this scene\n" << Describe(steps);
    EXPECT_GT(steps.back().brightness, steps.front().brightness);
}

TEST_F(ClosedLoop, WithAntiFlickerExposuresAboveOnePeriodAreWholePeriods)
{
    ASSERT_EQ(openStatus, CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(camera->SetLightFrequency(1), CAMERA_STATUS_SUCCESS); // 50 Hz
    ASSERT_EQ(camera->SetAntiFlick(true), CAMERA_STATUS_SUCCESS);
    // A target between two and three periods, approached from far below.
    StartAe(kBrightScene * 0.3, 100.0);
    const auto steps = Run(kSettleFrames);
    ASSERT_EQ(steps.size(), size_t{kSettleFrames});
    bool aboveOnePeriod = false;
    for (const auto& s : steps) {
        const double us = s.lines * s.lineTimeUs;
        if (us <= kPeriod50HzUs)
            continue;
        aboveOnePeriod = true;
        const double periods = std::round(us / kPeriod50HzUs);
        EXPECT_LE(std::fabs(us - periods * kPeriod50HzUs), s.lineTimeUs) << Describe(steps);
    }
    EXPECT_TRUE(aboveOnePeriod) << Describe(steps);
}

TEST_F(ClosedLoop, TheColourCastDrivesTheWhiteBalanceGainsToItsInverse)
{
    ASSERT_EQ(openStatus, CAMERA_STATUS_SUCCESS);
    std::array<double, 3> cast{};
    WithScene([&](CSimScene& s) { cast = s.ColourCast(); });
    ASSERT_EQ(camera->SetWbMode(true), CAMERA_STATUS_SUCCESS);
    StartAe(kBrightScene, 1000.0);
    const auto steps = Run(kSettleFrames);
    ASSERT_EQ(steps.size(), size_t{kSettleFrames});
    ExpectNeutralised(steps.back(), cast);
}

TEST_F(ClosedLoop, OnceWbSetsTheNeutralisingGainsFromTheFramesBeingProcessed)
{
    ASSERT_EQ(openStatus, CAMERA_STATUS_SUCCESS);
    std::array<double, 3> cast{};
    WithScene([&](CSimScene& s) { cast = s.ColourCast(); });
    StartAe(kBrightScene, 1000.0);
    const auto before = Run(kSettleFrames);
    ASSERT_EQ(before.size(), size_t{kSettleFrames});
    EXPECT_EQ(before.back().wb[0], 128u) << "manual white balance keeps its gains";

    // The request waits for a processed frame; this thread processes them.
    std::atomic<bool> done{false};
    std::atomic<int> result{1};
    std::thread once([&] {
        result = camera->SetOnceWB();
        done = true;
    });
    int frames = 0;
    for (; frames < kSettleFrames && !done.load(); ++frames) {
        LoopStep s;
        ASSERT_TRUE(Step(s));
    }
    once.join();
    EXPECT_EQ(result.load(), CAMERA_STATUS_SUCCESS);
    EXPECT_LT(frames, kSettleFrames) << "the request never saw a processed frame";
    const auto after = Run(2);
    ASSERT_EQ(after.size(), 2u);
    ExpectNeutralised(after.back(), cast);
}

TEST_F(ClosedLoop, ImageBufferExGivesTheOutputFormatWithItsHead)
{
    ASSERT_EQ(openStatus, CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);
    const CameraResolution& res = camera->CurResolution();
    struct Case {
        uint32_t mediaType;
        uint32_t bytesPerPixel;
    };
    const Case cases[] = {{CAMERA_MEDIA_TYPE_BGR8, 3}, {CAMERA_MEDIA_TYPE_RGBA8, 4}, {CAMERA_MEDIA_TYPE_MONO8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mediaType);
        ASSERT_EQ(camera->Isp().SetIspOutFormat(c.mediaType), CAMERA_STATUS_SUCCESS);
        CameraFrameHead head{};
        const uint8_t* image = camera->GetImageBufferEx(&head, kFrameWaitMs);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(head.width, res.width);
        EXPECT_EQ(head.height, res.height);
        EXPECT_EQ(head.mediaType, c.mediaType);
        EXPECT_EQ(head.byteSize, res.width * res.height * c.bytesPerPixel);
        EXPECT_GT(head.lineTimeUs, 0.0);
        EXPECT_GT(head.exposureUs, 0.0);
        // The scene is not black: the pipeline wrote the image.
        uint64_t sum = 0;
        for (uint32_t i = 0; i < head.byteSize; ++i)
            sum += image[i];
        EXPECT_GT(sum, 0u);
    }
}
