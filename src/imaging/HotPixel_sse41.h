#pragma once
// Vector hot-pixel kernels, for the SSE4.1 translation units only. Unsigned
// saturating differences keep every 16-bit value, also one with stray high
// bits, from wrapping.

#include <smmintrin.h>

#include <cstddef>
#include <cstdint>

namespace qmc::sse {

// Lanes where a - b > threshold, for unsigned 16-bit lanes.
static inline __m128i RisesOver(__m128i a, __m128i b, __m128i threshold)
{
    const __m128i rise = _mm_subs_epu16(_mm_subs_epu16(a, b), threshold);
    return _mm_xor_si128(_mm_cmpeq_epi16(rise, _mm_setzero_si128()), _mm_set1_epi16(-1));
}

// Eight 16-bit pixels judged together: v, its neighbours d rows up and down
// and d pixels left and right.
static inline __m128i ReplaceHot16(__m128i v, __m128i up, __m128i down, __m128i left, __m128i right)
{
    const __m128i thr = _mm_set1_epi16(30);
    __m128i hot = RisesOver(v, _mm_setzero_si128(), thr);
    hot = _mm_and_si128(hot, RisesOver(v, up, thr));
    hot = _mm_and_si128(hot, RisesOver(v, down, thr));
    hot = _mm_and_si128(hot, RisesOver(v, left, thr));
    hot = _mm_and_si128(hot, RisesOver(v, right, thr));
    const __m128i repl = _mm_min_epu16(_mm_max_epu16(left, right), _mm_max_epu16(up, down));
    return _mm_blendv_epi8(v, repl, hot);
}

static inline __m128i Load8x8(const uint8_t* p)
{
    return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

static inline void HotRow8(uint8_t* p, ptrdiff_t stride, ptrdiff_t d)
{
    const __m128i v = ReplaceHot16(Load8x8(p), Load8x8(p - d * stride), Load8x8(p + d * stride),
                                   Load8x8(p - d), Load8x8(p + d));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
}

static inline __m128i Load16x8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

static inline void HotRow16(uint16_t* p, ptrdiff_t stride, ptrdiff_t d)
{
    const __m128i v = ReplaceHot16(Load16x8(p), Load16x8(p - d * stride), Load16x8(p + d * stride),
                                   Load16x8(p - d), Load16x8(p + d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// The row at p, then the next row (its up neighbours are then already replaced
// when d is 1).
template <typename T>
static inline void HotPixelsPair(T* p, ptrdiff_t stride, ptrdiff_t d)
{
    if constexpr (sizeof(T) == 1) {
        HotRow8(p, stride, d);
        HotRow8(p + stride, stride, d);
    } else {
        HotRow16(p, stride, d);
        HotRow16(p + stride, stride, d);
    }
}

} // namespace qmc::sse
