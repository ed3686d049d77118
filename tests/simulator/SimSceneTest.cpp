// The scene model: chart, colour cast, exposure and gain, clipping, and the
// one-frame delay of the programmed settings.
#include "simulator/SimAR0130.h"
#include "simulator/SimScene.h"
#include "simulator/SimSceneSource.h"

#include <gtest/gtest.h>

#include <map>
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
    const double g = ChannelMean(image, f, CSimScene::kGreen);
    EXPECT_GT(g, 100);
    EXPECT_NEAR(ChannelMean(image, f, CSimScene::kRed) / g, 1.25, 0.01);
    EXPECT_NEAR(ChannelMean(image, f, CSimScene::kBlue) / g, 0.75, 0.01);

    scene.SetColourCast({1.0, 1.0, 1.0});
    const auto neutral = Rendered(scene, Exposed(4000), f);
    EXPECT_NEAR(ChannelMean(neutral, f, CSimScene::kRed) / ChannelMean(neutral, f, CSimScene::kBlue), 1.0, 0.01);
}

TEST(SimScene, BrightnessFollowsExposureTimesGainAndClips)
{
    CSimScene scene;
    const SimFrameFormat f{160, 120, 8, true};
    const double base = ChannelMean(Rendered(scene, Exposed(2000), f), f, CSimScene::kGreen);
    EXPECT_NEAR(ChannelMean(Rendered(scene, Exposed(4000), f), f, CSimScene::kGreen) / base, 2.0, 0.02);
    EXPECT_NEAR(ChannelMean(Rendered(scene, Exposed(2000, 2.5), f), f, CSimScene::kGreen) / base, 2.5, 0.02);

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
    // AR0130 registers: 1430 clocks per line at 48 MHz, unity gain.
    std::map<uint16_t, uint16_t> regs = {
        {0x3030, 36}, {0x302E, 4}, {0x302C, 1}, {0x302A, 8}, {0x300C, 1430},
        {0x3012, 100}, {0x305E, 0x20}, {0x30B0, 0}, {0x3EE4, 0xD208},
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
    regs[0x3012] = 200;                 // written while frame 1 is out
    EXPECT_DOUBLE_EQ(mean(1), first);   // the same frame again
    EXPECT_DOUBLE_EQ(mean(2), first);   // latched at frame 2's start
    EXPECT_NEAR(mean(3) / first, 2.0, 0.05);
    EXPECT_NEAR(source.SettingsForFrame(3, read, kClock).exposureUs, 200 * 1430 / 48.0, 1e-6);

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
