// The vector path of the display conversion: four pixels a step by byte
// shuffles, each load and store exactly the bytes of those pixels.
#include "output/DisplayBuffer.h"

#include <smmintrin.h>

#include <cstring>

namespace qmc {
namespace {

constexpr uint32_t kStep = 4; // pixels a step: 16 output bytes
constexpr char Z = char(0x80); // a shuffle index that writes 0

__m128i Load32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

// Twelve bytes of four 3-byte pixels, no more.
__m128i Load96(const uint8_t* p)
{
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    int32_t high;
    std::memcpy(&high, p + 8, 4);
    return _mm_insert_epi32(low, high, 2);
}

} // namespace

void ConvertDisplayRowSse41(DisplaySource source, const uint8_t* src, uint32_t width, uint8_t* dst)
{
    const __m128i bgr = _mm_setr_epi8(0, 1, 2, Z, 3, 4, 5, Z, 6, 7, 8, Z, 9, 10, 11, Z);
    const __m128i rgb = _mm_setr_epi8(2, 1, 0, Z, 5, 4, 3, Z, 8, 7, 6, Z, 11, 10, 9, Z);
    const __m128i rgba = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m128i grey = _mm_setr_epi8(0, 0, 0, Z, 1, 1, 1, Z, 2, 2, 2, Z, 3, 3, 3, Z);
    const std::size_t srcPixel = SourceBytesPerPixel(source);
    uint32_t x = 0;
    for (; x + kStep <= width; x += kStep) {
        const uint8_t* s = src + x * srcPixel;
        __m128i out;
        switch (source) {
        case DisplaySource::Bgr24: out = _mm_shuffle_epi8(Load96(s), bgr); break;
        case DisplaySource::Rgb24: out = _mm_shuffle_epi8(Load96(s), rgb); break;
        case DisplaySource::Bgra32: out = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)); break;
        case DisplaySource::Rgba32:
            out = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), rgba);
            break;
        case DisplaySource::Grey8: out = _mm_shuffle_epi8(Load32(s), grey); break;
        case DisplaySource::Grey12: {
            // Words >> 4, then packed with unsigned saturation: values over 255 clamp.
            const __m128i words = _mm_srli_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), 4);
            out = _mm_shuffle_epi8(_mm_packus_epi16(words, words), grey);
            break;
        }
        default: out = _mm_setzero_si128(); break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x * kDisplayBytesPerPixel), out);
    }
    if (x < width)
        ConvertDisplayRow(source, src + x * srcPixel, width - x, dst + x * kDisplayBytesPerPixel);
}

} // namespace qmc
