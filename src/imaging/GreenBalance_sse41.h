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

// The same rule on two blocks of eight sites in byte lanes: a = A[x..x+15],
// b = B[x..x+15], b1 = B[x+1..x+16] of the raw levels; each block of eight
// looks for its own neutral R sites.
static inline void BalanceGreens16(__m128i a, __m128i b, __m128i b1, __m128i& workA, __m128i& workB)
{
    const __m128i zero = _mm_setzero_si128();
    // Unsigned byte tests: x < k is min(x, k - 1) == x; x > k is x - k (saturated) != 0.
    auto less = [](__m128i x, int k) { return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(k - 1))), x); };
    auto above = [zero](__m128i x, int k) {
        return _mm_xor_si128(_mm_cmpeq_epi8(_mm_subs_epu8(x, _mm_set1_epi8(static_cast<char>(k))), zero),
                             _mm_set1_epi8(-1));
    };
    auto absDiff = [](__m128i x, __m128i y) { return _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x)); };
    const __m128i even = _mm_set1_epi16(0x00FF);
    const __m128i odd = _mm_slli_epi16(even, 8);

    const __m128i gr = a;
    const __m128i gb = b1;
    const __m128i r = _mm_srli_si128(a, 1);   // A[c + 1] at byte c
    const __m128i bn = _mm_srli_si128(b1, 1); // B[c + 2] at byte c

    const __m128i diff = absDiff(gr, gb);
    // diff < gr >> 3: (gr >> 3) - diff does not saturate to 0.
    const __m128i eighth = _mm_and_si128(_mm_srli_epi16(gr, 3), _mm_set1_epi8(0x1F));
    const __m128i relative = _mm_xor_si128(_mm_cmpeq_epi8(_mm_subs_epu8(eighth, diff), zero), _mm_set1_epi8(-1));
    __m128i q = _mm_or_si128(less(diff, 10), relative);
    const __m128i brightCell = _mm_and_si128(_mm_and_si128(above(b, 200), above(r, 200)),
                                             _mm_or_si128(above(gr, 200), above(gb, 200)));
    q = _mm_or_si128(q, brightCell);

    const __m128i neutralR = _mm_and_si128(less(absDiff(a, b1), 10), odd);
    const int neutralBits = _mm_movemask_epi8(neutralR);
    if (neutralBits != 0) {
        const __m128i mean = _mm_avg_epu8(r, bn);
        const __m128i nearMean = _mm_or_si128(less(absDiff(gr, mean), 11), less(absDiff(gb, mean), 11));
        const __m128i blocks = _mm_set_epi32(-((neutralBits & 0xFF00) != 0), -((neutralBits & 0xFF00) != 0),
                                             -((neutralBits & 0xFF) != 0), -((neutralBits & 0xFF) != 0));
        q = _mm_or_si128(q, _mm_and_si128(nearMean, blocks));
    }
    q = _mm_and_si128(q, even);
    const __m128i g = _mm_avg_epu8(gr, gb);
    workA = _mm_blendv_epi8(workA, g, q);
    workB = _mm_blendv_epi8(workB, _mm_slli_si128(g, 1), _mm_slli_si128(q, 1));
}

} // namespace qmc::sse
