/*
 * Finds where a one-bit glyph bitmap falls in its text cell and marks those pixels in the mask.
 * Bytes are only set to 1 and never cleared, so glyphs that overlap add up and the mask must be
 * zeroed beforehand.
 */
#include "output/GlyphMask.h"

#include <algorithm>

namespace qmc {
namespace {

constexpr int kBaselineQuarters = 4; // the baseline sits one quarter above the cell bottom
constexpr std::size_t kPitchBits = 32;
constexpr unsigned kLeftmostBit = 0x80;

} // namespace

std::size_t GlyphPitch(int boxWidth)
{
    if (boxWidth <= 0)
        return 0;
    // Rounds up to whole words: a width of 33 needs two of them, 8 bytes.
    return (std::size_t(boxWidth) + kPitchBits - 1) / kPitchBits * (kPitchBits / 8);
}

int GlyphRowOffset(int cellHeight, const GlyphBox& glyph)
{
    // With a cell of 40 and an origin of 25 the offset is 40 - 10 - 25 = 5.
    int yoff = cellHeight - cellHeight / kBaselineQuarters - glyph.originY;
    if (yoff < 0)
        yoff = 0;
    // A box 38 high at offset 5 would end at 43 in a cell of 40, so it moves up to 2.
    if (int64_t(yoff) + glyph.boxHeight > cellHeight)
        yoff = cellHeight - glyph.boxHeight;
    return yoff;
}

void PlaceGlyph(TextMask& mask, int penX, int lineY, int cellHeight, const GlyphBox& glyph, const uint8_t* bits,
                std::size_t bitsBytes)
{
    const std::size_t pitch = GlyphPitch(glyph.boxWidth);
    if (!bits || pitch == 0 || glyph.boxHeight <= 0)
        return;
    const int64_t yoff = GlyphRowOffset(cellHeight, glyph);
    // A bitmap shorter than its box is read only as far as its whole rows go.
    const int64_t rows = std::min<int64_t>(glyph.boxHeight, int64_t(bitsBytes / pitch));
    for (int64_t r = 0; r < rows; ++r) {
        const int64_t inCell = yoff + r;
        if (inCell < 0 || inCell >= cellHeight)
            continue;
        const int64_t maskRow = lineY + inCell;
        // Rows only move down, so the first one below the mask ends the copy, while one above it
        // is merely skipped.
        if (maskRow >= mask.height)
            break;
        if (maskRow < 0)
            continue;
        const uint8_t* row = bits + std::size_t(r) * pitch;
        for (int64_t c = 0; c < glyph.boxWidth; ++c) {
            const int64_t maskCol = int64_t(penX) + glyph.originX + c;
            if (maskCol >= mask.width)
                break;
            if (maskCol < 0)
                continue;
            if (row[c / 8] & (kLeftmostBit >> (c % 8)))
                mask.bytes[maskRow * mask.width + maskCol] = 1;
        }
    }
}

} // namespace qmc
