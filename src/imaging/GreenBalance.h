#pragma once
// Green balancing for the vector Bayer colour pipelines: the two green sites
// of a cell are evened out where they differ by little, in bright cells, or
// where the block looks neutral grey. The raw values decide; only the
// pipeline's working values of the two rows change. 12-bit raw values are
// brought to 8-bit scale (>> 4) before any test.

#include <cstdint>

namespace qmc {

constexpr int kGreenBlockSites = 8;
constexpr int kGreenCloseness = 10;  // greens (or R and B) this close count as equal
constexpr int kGreenBright = 200;    // cells above this on R, B and a green are balanced
constexpr int kGreenRelativeShift = 3; // or greens closer than Gr / 8

// One block of kGreenBlockSites sites from an even column of the row pair
// whose upper row starts at rowA (the lower row follows at rowA + width).
// workA and workB hold the block's working values (8-bit scale). A neighbour
// beyond the right end of the row fails its test. Vector form (SSE4.1) for
// whole blocks with a column to their right, plain code for the rest.
int BalanceGreens8(const uint8_t* rowA, uint32_t width, uint32_t column, uint16_t* workA, uint16_t* workB);
int BalanceGreens12(const uint16_t* rowA, uint32_t width, uint32_t column, uint16_t* workA, uint16_t* workB);

// The same rule in plain code for count sites (even, at most a block).
void BalanceGreenCells8(const uint8_t* rowA, uint32_t width, uint32_t column, uint32_t count, uint16_t* workA,
                        uint16_t* workB);
void BalanceGreenCells12(const uint16_t* rowA, uint32_t width, uint32_t column, uint32_t count, uint16_t* workA,
                         uint16_t* workB);

} // namespace qmc
