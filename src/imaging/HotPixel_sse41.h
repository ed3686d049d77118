#pragma once
// Vector hot-pixel kernels, for the SSE4.1 translation units only. A pixel is
// hot when it rises more than the threshold over the largest of its four
// neighbours (and so over each); unsigned saturating arithmetic keeps every
// value, also a 16-bit word with stray high bits, from wrapping.

#include "imaging/HotPixelLog.h"

#include <smmintrin.h>

#include <cstddef>
#include <cstdint>

namespace qmc::sse {

constexpr int kHotRise = 30;

// Sixteen 8-bit pixels (or eight, in the low halves) judged together.
static inline __m128i ReplaceHot8(__m128i v, __m128i up, __m128i down, __m128i left, __m128i right)
{
    const __m128i lr = _mm_max_epu8(left, right), ud = _mm_max_epu8(up, down);
    const __m128i limit = _mm_adds_epu8(_mm_max_epu8(lr, ud), _mm_set1_epi8(kHotRise));
    const __m128i keep = _mm_cmpeq_epi8(_mm_subs_epu8(v, limit), _mm_setzero_si128());
    return _mm_blendv_epi8(_mm_min_epu8(lr, ud), v, keep);
}

// Eight 16-bit pixels judged together.
static inline __m128i ReplaceHot16(__m128i v, __m128i up, __m128i down, __m128i left, __m128i right)
{
    const __m128i lr = _mm_max_epu16(left, right), ud = _mm_max_epu16(up, down);
    const __m128i limit = _mm_adds_epu16(_mm_max_epu16(lr, ud), _mm_set1_epi16(kHotRise));
    const __m128i keep = _mm_cmpeq_epi16(_mm_subs_epu16(v, limit), _mm_setzero_si128());
    return _mm_blendv_epi8(_mm_min_epu16(lr, ud), v, keep);
}

// Whether some pixel rises more than the threshold over both its upper and
// its lower neighbour: only such a pixel can be hot.
static inline bool RisesOverBoth8(__m128i v, __m128i up, __m128i down)
{
    const __m128i rise = _mm_subs_epu8(v, _mm_adds_epu8(_mm_max_epu8(up, down), _mm_set1_epi8(kHotRise)));
    return !_mm_testz_si128(rise, rise);
}

static inline bool RisesOverBoth16(__m128i v, __m128i up, __m128i down)
{
    const __m128i rise = _mm_subs_epu16(v, _mm_adds_epu16(_mm_max_epu16(up, down), _mm_set1_epi16(kHotRise)));
    return !_mm_testz_si128(rise, rise);
}

static inline __m128i Load8x8(const uint8_t* p)
{
    return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

static inline __m128i Load16x8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// One block of eight 8-bit pixels at p (low half of v), with up and down the
// same columns of its same-colour rows, judged on the values before its own
// replacement but after those of the block to its left (prevIn as it was,
// prevOut as replaced, in their low halves). The left neighbours come from
// registers (loading them would read half of a store still in flight), and
// are first taken as they were before the block to the left ran: only when
// that block replaced one of them is the block judged again, so the blocks
// do not wait on each other.
template <int D>
static inline __m128i HotBlock8(const uint8_t* p, const uint8_t* up, const uint8_t* down, __m128i v, __m128i prevIn,
                                __m128i prevOut)
{
    auto load = [](const uint8_t* q) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)); };
    constexpr int kLeftMask = (0xFF << (8 - D)) & 0xFF; // bytes of the previous block that are left neighbours
    const __m128i u = load(up), dn = load(down), right = load(p + D);
    __m128i out = ReplaceHot8(v, u, dn, _mm_srli_si128(_mm_unpacklo_epi64(prevIn, v), 8 - D), right);
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(prevIn, prevOut)) & kLeftMask) != kLeftMask)
        out = ReplaceHot8(v, u, dn, _mm_srli_si128(_mm_unpacklo_epi64(prevOut, v), 8 - D), right);
    return out;
}

// Stores a block the judgement changed, first telling the log (when there
// is one) what it overwrites; an unchanged block is not stored at all.
template <size_t N>
static inline void StoreChanged(uint8_t* p, __m128i out, __m128i v, HotPixelLog* log, const uint8_t* base)
{
    constexpr int kMask = N == 16 ? 0xFFFF : 0xFF;
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(out, v)) & kMask) == kMask)
        return;
    if (log != nullptr)
        log->Record(base, p, N);
    if constexpr (N == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), out);
}

// The blocks of eight [x0, x1) of one row, left to right, each as HotBlock8
// judges it; up and down are the row's same-colour rows (they need not lie
// in the frame). Two blocks are judged together on the values before either
// is replaced; only when the left one (or the block before) replaced a left
// neighbour of the pair's blocks are they judged one after the other. log
// (optional) records what is overwritten, by offset from base.
template <int D>
static inline void HotPixelsRowBlocks(uint8_t* row, const uint8_t* up, const uint8_t* down, uint32_t x0, uint32_t x1,
                                      HotPixelLog* log = nullptr, const uint8_t* base = nullptr)
{
    constexpr int kPairLeftMask = (0xFFFF << (16 - D)) & 0xFFFF; // left neighbours in the previous pair
    constexpr int kInnerLeftMask = ((1 << D) - 1) << (8 - D);   // left neighbours of the right block
    auto load8 = [](const uint8_t* q) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)); };
    auto load16 = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    // The previous block's values sit in the upper halves.
    __m128i prevIn = _mm_slli_si128(load8(row + x0 - 8), 8);
    __m128i prevOut = prevIn;
    uint32_t x = x0;
    for (; x + 16 <= x1; x += 16) {
        uint8_t* p = row + x;
        const __m128i v = load16(p);
        const __m128i u = load16(up + x), dn = load16(down + x);
        // No pixel rising far enough over the rows above and below: none is
        // hot, whatever its left neighbours became.
        if (!RisesOverBoth8(v, u, dn)) {
            prevIn = prevOut = v;
            continue;
        }
        __m128i out = ReplaceHot8(v, u, dn, _mm_alignr_epi8(v, prevIn, 16 - D), load16(p + D));
        const int unchangedPrev = _mm_movemask_epi8(_mm_cmpeq_epi8(prevIn, prevOut)) & kPairLeftMask;
        const int unchangedInner = _mm_movemask_epi8(_mm_cmpeq_epi8(out, v)) & kInnerLeftMask;
        if (unchangedPrev != kPairLeftMask || unchangedInner != kInnerLeftMask) {
            const __m128i out0 =
                HotBlock8<D>(p, up + x, down + x, v, _mm_srli_si128(prevIn, 8), _mm_srli_si128(prevOut, 8));
            const __m128i v1 = _mm_srli_si128(v, 8);
            const __m128i out1 = HotBlock8<D>(p + 8, up + x + 8, down + x + 8, v1, v, out0);
            out = _mm_unpacklo_epi64(out0, out1);
        }
        StoreChanged<16>(p, out, v, log, base);
        prevIn = v;
        prevOut = out;
    }
    if (x + 8 <= x1) {
        uint8_t* p = row + x;
        const __m128i v = load8(p);
        const __m128i out = HotBlock8<D>(p, up + x, down + x, v, _mm_srli_si128(prevIn, 8), _mm_srli_si128(prevOut, 8));
        StoreChanged<8>(p, out, v, log, base);
    }
}

template <int D>
static inline void HotPixelsRowBlocks(uint16_t* row, const uint16_t* up, const uint16_t* down, uint32_t x0,
                                      uint32_t x1, HotPixelLog* log = nullptr, const uint8_t* base = nullptr)
{
    constexpr int kLeftMask = (0xFFFF << (16 - 2 * D)) & 0xFFFF;
    __m128i prevIn = Load16x8(row + x0 - 8);
    __m128i prevOut = prevIn;
    for (uint32_t x = x0; x + 8 <= x1; x += 8) {
        uint16_t* p = row + x;
        const __m128i v = Load16x8(p);
        const __m128i u = Load16x8(up + x), dn = Load16x8(down + x);
        if (!RisesOverBoth16(v, u, dn)) {
            prevIn = prevOut = v;
            continue;
        }
        const __m128i right = Load16x8(p + D);
        __m128i out = ReplaceHot16(v, u, dn, _mm_alignr_epi8(v, prevIn, 16 - 2 * D), right);
        if ((_mm_movemask_epi8(_mm_cmpeq_epi16(prevIn, prevOut)) & kLeftMask) != kLeftMask)
            out = ReplaceHot16(v, u, dn, _mm_alignr_epi8(v, prevOut, 16 - 2 * D), right);
        StoreChanged<16>(reinterpret_cast<uint8_t*>(p), out, v, log, base);
        prevIn = v;
        prevOut = out;
    }
}

// The same within a frame of the given row stride (elements).
template <int D, typename T>
static inline void HotPixelsRowBlocks(T* row, ptrdiff_t stride, uint32_t x0, uint32_t x1)
{
    HotPixelsRowBlocks<D>(row, row - D * stride, row + D * stride, x0, x1);
}

// One block of eight at p, then the eight below it in the next row.
template <int D, typename T>
static inline void HotPixelsPair(T* p, ptrdiff_t stride)
{
    HotPixelsRowBlocks<D>(p, stride, 0, 8);
    HotPixelsRowBlocks<D>(p + stride, stride, 0, 8);
}

} // namespace qmc::sse
