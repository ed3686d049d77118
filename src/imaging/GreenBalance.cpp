/*
 * Tests the two greens of each 2x2 cell on raw levels and writes their rounded mean to both
 * working rows. A first pass over the R sites decides whether the grey test is open to the whole
 * block; a second pass then judges cell by cell. One template serves both sample depths, which
 * differ only in the shift.
 */
#include "imaging/GreenBalance.h"

#include <algorithm>
#include <cstdlib>

namespace qmc {
namespace {

constexpr int kMaxLevel8 = 255;
constexpr int kShift12To8 = 4;

template <typename T>
void BalanceCells(const T* rowA, uint32_t width, uint32_t column, uint32_t count, uint16_t* workA, uint16_t* workB,
                  int shift)
{
    const T* rowB = rowA + width;
    const uint32_t end = std::min(column + count, width);
    // The cap holds 16-bit words above 12 bits at 255.
    auto level = [shift](const T* row, uint32_t x) { return std::min<int>(row[x] >> shift, kMaxLevel8); };

    bool neutralR = false; // some R site close to the blue at its lower right
    for (uint32_t x = column + 1; x < end; x += 2)
        if (x + 1 < width && std::abs(level(rowA, x) - level(rowB, x + 1)) < kGreenCloseness)
            neutralR = true;

    for (uint32_t c = column; c + 1 < end; c += 2) {
        const int gr = level(rowA, c);
        const int r = level(rowA, c + 1);
        const int bl = level(rowB, c);
        const int gb = level(rowB, c + 1);
        const int diff = std::abs(gr - gb);
        // With gr 160 and gb 145 the difference of 15 is not under 10, but it is under 160 / 8 =
        // 20, so the cell is balanced.
        bool balance = diff < kGreenCloseness || diff < (gr >> kGreenRelativeShift);
        balance = balance || (bl > kGreenBright && r > kGreenBright && (gr > kGreenBright || gb > kGreenBright));
        if (!balance && neutralR && c + 2 < width) {
            // Mean of this cell's R and the next cell's B. One green within 10 of it is enough: r
            // 100 and B 103 give 102, so gr 112 passes whatever gb is.
            const int mean = (r + level(rowB, c + 2) + 1) >> 1;
            balance = std::abs(gr - mean) <= kGreenCloseness || std::abs(gb - mean) <= kGreenCloseness;
        }
        if (balance) {
            const uint16_t g = static_cast<uint16_t>((gr + gb + 1) >> 1);
            // Working rows are indexed from the block's start, raw rows from the frame row's
            // start.
            workA[c - column] = g;
            workB[c + 1 - column] = g;
        }
    }
}

} // namespace

void BalanceGreenCells8(const uint8_t* rowA, uint32_t width, uint32_t column, uint32_t count, uint16_t* workA,
                        uint16_t* workB)
{
    BalanceCells(rowA, width, column, count, workA, workB, 0);
}

void BalanceGreenCells12(const uint16_t* rowA, uint32_t width, uint32_t column, uint32_t count, uint16_t* workA,
                         uint16_t* workB)
{
    BalanceCells(rowA, width, column, count, workA, workB, kShift12To8);
}

} // namespace qmc
