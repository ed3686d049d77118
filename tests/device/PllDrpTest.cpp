#include "device/PllDrp.h"
#include "device/PllEncoding.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace qmc;

TEST(PllEncoding, DividerCodes)
{
    const std::pair<std::uint32_t, std::uint16_t> cases[] = {
        {1, 0x1041}, {2, 0x041}, {3, 0x2042}, {13, 0x2187}, {24, 0x30C}};
    for (const auto& [divider, code] : cases)
        EXPECT_EQ(EncodePllDivider(divider), code) << divider;
}

TEST(PllEncoding, PhaseCodes)
{
    EXPECT_EQ(EncodePllPhase(2, 180000), 0x001);
    EXPECT_EQ(EncodePllPhase(3, 180000), 0x101); // multiplexer 4, delay 1
    EXPECT_EQ(EncodePllPhase(2, -180000), EncodePllPhase(2, 180000));
    EXPECT_EQ(EncodePllPhase(24, 0), 0);
}

TEST(PllEncoding, LockFilterByMultiplier)
{
    const struct {
        std::uint32_t m;
        std::uint64_t referenceDelay, feedbackDelay, lockCount;
        std::uint16_t filter;
    } cases[] = {
        {1, 9, 7, 1000, 0x2F2}, {11, 31, 29, 900, 0x3BF}, {24, 31, 29, 400, 0x33E}, {25, 31, 29, 400, 0x33E},
        {36, 31, 29, 275, 0x0BD}, {46, 31, 29, 250, 0x233}, {64, 31, 29, 250, 0x133},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        std::uint64_t lock = 0;
        std::uint16_t filter = 0;
        ASSERT_TRUE(LookupPllLockFilter(c.m, &lock, &filter));
        EXPECT_EQ(lock, c.referenceDelay << 35 | c.feedbackDelay << 30 | c.lockCount << 20 | 1001u << 10 | 1u);
        EXPECT_EQ(filter, c.filter);
    }
    std::uint64_t lock = 7;
    std::uint16_t filter = 7;
    EXPECT_FALSE(LookupPllLockFilter(0, &lock, &filter));
    EXPECT_FALSE(LookupPllLockFilter(65, &lock, &filter));
    EXPECT_EQ(lock, 7u);
}

// Each code bit has exactly one cell, except the edge bits of C0 and C1 (both
// of their cells take C1's, and C0's goes nowhere) and filter bits 4 and 5,
// which the register layout has no cell for.
TEST(PllDrpTable, PlacesEveryCodeBitOnceAndKeepsTheRest)
{
    std::map<std::tuple<PllBitSource, int, int>, int> placed;
    std::uint8_t lastAddress = 0;
    for (const PllDrpRegister& reg : kPllDrpRegisters) {
        SCOPED_TRACE(reg.address);
        EXPECT_GT(reg.address, lastAddress);
        lastAddress = reg.address;
        std::vector<PllDrpBit> bits;
        ASSERT_TRUE(ParsePllDrpBits(reg.bits, &bits));
        std::uint32_t cells = 0;
        for (const PllDrpBit& bit : bits) {
            EXPECT_EQ(cells & (1u << bit.registerBit), 0u) << "bit placed twice: " << int(bit.registerBit);
            EXPECT_EQ(reg.kept & (1u << bit.registerBit), 0u) << "kept bit overwritten: " << int(bit.registerBit);
            cells |= 1u << bit.registerBit;
            ++placed[{bit.source, bit.counter, bit.bit}];
        }
    }
    auto count = [&](PllBitSource s, int counter, int bit) {
        auto it = placed.find({s, counter, bit});
        return it == placed.end() ? 0 : it->second;
    };
    for (int c = kPllC0; c < kPllCounters; ++c) {
        for (int b = 0; b < 14; ++b) {
            const int expected = b == 13 && c == kPllC0 ? 0 : b == 13 && c == kPllC1 ? 2 : 1;
            EXPECT_EQ(count(PllBitSource::Divider, c, b), expected) << "counter " << c << " D" << b;
        }
        for (int b = 0; b < 9; ++b)
            EXPECT_EQ(count(PllBitSource::Phase, c, b), c == kPllN ? 0 : 1) << "counter " << c << " P" << b;
    }
    for (int b = 0; b < 40; ++b)
        EXPECT_EQ(count(PllBitSource::Lock, 0, b), 1) << "K" << b;
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(count(PllBitSource::Filter, 0, b), b == 4 || b == 5 ? 0 : 1) << "F" << b;
}

TEST(PllDrpTable, RejectsMalformedEntries)
{
    std::vector<PllDrpBit> bits;
    for (const char* bad : {"16 K0", "1 K40", "1 F10", "1 C6.D0", "1 N.P0", "1 C0.D14", "1 C0.P9", "1 K0,2 K1", "x"})
        EXPECT_FALSE(ParsePllDrpBits(bad, &bits)) << bad;
}

// M 30, N 2, C0..C5 = 3, 3, 6, 12, 24, 1 over DRP registers that read 0xFFFF.
TEST(PllDrpTable, GoldenWordsFromAllOnes)
{
    PllCodes codes;
    ASSERT_TRUE(ComputePllCodes(30, 2, {3, 3, 6, 12, 24, 1}, &codes));
    PllDrpWords allOnes;
    allOnes.fill(0xFFFF);
    const PllDrpWords golden = {0x50FF, 0x092F, 0xE0BD, 0x4081, 0x0D33, 0xB051, 0x011C, 0x4B09,
                                0x200A, 0x08D2, 0x2E07, 0x83CC, 0xFC48, 0xF0FF, 0x5320, 0x3FFF,
                                0xBFFF, 0xDE75, 0xFFF1, 0x3FFF, 0x02EB, 0xFFFE, 0x2FFF};
    EXPECT_EQ(BuildPllDrpWords(codes, allOnes), golden);
    EXPECT_FALSE(ComputePllCodes(65, 2, {3, 3, 6, 12, 24, 1}, &codes));
}
