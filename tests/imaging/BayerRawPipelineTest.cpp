#include "imaging/BayerRawPipeline.h"

#include "IspFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kBayer8 = CAMERA_MEDIA_TYPE_BAYGR8;
constexpr uint32_t kBayer12 = CAMERA_MEDIA_TYPE_BAYGR12;

// One Bayer-output run: settings, input samples, and the output as samples.
class BayerRawTest : public ::testing::Test {
protected:
    CameraISP isp;
    CameraImageSettings settings = NeutralIspSettings(kBayer8);
    uint32_t gainR = kNeutralGain, gainG = kNeutralGain, gainB = kNeutralGain;
    uint32_t monoSensor = 0;

    std::vector<uint16_t> Run(uint32_t raw, uint32_t outType, int w, int h, const std::vector<uint16_t>& samples)
    {
        settings.outputMediaType = outType;
        EXPECT_EQ(0, isp.Init(settings, monoSensor, 0, raw));
        std::vector<uint8_t> in;
        if (raw == kBayer12)
            in = Words(samples);
        else
            in.assign(samples.begin(), samples.end());
        const std::vector<uint8_t> original = in;
        CameraFrameHead inHead = FrameHead(w, h, raw);
        CameraFrameHead outHead{};
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 2 + 8, 0xA5);
        EXPECT_EQ(0, isp.Process(inHead, in.data(), outHead, out.data(), gainR, gainG, gainB));
        EXPECT_EQ(original, in) << "the input is never changed";
        const size_t bytes = static_cast<size_t>(w) * h * (outType == kBayer12 ? 2 : 1);
        EXPECT_EQ(bytes, outHead.byteSize);
        for (size_t i = bytes; i < out.size(); ++i)
            EXPECT_EQ(0xA5, out[i]) << "written past the frame at " << i;
        out.resize(bytes);
        if (outType == kBayer12)
            return Samples(out);
        return std::vector<uint16_t>(out.begin(), out.end());
    }

    // One cell (Gr, R / B, Gb) of a 2x2 frame through the 8-bit pipeline.
    std::vector<uint16_t> Cell8(uint16_t gr, uint16_t r, uint16_t b, uint16_t gb)
    {
        return Run(kBayer8, kBayer8, 2, 2, {gr, r, b, gb});
    }
};

std::vector<uint16_t> Scaled(const std::vector<uint16_t>& v, int shiftLeft)
{
    std::vector<uint16_t> out(v);
    for (auto& x : out)
        x = static_cast<uint16_t>(shiftLeft >= 0 ? x << shiftLeft : x >> -shiftLeft);
    return out;
}

TEST_F(BayerRawTest, NeutralSettingsKeepTheMosaic)
{
    constexpr int w = 12, h = 8;
    const auto in8 = NoiseFrame(w * h, 256);
    const auto in12 = NoiseFrame(w * h, 4096);
    EXPECT_EQ(in8, Run(kBayer8, kBayer8, w, h, in8));
    EXPECT_EQ(Scaled(in8, 4), Run(kBayer8, kBayer12, w, h, in8));
    EXPECT_EQ(in12, Run(kBayer12, kBayer12, w, h, in12));
    EXPECT_EQ(Scaled(in12, -4), Run(kBayer12, kBayer8, w, h, in12));
}

TEST_F(BayerRawTest, MirrorAndBlackLevelDoNotApply)
{
    settings.mirrorH = 1;
    settings.mirrorV = 1;
    settings.blackLevel = 30;
    const auto in = NoiseFrame(8 * 4, 256);
    EXPECT_EQ(in, Run(kBayer8, kBayer8, 8, 4, in));
}

TEST_F(BayerRawTest, TwelveBitSamplesAreMaskedOnInput)
{
    settings.gamma = 200; // tone stage on: an unmasked value would index past the tables
    const std::vector<uint16_t> clean = {0x805, 0x123, 0xFFF, 0x000};
    const std::vector<uint16_t> dirty = {0xF805, 0x7123, 0x1FFF, 0xF000};
    const auto expected = Run(kBayer12, kBayer12, 2, 2, clean);
    EXPECT_EQ(expected, Run(kBayer12, kBayer12, 2, 2, dirty));
    // 0x805: table[128] = trunc((2048 / 4095)^2 x 4095) / 16 = 64, low 4 bits kept
    EXPECT_EQ((64 << 4) + 5, expected[0]);
}

TEST_F(BayerRawTest, GainsAndBrightness)
{
    gainR = 256;
    gainB = 64;
    // k = 76: gains above neutral never darken
    EXPECT_EQ((std::vector<uint16_t>{50, 200, 40, 60}), Cell8(50, 100, 80, 60));
    gainR = gainG = gainB = 300;
    EXPECT_EQ((std::vector<uint16_t>{117, 234, 187, 140}), Cell8(50, 100, 80, 60));
    EXPECT_EQ((std::vector<uint16_t>{255, 255, 255, 255}), Cell8(200, 250, 150, 255));
    // All gains 100: 78 x 121 / 100 = 94
    gainR = gainG = gainB = 100;
    EXPECT_EQ((std::vector<uint16_t>{94, 94, 94, 94}), Cell8(100, 100, 100, 100));
}

TEST_F(BayerRawTest, MatrixWithSaturationOnlyForColour)
{
    struct Row {
        const char* name;
        uint32_t saturation, monochrome, monoSensor;
        std::vector<uint16_t> expected;
    };
    // Saturation 192 folds +64 into the diagonal and -32 elsewhere.
    const Row rows[] = {
        {"saturation 192", 192, 0, 0, {93, 231, 25, 93}},
        {"monochrome output", 192, 1, 0, {100, 200, 50, 100}},
        {"monochrome sensor", 192, 0, 1, {100, 200, 50, 100}},
        {"saturation 0", 0, 0, 0, {100, 200, 50, 100}},
    };
    for (const Row& row : rows) {
        settings.saturation = row.saturation;
        settings.monochrome = row.monochrome;
        monoSensor = row.monoSensor;
        EXPECT_EQ(row.expected, Cell8(100, 200, 50, 100)) << row.name;
    }
}

TEST_F(BayerRawTest, ContrastAroundTheFixedCentre)
{
    settings.contrast = 100; // f = 2
    EXPECT_EQ((std::vector<uint16_t>{255, 72, 0, 128}), Cell8(200, 100, 20, 128));
    const std::vector<uint16_t> out = Run(kBayer12, kBayer12, 2, 2, {3200, 1600, 100, 2048});
    EXPECT_EQ((std::vector<uint16_t>{4095, 1152, 0, 2048}), out);
}

TEST_F(BayerRawTest, ToneStageThroughTheChannelTables)
{
    settings.gamma = 200;
    // entry k = trunc((16k / 4095)^2 x 4095) / 16
    EXPECT_EQ((std::vector<uint16_t>{64, 16, 0, 254}), Cell8(128, 64, 0, 255));
}

TEST_F(BayerRawTest, CurveEntriesAboveTheTopSaturateAtEveryDepth)
{
    // A custom curve (from a LUT file or the application) may hold 0x1000:
    // its channel entries are 256, which must give white, not wrap to black.
    settings.lutMode = kLutModeCustom;
    isp.AllocateLutSlots();
    for (int c = kChannelR; c <= kChannelB; ++c)
        isp.CustomLut(c)->fill(0x1000);
    const std::vector<uint16_t> in8 = {10, 20, 30, 40};
    const std::vector<uint16_t> in12 = {0x805, 0x123, 0xFFF, 0x000};
    for (int level : {0, kSseLevelSse41}) {
        SCOPED_TRACE(level);
        isp.ForceSseLevel(level);
        EXPECT_EQ(std::vector<uint16_t>(4, 255), Run(kBayer8, kBayer8, 2, 2, in8));
        EXPECT_EQ(std::vector<uint16_t>(4, 255 << 4), Run(kBayer8, kBayer12, 2, 2, in8));
        EXPECT_EQ(std::vector<uint16_t>(4, 4095), Run(kBayer12, kBayer12, 2, 2, in12));
        EXPECT_EQ(std::vector<uint16_t>(4, 255), Run(kBayer12, kBayer8, 2, 2, in12));
    }
}

TEST_F(BayerRawTest, FlatFrameStaysFlatWhenSharpened)
{
    settings.sharpness = 25;
    EXPECT_EQ(std::vector<uint16_t>(10 * 8, 90), Run(kBayer8, kBayer8, 10, 8, std::vector<uint16_t>(10 * 8, 90)));
}

TEST_F(BayerRawTest, SharpenedEdgeGolden)
{
    settings.sharpness = 25; // S = 128: v + (v - mean)
    constexpr int w = 8, h = 8;
    std::vector<uint16_t> in(w * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            in[r * w + c] = c < 4 ? 40 : 200;
    // Cells from row 2 to h - 4 and column 2 to w - 4 are sharpened: the dark
    // side of the edge drops to 0, the bright side clamps at 255; the two
    // outermost rows and columns keep their values.
    const std::vector<uint16_t> golden = {
        40, 40, 40, 40, 200, 200, 200, 200,
        40, 40, 40, 40, 200, 200, 200, 200,
        40, 40, 0,  0,  255, 255, 200, 200,
        40, 40, 0,  0,  255, 255, 200, 200,
        40, 40, 0,  0,  255, 255, 200, 200,
        40, 40, 0,  0,  255, 255, 200, 200,
        40, 40, 40, 40, 200, 200, 200, 200,
        40, 40, 40, 40, 200, 200, 200, 200,
    };
    EXPECT_EQ(golden, Run(kBayer8, kBayer8, w, h, in));

    // 12-bit: the bright side gains (3200 - 2240) and clamps at 4095.
    std::vector<uint16_t> golden12 = Scaled(golden, 4);
    for (auto& v : golden12)
        if (v == 255 << 4)
            v = 4095;
    EXPECT_EQ(golden12, Run(kBayer12, kBayer12, w, h, Scaled(in, 4)));
}

TEST_F(BayerRawTest, WeakSharpeningGolden)
{
    settings.sharpness = 5; // S = 25
    std::vector<uint16_t> in(8 * 8, 100);
    in[3 * 8 + 3] = 140; // a Gb site in the sharpened area
    std::vector<uint16_t> expected = in;
    expected[3 * 8 + 3] = 147; // 140 + (40 x 25 >> 7)
    // Its sharpened same-colour neighbours see a mean of 105: 100 + (-5 x 25 >> 7).
    expected[3 * 8 + 5] = 99;
    expected[5 * 8 + 3] = 99;
    expected[5 * 8 + 5] = 99;
    // Those in row 1 and column 1 lie outside the sharpened cells and keep 100.
    EXPECT_EQ(expected, Run(kBayer8, kBayer8, 8, 8, in));
}

TEST_F(BayerRawTest, PipelinesRefuseAnOutputOfAnotherDepth)
{
    settings.outputMediaType = CAMERA_MEDIA_TYPE_MONO8;
    ASSERT_EQ(0, isp.Init(settings, 0, 0, kBayer8));
    std::vector<uint8_t> in(16, 10), out(32, 0xA5);
    CameraFrameHead outHead{};
    EXPECT_EQ(-4, ProcessBayer8To12Raw(isp, FrameHead(4, 4, kBayer8), in.data(), outHead, out.data(), 128, 128, 128));
    EXPECT_EQ(-4, ProcessBayer8Raw(isp, FrameHead(4, 4, kBayer8), in.data(), outHead, out.data(), 128, 128, 128));
    EXPECT_EQ(std::vector<uint8_t>(32, 0xA5), out);
    EXPECT_EQ(0u, outHead.byteSize);
}

} // namespace
