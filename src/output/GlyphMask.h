#pragma once
// Where the set bits of one glyph bitmap land in a text mask: the glyph's
// row offset in its cell and the copy of its bits, clipped to the cell and
// the mask. Pure, so that any metrics can be tried without a font.

#include <cstddef>
#include <cstdint>

namespace qmc {

// The glyph's black box and origin as the font reports them (GLYPHMETRICS).
struct GlyphBox {
    int boxWidth = 0, boxHeight = 0;
    int originX = 0, originY = 0; // origin y: baseline up to the top of the box
};

// A mask of width x height bytes, 1 where the text has ink.
struct TextMask {
    uint8_t* bytes = nullptr;
    int width = 0, height = 0;
};

// Bytes per row of a monochrome glyph bitmap: whole 32-bit words.
std::size_t GlyphPitch(int boxWidth);

// The glyph's first row below the top of its cell, with the baseline at
// three quarters of the cell height; a glyph taller than its cell starts
// above it (negative).
int GlyphRowOffset(int cellHeight, const GlyphBox& glyph);

// Copies the glyph's set bits (bitsBytes of top-down rows, bit 7 leftmost)
// into the mask at the cell whose top-left is (penX, lineY); rows outside
// the cell and columns outside the mask are skipped.
void PlaceGlyph(TextMask& mask, int penX, int lineY, int cellHeight, const GlyphBox& glyph, const uint8_t* bits,
                std::size_t bitsBytes);

} // namespace qmc
