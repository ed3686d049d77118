// The vector mono pipelines: hot pixels, front end and contrast on blocks of
// eight pixels, with the vector sharpening and packing of the Bayer colour
// pipelines, and the plain-code stages of the vector rules for row ends that
// do not fill a block.
#include "imaging/HotPixel.h"
#include "imaging/HotPixel_sse41.h"
#include "imaging/MonoFrame.h"
#include "imaging/MonoPipeline.h"
#include "imaging/PipelineVector_sse41.h"

#include <smmintrin.h>

#include <algorithm>

namespace qmc {
namespace {

using sse::Load16;
using sse::Set16;

constexpr uint32_t kBlock = 8;

// Before each row r with 2 <= r <= h - 3, rows r and r + 1, one after the
// other, on the blocks of eight except the first of a row, the last whole
// block and a partial block at the end.
void HotPixelsVector(const MonoFrame& f, uint32_t r)
{
    constexpr uint32_t kFirstRow = 2;
    if (r < kFirstRow || r + 3 > f.height)
        return;
    const uint32_t lastWhole = f.width / kBlock * kBlock;
    if (lastWhole < 2 * kBlock)
        return;
    for (uint32_t y = r; y < r + 2; ++y) {
        if (f.bits12)
            sse::HotPixelsRowBlocks<kMonoSameColourDistance>(f.RawRow16(y), f.width, kBlock, lastWhole - kBlock);
        else
            sse::HotPixelsRowBlocks<kMonoSameColourDistance>(f.RawRow8(y), f.width, kBlock, lastWhole - kBlock);
    }
}

template <bool Tone, typename T>
uint32_t FrontEndBlocks(const MonoFrame& f, const T* src, uint16_t* dst)
{
    const __m128i black = Set16(std::clamp(f.blackLevel, -BayerColorFrame::kLevelMax, BayerColorFrame::kLevelMax));
    const __m128i max = Set16(BayerColorFrame::kLevelMax);
    const bool blackOn = f.blackLevel != 0;
    const uint8_t* const lut = f.lut8[kChannelR].data();
    const uint32_t width = f.width;
    uint32_t x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        __m128i v = sse::Levels(src + x);
        if (blackOn)
            v = _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(v, black), _mm_setzero_si128()), max);
        if constexpr (Tone)
            sse::ToneStore(lut, lut, v, dst + x);
        else
            sse::Store16(dst + x, v);
    }
    return x;
}

template <typename T>
uint32_t FrontEndBlocksFor(const MonoFrame& f, const T* src, uint16_t* dst)
{
    return f.toneOn ? FrontEndBlocks<true>(f, src, dst) : FrontEndBlocks<false>(f, src, dst);
}

void FrontEndVector(const MonoFrame& f, uint32_t y, uint16_t* dst)
{
    const uint32_t x = f.bits12 ? FrontEndBlocksFor(f, f.RawRow16(y), dst) : FrontEndBlocksFor(f, f.RawRow8(y), dst);
    mono::FrontEndPixels(f, y, x, f.width, dst);
}

// Sixteen levels of row y from x with the interior's contrast, to bytes.
template <int Contrast>
uint32_t ContrastBlocks(const MonoFrame& f, const uint16_t* src, uint8_t* dst)
{
    const sse::ContrastConsts k(f);
    const uint32_t width = f.width;
    uint32_t x = 0;
    for (; x + 2 * kBlock <= width; x += 2 * kBlock) {
        const __m128i lo = sse::Contrasted<Contrast>(k, kChannelR, Load16(src + x));
        const __m128i hi = sse::Contrasted<Contrast>(k, kChannelR, Load16(src + x + kBlock));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}

// Levels to bytes, with the rounded contrast of the interior rows; the first
// and last rows take the plain rule.
void ContrastVector(const MonoFrame& f, uint32_t y, const uint16_t* src)
{
    if (f.contrastOn && !f.RoundedRow(y)) {
        mono::ContrastPixels(f, y, src, 0, f.width);
        return;
    }
    uint8_t* const dst = f.PlaneRow(0, 0);
    uint32_t x = 0;
    switch (sse::ContrastModeOf(f)) {
    case sse::kContrastOff:
        x = ContrastBlocks<sse::kContrastOff>(f, src, dst);
        break;
    case sse::kContrastFixed:
        x = ContrastBlocks<sse::kContrastFixed>(f, src, dst);
        break;
    default:
        x = ContrastBlocks<sse::kContrastFloat>(f, src, dst);
        break;
    }
    mono::ContrastPixels(f, y, src, x, f.width);
}

constexpr MonoKernels kVectorKernels{HotPixelsVector, FrontEndVector, bayer::SharpenVector, ContrastVector,
                                     bayer::PackVector};

} // namespace
} // namespace qmc

int ProcessMono8Sse(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                    uint8_t* out)
{
    return qmc::RunMonoPipeline(isp, inHead, in, outHead, out, false, true, qmc::kVectorKernels);
}

int ProcessMono12Sse(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                     uint8_t* out)
{
    return qmc::RunMonoPipeline(isp, inHead, in, outHead, out, true, true, qmc::kVectorKernels);
}
