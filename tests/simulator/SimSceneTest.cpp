// The scene model: chart, colour cast, exposure and gain, clipping, and the
// one-frame delay of the programmed settings.
#include "simulator/SimAR0130.h"
#include "simulator/SimScene.h"
#include "simulator/SimSceneSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

SimSensorSettings Exposed(double us, double gain = 1.0)
{
    SimSensorSettings s;
    s.exposureUs = us;
    s.gain = gain;
    return s;
}

// Mean of one Bayer channel of an 8-bit or 16-bit image.
double ChannelMean(const std::vector<uint8_t>& image, const SimFrameFormat& f, CSimScene::Channel c)
{
    double sum = 0;
    size_t n = 0;
    for (uint32_t y = 0; y < f.height; ++y)
        for (uint32_t x = 0; x < f.width; ++x) {
            if (!f.mono && CSimScene::BayerChannel(x, y) != c)
                continue;
            const size_t i = size_t(y) * f.width + x;
            sum += f.BytesPerSample() == 1 ? image[i] : image[2 * i] | (image[2 * i + 1] << 8);
            ++n;
        }
    return sum / n;
}

std::vector<uint8_t> Rendered(const CSimScene& scene, const SimSensorSettings& s, const SimFrameFormat& f)
{
    std::vector<uint8_t> image(f.Bytes(), 0xEE);
    EXPECT_EQ(scene.Render(s, f, image.data(), image.size()), f.Bytes());
    return image;
}

} // namespace

TEST(SimScene, ChannelsCarryTheColourCastBelowSaturation)
{
    CSimScene scene;
    const SimFrameFormat f{320, 240, 12, false};
    const auto image = Rendered(scene, Exposed(4000), f);
    scene.SetColourCast({1.0, 1.0, 1.0});
    const auto neutral = Rendered(scene, Exposed(4000), f);
    EXPECT_GT(ChannelMean(neutral, f, CSimScene::kGreen), 100);
    EXPECT_DOUBLE_EQ(ChannelMean(image, f, CSimScene::kGreen), ChannelMean(neutral, f, CSimScene::kGreen));
    EXPECT_NEAR(ChannelMean(image, f, CSimScene::kRed) / ChannelMean(neutral, f, CSimScene::kRed), 1.25, 0.01);
    EXPECT_NEAR(ChannelMean(image, f, CSimScene::kBlue) / ChannelMean(neutral, f, CSimScene::kBlue), 0.75, 0.01);
}

// The chart as a camera sees it without a cast: the checker's patches in
// their published colours (linear), greys that are neutral, and on average
// about as much light as a real scene reflects.
TEST(SimScene, TheChartHoldsTheCheckerPatchesOnADarkSurround)
{
    constexpr uint32_t kW = 1280, kH = 960;
    auto linear = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    for (uint32_t patch = 0; patch < CSimScene::kCheckerPatches; ++patch) {
        const auto spot = CSimScene::CheckerPatchSpot(patch, kW, kH);
        const auto srgb = CSimScene::CheckerSrgb(patch);
        for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{-1, -1}, std::pair{1, 1}}) {
            const auto r = CSimScene::Reflectance(spot.x + dx * int(spot.halfSize), spot.y + dy * int(spot.halfSize), kW, kH);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(r[c], linear(srgb[c]), 1e-9) << "patch " << patch << " channel " << c;
        }
    }
    // Red, green and blue patches are strongest in their own channel, greys are grey.
    EXPECT_EQ(CSimScene::CheckerSrgb(CSimScene::kPatchRed)[0], 175);
    EXPECT_EQ(CSimScene::CheckerSrgb(CSimScene::kPatchGreen)[1], 148);
    EXPECT_EQ(CSimScene::CheckerSrgb(CSimScene::kPatchBlue)[2], 150);
    EXPECT_EQ(CSimScene::CheckerSrgb(CSimScene::kPatchWhite + CSimScene::kGreyPatches - 1)[1], 52);

    double sum = 0;
    for (uint32_t y = 0; y < kH; y += 4)
        for (uint32_t x = 0; x < kW; x += 4)
            sum += CSimScene::Reflectance(x, y, kW, kH)[CSimScene::kGreen];
    const double average = sum / ((kW / 4) * (kH / 4));
    EXPECT_GT(average, 0.15);
    EXPECT_LT(average, 0.26);
}

// The fine-detail area holds rings from coarse to the pixel pitch: its
// neighbouring pixels differ little at its centre and much at its edge.
TEST(SimScene, TheZonePlateRunsFromCoarseToFineRings)
{
    constexpr uint32_t kW = 1280, kH = 960;
    const uint32_t cx = uint32_t(0.82 * kW), cy = uint32_t(0.84 * kH);
    const uint32_t edge = uint32_t(0.12 * kH) - 2;
    auto g = [&](uint32_t x, uint32_t y) { return CSimScene::Reflectance(x, y, kW, kH)[CSimScene::kGreen]; };
    double centreStep = 0, edgeStep = 0;
    for (uint32_t i = 0; i < 4; ++i)
        centreStep = std::max(centreStep, std::fabs(g(cx + i + 1, cy) - g(cx + i, cy)));
    for (uint32_t i = 0; i < 16; ++i)
        edgeStep = std::max(edgeStep, std::fabs(g(cx + edge - i, cy) - g(cx + edge - i - 1, cy)));
    EXPECT_LT(centreStep, 0.01);
    EXPECT_GT(edgeStep, 0.2);
}

TEST(SimScene, BrightnessFollowsExposureTimesGainAndClips)
{
    CSimScene scene;
    const SimFrameFormat f{160, 120, 12, true};
    const double base = ChannelMean(Rendered(scene, Exposed(6000), f), f, CSimScene::kGreen);
    EXPECT_NEAR(ChannelMean(Rendered(scene, Exposed(12000), f), f, CSimScene::kGreen) / base, 2.0, 0.02);
    EXPECT_NEAR(ChannelMean(Rendered(scene, Exposed(6000, 2.5), f), f, CSimScene::kGreen) / base, 2.5, 0.02);

    // Far beyond full scale every sample stops at the top of its range.
    for (uint32_t bits : {8u, 12u}) {
        const SimFrameFormat g{64, 48, bits, false};
        const auto image = Rendered(scene, Exposed(1e6, 10), g);
        EXPECT_DOUBLE_EQ(ChannelMean(image, g, CSimScene::kBlue), double((1u << bits) - 1)) << bits;
    }
    // Nothing, or nonsense, gives black.
    EXPECT_EQ(ChannelMean(Rendered(scene, Exposed(0), f), f, CSimScene::kGreen), 0.0);
    EXPECT_EQ(scene.Sample(3, 3, f, Exposed(-5)), 0);
}

TEST(SimScene, RenderedImageHoldsEachPixelsSample)
{
    CSimScene scene;
    for (const SimFrameFormat f : {SimFrameFormat{37, 23, 8, false}, SimFrameFormat{40, 30, 12, false},
                                   SimFrameFormat{16, 12, 12, true}}) {
        const auto s = Exposed(9000, 2.0);
        const auto image = Rendered(scene, s, f);
        for (uint32_t y = 0; y < f.height; ++y)
            for (uint32_t x = 0; x < f.width; ++x) {
                const size_t i = size_t(y) * f.width + x;
                const unsigned v = f.BytesPerSample() == 1 ? image[i] : image[2 * i] | (image[2 * i + 1] << 8);
                ASSERT_EQ(v, scene.Sample(x, y, f, s)) << x << "," << y;
            }
    }
}

TEST(SimScene, RenderNeverWritesPastTheBuffer)
{
    CSimScene scene;
    const SimFrameFormat f{16, 4, 12, false};
    std::vector<uint8_t> image(f.Bytes() + 8, 0xEE);
    EXPECT_EQ(scene.Render(Exposed(5000), f, image.data(), 33), 32u); // whole samples only
    EXPECT_EQ(image[32], 0xEE);
    EXPECT_EQ(scene.Render(Exposed(5000), f, nullptr, 100), 0u);
}

TEST(SimSceneSource, ProgrammedSettingsReachTheImageOneFrameLater)
{
    CSimSceneSource source(2);
    ASSERT_TRUE(source.HasChipModel());
    // AR0130 registers: 1430 clocks per line at 48 MHz, unity gain, a
    // 128 x 96 window at the array's top left.
    std::map<uint16_t, uint16_t> regs = {
        {0x3030, 36}, {0x302E, 4}, {0x302C, 1}, {0x302A, 8}, {0x300C, 1430},
        {0x3012, 500}, {0x305E, 0x20}, {0x30B0, 0}, {0x3EE4, 0xD208},
        {0x3002, 2}, {0x3004, 0}, {0x3006, 2 + 95}, {0x3008, 127}, {0x30A2, 1}, {0x30A6, 1},
    };
    const SimRegisterRead read = [&regs](uint16_t r) { return regs.count(r) ? regs[r] : uint16_t(0); };
    constexpr double kClock = CSimAR0130::kInputClockHz;
    const SimFrameFormat f{128, 96, 8, false};
    std::vector<uint8_t> image(f.Bytes());
    auto mean = [&](uint64_t frame) {
        EXPECT_EQ(source.RenderFrame(frame, f, read, kClock, image.data(), image.size()), f.Bytes());
        return ChannelMean(image, f, CSimScene::kGreen);
    };

    const double first = mean(1);
    EXPECT_GT(first, 5);
    regs[0x3012] = 1000;                // written while frame 1 is out
    EXPECT_DOUBLE_EQ(mean(1), first);   // the same frame again
    EXPECT_DOUBLE_EQ(mean(2), first);   // latched at frame 2's start
    EXPECT_NEAR(mean(3) / first, 2.0, 0.05);
    EXPECT_NEAR(source.SettingsForFrame(3, read, kClock).exposureUs, 1000 * 1430 / 48.0, 1e-6);

    // A brighter scene invalidates the reused image.
    source.Scene().SetIllumination(0.5);
    EXPECT_NEAR(mean(3) / first, 1.0, 0.05);
}

TEST(SimSceneSource, ChipsWithoutAModelSeeAFixedExposure)
{
    CSimSceneSource source(99); // no chip has this id
    EXPECT_FALSE(source.HasChipModel());
    const auto s = source.SettingsForFrame(1, [](uint16_t) { return uint16_t(0); }, 0.0);
    EXPECT_DOUBLE_EQ(s.exposureUs, CSimSceneSource::kUnmodelledExposureUs);
    EXPECT_TRUE(s.streaming);
}
