/*
 * Runs the vector kernel on a whole block and falls back to the plain code near the right end of
 * the row. The overloaded loaders bring both sample depths to the same 16-bit lanes, so one
 * template and one kernel serve both.
 */
#include "imaging/GreenBalance.h"
#include "imaging/GreenBalance_sse41.h"

#include <algorithm>

namespace qmc {
namespace {

inline __m128i LoadLevels(const uint8_t* p)
{
    return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

inline __m128i LoadLevels(const uint16_t* p)
{
    const __m128i v = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 4);
    // Same cap as in the plain code, so both paths judge a sample alike.
    return _mm_min_epu16(v, _mm_set1_epi16(255));
}

template <typename T>
bool BalanceBlock(const T* rowA, uint32_t width, uint32_t column, uint16_t* workA, uint16_t* workB)
{
    // The block reads B[column + 8]: only blocks with a column to their right.
    if (column + kGreenBlockSites >= width)
        return false;
    const T* a = rowA + column;
    const T* b = rowA + width + column;
    // The working values are loaded first because the kernel replaces only balanced greens; the
    // other lanes are stored back as they were.
    __m128i wa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(workA));
    __m128i wb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(workB));
    sse::BalanceGreens(LoadLevels(a), LoadLevels(b), LoadLevels(b + 1), wa, wb);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(workA), wa);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(workB), wb);
    return true;
}

} // namespace

int BalanceGreens8(const uint8_t* rowA, uint32_t width, uint32_t column, uint16_t* workA, uint16_t* workB)
{
    // A refused block has left the working values untouched. Width 20 and column 16 leave 4 sites
    // for the plain code; the column test keeps width - column from wrapping.
    if (!BalanceBlock(rowA, width, column, workA, workB) && column < width)
        BalanceGreenCells8(rowA, width, column, std::min<uint32_t>(kGreenBlockSites, width - column), workA, workB);
    return 0;
}

int BalanceGreens12(const uint16_t* rowA, uint32_t width, uint32_t column, uint16_t* workA, uint16_t* workB)
{
    if (!BalanceBlock(rowA, width, column, workA, workB) && column < width)
        BalanceGreenCells12(rowA, width, column, std::min<uint32_t>(kGreenBlockSites, width - column), workA, workB);
    return 0;
}

} // namespace qmc
