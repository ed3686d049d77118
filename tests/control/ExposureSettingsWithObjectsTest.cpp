// The settings reach the real automatic exposure and white balance.
#include "ExposureSettingsFixture.h"
#include "QMCamera.h"
#include "imaging/CameraExposure.h"
#include "imaging/CameraWhiteBalance.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the two real objects into the camera and keeps plain pointers to them, so the tests can
// read what each object ended up with.
class WithObjects : public ExposureSettingsFixture {
public:
    static constexpr int kAeFeatureWord = 3; // the camera runs its automatic exposure
    // The plain pointers are taken before the moves, because a moved unique_ptr is empty. They own
    // nothing and hold only as long as the camera keeps the objects.
    SettingsCamera& OpenReal()
    {
        auto e = std::make_unique<CameraExposure>();
        auto w = std::make_unique<CameraWhiteBalance>();
        realExposure = e.get();
        realWb = w.get();
        return OpenWith({std::move(e), std::move(w)});
    }
    CameraExposure* realExposure = nullptr;
    CameraWhiteBalance* realWb = nullptr;
};

TEST_F(WithObjects, ExposureSettingsTakeEffectOnTheNextFrame)
{
    // Resolution, mirroring and the feature word are set before OpenReal, so the camera opens with
    // them.
    device->config.factorySettings.resolutionIndex = 1;
    device->config.factorySettings.mirrorH = 1;
    device->config.imageFeatures[kAeFeatureWord] = 1;
    OpenReal();
    // The window is given on the mirrored picture: x 0 with width 100 in a 640 wide frame starts
    // at 640 - 0 - 100 = 540 on the raw frame.
    ASSERT_EQ(CameraSetAeWindow(Handle(), 0, 0, 100, 50), 0);
    ASSERT_EQ(CameraSetAeState(Handle(), 1), 0);
    // 300 is above the allowed top, so kTargetMax is expected below.
    ASSERT_EQ(CameraSetAeTarget(Handle(), 300), 0);
    ASSERT_EQ(CameraSetLightFrequency(Handle(), 2), 0);
    ASSERT_EQ(CameraSetAeExposureRange(Handle(), 100.0, 900.0), 0);
    ASSERT_EQ(CameraSetAeAnalogGainRange(Handle(), 2000, 8000), 0);
    EXPECT_EQ(realExposure->Current().aeOn, 0u) << "nothing applies before a frame";

    ASSERT_EQ(ProcessGreyFrame(640, 480, 100), 0);

    const CameraExposureParam& c = realExposure->Current();
    EXPECT_EQ(c.aeOn, 1u);
    EXPECT_EQ(c.target, kTargetMax);
    EXPECT_EQ(c.windowEnabled, 1);
    EXPECT_EQ(c.window, (std::array<int32_t, 4>{540, 0, 100, 50})) << "the raw frame's right edge";
    EXPECT_EQ(c.lightFrequency, 2);
    EXPECT_EQ(c.exposureMin, 100.0);
    EXPECT_EQ(c.exposureMax, 900.0);
    EXPECT_EQ(c.gainMin, 2000u);
    EXPECT_EQ(c.gainMax, 8000u);
}

TEST_F(WithObjects, ManualExposureRestartsTheMeasuringCount)
{
    OpenReal();
    // A count other than 0 is needed first, or the 0 below would prove nothing.
    ASSERT_NE(realExposure->FrameCounter(), 0u);
    ASSERT_EQ(CameraSetExposureTime(Handle(), 2000.0), 0);
    EXPECT_EQ(realExposure->FrameCounter(), 0u);
}

TEST_F(WithObjects, OnceWhiteBalanceSetsTheGainsOnTheNextFrame)
{
    device->config.imageFeatures[kOneShotWord] = 1;
    OpenReal();
    // Unequal gains first, so the equal 100s at the end can only come from the white balance run.
    ASSERT_EQ(CameraSetGain(Handle(), 200, 150, 100), 0);
    ASSERT_EQ(CameraSetOnceWB(Handle()), 0); // no frame comes while it waits

    // A grey frame: every cell is a white dot and asks for equal gains.
    CameraFrameHead head{};
    head.width = 64;
    head.height = 48;
    head.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;
    head.byteSize = head.width * head.height;
    const std::vector<uint8_t> grey(head.byteSize, 128);
    // Points into the camera's own image settings: CWB_Process writes its three results there, and
    // CameraGetGain then reads them back.
    uint32_t* gains = Image().wbGain;
    ASSERT_EQ(realWb->CWB_Process(grey.data(), &head, &gains[0], &gains[1], &gains[2], kWbSearchModeWhiteDots), 0);
    uint16_t r = 0, g = 0, b = 0;
    ASSERT_EQ(CameraGetGain(Handle(), &r, &g, &b), 0);
    EXPECT_EQ((std::array<uint16_t, 3>{r, g, b}), (std::array<uint16_t, 3>{100, 100, 100}));
}

} // namespace
