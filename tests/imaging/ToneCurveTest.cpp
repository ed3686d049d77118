/*
 * Checks lookup tables that map an input level to an output level, built from gamma and contrast,
 * from a numbered preset or from explicit segments. Most cases take a finished table and compare
 * it with the identity or with values at chosen entries. The last goes through an initialised
 * CameraISP, because there the LUT mode decides whether the table is written.
 */
#include "imaging/ToneCurve.h"

#include "IspFixtures.h"

#include <gtest/gtest.h>

namespace {

bool IsIdentity(const IspLut& t)
{
    for (int i = 0; i < kLutEntries; ++i)
        if (t[i] != i)
            return false;
    return true;
}

TEST(ToneCurve, NeutralGammaAndContrastGiveTheIdentity)
{
    EXPECT_TRUE(IsIdentity(GammaCurve(100, 100)));
}

TEST(ToneCurve, GammaCurveValues)
{
    // trunc((2047 / 4095)^2 x 4095)
    EXPECT_EQ(1023, GammaCurve(200, 100)[2047]);
    const IspLut flat = GammaCurve(100, 50); // k = 0.5: e = 1.5 flattens around 2047
    // Contrast below 100 pulls levels towards the centre from both sides, so 3071 must fall and
    // 1023 must rise while the end points stay put.
    EXPECT_LT(flat[3071], 3071);
    EXPECT_GT(flat[1023], 1023);
    EXPECT_EQ(0, flat[0]);
    EXPECT_EQ(kLutMaxLevel, flat[kLutMaxLevel]);
}

TEST(ToneCurve, LutContrast300IsAStepAtTheCentre)
{
    const IspLut t = GammaCurve(100, 300); // exponent 0
    for (int i = 0; i < kLutEntries; ++i)
        ASSERT_EQ(i > 2047 ? 4094 : 0, t[i]) << "entry " << i;
}

TEST(ToneCurve, ExtremeSettingsStayInRange)
{
    for (int gamma : {0, 1, 1000})
        for (int contrast : {0, 400, 1000}) {
            const IspLut t = GammaCurve(gamma, contrast);
            // A negative result held in uint16_t wraps to a large value, -1 to 65535, so this
            // upper bound catches underflow too.
            for (uint16_t v : t)
                ASSERT_LE(v, kLutMaxLevel) << gamma << "/" << contrast;
        }
}

TEST(ToneCurve, PresetsZeroAndThreeAreTheIdentity)
{
    EXPECT_TRUE(IsIdentity(PresetCurve(0)));
    EXPECT_TRUE(IsIdentity(PresetCurve(3)));
}

TEST(ToneCurve, PresetOneJoinsItsSegments)
{
    const IspLut t = PresetCurve(1);
    EXPECT_EQ(896, t[576]);
    EXPECT_EQ(2720, t[3360]);
    EXPECT_EQ(4091, t[4095]);
    // A segment starting below the end of the one before it would show here as a drop.
    for (int i = 1; i < kLutEntries; ++i)
        ASSERT_GE(t[i], t[i - 1]) << "entry " << i;
}

TEST(ToneCurve, PresetTwoJoinsItsSegments)
{
    const IspLut t = PresetCurve(2);
    EXPECT_EQ(1280, t[768]);
    EXPECT_EQ(2400, t[2880]);
}

TEST(ToneCurve, FlatThirdSegmentWhenItsPowerIsZero)
{
    IspLut t{};
    // The middle segment climbs from 1000 to 3000 over inputs 1000 to 2000; with power 0 the third
    // adds nothing and holds 3000.
    BuildToneCurve(t, 1000, 2000, 1.0, 1.0, 0.0, 1000, 3000);
    EXPECT_EQ(1000, t[1000]);
    EXPECT_EQ(3000, t[2000]);
    for (int i = 2001; i < kLutEntries; ++i)
        ASSERT_EQ(3000, t[i]) << "entry " << i;
}

TEST(ToneCurve, GammaLutOnlyInDynamicMode)
{
    for (uint32_t mode : {kLutModePreset, kLutModeCustom}) {
        CameraISP isp;
        CameraImageSettings s = NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8);
        s.lutMode = mode;
        isp.Init(s, 0, 0, CAMERA_MEDIA_TYPE_BAYGR8);
        IspLut t{};
        // The call returns 0 in these modes as well, so only the surviving 7 shows that the table
        // was left alone.
        t.fill(7);
        EXPECT_EQ(0, isp.BuildGammaLut(t, 200, 100));
        EXPECT_EQ(7, t[2047]) << "mode " << mode;
    }
    CameraISP isp;
    isp.Init(NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8), 0, 0, CAMERA_MEDIA_TYPE_BAYGR8);
    IspLut t{};
    isp.BuildGammaLut(t, 200, 100);
    EXPECT_EQ(1023, t[2047]);
}

} // namespace
