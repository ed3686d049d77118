#pragma once
// Vector helpers that the Bayer colour and the mono pipelines share, for the
// SSE4.1 translation units only: loading raw levels, the tone tables, and the
// contrast of the interior (single precision rounded to nearest, or fixed
// point where that gives the same levels).

#include "imaging/BayerColorFrame.h"
#include "imaging/HotPixel_sse41.h"

#include <smmintrin.h>

#include <algorithm>
#include <cstdint>

// The per-block helpers return several vectors: out of line they would go
// through the stack at every block.
#define QMC_BLOCK_INLINE inline __attribute__((always_inline))

namespace qmc::sse {

constexpr int kShift12To8 = 4;

static QMC_BLOCK_INLINE __m128i Load16(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
static QMC_BLOCK_INLINE void Store16(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
static QMC_BLOCK_INLINE __m128i Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }

// Eight raw levels at p on the 8-bit scale; 12-bit words with stray high bits count as white.
static QMC_BLOCK_INLINE __m128i Levels(const uint8_t* p) { return Load8x8(p); }
static QMC_BLOCK_INLINE __m128i Levels(const uint16_t* p)
{
    return _mm_min_epu16(_mm_srli_epi16(Load16(p), kShift12To8), Set16(BayerColorFrame::kLevelMax));
}

// Eight levels through the byte tables of their sites (even and odd lanes),
// written straight to the ring: a vector reload of scalar stores would stall.
static QMC_BLOCK_INLINE void ToneStore(const uint8_t* evenLut, const uint8_t* oddLut, __m128i v, uint16_t* dst)
{
    dst[0] = evenLut[_mm_extract_epi16(v, 0)];
    dst[1] = oddLut[_mm_extract_epi16(v, 1)];
    dst[2] = evenLut[_mm_extract_epi16(v, 2)];
    dst[3] = oddLut[_mm_extract_epi16(v, 3)];
    dst[4] = evenLut[_mm_extract_epi16(v, 4)];
    dst[5] = oddLut[_mm_extract_epi16(v, 5)];
    dst[6] = evenLut[_mm_extract_epi16(v, 6)];
    dst[7] = oddLut[_mm_extract_epi16(v, 7)];
}

// How the interior's contrast is computed: not at all, in single precision,
// or in 16-bit fixed point where that gives the same levels.
constexpr int kContrastOff = 0;
constexpr int kContrastFloat = 1;
constexpr int kContrastFixed = 2;

static inline int ContrastModeOf(const BayerColorFrame& f)
{
    return !f.contrastOn ? kContrastOff : f.contrastFixed >= 0 ? kContrastFixed : kContrastFloat;
}

// The contrast factor and the centres of R, G and B.
struct ContrastConsts {
    __m128 f;
    __m128i centre[3];
    __m128 centreF[3];
    __m128i factor16;
    __m128i centre16[3];

    explicit ContrastConsts(const BayerColorFrame& fr)
    {
        f = _mm_set1_ps(fr.fSingle);
        factor16 = Set16(std::max(fr.contrastFixed, 0));
        const int levels[3] = {fr.levelR, fr.levelG, fr.levelB};
        for (int c = 0; c < 3; ++c) {
            centre[c] = _mm_set1_epi32(levels[c]);
            centreF[c] = _mm_set1_ps(static_cast<float>(levels[c]));
            centre16[c] = Set16(levels[c]);
        }
    }
};

static QMC_BLOCK_INLINE __m128i ContrastHalf(const ContrastConsts& k, int c, __m128i v32)
{
    const __m128 t = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(v32, k.centre[c])), k.f), k.centreF[c]);
    return _mm_cvtps_epi32(t);
}

// Eight levels of a channel with the contrast of the interior, still in 16
// bits (packing to bytes clamps them).
template <int Contrast>
static QMC_BLOCK_INLINE __m128i Contrasted(const ContrastConsts& k, int c, __m128i v)
{
    if constexpr (Contrast == kContrastFloat) {
        const __m128i lo = ContrastHalf(k, c, _mm_cvtepu16_epi32(v));
        const __m128i hi = ContrastHalf(k, c, _mm_cvtepu16_epi32(_mm_srli_si128(v, 8)));
        v = _mm_packs_epi32(lo, hi);
    } else if constexpr (Contrast == kContrastFixed) {
        // bayer::FixedContrast; the levels and centres are below 256, so 4 (v - centre) fits 16 bits.
        const __m128i d = _mm_slli_epi16(_mm_sub_epi16(v, k.centre16[c]), 2);
        v = _mm_add_epi16(_mm_mulhrs_epi16(d, k.factor16), k.centre16[c]);
    }
    return v;
}

} // namespace qmc::sse
