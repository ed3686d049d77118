// The vector Bayer colour pipelines: the stages of BayerColorFrame on blocks
// of eight sites (sixteen pixels when packing), with the plain-code stages of
// the vector rules for the borders and for row ends that do not fill a block
// whose reads stay inside the row.
#include "imaging/BayerColorFrame.h"
#include "imaging/BayerColorPipeline.h"
#include "imaging/GreenBalance.h"
#include "imaging/GreenBalance_sse41.h"
#include "imaging/HotPixel.h"
#include "imaging/HotPixel_sse41.h"
#include "imaging/PipelineVector_sse41.h"

#include <smmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace qmc {
namespace {

using sse::Load16;
using sse::Set16;
using sse::Store16;

constexpr uint32_t kBlock = 8;
constexpr uint32_t kPackBlock = 16;

// ------------------------------------------------------------ hot pixels

// Blocks of rows 0 < r < h - 2 except the first block of a row, the last
// whole block and a partial block at the end.
void HotPixelsVector(const BayerColorFrame& f, uint32_t pair)
{
    const uint32_t r = 2 * pair;
    if (r == 0 || r + 2 >= f.height)
        return;
    const uint32_t lastWhole = (f.width / kBlock) * kBlock;
    if (lastWhole < 2 * kBlock)
        return;
    // Rows one after the other: the lower row of a mono frame sees the upper one cleaned.
    for (uint32_t y = r; y < r + 2; ++y) {
        if (f.bits12) {
            uint16_t* row = f.RawRow16(y);
            const auto* up = reinterpret_cast<const uint16_t*>(f.HotUpRow(y));
            const auto* down = reinterpret_cast<const uint16_t*>(f.HotDownRow(y));
            if (f.d == kBayerSameColourDistance)
                sse::HotPixelsRowBlocks<kBayerSameColourDistance>(row, up, down, kBlock, lastWhole - kBlock, f.hotLog,
                                                                  f.raw);
            else
                sse::HotPixelsRowBlocks<kMonoSameColourDistance>(row, up, down, kBlock, lastWhole - kBlock, f.hotLog,
                                                                 f.raw);
        } else {
            uint8_t* row = f.RawRow8(y);
            if (f.d == kBayerSameColourDistance)
                sse::HotPixelsRowBlocks<kBayerSameColourDistance>(row, f.HotUpRow(y), f.HotDownRow(y), kBlock,
                                                                  lastWhole - kBlock, f.hotLog, f.raw);
            else
                sse::HotPixelsRowBlocks<kMonoSameColourDistance>(row, f.HotUpRow(y), f.HotDownRow(y), kBlock,
                                                                 lastWhole - kBlock, f.hotLog, f.raw);
        }
    }
}

// ------------------------------------------------------------ front end

using sse::Levels;
using sse::ToneStore;

// Sixteen levels in bytes.
QMC_BLOCK_INLINE __m128i Bytes16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
QMC_BLOCK_INLINE __m128i Bytes16(const uint16_t* p) { return _mm_packus_epi16(Levels(p), Levels(p + 8)); }

// min(v * gain >> 7, 255) for 8-bit-scale lanes and gains below 65536.
QMC_BLOCK_INLINE __m128i Gained(__m128i v, __m128i gain)
{
    const __m128i lo = _mm_mullo_epi16(v, gain);
    const __m128i hi = _mm_mulhi_epu16(v, gain);
    const __m128i max = Set16(BayerColorFrame::kLevelMax);
    const __m128i g = _mm_min_epu16(_mm_srli_epi16(lo, 7), max);
    return _mm_blendv_epi8(max, g, _mm_cmpeq_epi16(hi, _mm_setzero_si128()));
}

QMC_BLOCK_INLINE __m128i Clamp32(__m128i v)
{
    return _mm_min_epi32(_mm_max_epi32(v, _mm_setzero_si128()), _mm_set1_epi32(BayerColorFrame::kLevelMax));
}

QMC_BLOCK_INLINE __m128i Row3(const __m128i* m, int row, __m128i r, __m128i g, __m128i b)
{
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_mullo_epi32(m[row * 3], r), _mm_mullo_epi32(m[row * 3 + 1], g)),
                                      _mm_mullo_epi32(m[row * 3 + 2], b));
    return _mm_srai_epi32(sum, 8);
}

// Two 16-bit factors for pmaddwd: lo for the lower half of each 32-bit lane, hi for the upper.
inline __m128i FactorPair(int32_t lo, int32_t hi)
{
    return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFF)));
}

bool FitsInt16(int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

struct FrontEndConsts {
    __m128i gainA, gainB;  // per lane of the upper and lower row
    __m128i m[9];
    // The matrix as pmaddwd factor pairs against the lanes (Gr, R), (B, Gb) and (B, G).
    __m128i rOnly0, rOnly3, rOnly6; // (0, M[0]), (0, M[3]), (0, M[6])
    __m128i grR, bOnly, bGb;       // (M[4], M[3]), (M[5], 0), (M[5], M[4])
    __m128i bG0, bG2;              // (M[2], M[1]), (M[8], M[7])
    __m128i e;
    __m128i black;

    explicit FrontEndConsts(const BayerColorFrame& f)
    {
        const short gr = static_cast<short>(f.gainR), gg = static_cast<short>(f.gainG),
                    gb = static_cast<short>(f.gainB);
        gainA = _mm_setr_epi16(gg, gr, gg, gr, gg, gr, gg, gr);
        gainB = _mm_setr_epi16(gb, gg, gb, gg, gb, gg, gb, gg);
        for (int i = 0; i < 9; ++i)
            m[i] = _mm_set1_epi32(f.m[i]);
        const auto& M = f.m;
        rOnly0 = FactorPair(0, M[0]);
        rOnly3 = FactorPair(0, M[3]);
        rOnly6 = FactorPair(0, M[6]);
        grR = FactorPair(M[4], M[3]);
        bOnly = FactorPair(M[5], 0);
        bGb = FactorPair(M[5], M[4]);
        bG0 = FactorPair(M[2], M[1]);
        bG2 = FactorPair(M[8], M[7]);
        e = _mm_set1_epi32(f.e);
        black = Set16(std::clamp(f.blackLevel, -BayerColorFrame::kLevelMax, BayerColorFrame::kLevelMax));
    }
};

QMC_BLOCK_INLINE __m128i Brighten(bool eOn, const FrontEndConsts& k, __m128i v)
{
    v = Clamp32(v);
    if (!eOn)
        return v;
    // Level and factor are below 256: the 16-bit product is whole and the upper halves stay 0.
    return Clamp32(_mm_srli_epi32(_mm_mullo_epi16(v, k.e), 7));
}

// The corrected levels of four cells from the gained lanes ga = (Gr, R) and
// gb = (B, Gb), each before brightening, in 32-bit lanes. Madd: the matrix
// fits 16 bits, so pairs of products come from pmaddwd, exactly.
template <bool Madd>
QMC_BLOCK_INLINE void Correct4(const FrontEndConsts& k, __m128i ga, __m128i gb, __m128i& nr, __m128i& ngr,
                               __m128i& ngb, __m128i& nb)
{
    if constexpr (Madd) {
        // G = (Gr + Gb + 1) >> 1 beside B: the lanes (B, G).
        const __m128i g = _mm_avg_epu16(ga, _mm_srli_epi32(gb, 16));
        const __m128i bg = _mm_blend_epi16(gb, _mm_slli_epi32(g, 16), 0xAA);
        nr = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ga, k.rOnly0), _mm_madd_epi16(bg, k.bG0)), 8);
        ngr = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ga, k.grR), _mm_madd_epi16(gb, k.bOnly)), 8);
        ngb = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ga, k.rOnly3), _mm_madd_epi16(gb, k.bGb)), 8);
        nb = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ga, k.rOnly6), _mm_madd_epi16(bg, k.bG2)), 8);
    } else {
        const __m128i lo16 = _mm_set1_epi32(0xFFFF);
        const __m128i gr = _mm_and_si128(ga, lo16), r = _mm_srli_epi32(ga, 16);
        const __m128i bl = _mm_and_si128(gb, lo16), gbb = _mm_srli_epi32(gb, 16);
        const __m128i g = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(gr, gbb), _mm_set1_epi32(1)), 1);
        nr = Row3(k.m, 0, r, g, bl);
        ngr = Row3(k.m, 1, r, gr, bl);
        ngb = Row3(k.m, 1, r, gbb, bl);
        nb = Row3(k.m, 2, r, g, bl);
    }
}

template <bool Balance, bool Correct, bool Tone, typename T, bool Madd = false>
void FrontEndBlocks(const BayerColorFrame& f, const T* ra, const T* rb, uint16_t* a, uint16_t* b, uint32_t& x)
{
    const FrontEndConsts k(f);
    const bool black = f.blackLevel != 0;
    const bool eOn = f.eOn;
    const uint8_t* const lutR = f.lut8[kChannelR].data();
    const uint8_t* const lutG = f.lut8[kChannelG].data();
    const uint8_t* const lutB = f.lut8[kChannelB].data();
    const uint32_t width = f.width;
    // The stages after green balancing, on eight sites from i.
    auto finish = [&](__m128i va, __m128i vb, uint32_t i) __attribute__((always_inline)) {
        if (black) {
            const __m128i max = Set16(BayerColorFrame::kLevelMax);
            va = _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(va, k.black), _mm_setzero_si128()), max);
            vb = _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(vb, k.black), _mm_setzero_si128()), max);
        }
        if constexpr (Correct) {
            __m128i nr, ngr, ngb, nb;
            Correct4<Madd>(k, Gained(va, k.gainA), Gained(vb, k.gainB), nr, ngr, ngb, nb);
            va = _mm_or_si128(Brighten(eOn, k, ngr), _mm_slli_epi32(Brighten(eOn, k, nr), 16));
            vb = _mm_or_si128(Brighten(eOn, k, nb), _mm_slli_epi32(Brighten(eOn, k, ngb), 16));
        }
        if constexpr (Tone) {
            ToneStore(lutG, lutR, va, a + i);
            ToneStore(lutB, lutG, vb, b + i);
        } else {
            Store16(a + i, va);
            Store16(b + i, vb);
        }
    };
    uint32_t i = x;
    if constexpr (Balance) {
        // Two blocks at a time on bytes, widened only for the stages after;
        // they read B[x + 16]: blocks with a column to their right.
        const __m128i z = _mm_setzero_si128();
        for (; i + 2 * kBlock < width; i += 2 * kBlock) {
            const __m128i la = Bytes16(ra + i), lb = Bytes16(rb + i);
            __m128i wa = la, wb = lb;
            sse::BalanceGreens16(la, lb, Bytes16(rb + i + 1), wa, wb);
            finish(_mm_unpacklo_epi8(wa, z), _mm_unpacklo_epi8(wb, z), i);
            finish(_mm_unpackhi_epi8(wa, z), _mm_unpackhi_epi8(wb, z), i + kBlock);
        }
    }
    // Green balancing reads B[x + 8]: whole blocks with a column to their right.
    for (; i + kBlock < width; i += kBlock) {
        const __m128i la = Levels(ra + i);
        const __m128i lb = Levels(rb + i);
        __m128i va = la, vb = lb;
        if constexpr (Balance)
            sse::BalanceGreens(la, lb, Levels(rb + i + 1), va, vb);
        finish(va, vb, i);
    }
    x = i;
}

template <bool Balance, bool Correct, typename T>
void FrontEndBlocksFor(const BayerColorFrame& f, const T* ra, const T* rb, uint16_t* a, uint16_t* b, uint32_t& x)
{
    const bool madd = Correct && std::all_of(f.m.begin(), f.m.end(), FitsInt16);
    if (f.toneOn)
        madd ? FrontEndBlocks<Balance, Correct, true, T, true>(f, ra, rb, a, b, x)
             : FrontEndBlocks<Balance, Correct, true, T, false>(f, ra, rb, a, b, x);
    else
        madd ? FrontEndBlocks<Balance, Correct, false, T, true>(f, ra, rb, a, b, x)
             : FrontEndBlocks<Balance, Correct, false, T, false>(f, ra, rb, a, b, x);
}

template <typename T>
void FrontEndBlocksFor(const BayerColorFrame& f, const T* ra, const T* rb, uint16_t* a, uint16_t* b, uint32_t& x)
{
    // A monochrome sensor is neither balanced nor corrected.
    if (f.monoSensor)
        FrontEndBlocksFor<false, false>(f, ra, rb, a, b, x);
    else if (f.correctionNeutral)
        FrontEndBlocksFor<true, false>(f, ra, rb, a, b, x);
    else
        FrontEndBlocksFor<true, true>(f, ra, rb, a, b, x);
}

void FrontEndVector(const BayerColorFrame& f, uint32_t pair, uint16_t* a, uint16_t* b)
{
    uint32_t x = 0;
    if (f.bits12)
        FrontEndBlocksFor(f, f.RawRow16(2 * pair), f.RawRow16(2 * pair + 1), a, b, x);
    else
        FrontEndBlocksFor(f, f.RawRow8(2 * pair), f.RawRow8(2 * pair + 1), a, b, x);
    if (x < f.width)
        bayer::FrontEndSites(f, pair, x, f.width, a, b);
}

} // namespace

// ------------------------------------------------------------ sharpening

namespace bayer {

void SharpenVector(const BayerColorFrame& f, const uint16_t* up, const uint16_t* row, const uint16_t* down,
                   uint16_t* out)
{
    std::memcpy(out, row, f.width * sizeof(uint16_t));
    const uint32_t d = static_cast<uint32_t>(f.d);
    const uint32_t first = 2 * d;
    if (f.width <= first)
        return;
    // Positions of whole blocks from 2d; the rest of the row keeps its values.
    const uint32_t end = first + (f.width - first) / kBlock * kBlock;
    const __m128i s = _mm_set1_epi32(f.strength);
    const __m128i lim = Set16(BayerColorFrame::kLevelMax);
    // A strength whose scaled differences (at most 255 x s >> 7) stay within
    // 16 bits, beside a level, is applied in 16-bit lanes.
    constexpr int kNarrowStrength = (INT16_MAX - BayerColorFrame::kLevelMax) * 128 / BayerColorFrame::kLevelMax;
    const bool narrow = f.strength >= -kNarrowStrength && f.strength <= kNarrowStrength;
    const __m128i s16 = Set16(narrow ? f.strength : 0);
    uint32_t j = first;
    // A block whose window reaches past the row goes to the plain code.
    for (; j + kBlock <= end && j + kBlock - 1 + first < f.width; j += kBlock) {
        const __m128i v = Load16(row + j);
        // The window's three rows at its five columns, added as a tree so the additions do not wait on each other.
        auto column = [&](int t) {
            const ptrdiff_t o = static_cast<ptrdiff_t>(j) + t * static_cast<ptrdiff_t>(d);
            return _mm_add_epi16(_mm_add_epi16(Load16(up + o), Load16(row + o)), Load16(down + o));
        };
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(v, column(-2)), _mm_add_epi16(column(-1), column(0))),
                                          _mm_add_epi16(column(1), column(2)));
        __m128i diff = _mm_sub_epi16(v, _mm_srli_epi16(sum, 4));
        diff = _mm_min_epi16(_mm_max_epi16(diff, Set16(-BayerColorFrame::kLevelMax)), lim);
        if (narrow) {
            // (diff x s) >> 7 from the two halves of the 32-bit product; it fits 16 bits.
            const __m128i lo = _mm_mullo_epi16(diff, s16), hi = _mm_mulhi_epi16(diff, s16);
            const __m128i scaled = _mm_or_si128(_mm_srli_epi16(lo, 7), _mm_slli_epi16(hi, 9));
            const __m128i sharp = _mm_add_epi16(v, scaled);
            Store16(out + j, _mm_min_epi16(_mm_max_epi16(sharp, _mm_setzero_si128()), lim));
            continue;
        }
        const __m128i lo = _mm_add_epi32(_mm_cvtepu16_epi32(v),
                                         _mm_srai_epi32(_mm_mullo_epi32(_mm_cvtepi16_epi32(diff), s), 7));
        const __m128i hi = _mm_add_epi32(_mm_cvtepu16_epi32(_mm_srli_si128(v, 8)),
                                         _mm_srai_epi32(_mm_mullo_epi32(_mm_cvtepi16_epi32(_mm_srli_si128(diff, 8)), s), 7));
        Store16(out + j, _mm_min_epu16(_mm_packus_epi32(lo, hi), lim));
    }
    const uint32_t fit = std::min(end, f.width - first);
    if (j < fit)
        bayer::SharpenSites(f, up, row, down, out, j, fit);
}

} // namespace bayer

namespace {

// ------------------------------------------------------------ demosaic

using sse::ContrastConsts;
using sse::ContrastModeOf;
using sse::Contrasted;
using sse::kContrastFixed;
using sse::kContrastFloat;
using sse::kContrastOff;

QMC_BLOCK_INLINE __m128i Avg2(__m128i a, __m128i b) { return _mm_srli_epi16(_mm_add_epi16(a, b), 1); }

struct Rgb16 {
    __m128i r, g, b;
};

// a with its even lanes taken from b (an immediate blend: no mask register).
QMC_BLOCK_INLINE __m128i EvenFrom(__m128i a, __m128i b) { return _mm_blend_epi16(a, b, 0x55); }

// (p[x - 1] + p[x + 1]) >> 1 for eight x.
QMC_BLOCK_INLINE __m128i Across(const uint16_t* p, uint32_t x) { return Avg2(Load16(p + x - 1), Load16(p + x + 1)); }

// The mean of the four diagonal neighbours from rows p and q, truncated.
QMC_BLOCK_INLINE __m128i Diagonals(const uint16_t* p, const uint16_t* q, uint32_t x)
{
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(Load16(p + x - 1), Load16(p + x + 1)),
                                      _mm_add_epi16(Load16(q + x - 1), Load16(q + x + 1)));
    return _mm_srli_epi16(sum, 2);
}

// Eight pixels of the upper row from x: Gr at even lanes, R at odd lanes.
template <int Contrast>
QMC_BLOCK_INLINE Rgb16 UpperRow(const ContrastConsts& k, const uint16_t* bp, const uint16_t* a, const uint16_t* b, uint32_t x)
{
    const __m128i vA = Load16(a + x);
    const __m128i hA = Across(a, x);
    const __m128i vBpB = Avg2(Load16(bp + x), Load16(b + x));
    const __m128i diagA = Diagonals(bp, b, x);
    return {Contrasted<Contrast>(k, 0, EvenFrom(vA, hA)),
            Contrasted<Contrast>(k, 1, EvenFrom(Avg2(vBpB, hA), Avg2(diagA, vA))),
            Contrasted<Contrast>(k, 2, EvenFrom(diagA, vBpB))};
}

// Eight pixels of the lower row from x: B at even lanes, Gb at odd lanes.
template <int Contrast>
QMC_BLOCK_INLINE Rgb16 LowerRow(const ContrastConsts& k, const uint16_t* a, const uint16_t* b, const uint16_t* an, uint32_t x)
{
    const __m128i vB = Load16(b + x);
    const __m128i vAAn = Avg2(Load16(a + x), Load16(an + x));
    const __m128i hB = Across(b, x);
    const __m128i diagB = Diagonals(a, an, x);
    return {Contrasted<Contrast>(k, 0, EvenFrom(vAAn, diagB)),
            Contrasted<Contrast>(k, 1, EvenFrom(Avg2(diagB, vB), Avg2(vAAn, hB))),
            Contrasted<Contrast>(k, 2, EvenFrom(hB, vB))};
}

QMC_BLOCK_INLINE void StorePlanes(const Rgb16& v, uint8_t* r, uint8_t* g, uint8_t* b, uint32_t x)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(r + x), _mm_packus_epi16(v.r, v.r));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(g + x), _mm_packus_epi16(v.g, v.g));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(b + x), _mm_packus_epi16(v.b, v.b));
}

// Blocks of eight into the planes from x while x + 10 <= width; returns the
// first column left over. The plane rows are locals: the byte stores could
// alias the frame's fields otherwise.
template <int Contrast>
uint32_t DemosaicBlocks(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                        const uint16_t* an, uint32_t x)
{
    const ContrastConsts k(f);
    uint8_t* const rA = f.PlaneRow(0, 0);
    uint8_t* const gA = f.PlaneRow(1, 0);
    uint8_t* const bA = f.PlaneRow(2, 0);
    uint8_t* const rB = f.PlaneRow(0, 1);
    uint8_t* const gB = f.PlaneRow(1, 1);
    uint8_t* const bB = f.PlaneRow(2, 1);
    const uint32_t width = f.width;
    // Pixels x .. x + 7 read columns x - 1 .. x + 8 and stay left of the side cell.
    for (; x + kBlock + 2 <= width; x += kBlock) {
        StorePlanes(UpperRow<Contrast>(k, bp, a, b, x), rA, gA, bA, x);
        StorePlanes(LowerRow<Contrast>(k, a, b, an, x), rB, gB, bB, x);
    }
    return x;
}

// The interior cells from x into the planes, the row end in plain code.
void DemosaicIntoPlanes(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                        const uint16_t* an, uint32_t x)
{
    switch (ContrastModeOf(f)) {
    case kContrastOff:
        x = DemosaicBlocks<kContrastOff>(f, bp, a, b, an, x);
        break;
    case kContrastFixed:
        x = DemosaicBlocks<kContrastFixed>(f, bp, a, b, an, x);
        break;
    default:
        x = DemosaicBlocks<kContrastFloat>(f, bp, a, b, an, x);
        break;
    }
    if (x + 2 < f.width)
        bayer::DemosaicCells(f, bp, a, b, an, x, f.width - 2);
}

void DemosaicVector(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                    const uint16_t* an)
{
    DemosaicIntoPlanes(f, bp, a, b, an, 2);
}

// ------------------------------------------------------------ packing

// Shuffle of one plane into the bytes [16 part, 16 part + 16) of 16 pixels of
// three bytes: the plane's byte where the channel matches, zero elsewhere.
// Mirrored masks take the pixels right to left.
struct alignas(16) Mask {
    uint8_t b[16];
};

constexpr Mask Rgb3Mask(int part, int channel, bool mirrored)
{
    Mask m{};
    for (int i = 0; i < 16; ++i) {
        const int byte = part * 16 + i;
        const int pixel = mirrored ? 15 - byte / 3 : byte / 3;
        m.b[i] = byte % 3 == channel ? static_cast<uint8_t>(pixel) : 0x80;
    }
    return m;
}

template <bool Mirrored>
constexpr Mask kRgb3Masks[9] = {Rgb3Mask(0, 0, Mirrored), Rgb3Mask(0, 1, Mirrored), Rgb3Mask(0, 2, Mirrored),
                                Rgb3Mask(1, 0, Mirrored), Rgb3Mask(1, 1, Mirrored), Rgb3Mask(1, 2, Mirrored),
                                Rgb3Mask(2, 0, Mirrored), Rgb3Mask(2, 1, Mirrored), Rgb3Mask(2, 2, Mirrored)};

QMC_BLOCK_INLINE __m128i MaskOf(const Mask& m) { return _mm_load_si128(reinterpret_cast<const __m128i*>(m.b)); }

QMC_BLOCK_INLINE __m128i Load8(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
QMC_BLOCK_INLINE void Store8(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

QMC_BLOCK_INLINE __m128i Luma(__m128i r, __m128i g, __m128i b)
{
    const __m128i z = _mm_setzero_si128();
    auto half = [&](__m128i rr, __m128i gg, __m128i bb) {
        const __m128i y = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(gg, Set16(bayer::kLumaG)),
                                                      _mm_mullo_epi16(rr, Set16(bayer::kLumaR))),
                                        _mm_mullo_epi16(bb, Set16(bayer::kLumaB)));
        return _mm_srli_epi16(y, bayer::kLumaShift);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(r, z), _mm_unpacklo_epi8(g, z), _mm_unpacklo_epi8(b, z));
    const __m128i hi = half(_mm_unpackhi_epi8(r, z), _mm_unpackhi_epi8(g, z), _mm_unpackhi_epi8(b, z));
    return _mm_packus_epi16(lo, hi);
}

// Sixteen pixels of three channels (or one grey channel three times) into
// the output at dst, the leftmost output pixel of the sixteen.
template <int Bpp, bool Mirror, bool Grey>
QMC_BLOCK_INLINE void Pack16(__m128i c0, __m128i c1, __m128i c2, uint8_t* dst)
{
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    if constexpr (Bpp == 1) {
        Store8(dst, Mirror ? _mm_shuffle_epi8(c0, reverse) : c0);
    } else if constexpr (Bpp == 3) {
        // The masks read the pixels in mirrored order themselves.
        const Mask* m = kRgb3Masks<Mirror>;
        auto part = [&](int i) {
            return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(c0, MaskOf(m[i * 3])),
                                             _mm_shuffle_epi8(c1, MaskOf(m[i * 3 + 1]))),
                                _mm_shuffle_epi8(c2, MaskOf(m[i * 3 + 2])));
        };
        Store8(dst, part(0));
        Store8(dst + 16, part(1));
        Store8(dst + 32, part(2));
    } else {
        const __m128i opaque = _mm_set1_epi8(static_cast<char>(bayer::kOpaque));
        if constexpr (Mirror) {
            c0 = _mm_shuffle_epi8(c0, reverse);
            if constexpr (Grey) {
                c1 = c2 = c0;
            } else {
                c1 = _mm_shuffle_epi8(c1, reverse);
                c2 = _mm_shuffle_epi8(c2, reverse);
            }
        }
        const __m128i lo01 = _mm_unpacklo_epi8(c0, c1), hi01 = _mm_unpackhi_epi8(c0, c1);
        const __m128i lo2a = _mm_unpacklo_epi8(c2, opaque), hi2a = _mm_unpackhi_epi8(c2, opaque);
        Store8(dst, _mm_unpacklo_epi16(lo01, lo2a));
        Store8(dst + 16, _mm_unpackhi_epi16(lo01, lo2a));
        Store8(dst + 32, _mm_unpacklo_epi16(hi01, hi2a));
        Store8(dst + 48, _mm_unpackhi_epi16(hi01, hi2a));
    }
}

// The planes of the pixels [0, n) of a row, n a multiple of 16; the settings
// are template arguments so the loop holds no test but its own.
template <int Bpp, BayerPackMode Mode, bool Mirror>
void PackBlocks(const uint8_t* p0, const uint8_t* p1, const uint8_t* p2, uint8_t* outRow, uint32_t width, uint32_t n)
{
    for (uint32_t x = 0; x < n; x += kPackBlock) {
        uint8_t* dst = outRow + static_cast<size_t>(Mirror ? width - kPackBlock - x : x) * Bpp;
        if constexpr (Mode == BayerPackMode::Colour) {
            Pack16<Bpp, Mirror, false>(Load8(p0 + x), Load8(p1 + x), Load8(p2 + x), dst);
        } else {
            const __m128i y =
                Mode == BayerPackMode::Own ? Load8(p0 + x) : Luma(Load8(p0 + x), Load8(p1 + x), Load8(p2 + x));
            Pack16<Bpp, Mirror, true>(y, y, y, dst);
        }
    }
}

using PackBlocksFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, uint32_t, uint32_t);

template <int Bpp, BayerPackMode Mode>
PackBlocksFn PackBlocksFor(bool mirror)
{
    return mirror ? PackBlocks<Bpp, Mode, true> : PackBlocks<Bpp, Mode, false>;
}

template <int Bpp>
PackBlocksFn PackBlocksFor(BayerPackMode mode, bool mirror)
{
    switch (mode) {
    case BayerPackMode::Colour:
        return PackBlocksFor<Bpp, BayerPackMode::Colour>(mirror);
    case BayerPackMode::Luma:
        return PackBlocksFor<Bpp, BayerPackMode::Luma>(mirror);
    case BayerPackMode::Own:
        break;
    }
    return PackBlocksFor<Bpp, BayerPackMode::Own>(mirror);
}

} // namespace

namespace bayer {

void PackVector(const BayerColorFrame& f, int planeRow, uint8_t* outRow)
{
    PackBlocksFn blocks = nullptr;
    switch (f.bytesPerPixel) {
    case 1:
        blocks = PackBlocksFor<1>(f.pack, f.mirrorH);
        break;
    case 3:
        blocks = PackBlocksFor<3>(f.pack, f.mirrorH);
        break;
    case 4:
        blocks = PackBlocksFor<4>(f.pack, f.mirrorH);
        break;
    default:
        bayer::PackPixels(f, planeRow, outRow, 0, f.width);
        return;
    }
    const uint8_t* pr = f.PlaneRow(0, planeRow);
    const uint8_t* pg = f.PlaneRow(1, planeRow);
    const uint8_t* pb = f.PlaneRow(2, planeRow);
    const bool swap = f.pack == BayerPackMode::Colour && f.pixelOrder == kPixelOrderBgr;
    const uint32_t n = f.width / kPackBlock * kPackBlock;
    blocks(swap ? pb : pr, pg, swap ? pr : pb, outRow, f.width, n);
    if (n < f.width)
        bayer::PackPixels(f, planeRow, outRow, n, f.width);
}

} // namespace bayer

namespace {

// ------------------------------------------------------------ demosaic and packing

// Sixteen pixels of one row, levels in 16 bits as two halves, into the output.
template <int Bpp, bool Luma16, bool Mirror>
QMC_BLOCK_INLINE void EmitRow16(const Rgb16& h0, const Rgb16& h1, bool swap, uint8_t* dst)
{
    const __m128i r = _mm_packus_epi16(h0.r, h1.r);
    const __m128i g = _mm_packus_epi16(h0.g, h1.g);
    const __m128i b = _mm_packus_epi16(h0.b, h1.b);
    if constexpr (Luma16) {
        const __m128i y = Luma(r, g, b);
        Pack16<Bpp, Mirror, true>(y, y, y, dst);
    } else {
        Pack16<Bpp, Mirror, false>(swap ? b : r, g, swap ? r : b, dst);
    }
}

// Blocks of sixteen pixels from column 2 straight into the output rows, the
// rest of the interior into the planes; returns the first column left to pack.
template <int Contrast, int Bpp, bool Luma16, bool Mirror>
uint32_t DemosaicPackBlocks(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                            const uint16_t* an, uint8_t* outA, uint8_t* outB)
{
    const ContrastConsts k(f);
    const uint32_t width = f.width;
    const bool swap = f.pixelOrder == kPixelOrderBgr;
    uint32_t x = 2;
    for (; x + 2 * kBlock + 2 <= width; x += kPackBlock) {
        const size_t ox = static_cast<size_t>(Mirror ? width - kPackBlock - x : x) * Bpp;
        EmitRow16<Bpp, Luma16, Mirror>(UpperRow<Contrast>(k, bp, a, b, x), UpperRow<Contrast>(k, bp, a, b, x + kBlock),
                                       swap, outA + ox);
        EmitRow16<Bpp, Luma16, Mirror>(LowerRow<Contrast>(k, a, b, an, x), LowerRow<Contrast>(k, a, b, an, x + kBlock),
                                       swap, outB + ox);
    }
    DemosaicIntoPlanes(f, bp, a, b, an, x);
    return x;
}

using DemosaicPackFn = uint32_t (*)(const BayerColorFrame&, const uint16_t*, const uint16_t*, const uint16_t*,
                                    const uint16_t*, uint8_t*, uint8_t*);

template <int Bpp, bool Luma16, bool Mirror>
DemosaicPackFn DemosaicPackFor(int contrast)
{
    switch (contrast) {
    case kContrastOff:
        return DemosaicPackBlocks<kContrastOff, Bpp, Luma16, Mirror>;
    case kContrastFixed:
        return DemosaicPackBlocks<kContrastFixed, Bpp, Luma16, Mirror>;
    default:
        return DemosaicPackBlocks<kContrastFloat, Bpp, Luma16, Mirror>;
    }
}

template <int Bpp, bool Luma16>
DemosaicPackFn DemosaicPackFor(int contrast, bool mirror)
{
    return mirror ? DemosaicPackFor<Bpp, Luma16, true>(contrast) : DemosaicPackFor<Bpp, Luma16, false>(contrast);
}

uint32_t DemosaicPackVector(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                            const uint16_t* an, uint8_t* outA, uint8_t* outB)
{
    const bool luma = f.pack != BayerPackMode::Colour;
    const int contrast = ContrastModeOf(f);
    DemosaicPackFn fn = nullptr;
    if (f.bytesPerPixel == 1 && luma)
        fn = DemosaicPackFor<1, true>(contrast, f.mirrorH);
    else if (f.bytesPerPixel == 3)
        fn = luma ? DemosaicPackFor<3, true>(contrast, f.mirrorH) : DemosaicPackFor<3, false>(contrast, f.mirrorH);
    else if (f.bytesPerPixel == 4)
        fn = luma ? DemosaicPackFor<4, true>(contrast, f.mirrorH) : DemosaicPackFor<4, false>(contrast, f.mirrorH);
    if (fn != nullptr)
        return fn(f, bp, a, b, an, outA, outB);
    // No block packing for this output: everything through the planes.
    DemosaicIntoPlanes(f, bp, a, b, an, 2);
    return 2;
}

constexpr BayerColorKernels kVectorKernels{HotPixelsVector, FrontEndVector,    bayer::SharpenVector,
                                           DemosaicVector,  bayer::PackVector, DemosaicPackVector};

} // namespace
} // namespace qmc

int ProcessBayer8Sse(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                     uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    return qmc::RunBayerColorPipeline(isp, inHead, in, outHead, out, gainR, gainG, gainB, false, true,
                                      qmc::kVectorKernels);
}

int ProcessBayer12Sse(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                      uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    return qmc::RunBayerColorPipeline(isp, inHead, in, outHead, out, gainR, gainG, gainB, true, true,
                                      qmc::kVectorKernels);
}
