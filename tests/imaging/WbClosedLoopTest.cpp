// Automatic white balance on a small scene model: a chart of neutral and
// coloured patches under a tinted light, with sensor noise. The gains it
// settles on must make the white patch neutral in the pipeline's output.

#include "imaging/CameraISP.h"
#include "imaging/CameraWhiteBalance.h"

#include "IspFixtures.h"
#include "WbFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct Reflectance {
    double r, g, b;
};

constexpr int kWidth = 128;
constexpr int kHeight = 96;
constexpr int kPatchCols = 4;
constexpr int kPatchRows = 3;
constexpr int kWhitePatch = 0;
constexpr double kFullScale = 255.0;
constexpr double kExposure = 0.7;  // keeps the white patch below clipping under the tint
constexpr int kNoise = 2;          // +- levels
constexpr int kFrames = 16;
constexpr int kBytesRgb = 3;

// Row-major patches: white, greys, then colours that a white-dot search must not take.
constexpr Reflectance kChart[kPatchCols * kPatchRows] = {
    {0.85, 0.85, 0.85}, {0.60, 0.60, 0.60}, {0.45, 0.45, 0.45}, {0.30, 0.30, 0.30},
    {0.60, 0.15, 0.10}, {0.15, 0.50, 0.15}, {0.10, 0.15, 0.55}, {0.60, 0.40, 0.30},
    {0.70, 0.60, 0.10}, {0.20, 0.20, 0.20}, {0.50, 0.50, 0.50}, {0.35, 0.35, 0.35},
};

struct Light {
    const char* what;
    double r, g, b; // tint of the light relative to green
};

int PatchAt(int x, int y)
{
    return (y * kPatchRows / kHeight) * kPatchCols + x * kPatchCols / kWidth;
}

// One raw frame of the chart; the noise differs from frame to frame.
WbFrame Shoot(const Light& light, uint32_t frameIndex)
{
    uint32_t seed = 0x9E3779B9u * (frameIndex + 1);
    return WbFrame::Bayer8(kWidth, kHeight, [&](int cx, int cy) {
        const Reflectance& p = kChart[PatchAt(2 * cx, 2 * cy)];
        auto level = [&](double reflect, double tint) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % (2 * kNoise + 1)) - kNoise;
            const int v = static_cast<int>(std::lround(reflect * tint * kExposure * kFullScale)) + noise;
            return std::clamp(v, 0, 255);
        };
        return WbRgb{level(p.r, light.r), level(p.g, light.g), level(p.b, light.b)};
    });
}

// Mean output colour over the middle of the white patch.
// The pipeline may repair hot pixels in its input, so it gets a copy.
std::array<double, 3> WhitePatchColour(WbFrame frame, const WbGains& gains)
{
    CameraISP isp;
    EXPECT_EQ(0, isp.Init(NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8), 0, 0, CAMERA_MEDIA_TYPE_BAYGR8));
    std::vector<uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight * kBytesRgb);
    CameraFrameHead outHead{};
    EXPECT_EQ(0, isp.Process(frame.head, frame.bytes.data(), outHead, out.data(), gains[0], gains[1], gains[2]));
    std::array<double, 3> sum{};
    int count = 0;
    const int patchW = kWidth / kPatchCols;
    const int patchH = kHeight / kPatchRows;
    for (int y = patchH / 4; y < patchH * 3 / 4; ++y)
        for (int x = patchW / 4; x < patchW * 3 / 4; ++x, ++count)
            for (int c = 0; c < 3; ++c)
                sum[c] += out[(static_cast<std::size_t>(y) * kWidth + x) * kBytesRgb + c];
    for (double& s : sum)
        s /= count;
    return sum;
}

double Ratio(double a, double b)
{
    return a / b;
}

class WbClosedLoop : public ::testing::TestWithParam<Light> {};

TEST_P(WbClosedLoop, GainsSettleWhereTheyNeutraliseTheTint)
{
    const Light& light = GetParam();
    static_assert(kChart[kWhitePatch].r == kChart[kWhitePatch].b);
    constexpr double kGainTolerance = 0.02;     // of the neutralising gain
    constexpr double kColourTolerance = 0.02; // of the green level
    const double neutralR = kWbGainOne * light.g / light.r;
    const double neutralB = kWbGainOne * light.g / light.b;

    WbHarness h;
    h.Init(kWbModeAuto);
    std::vector<WbGains> gains;
    for (int i = 0; i < kFrames; ++i)
        gains.push_back(h.Frame(Shoot(light, static_cast<uint32_t>(i))));

    const WbGains settled = gains.back();
    EXPECT_EQ(kWbGainOne, settled[1]) << light.what;
    EXPECT_NEAR(neutralR, settled[0], neutralR * kGainTolerance) << light.what;
    EXPECT_NEAR(neutralB, settled[2], neutralB * kGainTolerance) << light.what;
    // Settled: later searches on new noise move the gains by little.
    for (int i = kFrames - 4; i < kFrames; ++i) {
        EXPECT_LE(std::abs(static_cast<int>(gains[i][0]) - static_cast<int>(settled[0])), 2) << light.what;
        EXPECT_LE(std::abs(static_cast<int>(gains[i][2]) - static_cast<int>(settled[2])), 2) << light.what;
    }

    const WbFrame frame = Shoot(light, kFrames);
    const auto before = WhitePatchColour(frame, {kWbGainOne, kWbGainOne, kWbGainOne});
    if (light.r != light.g) {
        EXPECT_GT(std::abs(Ratio(before[0], before[1]) - 1.0), 0.2) << light.what << ": the tint shows unbalanced";
    }
    const auto after = WhitePatchColour(frame, settled);
    EXPECT_NEAR(1.0, Ratio(after[0], after[1]), kColourTolerance) << light.what;
    EXPECT_NEAR(1.0, Ratio(after[2], after[1]), kColourTolerance) << light.what;
}

INSTANTIATE_TEST_SUITE_P(Tints, WbClosedLoop,
                         ::testing::Values(Light{"cool light", 0.6, 1.0, 1.3}, Light{"warm light", 1.3, 1.0, 0.6},
                                           Light{"neutral light", 1.0, 1.0, 1.0}),
                         [](const ::testing::TestParamInfo<Light>& info) {
                             std::string name = info.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
