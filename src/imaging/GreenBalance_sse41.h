#pragma once
// Vector green balancing of one block of eight sites, for the SSE4.1
// translation units only. Lanes hold 8-bit-scale levels in 16 bits; cells
// sit at the even lanes.

#include <smmintrin.h>

namespace qmc::sse {

// a = A[x..x+7], b = B[x..x+7], b1 = B[x+1..x+8] of the raw levels; the
// block's working values workA and workB take the balanced greens.
static inline void BalanceGreens(__m128i a, __m128i b, __m128i b1, __m128i& workA, __m128i& workB)
{
    const __m128i close = _mm_set1_epi16(10);
    const __m128i within = _mm_set1_epi16(11); // |x| <= 10
    const __m128i bright = _mm_set1_epi16(200);
    const __m128i even = _mm_set_epi16(0, -1, 0, -1, 0, -1, 0, -1);
    const __m128i odd = _mm_slli_si128(even, 2);

    const __m128i gr = a;
    const __m128i gb = b1;
    const __m128i r = _mm_srli_si128(a, 2);   // A[c + 1] at lane c
    const __m128i bn = _mm_srli_si128(b1, 2); // B[c + 2] at lane c

    const __m128i diff = _mm_abs_epi16(_mm_sub_epi16(gr, gb));
    __m128i q = _mm_or_si128(_mm_cmplt_epi16(diff, close), _mm_cmplt_epi16(diff, _mm_srli_epi16(gr, 3)));
    const __m128i brightCell =
        _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi16(b, bright), _mm_cmpgt_epi16(r, bright)),
                      _mm_or_si128(_mm_cmpgt_epi16(gr, bright), _mm_cmpgt_epi16(gb, bright)));
    q = _mm_or_si128(q, brightCell);

    const __m128i neutralR = _mm_and_si128(_mm_cmplt_epi16(_mm_abs_epi16(_mm_sub_epi16(a, b1)), close), odd);
    if (!_mm_testz_si128(neutralR, neutralR)) {
        const __m128i mean = _mm_avg_epu16(r, bn);
        const __m128i nearMean = _mm_or_si128(_mm_cmplt_epi16(_mm_abs_epi16(_mm_sub_epi16(gr, mean)), within),
                                              _mm_cmplt_epi16(_mm_abs_epi16(_mm_sub_epi16(gb, mean)), within));
        q = _mm_or_si128(q, nearMean);
    }
    q = _mm_and_si128(q, even);
    const __m128i g = _mm_avg_epu16(gr, gb);
    workA = _mm_blendv_epi8(workA, g, q);
    workB = _mm_blendv_epi8(workB, _mm_slli_si128(g, 2), _mm_slli_si128(q, 2));
}

} // namespace qmc::sse
