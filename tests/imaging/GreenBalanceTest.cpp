// Green balancing of a block of a row pair: its three rules, the right end of
// the row, and the vector and plain code agreeing.
#include "imaging/GreenBalance.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using qmc::BalanceGreenCells8;
using qmc::BalanceGreens12;
using qmc::BalanceGreens8;

// A row pair of width w (plus spare bytes after it) filled with one cell
// pattern: Gr, R / B, Gb.
struct Pair {
    uint32_t w;
    std::vector<uint8_t> raw;
    std::vector<uint16_t> workA, workB;

    Pair(uint32_t width, int gr, int r, int b, int gb, uint8_t beyond = 0) : w(width), raw(2 * width + 16, beyond)
    {
        for (uint32_t x = 0; x < w; x += 2) {
            raw[x] = static_cast<uint8_t>(gr);
            raw[x + 1] = static_cast<uint8_t>(r);
            raw[w + x] = static_cast<uint8_t>(b);
            raw[w + x + 1] = static_cast<uint8_t>(gb);
        }
        workA.assign(raw.begin(), raw.begin() + w);
        workB.assign(raw.begin() + w, raw.begin() + 2 * w);
    }
    void Run(uint32_t column) { BalanceGreens8(raw.data(), w, column, workA.data() + column, workB.data() + column); }
};

TEST(GreenBalance, RulesOfTheCell)
{
    struct Case {
        const char* name;
        int gr, r, b, gb;
        int want; // green of both sites after balancing, or -1 when kept
    };
    const Case cases[] = {
        {"close greens", 100, 50, 150, 105, 103},
        {"far greens", 100, 50, 150, 130, -1},
        {"closer than an eighth of Gr", 200, 50, 150, 176, 188},
        {"bright cell", 150, 230, 220, 210, 180},
        {"neutral block", 95, 100, 104, 140, 118},  // |R - B| < 10, Gr within 10 of 102
        {"neutral at exactly 10", 92, 100, 104, 140, 116},
    };
    for (const Case& c : cases)
        for (uint32_t w : {16u, 24u}) { // vector block, then the plain code for the last one
            Pair p(w, c.gr, c.r, c.b, c.gb);
            p.Run(0);
            p.Run(w - 8);
            for (uint32_t col : {0u, w - 8}) {
                const int gr = c.want < 0 ? c.gr : c.want, gb = c.want < 0 ? c.gb : c.want;
                EXPECT_EQ(p.workA[col + 2], gr) << c.name << " width " << w << " column " << col;
                EXPECT_EQ(p.workB[col + 3], gb) << c.name << " width " << w << " column " << col;
                EXPECT_EQ(p.workA[col + 3], c.r) << c.name;
                EXPECT_EQ(p.workB[col + 2], c.b) << c.name;
            }
        }
}

TEST(GreenBalance, NeighboursPastTheRowFailTheirTest)
{
    // The only R close to a blue is the last R and the byte after the lower
    // row; the last cell's mean would also need it. Nothing may balance.
    for (uint32_t w : {8u, 12u}) {
        Pair p(w, 95, 100, 150, 140, 104);
        for (uint32_t col = 0; col < w; col += 8)
            p.Run(col);
        for (uint32_t x = 0; x < w; x += 2) {
            EXPECT_EQ(p.workA[x], 95) << "width " << w << " column " << x;
            EXPECT_EQ(p.workB[x + 1], 140) << "width " << w << " column " << x;
        }
    }
}

TEST(GreenBalance, VectorBlocksMatchThePlainCode)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> level(0, 255);
    for (int round = 0; round < 500; ++round) {
        const uint32_t w = 24;
        std::vector<uint8_t> raw(2 * w);
        // Levels near each other often enough that every rule fires.
        const int base = level(rng);
        for (auto& v : raw)
            v = static_cast<uint8_t>(std::clamp(base + level(rng) / 8 - 16, 0, 255));
        std::vector<uint16_t> a1(raw.begin(), raw.begin() + w), b1(raw.begin() + w, raw.end());
        std::vector<uint16_t> a2 = a1, b2 = b1;
        for (uint32_t col = 0; col < w; col += 8) {
            BalanceGreens8(raw.data(), w, col, a1.data() + col, b1.data() + col);
            BalanceGreenCells8(raw.data(), w, col, 8, a2.data() + col, b2.data() + col);
        }
        ASSERT_EQ(a1, a2) << "round " << round;
        ASSERT_EQ(b1, b2) << "round " << round;
    }
}

TEST(GreenBalance, TwelveBitComparesTheTopEightBits)
{
    const uint32_t w = 16;
    std::vector<uint16_t> raw(2 * w);
    for (uint32_t x = 0; x < w; x += 2) {
        raw[x] = 1600 + 15;    // 100
        raw[x + 1] = 50 << 4;
        raw[w + x] = 150 << 4;
        raw[w + x + 1] = 1680; // 105
    }
    std::vector<uint16_t> a(w), b(w);
    for (uint32_t x = 0; x < w; ++x) {
        a[x] = static_cast<uint16_t>(raw[x] >> 4);
        b[x] = static_cast<uint16_t>(raw[w + x] >> 4);
    }
    BalanceGreens12(raw.data(), w, 0, a.data(), b.data());
    BalanceGreens12(raw.data(), w, 8, a.data() + 8, b.data() + 8);
    for (uint32_t x = 0; x < w; x += 2) {
        EXPECT_EQ(a[x], 103);
        EXPECT_EQ(b[x + 1], 103);
    }
}

} // namespace
