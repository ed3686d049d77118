/*
 * Checks where a white balance setting lands: in the image record, in a message posted to the
 * white balance, or in what the getter returns. Gains go to the record alone, while the mode and
 * the one-shot balance are posted. Tests that alter the device's config do so before OpenCamera.
 */
#include "ExposureSettingsFixture.h"
#include "LogCapture.h"
#include "ManualClock.h"
#include "QMCamera.h"

#include <gtest/gtest.h>


namespace {

using WhiteBalance = ExposureSettingsFixture;

TEST_F(WhiteBalance, ModePostsAndStoresWithoutInitialisation)
{
    CameraControl fresh(&provider);
    EXPECT_EQ(fresh.SetWbMode(true), 0);
    EXPECT_EQ(fresh.Parameter().image.awbOn, 1u);

    OpenCamera();
    LogCapture log;
    // The 9 counts as true: post, log line and getter have to show 1.
    ASSERT_EQ(CameraSetWbMode(Handle(), 9), 0);
    EXPECT_EQ(wb->Last("WbMode").a, 1.0);
    EXPECT_TRUE(LogCapture::Contains("CameraSetWbMode  1\n"));
    int mode = -1;
    ASSERT_EQ(CameraGetWbMode(Handle(), &mode), 0);
    EXPECT_EQ(mode, 1);
}

TEST_F(WhiteBalance, GainsInPercentAreClampedPerChannelAndStoredIn128ths)
{
    OpenCamera();
    // A percentage p is stored as p * 128 / 100 without its fraction: 133 gives 170, which reads
    // back as 132. Of 0x10000 + 100 the low 16 bits count, so it acts as 100, and 251 is brought
    // down to 250, stored as 320.
    const struct {
        int r, g, b;
        uint32_t stored[3];
        uint16_t reported[3];
    } cases[] = {
        {100, 100, 100, {128, 128, 128}, {100, 100, 100}},
        {10, 500, 150, {64, 256, 192}, {50, 200, 150}},   // R up to 50, G down to 200
        {0x10000 + 100, 133, 251, {128, 170, 320}, {100, 132, 250}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(CameraSetGain(Handle(), c.r, c.g, c.b), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Image().wbGain[i], c.stored[i]) << c.r << " channel " << i;
        uint16_t r = 0, g = 0, b = 0;
        ASSERT_EQ(CameraGetGain(Handle(), &r, &g, &b), 0);
        EXPECT_EQ((std::array<uint16_t, 3>{r, g, b}),
                  (std::array<uint16_t, 3>{c.reported[0], c.reported[1], c.reported[2]}));
    }
    EXPECT_EQ(wb->posts.size(), 0u) << "the white balance reads the record every frame";
}

TEST_F(WhiteBalance, GainsAreRefusedWhileAutomatic)
{
    OpenCamera();
    ASSERT_EQ(CameraSetWbMode(Handle(), 1), 0);
    EXPECT_EQ(CameraSetGain(Handle(), 200, 200, 200), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(Image().wbGain[0], 128u);
}

TEST_F(WhiteBalance, GainLimitsTheWrongWayRoundGiveTheMaximum)
{
    device->config.wbGainLimits[0] = 300; // R minimum above its maximum of 50
    device->config.wbGainLimits[1] = 50;
    OpenCamera();
    // 100 is above the maximum of 50 and below the minimum of 300. The maximum wins: 50 * 128 /
    // 100 = 64.
    ASSERT_EQ(CameraSetGain(Handle(), 100, 100, 100), 0);
    EXPECT_EQ(Image().wbGain[0], 64u);
}

TEST_F(WhiteBalance, GainReadWritesOnlyTheGivenOutputs)
{
    OpenCamera();
    uint16_t g = 7, b = 7;
    ASSERT_EQ(CameraGetGain(Handle(), nullptr, &g, &b), 0);
    EXPECT_EQ((std::array<uint16_t, 2>{g, b}), (std::array<uint16_t, 2>{7, 7})) << "nothing without r";
    uint16_t r = 0;
    ASSERT_EQ(CameraGetGain(Handle(), &r, nullptr, &b), 0);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(b, 100);
}

TEST_F(WhiteBalance, OnceNeedsTheFeatureAndManualMode)
{
    OpenCamera();
    EXPECT_EQ(CameraSetOnceWB(Handle()), CAMERA_STATUS_NOT_SUPPORTED);

    device->config.imageFeatures[kOneShotWord] = 1;
    OpenCamera();
    // The feature is present now, so this refusal comes from automatic mode.
    ASSERT_EQ(CameraSetWbMode(Handle(), 1), 0);
    EXPECT_EQ(CameraSetOnceWB(Handle()), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(wb->Count("OnceWB"), 0u);
}

TEST_F(WhiteBalance, OnceWaitsOnTheLibraryClockUntilAFrameIsProcessed)
{
    device->config.imageFeatures[kOneShotWord] = 1;
    const struct {
        const char* name;
        bool frameDuringWait;
        uint64_t minMs, maxMs; // the wait on the library clock
    } cases[] = {
        {"no frame comes: the whole second", false, 1000, 1010},
        {"a frame is processed: at once", true, 1, 10},
    };
    for (const auto& c : cases) {
        OpenCamera();
        ManualClockScope clock;
        // The frame arrives from inside the first sleep, when the call is already waiting. Running
        // out of time is no error: both cases return 0 and post once.
        if (c.frameDuringWait)
            clock->onFirstSleep = [&] { ASSERT_EQ(ProcessGreyFrame(64, 48, 128), 0); };
        EXPECT_EQ(CameraSetOnceWB(Handle()), 0) << c.name;
        EXPECT_EQ(wb->Count("OnceWB"), 1u) << c.name;
        EXPECT_GE(clock->NowMs(), c.minMs) << c.name;
        EXPECT_LE(clock->NowMs(), c.maxMs) << c.name;
    }
}

} // namespace
