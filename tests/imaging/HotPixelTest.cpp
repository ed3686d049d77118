// Hot-pixel removal, plain (one pixel, scan order) and vector (eight at a time).
#include "imaging/HotPixel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qmc::RemoveHotPixel12;
using qmc::RemoveHotPixel8;
using qmc::RemoveHotPixels12Sse;
using qmc::RemoveHotPixels8Sse;

constexpr uint32_t kW = 24, kH = 8;

CameraFrameHead Head()
{
    CameraFrameHead h{};
    h.width = kW;
    h.height = kH;
    return h;
}

// A Bayer frame of level 0 with one pixel at (4, 12) and its four same-colour neighbours set.
template <typename T>
std::vector<T> Cross(int p, int up, int down, int left, int right)
{
    std::vector<T> f(kW * kH, 0);
    f[4 * kW + 12] = static_cast<T>(p);
    f[2 * kW + 12] = static_cast<T>(up);
    f[6 * kW + 12] = static_cast<T>(down);
    f[4 * kW + 10] = static_cast<T>(left);
    f[4 * kW + 14] = static_cast<T>(right);
    return f;
}

TEST(HotPixel, PixelRulesOfBothForms)
{
    struct Case {
        int p, up, down, left, right;
        int plain, vector;
    };
    const Case cases[] = {
        {255, 100, 120, 90, 110, 110, 110}, // min(max(90, 110), max(100, 120))
        {30, 0, 0, 0, 0, 0, 30},            // 30 is hot for the plain form only
        {129, 100, 99, 99, 99, 129, 129},   // 29 above one neighbour: kept
        {31, 0, 0, 0, 1, 0, 31},             // rises of 30: hot for the plain form only
    };
    for (const Case& c : cases)
        for (int scale : {1, 16}) {
            const auto v = [scale](int x) { return x * scale; };
            // Scaled 12-bit cases keep the same thresholds, so only scale when every rise stays clear of 30.
            if (scale == 16 && c.p != 255) {
                continue;
            }
            auto f8 = Cross<uint8_t>(c.p, c.up, c.down, c.left, c.right);
            auto v8 = f8;
            RemoveHotPixel8(f8.data(), Head(), 4 * kW, 12, false);
            RemoveHotPixels8Sse(v8.data() + 4 * kW + 8, Head(), false);
            if (scale == 1) {
                EXPECT_EQ(f8[4 * kW + 12], c.plain) << c.p << " plain 8";
                EXPECT_EQ(v8[4 * kW + 12], c.vector) << c.p << " vector 8";
            }
            auto f12 = Cross<uint16_t>(v(c.p), v(c.up), v(c.down), v(c.left), v(c.right));
            auto v12 = f12;
            RemoveHotPixel12(f12.data(), Head(), 4 * kW, 12, false);
            RemoveHotPixels12Sse(v12.data() + 4 * kW + 8, Head(), false);
            EXPECT_EQ(f12[4 * kW + 12], v(c.plain)) << c.p << " plain 12 scale " << scale;
            EXPECT_EQ(v12[4 * kW + 12], v(c.vector)) << c.p << " vector 12 scale " << scale;
        }
}

TEST(HotPixel, PlainFormCascadesVectorFormJudgesOriginals)
{
    // Row 4: 255 at column 10 and 100 at 12 on a level of 20. The plain walk
    // replaces 10 first, which makes 12 hot; the vector form sees 255 beside 12.
    std::vector<uint8_t> plain(kW * kH, 20);
    plain[4 * kW + 10] = 255;
    plain[4 * kW + 12] = 100;
    std::vector<uint8_t> vec = plain;
    for (uint32_t x = 2; x + 2 < kW; ++x)
        RemoveHotPixel8(plain.data(), Head(), 4 * kW, x, false);
    RemoveHotPixels8Sse(vec.data() + 4 * kW + 8, Head(), false);
    EXPECT_EQ(plain[4 * kW + 10], 20);
    EXPECT_EQ(plain[4 * kW + 12], 20);
    EXPECT_EQ(vec[4 * kW + 10], 20);
    EXPECT_EQ(vec[4 * kW + 12], 100);
}

TEST(HotPixel, VectorFormTouchesEightPixelsOfTwoRows)
{
    // A mono frame (distance 1): bright even columns in rows 3 (3000) and 4 (1000).
    std::vector<uint16_t> f(kW * kH, 0);
    for (uint32_t x = 0; x < kW; x += 2) {
        f[3 * kW + x] = 3000;
        f[4 * kW + x] = 1000;
    }
    std::vector<uint16_t> before = f;
    RemoveHotPixels12Sse(f.data() + 3 * kW + 8, Head(), true);
    for (uint32_t i = 0; i < f.size(); ++i) {
        const uint32_t y = i / kW, x = i % kW;
        const bool inside = (y == 3 || y == 4) && x >= 8 && x < 16;
        if (!inside) {
            ASSERT_EQ(f[i], before[i]) << "touched " << x << "," << y;
        }
    }
    // Row 3 rises over all four neighbours: min(max(0, 0), max(0, 1000)).
    EXPECT_EQ(f[3 * kW + 8], 0);
    // Row 4 is judged after row 3 was cleaned, so it is hot too.
    EXPECT_EQ(f[4 * kW + 8], 0);
    EXPECT_EQ(f[4 * kW + 14], 0);
}

} // namespace
