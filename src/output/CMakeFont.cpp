#include "output/CMakeFont.h"

#include "output/GlyphMask.h"

#include <vector>

namespace {

constexpr int kFontWeight = FW_NORMAL;

MAT2 Identity()
{
    MAT2 m{};
    m.eM11.value = 1;
    m.eM22.value = 1;
    return m;
}

} // namespace

CMakeFont::~CMakeFont()
{
    m_pMask.reset();
    if (m_hDC && m_hOldFont)
        SelectObject(m_hDC, m_hOldFont);
    if (m_hFont)
        DeleteObject(m_hFont);
    if (m_hDC)
        ReleaseDC(nullptr, m_hDC);
}

int CMakeFont::InitFont(const wchar_t* face, int cellWidth, int cellHeight)
{
    // A size of 0 lets the font mapper choose, and the glyphs would then
    // not fit the cells the text is laid out in.
    if (cellWidth <= 0 || cellHeight <= 0 || m_hDC)
        return -1;
    m_hDC = GetDC(nullptr);
    if (!m_hDC)
        return -1;
    m_hFont = CreateFontW(cellHeight, cellWidth / 2, 0, 0, kFontWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          face);
    if (!m_hFont) {
        ReleaseDC(nullptr, m_hDC);
        m_hDC = nullptr;
        return -1;
    }
    m_hOldFont = SelectObject(m_hDC, m_hFont);
    m_nCellWidth = cellWidth;
    m_nCellHeight = cellHeight;
    return 0;
}

bool CMakeFont::RenderGlyph(wchar_t ch, int penX, int lineY)
{
    const MAT2 identity = Identity();
    GLYPHMETRICS gm{};
    // The bitmap may be larger than the cell: ask for its size first.
    const DWORD size = GetGlyphOutlineW(m_hDC, ch, GGO_BITMAP, &gm, 0, nullptr, &identity);
    if (size == GDI_ERROR)
        return false;
    std::vector<uint8_t> bits(size);
    if (size && GetGlyphOutlineW(m_hDC, ch, GGO_BITMAP, &gm, size, bits.data(), &identity) == GDI_ERROR)
        return false;
    qmc::TextMask mask{m_pMask.get(), m_nMaskWidth, m_nMaskHeight};
    const qmc::GlyphBox box{int(gm.gmBlackBoxX), int(gm.gmBlackBoxY), gm.gmptGlyphOrigin.x, gm.gmptGlyphOrigin.y};
    qmc::PlaceGlyph(mask, penX, lineY, m_nCellHeight, box, bits.data(), bits.size());
    return true;
}

int CMakeFont::RenderText(const wchar_t* text, uint8_t** maskOut, int boxWidth, int boxHeight)
{
    if (!m_hDC || !m_hFont || !text)
        return -1;
    const uint64_t bytes = uint64_t(uint32_t(boxWidth)) * uint32_t(boxHeight);
    if (boxWidth <= 0 || boxHeight <= 0 || bytes > kMaxMaskBytes)
        return -1;
    m_pMask = std::make_unique<uint8_t[]>(bytes);
    m_nMaskSize = uint32_t(bytes);
    m_nMaskWidth = boxWidth;
    m_nMaskHeight = boxHeight;

    int penX = 0, lineY = 0;
    // A new line when the cell does not fit; false when that line does not fit either.
    auto nextLine = [&] {
        lineY += m_nCellHeight;
        penX = 0;
        return int64_t(lineY) + m_nCellHeight <= boxHeight;
    };
    for (const wchar_t* p = text; *p; ++p) {
        if (int64_t(penX) + m_nCellWidth > boxWidth && !nextLine())
            break;
        // A character without a bitmap leaves its cell empty.
        RenderGlyph(*p, penX, lineY);
        penX += m_nCellWidth;
        if (penX >= boxWidth && !nextLine())
            break;
    }
    if (maskOut)
        *maskOut = m_pMask.get();
    return 0;
}
