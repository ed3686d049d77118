#pragma once
// Renders a text into a byte mask with one font, glyph by glyph through the
// font's monochrome glyph bitmaps, on a fixed grid of cells.

#include <windows.h>

#include <cstdint>
#include <memory>

class CMakeFont {
public:
    // Text boxes beyond this many mask bytes are refused.
    static constexpr uint64_t kMaxMaskBytes = uint64_t(1) << 26;

    CMakeFont() = default;
    virtual ~CMakeFont();
    CMakeFont(const CMakeFont&) = delete;
    CMakeFont& operator=(const CMakeFont&) = delete;

    // The font of face with cells of cellWidth x cellHeight, selected into a
    // screen DC. -1 for a size of 0 or less or when the font cannot be made.
    int InitFont(const wchar_t* face, int cellWidth, int cellHeight);
    // A mask of boxWidth x boxHeight bytes (1 = ink), owned by this object.
    // -1 without a font, or for a box that is empty or too large.
    int RenderText(const wchar_t* text, uint8_t** maskOut, int boxWidth, int boxHeight);

private:
    // One glyph at (penX, lineY) of the mask; false when it has no bitmap.
    bool RenderGlyph(wchar_t ch, int penX, int lineY);

    int32_t m_nCellWidth = 0;
    int32_t m_nCellHeight = 0;
    HFONT m_hFont = nullptr;
    HGDIOBJ m_hOldFont = nullptr;
    HDC m_hDC = nullptr;
    std::unique_ptr<uint8_t[]> m_pMask;
    uint32_t m_nMaskSize = 0;
    int m_nMaskWidth = 0, m_nMaskHeight = 0;
};
