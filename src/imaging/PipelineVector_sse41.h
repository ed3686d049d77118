#pragma once
// Vector helpers that the Bayer colour and the mono pipelines share, for the
// SSE4.1 translation units only: loading raw levels, the tone tables, and the
// contrast of the interior (single precision, rounded to nearest).

#include "imaging/BayerColorFrame.h"
#include "imaging/HotPixel_sse41.h"

#include <smmintrin.h>

#include <algorithm>
#include <cstdint>

namespace qmc::sse {

constexpr int kShift12To8 = 4;

static inline __m128i Load16(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
static inline void Store16(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
static inline __m128i Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }

// Eight raw levels at p on the 8-bit scale; 12-bit words with stray high bits count as white.
static inline __m128i Levels(const uint8_t* p) { return Load8x8(p); }
static inline __m128i Levels(const uint16_t* p)
{
    return _mm_min_epu16(_mm_srli_epi16(Load16(p), kShift12To8), Set16(BayerColorFrame::kLevelMax));
}

// Eight levels through the tables of their sites (even and odd lanes), written
// straight to the ring: a vector reload of scalar stores would stall.
static inline void ToneStore(const uint16_t* evenLut, const uint16_t* oddLut, __m128i v, uint16_t* dst)
{
    const uint16_t max = BayerColorFrame::kLevelMax;
    dst[0] = std::min(evenLut[_mm_extract_epi16(v, 0)], max);
    dst[1] = std::min(oddLut[_mm_extract_epi16(v, 1)], max);
    dst[2] = std::min(evenLut[_mm_extract_epi16(v, 2)], max);
    dst[3] = std::min(oddLut[_mm_extract_epi16(v, 3)], max);
    dst[4] = std::min(evenLut[_mm_extract_epi16(v, 4)], max);
    dst[5] = std::min(oddLut[_mm_extract_epi16(v, 5)], max);
    dst[6] = std::min(evenLut[_mm_extract_epi16(v, 6)], max);
    dst[7] = std::min(oddLut[_mm_extract_epi16(v, 7)], max);
}

// The contrast factor and the centres of R, G and B.
struct ContrastConsts {
    __m128 f;
    __m128i centre[3];
    __m128 centreF[3];

    explicit ContrastConsts(const BayerColorFrame& fr)
    {
        f = _mm_set1_ps(fr.fSingle);
        const int levels[3] = {fr.levelR, fr.levelG, fr.levelB};
        for (int c = 0; c < 3; ++c) {
            centre[c] = _mm_set1_epi32(levels[c]);
            centreF[c] = _mm_set1_ps(static_cast<float>(levels[c]));
        }
    }
};

static inline __m128i ContrastHalf(const ContrastConsts& k, int c, __m128i v32)
{
    const __m128 t = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(v32, k.centre[c])), k.f), k.centreF[c]);
    return _mm_cvtps_epi32(t);
}

// Eight levels of a channel with the contrast of the interior, still in 16
// bits (packing to bytes clamps them).
template <bool Contrast>
static inline __m128i Contrasted(const ContrastConsts& k, int c, __m128i v)
{
    if constexpr (Contrast) {
        const __m128i lo = ContrastHalf(k, c, _mm_cvtepu16_epi32(v));
        const __m128i hi = ContrastHalf(k, c, _mm_cvtepu16_epi32(_mm_srli_si128(v, 8)));
        v = _mm_packs_epi32(lo, hi);
    }
    return v;
}

} // namespace qmc::sse
