/*
 * Checks how CameraISP takes settings, turns them into lookup tables and sends frames to a
 * pipeline. Init fills the current settings and the channel tables. A setter writes to Pending and
 * posts a change code; Process first carries the pending values into Current and the tables, then
 * picks a pipeline by raw format, output format and SSE level. Many tests follow that path: Init,
 * setters, a frame, then a look at the result. The dispatch tests compare output bytes with those
 * of a pipeline called directly. Status -6 marks a refused call, -4 an unsupported format or
 * frame.
 */
#include "imaging/CameraISP.h"

#include "imaging/BayerColorPipeline.h"
#include "imaging/BayerRawPipeline.h"
#include "imaging/MonoPipeline.h"
#include "imaging/ToneCurve.h"

#include "IspFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A raw format that Process turns away, which makes it useful for applying settings without
// producing an image.
constexpr uint32_t kMono10 = CAMERA_MEDIA_TYPE_MONO10;
// Fill value for output buffers: a byte that still holds it was not written.
constexpr uint8_t kSentinel = 0xA5;

class CameraISPTest : public ::testing::Test {
protected:
    CameraISP isp;

    void SetUp() override { InitWith(NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8)); }

    // The two zeros are the mono sensor flag and the Bayer algorithm mode. A failed ASSERT_EQ
    // leaves just this helper: when SetUp called it, gtest then skips the test body, but a test
    // body that called it goes on.
    void InitWith(const CameraImageSettings& s) { ASSERT_EQ(0, isp.Init(s, 0, 0, CAMERA_MEDIA_TYPE_BAYGR8)); }

    void InitInMode(uint32_t mode, uint32_t preset = 0)
    {
        CameraImageSettings s = NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8);
        s.lutMode = mode;
        s.lutPreset = preset;
        InitWith(s);
    }

    // A frame that no pipeline takes: only the apply step runs.
    void ApplyFrame()
    {
        const CameraFrameHead in = FrameHead(4, 4, kMono10);
        CameraFrameHead out{};
        // Passed as input and output alike, since no pipeline reads or writes it for this format.
        // It cannot be null, because Process refuses a missing buffer with -6.
        uint8_t dummy[64] = {};
        EXPECT_EQ(CAMERA_STATUS_NOT_SUPPORTED, isp.Process(in, dummy, out, dummy, 128, 128, 128));
    }

    // Channels 1, 2 and 3 are R, G and B, and 0 stands for all of them. The curve belongs to the
    // pending mode, so it can be read before a frame has applied anything.
    IspLut CurrentLut(int channel = 1)
    {
        IspLut t{};
        EXPECT_EQ(0, isp.GetCurrentLut(channel, t.data()));
        return t;
    }

    // Entry k of a channel table is curve[16 k] / 16.
    static void ExpectChannelFrom(const ChannelLut& table, const IspLut& curve, const std::string& what)
    {
        // Index and value are scaled alike: entry 128 comes from curve[2048] / 16. ASSERT stops at
        // the first wrong entry, so a bad table gives one message and not one for each entry.
        for (int k = 0; k < kChannelLutEntries; ++k)
            ASSERT_EQ(curve[16 * k] / 16, table[k]) << what << " entry " << k;
    }

    void ExpectAllChannelsFrom(const IspLut& curve, const std::string& what)
    {
        // A failed assertion returns from ExpectChannelFrom alone, so the remaining channels are
        // still compared.
        for (int c = kChannelR; c <= kChannelB; ++c)
            ExpectChannelFrom(isp.ChannelTable(c), curve, what + " channel " + std::to_string(c));
    }
};

// Different scales give curves that can be told apart, so a mix-up of channels shows. The modulo
// wraps the steeper ramps and keeps each entry below kLutEntries; Ramp(1) is the identity.
IspLut Ramp(int scale)
{
    IspLut t{};
    for (int i = 0; i < kLutEntries; ++i)
        t[i] = static_cast<uint16_t>((i * scale) % kLutEntries);
    return t;
}

// ---------------------------------------------------------------- Init

TEST_F(CameraISPTest, InitTakesTheImageSettings)
{
    CameraImageSettings s = NeutralIspSettings(CAMERA_MEDIA_TYPE_BGRA8);
    s.sharpness = 3;
    s.saturation = 90;
    s.contrast = 70;
    s.mirrorH = 1;
    s.monochrome = 1;
    s.blackLevel = 16;
    s.colorMatrix[1] = -20;
    // The arguments 1 and 4 come back below as the mono sensor flag and the Bayer algorithm mode;
    // neither is part of the settings record.
    ASSERT_EQ(0, isp.Init(s, 1, 4, CAMERA_MEDIA_TYPE_BAYGR12));
    const CameraIspParam& p = isp.Current();
    EXPECT_EQ(3, p.sharpness);
    EXPECT_EQ(90, p.saturation);
    EXPECT_EQ(70, p.contrast);
    EXPECT_EQ(CAMERA_MEDIA_TYPE_BGRA8, p.outMediaType);
    EXPECT_EQ(1u, p.mirrorH);
    EXPECT_EQ(0u, p.mirrorV);
    EXPECT_EQ(1u, p.monochrome);
    EXPECT_EQ(16, p.blackLevel);
    EXPECT_EQ(4, p.bayerAlgMode);
    EXPECT_EQ(300, p.bayerAlgThreshold);
    EXPECT_EQ(-20, isp.ColorMatrix()[1]);
    EXPECT_TRUE(isp.MonoSensor());
    // Init leaves nothing posted, so a first frame has no change to apply.
    EXPECT_EQ(0, isp.ChangeCode());
}

// Gamma 100 and contrast 100 are the neutral point: the tables map each value to itself and the
// tone stage is off. Gamma 200 in the next test turns it on.
TEST_F(CameraISPTest, NeutralInitGivesIdentityTablesAndNoToneStage)
{
    ExpectAllChannelsFrom(GammaCurve(100, 100), "neutral");
    EXPECT_EQ(128, isp.ChannelTable(kChannelG)[128]);
    EXPECT_FALSE(isp.ToneStageOn());
}

TEST_F(CameraISPTest, InitBuildsChannelTablesForEachMode)
{
    CameraImageSettings s = NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8);
    s.gamma = 200;
    InitWith(s);
    ExpectAllChannelsFrom(GammaCurve(200, 100), "dynamic");
    EXPECT_TRUE(isp.ToneStageOn());

    InitInMode(kLutModePreset, 1);
    ExpectAllChannelsFrom(PresetCurve(1), "preset 1");

    // Custom tables survive Init; each channel from its own curve.
    isp.AllocateLutSlots();
    *isp.CustomLut(kChannelR) = Ramp(2);
    *isp.CustomLut(kChannelG) = Ramp(3);
    *isp.CustomLut(kChannelB) = Ramp(1);
    // The slots are filled before Init, because Init builds the channel tables from them and does
    // not clear them.
    InitInMode(kLutModeCustom);
    ExpectChannelFrom(isp.ChannelTable(kChannelR), Ramp(2), "custom R");
    ExpectChannelFrom(isp.ChannelTable(kChannelG), Ramp(3), "custom G");
    ExpectChannelFrom(isp.ChannelTable(kChannelB), Ramp(1), "custom B");
    EXPECT_EQ(Ramp(2), CurrentLut(1));
}

// Init succeeds with values that the setters refuse. Mode 7 becomes dynamic and preset 9 becomes
// preset 0, so an index out of range never selects a curve.
TEST_F(CameraISPTest, DamagedModeAndPresetFallBackToDynamicAndPresetZero)
{
    CameraImageSettings s = NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8);
    s.lutMode = 7;
    InitWith(s);
    EXPECT_EQ(kLutModeDynamic, isp.Current().lutMode);
    s.lutMode = kLutModePreset;
    s.lutPreset = 9;
    InitWith(s);
    EXPECT_EQ(0, isp.Current().lutPreset);
    ExpectAllChannelsFrom(PresetCurve(0), "preset 0");
}

// ------------------------------------------------------------- setters

// Which LUT setter each current mode accepts.
TEST_F(CameraISPTest, LutSettersFollowTheCurrentMode)
{
    const IspLut table = Ramp(2);
    struct Row {
        const char* name;
        std::function<int(CameraISP&)> call;
        // Status expected when the object is in mode 0, 1 or 2: 0 for accepted, -6 for refused.
        int inDynamic, inPreset, inCustom;
    };
    const Row rows[] = {
        {"SetGamma", [](CameraISP& i) { return i.SetGamma(150); }, 0, -6, -6},
        {"SetContrastLut", [](CameraISP& i) { return i.SetContrastLut(150); }, 0, -6, -6},
        {"SelectLutPreset", [](CameraISP& i) { return i.SelectLutPreset(2); }, -6, 0, -6},
        {"SetCustomLut", [&](CameraISP& i) { return i.SetCustomLut(0, table.data()); }, -6, -6, 0},
        {"SetLutMode 2", [](CameraISP& i) { return i.SetLutMode(2); }, 0, 0, 0},
    };
    for (const Row& row : rows) {
        const int expected[] = {row.inDynamic, row.inPreset, row.inCustom};
        for (uint32_t mode = 0; mode < 3; ++mode) {
            // A new Init for each call clears what the previous row posted. Custom curves survive
            // Init, so the snapshot on the next line has to be taken again each time.
            InitInMode(mode);
            const IspLut before = CurrentLut();
            EXPECT_EQ(expected[mode], row.call(isp)) << row.name << " in mode " << mode;
            // A refused call may leave no trace: no change code, which would make the next frame
            // rebuild something, and no difference in the curve.
            if (expected[mode] != 0) {
                EXPECT_EQ(0, isp.ChangeCode()) << row.name << " in mode " << mode;
                EXPECT_EQ(before, CurrentLut()) << row.name << " in mode " << mode;
            }
        }
    }
}

TEST_F(CameraISPTest, SettersRefuseValuesOutOfRange)
{
    const IspLut table = Ramp(2);
    EXPECT_EQ(-6, isp.SetLutMode(3));
    EXPECT_EQ(-6, isp.SetLutMode(-1));
    // The preset and custom setters also refuse by mode, with the same -6. Entering the matching
    // mode first leaves the value as the one reason for the refusal.
    InitInMode(kLutModePreset);
    EXPECT_EQ(-6, isp.SelectLutPreset(4));
    EXPECT_EQ(-6, isp.SelectLutPreset(-1));
    InitInMode(kLutModeCustom);
    EXPECT_EQ(-6, isp.SetCustomLut(4, table.data()));
    EXPECT_EQ(-6, isp.SetCustomLut(-1, table.data()));
    EXPECT_EQ(-6, isp.SetCustomLut(1, nullptr));
    IspLut out{};
    EXPECT_EQ(-6, isp.GetCurrentLut(4, out.data()));
    EXPECT_EQ(-6, isp.GetCurrentLut(0, nullptr));
    // Direction 0 is horizontal and 1 vertical, so 2 names neither. Both pending flags are checked
    // below, as a wrong fallback could set one of them.
    EXPECT_EQ(-6, isp.SetMirror(2, 1));
    // Covers the calls since the last Init, which itself leaves the code at 0.
    EXPECT_EQ(0, isp.ChangeCode());
    EXPECT_EQ(0u, isp.Pending().mirrorH);
    EXPECT_EQ(0u, isp.Pending().mirrorV);
}

// Each row posts a value that differs from the neutral settings. An equal one would make the
// predicate true for Current before the frame and fail the row.
TEST_F(CameraISPTest, EachSetterPostsItsCodeAndField)
{
    struct Row {
        const char* name;
        std::function<int(CameraISP&)> call;
        // Related setters share a code: gamma and curve contrast use 2, both mirror directions 7,
        // both Bayer algorithm values 10. The frame therefore cannot tell from the code alone
        // which of the two fields changed.
        uint16_t code;
        std::function<bool(const CameraIspParam&)> posted;
    };
    const Row rows[] = {
        {"SetLutMode", [](CameraISP& i) { return i.SetLutMode(1); }, 1, [](auto& p) { return p.lutMode == 1; }},
        {"SetGamma", [](CameraISP& i) { return i.SetGamma(180); }, 2, [](auto& p) { return p.gamma == 180; }},
        {"SetContrastLut", [](CameraISP& i) { return i.SetContrastLut(60); }, 2,
         [](auto& p) { return p.lutContrast == 60; }},
        {"SetSharpness", [](CameraISP& i) { return i.SetSharpness(5); }, 3, [](auto& p) { return p.sharpness == 5; }},
        {"SetContrast", [](CameraISP& i) { return i.SetContrast(80); }, 4, [](auto& p) { return p.contrast == 80; }},
        {"SetSaturation", [](CameraISP& i) { return i.SetSaturation(0); }, 5,
         [](auto& p) { return p.saturation == 0; }},
        {"SetIspOutFormat", [](CameraISP& i) { return i.SetIspOutFormat(CAMERA_MEDIA_TYPE_MONO8); }, 6,
         [](auto& p) { return p.outMediaType == CAMERA_MEDIA_TYPE_MONO8; }},
        {"SetMirror H", [](CameraISP& i) { return i.SetMirror(0, 1); }, 7, [](auto& p) { return p.mirrorH == 1; }},
        {"SetMirror V", [](CameraISP& i) { return i.SetMirror(1, 1); }, 7, [](auto& p) { return p.mirrorV == 1; }},
        {"SetMonochrome", [](CameraISP& i) { return i.SetMonochrome(1); }, 8,
         [](auto& p) { return p.monochrome == 1; }},
        {"SetBayerAlgMode", [](CameraISP& i) { return i.SetBayerAlgMode(2); }, 10,
         [](auto& p) { return p.bayerAlgMode == 2; }},
        {"SetBayerAlgThreshold", [](CameraISP& i) { return i.SetBayerAlgThreshold(40); }, 10,
         [](auto& p) { return p.bayerAlgThreshold == 40; }},
    };
    for (const Row& row : rows) {
        InitWith(NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8));
        const CameraIspParam before = isp.Current();
        ASSERT_EQ(0, row.call(isp)) << row.name;
        EXPECT_EQ(row.code, isp.ChangeCode()) << row.name;
        EXPECT_TRUE(row.posted(isp.Pending())) << row.name;
        // A setter alone must not touch Current, which describes the settings already applied.
        // They change when Process runs.
        EXPECT_FALSE(row.posted(isp.Current())) << row.name << ": current changed before the frame";
        ApplyFrame();
        EXPECT_TRUE(row.posted(isp.Current())) << row.name << ": not applied";
        EXPECT_EQ(0, isp.ChangeCode()) << row.name;
        (void)before;
    }
}

// The setters test the mode in Pending, not in Current. A caller can so set a mode and fill it
// straight away, with no frame in between.
TEST_F(CameraISPTest, LutSettersCheckTheModeJustSetBeforeAnyFrame)
{
    // Preset mode set, no frame yet: presets are taken, gamma is refused,
    // and the preset reaches the image with the mode at the next frame.
    ASSERT_EQ(0, isp.SetLutMode(kLutModePreset));
    EXPECT_EQ(0, isp.SelectLutPreset(1));
    EXPECT_EQ(-6, isp.SetGamma(150));
    EXPECT_EQ(-6, isp.SetContrastLut(150));
    // The preset can be read back although the channel tables still hold the old curve until the
    // frame below.
    EXPECT_EQ(PresetCurve(1), CurrentLut());
    ApplyFrame();
    EXPECT_EQ(1, isp.Current().lutPreset);
    ExpectAllChannelsFrom(PresetCurve(1), "preset chosen with the mode");

    // Custom mode set, no frame yet: a custom curve (a loaded LUT file) is taken.
    const IspLut t = Ramp(2);
    ASSERT_EQ(0, isp.SetLutMode(kLutModeCustom));
    EXPECT_EQ(-6, isp.SelectLutPreset(2));
    EXPECT_EQ(0, isp.SetCustomLut(0, t.data()));
    EXPECT_EQ(t, CurrentLut(0));
    ApplyFrame();
    ExpectAllChannelsFrom(t, "custom curve loaded with the mode");

    // Back to dynamic: gamma at once, custom curves refused.
    ASSERT_EQ(0, isp.SetLutMode(kLutModeDynamic));
    // The contrast is still 100, and the refused values of 150 above left nothing behind, so the
    // frame ends with GammaCurve(200, 100).
    EXPECT_EQ(0, isp.SetGamma(200));
    EXPECT_EQ(-6, isp.SetCustomLut(0, t.data()));
    ApplyFrame();
    ExpectAllChannelsFrom(GammaCurve(200, 100), "gamma with the mode");
}

// No frame runs in this test, so each reading comes from the pending mode and not from the tables.
TEST_F(CameraISPTest, CurrentLutFollowsThePendingMode)
{
    isp.AllocateLutSlots();
    *isp.CustomLut(kChannelR) = Ramp(2);
    *isp.CustomLut(kChannelB) = Ramp(3);
    ASSERT_EQ(0, isp.SetLutMode(kLutModeCustom));
    EXPECT_EQ(Ramp(2), CurrentLut(1));
    // Channel 0 cannot return three curves at once; in custom mode it gives the red one.
    EXPECT_EQ(Ramp(2), CurrentLut(0));
    EXPECT_EQ(Ramp(3), CurrentLut(3));

    ASSERT_EQ(0, isp.SetLutMode(kLutModePreset));
    // A preset is one curve for all channels, so asking for green returns it too.
    EXPECT_EQ(PresetCurve(0), CurrentLut(2));

    ASSERT_EQ(0, isp.SetLutMode(kLutModeDynamic));
    ASSERT_EQ(0, isp.SetGamma(200));
    EXPECT_EQ(GammaCurve(200, 100), CurrentLut(1));
}

TEST_F(CameraISPTest, PresetSelectedThenFrameFillsTheChannelTables)
{
    // The channel tables have the same form for 8-bit and 12-bit raw frames, so one expectation
    // fits both.
    for (uint32_t raw : {CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR12}) {
        CameraImageSettings s = NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8);
        s.lutMode = kLutModePreset;
        ASSERT_EQ(0, isp.Init(s, 0, 0, raw));
        ASSERT_EQ(0, isp.SelectLutPreset(1));
        ApplyFrame();
        ExpectAllChannelsFrom(PresetCurve(1), "raw " + std::to_string(raw));
        EXPECT_EQ(1, isp.Current().lutPreset);
    }
}

TEST_F(CameraISPTest, TwoCurveSettersBeforeOneFrameBothReachTheTables)
{
    ASSERT_EQ(0, isp.SetGamma(200));
    ASSERT_EQ(0, isp.SetContrastLut(150));
    // The second setter has to combine its 150 with the pending gamma of 200. Using the gamma
    // still in Current would give GammaCurve(100, 150) and lose the first call.
    EXPECT_EQ(GammaCurve(200, 150), CurrentLut());
    ApplyFrame();
    EXPECT_EQ(200, isp.Current().gamma);
    EXPECT_EQ(150, isp.Current().lutContrast);
    ExpectAllChannelsFrom(GammaCurve(200, 150), "gamma and contrast");
}

TEST_F(CameraISPTest, ModeChangeAfterPresetChangeLeavesThePresetIntact)
{
    InitInMode(kLutModePreset, 1);
    ASSERT_EQ(0, isp.SelectLutPreset(2));
    // The mode posted last decides which curve fills the tables, but the preset number must not
    // get lost on the way: after the return to preset mode, 2 and not the initial 1 is in use.
    ASSERT_EQ(0, isp.SetLutMode(kLutModeDynamic));
    ApplyFrame();
    // Tables from the final mode's curve, not from the preset.
    ExpectAllChannelsFrom(GammaCurve(100, 100), "dynamic after preset change");

    ASSERT_EQ(0, isp.SetLutMode(kLutModePreset));
    ApplyFrame();
    EXPECT_EQ(2, isp.Current().lutPreset);
    EXPECT_EQ(PresetCurve(2), CurrentLut());
    ExpectAllChannelsFrom(PresetCurve(2), "preset 2");
}

// The same rule for gamma: 200 is posted, has no effect on the tables while preset mode is on, and
// must be there when dynamic mode returns.
TEST_F(CameraISPTest, GammaPostedWithAModeChangeSurvivesTheWayBack)
{
    ASSERT_EQ(0, isp.SetGamma(200));
    ASSERT_EQ(0, isp.SetLutMode(kLutModePreset));
    ApplyFrame();
    ExpectAllChannelsFrom(PresetCurve(0), "preset mode");
    ASSERT_EQ(0, isp.SetLutMode(kLutModeDynamic));
    ApplyFrame();
    ExpectAllChannelsFrom(GammaCurve(200, 100), "back in dynamic mode");
}

TEST_F(CameraISPTest, DynamicModeAfterInitInAnotherModeUsesTheGamma)
{
    // Init in these modes fills the channel tables from a preset or a custom curve. Switching to
    // dynamic must then use the record's gamma 220 and contrast 80, not a neutral or stale curve.
    for (uint32_t mode : {kLutModePreset, kLutModeCustom}) {
        CameraImageSettings s = NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8);
        s.lutMode = mode;
        s.gamma = 220;
        s.lutContrast = 80;
        InitWith(s);
        ASSERT_EQ(0, isp.SetLutMode(kLutModeDynamic));
        EXPECT_EQ(GammaCurve(220, 80), CurrentLut());
        ApplyFrame();
        ExpectAllChannelsFrom(GammaCurve(220, 80), "from mode " + std::to_string(mode));
    }
}

TEST_F(CameraISPTest, CustomLutReachesTheImageAtTheNextFrame)
{
    InitInMode(kLutModeCustom);
    const IspLut t = Ramp(2);
    // Channel 0 writes the R, G and B curves. They are stored at once, as the loop below sees
    // before any frame; the channel tables follow with the frame.
    ASSERT_EQ(0, isp.SetCustomLut(0, t.data()));
    for (int c = kChannelR; c <= kChannelB; ++c)
        EXPECT_EQ(t, *isp.CustomLut(c));
    EXPECT_EQ(t, CurrentLut(0));
    ApplyFrame();
    ExpectAllChannelsFrom(t, "custom all");

    const IspLut g = Ramp(3);
    // Channel 2 is green alone. Red and blue keep the earlier curve, which the checks below
    // confirm in the slots and in the tables.
    ASSERT_EQ(0, isp.SetCustomLut(2, g.data()));
    EXPECT_EQ(t, *isp.CustomLut(kChannelR));
    EXPECT_EQ(g, *isp.CustomLut(kChannelG));
    ApplyFrame();
    ExpectChannelFrom(isp.ChannelTable(kChannelG), g, "custom G");
    ExpectChannelFrom(isp.ChannelTable(kChannelB), t, "custom B");
}

// ------------------------------------------------------- output formats

TEST_F(CameraISPTest, OutputFormatsThatNoPipelineWritesAreRefused)
{
    struct Row {
        uint32_t code;
        // Size and order are compared only for rows with status 0; the zeros in refused rows are
        // placeholders.
        int status, bytesPerPixel, order;
    };
    const Row rows[] = {
        {CAMERA_MEDIA_TYPE_RGB8, 0, 3, kPixelOrderRgb},
        {CAMERA_MEDIA_TYPE_BGR8, 0, 3, kPixelOrderBgr},
        {CAMERA_MEDIA_TYPE_RGBA8, 0, 4, kPixelOrderRgb},
        {CAMERA_MEDIA_TYPE_BGRA8, 0, 4, kPixelOrderBgr},
        {CAMERA_MEDIA_TYPE_MONO8, 0, 1, kPixelOrderGrey},
        {CAMERA_MEDIA_TYPE_MONO8_SIGNED, 0, 1, kPixelOrderGrey},
        {CAMERA_MEDIA_TYPE_BAYGR8, 0, 1, kPixelOrderBayer8},
        {CAMERA_MEDIA_TYPE_BAYGR12, 0, 2, kPixelOrderBayer12},
        {0x01000000u, -4, 0, 0},            // mono without a size
        {0x02100014u, -4, 0, 0},            // two bytes in RGB order
        {0x02080015u, -4, 0, 0},
        {CAMERA_MEDIA_TYPE_MONO12, -4, 0, 0},
        {CAMERA_MEDIA_TYPE_MONO16, -4, 0, 0},
        {CAMERA_MEDIA_TYPE_BAYRG8, -4, 0, 0},
        {CAMERA_MEDIA_TYPE_BAYBG8, -4, 0, 0},
        {CAMERA_MEDIA_TYPE_BAYRG12, -4, 0, 0},
        {CAMERA_MEDIA_TYPE_BAYGR16, -4, 0, 0},
        {0x02180016u, -4, 0, 0},            // colour family, unknown order
        {0x01180000u, -4, 0, 0},            // grey in three bytes
        {0x01280014u, -4, 0, 0},            // no such size
    };
    for (const Row& row : rows) {
        // -1 is no valid size, so a success that left it unwritten would be noticed.
        int size = -1, order = -1;
        EXPECT_EQ(row.status, IspOutputLayout(row.code, size, order)) << std::hex << row.code;
        // The same unsupported code gives -4 from the layout function and -6 from the setter,
        // which treats it as a refused argument.
        EXPECT_EQ(row.status == 0 ? 0 : -6, isp.SetIspOutFormat(row.code)) << std::hex << row.code;
        if (row.status == 0) {
            EXPECT_EQ(row.bytesPerPixel, size) << std::hex << row.code;
            EXPECT_EQ(row.order, order) << std::hex << row.code;
        }
    }
}

// byteSize is width * height * bytes per pixel of the output, 640 * 480 * 3 = 921600 for RGB8, and
// does not depend on the two-byte raw input. Exposure, line time and gain pass through from the
// input head.
TEST_F(CameraISPTest, OutFrameHeadSizesTheOutputAndCopiesTheRest)
{
    const CameraFrameHead in = FrameHead(640, 480, CAMERA_MEDIA_TYPE_BAYGR12);
    struct Row {
        uint32_t code;
        uint32_t bytes;
    };
    const Row rows[] = {
        {CAMERA_MEDIA_TYPE_RGB8, 640 * 480 * 3}, {CAMERA_MEDIA_TYPE_BGRA8, 640 * 480 * 4},
        {CAMERA_MEDIA_TYPE_MONO8, 640 * 480},    {CAMERA_MEDIA_TYPE_MONO8_SIGNED, 640 * 480},
        {CAMERA_MEDIA_TYPE_BAYGR8, 640 * 480},   {CAMERA_MEDIA_TYPE_BAYGR12, 640 * 480 * 2},
    };
    for (const Row& row : rows) {
        CameraImageSettings s = NeutralIspSettings(row.code);
        InitWith(s);
        CameraFrameHead out{};
        int size = 0, order = 0;
        ASSERT_EQ(0, isp.GetOutFrameHead(size, order, in, out)) << std::hex << row.code;
        EXPECT_EQ(row.bytes, out.byteSize) << std::hex << row.code;
        EXPECT_EQ(row.code, out.mediaType);
        EXPECT_EQ(640u, out.width);
        EXPECT_EQ(480u, out.height);
        EXPECT_EQ(in.exposureUs, out.exposureUs);
        EXPECT_EQ(in.lineTimeUs, out.lineTimeUs);
        EXPECT_EQ(in.analogGain, out.analogGain);
    }
    // A format taken from a damaged parameter file leaves the head alone.
    InitWith(NeutralIspSettings(0x02100014u));
    CameraFrameHead out{};
    // A marker. Init accepts this format though the setter refuses it, so GetOutFrameHead has to
    // check again and return before it writes the head.
    out.byteSize = 77;
    int size = 0, order = 0;
    EXPECT_EQ(-4, isp.GetOutFrameHead(size, order, in, out));
    EXPECT_EQ(77u, out.byteSize);
}

// -------------------------------------------------------------- dispatch

using Pipeline = int (*)(CameraISP&, const CameraFrameHead&, uint8_t*, CameraFrameHead&, uint8_t*, uint32_t,
                         uint32_t, uint32_t);
using RawPipeline = int (*)(CameraISP&, const CameraFrameHead&, const uint8_t*, CameraFrameHead&, uint8_t*,
                            uint32_t, uint32_t, uint32_t);

// Gives a pipeline with a const input the common signature, so the case table can hold plain
// function pointers. The overload below does the same for the grey pipelines; the type of the
// function given as template argument selects between them.
template <RawPipeline P>
int AsPipeline(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* out,
               uint32_t r, uint32_t g, uint32_t b)
{
    return P(isp, inHead, in, outHead, out, r, g, b);
}

using MonoPipeline = int (*)(CameraISP&, const CameraFrameHead&, uint8_t*, CameraFrameHead&, uint8_t*);

// Grey frames take no gains.
template <MonoPipeline P>
int AsPipeline(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* out,
               uint32_t, uint32_t, uint32_t)
{
    return P(isp, inHead, in, outHead, out);
}

struct DispatchCase {
    uint32_t raw;
    uint32_t out;
    // Forced on the object under test. Where a pipeline has two variants, the rows expect the Sse
    // one at 5 and 6 and the plain one at 0 and 3.
    int sseLevel;
    Pipeline expected;   // the pipeline the row must reach
    Pipeline other;      // the one of the other SSE level, when it exists
};

class DispatchTest : public ::testing::TestWithParam<DispatchCase> {};

// The two 12-bit formats get values from 0 to 4095 stored as words, other formats 0 to 255 in one
// byte per pixel. Noise gives sharpening and interpolation something to work on; on a flat frame
// two variants could agree.
std::vector<uint8_t> RawFrame(uint32_t raw, int w, int h)
{
    if (raw == CAMERA_MEDIA_TYPE_BAYGR12 || raw == CAMERA_MEDIA_TYPE_MONO12)
        return Words(NoiseFrame(static_cast<size_t>(w) * h, 4096));
    std::vector<uint8_t> v(static_cast<size_t>(w) * h);
    const auto noise = NoiseFrame(v.size(), 256);
    std::copy(noise.begin(), noise.end(), v.begin());
    return v;
}

// Runs a pipeline on a fresh object with the row's settings.
std::vector<uint8_t> RunDirect(const DispatchCase& c, Pipeline p, const std::vector<uint8_t>& raw, int w, int h)
{
    // The settings, contrast levels and gains used here must match those of the test below. A
    // difference in one place would make the same pipeline give different bytes.
    CameraISP isp;
    CameraImageSettings s = NeutralIspSettings(c.out);
    s.sharpness = 4;
    s.gamma = 180;
    isp.Init(s, 0, 0, c.raw);
    isp.SetContrastLevels(100, 110, 120, 90);
    // Pipelines take a writable input, so each run gets its own copy and the raw frame stays as
    // generated for the next run.
    std::vector<uint8_t> in = raw;
    const CameraFrameHead inHead = FrameHead(w, h, c.raw);
    CameraFrameHead outHead{};
    // Four bytes per pixel is the widest output. Narrower formats leave a tail of sentinels, and
    // the same fill in both runs lets the whole buffers be compared.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, kSentinel);
    EXPECT_EQ(0, p(isp, inHead, in.data(), outHead, out.data(), 140, 128, 110));
    return out;
}

TEST_P(DispatchTest, ReachesThePipelineOfItsRow)
{
    const DispatchCase& c = GetParam();
    constexpr int w = 32, h = 16;
    const std::vector<uint8_t> raw = RawFrame(c.raw, w, h);

    CameraISP isp;
    // Set before Init and checked after it, as Init has to keep the forced level. This lets one
    // machine run the rows for both choices.
    isp.ForceSseLevel(c.sseLevel);
    CameraImageSettings s = NeutralIspSettings(c.out);
    s.sharpness = 4;
    s.gamma = 180;
    isp.Init(s, 0, 0, c.raw);
    EXPECT_EQ(c.sseLevel, isp.SseLevel());
    isp.SetContrastLevels(100, 110, 120, 90);
    std::vector<uint8_t> in = raw;
    const CameraFrameHead inHead = FrameHead(w, h, c.raw);
    CameraFrameHead outHead{};
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, kSentinel);
    ASSERT_EQ(0, isp.Process(inHead, in.data(), outHead, out.data(), 140, 128, 110));
    EXPECT_EQ(c.out, outHead.mediaType);

    // Process does not report which pipeline it took, so equal bytes are the evidence.
    EXPECT_EQ(RunDirect(c, c.expected, raw, w, h), out);
    // Null in the rows with Bayer output, which have no second variant. For the others, equal
    // results from both variants would leave the comparison above unable to show which one ran.
    if (c.other) {
        // Only meaningful when the two variants tell themselves apart on this frame.
        ASSERT_NE(RunDirect(c, c.other, raw, w, h), RunDirect(c, c.expected, raw, w, h));
    }
}

// The first five rows cover the four ways between 8-bit and 12-bit Bayer, where both depths
// together choose the pipeline. In the rest the raw format picks the family and the SSE level the
// variant, while the output format is handled inside the pipeline.
INSTANTIATE_TEST_SUITE_P(
    CameraISP, DispatchTest,
    ::testing::Values(
        DispatchCase{CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR8, 5, AsPipeline<ProcessBayer8Raw>, nullptr},
        DispatchCase{CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR8, 0, AsPipeline<ProcessBayer8Raw>, nullptr},
        DispatchCase{CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_MEDIA_TYPE_BAYGR12, 6, AsPipeline<ProcessBayer12Raw>, nullptr},
        DispatchCase{CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR12, 0, AsPipeline<ProcessBayer8To12Raw>,
                     nullptr},
        DispatchCase{CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_MEDIA_TYPE_BAYGR8, 5, AsPipeline<ProcessBayer12To8Raw>,
                     nullptr},
        DispatchCase{CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_MEDIA_TYPE_RGB8, 5, ProcessBayer12Sse, ProcessBayer12},
        DispatchCase{CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_MEDIA_TYPE_MONO8, 3, ProcessBayer12, ProcessBayer12Sse},
        DispatchCase{CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BGRA8, 6, ProcessBayer8Sse, ProcessBayer8},
        DispatchCase{CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BGR8, 0, ProcessBayer8, ProcessBayer8Sse},
        DispatchCase{CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_MONO8, 5, AsPipeline<ProcessMono8Sse>,
                     AsPipeline<ProcessMono8>},
        DispatchCase{CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_BGRA8, 3, AsPipeline<ProcessMono8>,
                     AsPipeline<ProcessMono8Sse>},
        DispatchCase{CAMERA_MEDIA_TYPE_MONO12, CAMERA_MEDIA_TYPE_RGB8, 6, AsPipeline<ProcessMono12Sse>,
                     AsPipeline<ProcessMono12>},
        DispatchCase{CAMERA_MEDIA_TYPE_MONO12, CAMERA_MEDIA_TYPE_MONO8, 0, AsPipeline<ProcessMono12>,
                     AsPipeline<ProcessMono12Sse>}));

// Rows that write nothing: output buffer and head stay as they were.
TEST_F(CameraISPTest, RefusedFramesLeaveTheOutputUntouched)
{
    struct Row {
        const char* name;
        uint32_t raw, out;
        // The 2 x 2 Bayer cell needs even sizes, so 7 columns or 3 rows are refused before
        // anything is written, and so is a width of 0.
        uint32_t w, h;
    };
    const Row rows[] = {
        {"Mono10 input", kMono10, CAMERA_MEDIA_TYPE_RGB8, 8, 4},
        {"Bayer RG input", CAMERA_MEDIA_TYPE_BAYRG8, CAMERA_MEDIA_TYPE_RGB8, 8, 4},
        {"Mono8 to Bayer", CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_BAYGR8, 8, 4},
        {"Mono12 to Bayer12", CAMERA_MEDIA_TYPE_MONO12, CAMERA_MEDIA_TYPE_BAYGR12, 8, 4},
        {"Mono12 to Bayer8", CAMERA_MEDIA_TYPE_MONO12, CAMERA_MEDIA_TYPE_BAYGR8, 8, 4},
        {"empty mono frame", CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_MONO8, 0, 4},
        {"two-byte RGB output", CAMERA_MEDIA_TYPE_BAYGR8, 0x02100014u, 8, 4},
        {"Mono16 output", CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_MEDIA_TYPE_MONO16, 8, 4},
        {"odd width", CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR8, 7, 4},
        {"odd height", CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_MEDIA_TYPE_RGB8, 8, 3},
        {"no width", CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BGR8, 0, 4},
    };
    for (const Row& row : rows) {
        InitWith(NeutralIspSettings(row.out)); // also formats the setter refuses
        // The extra byte keeps both vectors from being empty in the rows without width. An empty
        // vector may return a null pointer, and Process would then answer -6 instead of the -4
        // expected here.
        std::vector<uint8_t> in(row.w * row.h * 2 + 1, 40);
        std::vector<uint8_t> out(row.w * row.h * 4 + 1, kSentinel);
        CameraFrameHead outHead{};
        // A marker that a head written before the refusal would overwrite.
        outHead.byteSize = 99;
        EXPECT_EQ(-4, isp.Process(FrameHead(row.w, row.h, row.raw), in.data(), outHead, out.data(), 128, 128, 128))
            << row.name;
        EXPECT_EQ(std::vector<uint8_t>(out.size(), kSentinel), out) << row.name;
        EXPECT_EQ(99u, outHead.byteSize) << row.name;
    }
}

// Each buffer is left out in turn. The input frame itself is a valid 4 x 4 Bayer frame, so the
// status comes from the missing pointer, and the output head stays at 0.
TEST_F(CameraISPTest, MissingBuffersAreRefused)
{
    std::vector<uint8_t> buffer(64, kSentinel);
    CameraFrameHead outHead{};
    const CameraFrameHead in = FrameHead(4, 4, CAMERA_MEDIA_TYPE_BAYGR8);
    EXPECT_EQ(-6, isp.Process(in, nullptr, outHead, buffer.data(), 128, 128, 128));
    EXPECT_EQ(-6, isp.Process(in, buffer.data(), outHead, nullptr, 128, 128, 128));
    EXPECT_EQ(0u, outHead.byteSize);
}

TEST_F(CameraISPTest, PendingFormatAppliesBeforeTheDispatch)
{
    // SetUp chose RGB8, which would fill 48 bytes for 4 x 4 pixels. With the pending Bayer format
    // applied first it is 16, so out[15] is the last byte written and out[16] still holds the
    // sentinel. Gains of 128 leave the 77 as it is.
    ASSERT_EQ(0, isp.SetIspOutFormat(CAMERA_MEDIA_TYPE_BAYGR8));
    std::vector<uint8_t> in(16, 77);
    std::vector<uint8_t> out(64, kSentinel);
    CameraFrameHead outHead{};
    ASSERT_EQ(0, isp.Process(FrameHead(4, 4, CAMERA_MEDIA_TYPE_BAYGR8), in.data(), outHead, out.data(), 128, 128,
                             128));
    EXPECT_EQ(16u, outHead.byteSize);
    EXPECT_EQ(77, out[15]);
    EXPECT_EQ(kSentinel, out[16]);
}

// ------------------------------------------------------ per-frame values

TEST_F(CameraISPTest, PerFrameValues)
{
    // For three equal gains g the factor is 100 - trunc((g - 128) * 100 / 128), so 128 means no
    // change and lower gains raise it.
    EXPECT_EQ(100, CameraISP::BrightnessFactor(128, 128, 128));
    EXPECT_EQ(121, CameraISP::BrightnessFactor(100, 100, 100)); // 100 - trunc(-21.875)
    // The plain mean of the gains, 149.33, would give 84 by the same formula, so the three gains
    // do not count equally.
    EXPECT_EQ(76, CameraISP::BrightnessFactor(256, 128, 64));
    ASSERT_EQ(0, isp.SetSharpness(3));
    ASSERT_EQ(0, isp.SetContrast(100));
    ASSERT_EQ(0, isp.SetSaturation(192));
    ApplyFrame();
    // The derived values belong to Current, so they are read after the frame that applied the
    // three setters.
    EXPECT_EQ(15, isp.SharpenStrength()); // trunc(3 x 128 / 25)
    EXPECT_DOUBLE_EQ(2.0, isp.ContrastFactor());
    const std::array<int32_t, 9> m = isp.CorrectionMatrix(true);
    // Saturation 192 is s = 192 - 128 = 64: the diagonal is 256 + 64 and the other entries are -64
    // / 2. Each row still sums to 256, which keeps grey pixels grey while colours move apart. With
    // false the result is the identity, 256 being 1.0.
    EXPECT_EQ((std::array<int32_t, 9>{320, -32, -32, -32, 320, -32, -32, -32, 320}), m);
    EXPECT_EQ((std::array<int32_t, 9>{256, 0, 0, 0, 256, 0, 0, 0, 256}), isp.CorrectionMatrix(false));
    ASSERT_EQ(0, isp.SetSaturation(125)); // s = -3: off-diagonal - (-3 / 2) = +1
    ApplyFrame();
    // 256 - 3 = 253. Integer division cuts -3 / 2 to -1, so the entries beside it are +1 and this
    // row sums to 255.
    EXPECT_EQ(253, isp.CorrectionMatrix(true)[0]);
    EXPECT_EQ(1, isp.CorrectionMatrix(true)[1]);
}

} // namespace
