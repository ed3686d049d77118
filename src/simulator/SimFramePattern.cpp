/*
 * Fills a buffer with a ramp computed from pixel coordinates alone, so a frame can be checked
 * without a stored reference. Prepare lays Pixel's values out row by row and renders again only
 * when the kind, width or byte count differs from the last call.
 */
#include "simulator/SimFramePattern.h"

namespace {

constexpr uint16_t kMax8 = 0xFF;
constexpr uint16_t kMax12 = 0xFFF;
constexpr uint32_t kRedOffset = 64, kBlueOffset = 128;

bool IsWide(SimPatternKind kind)
{
    return kind == SimPatternKind::Bayer12 || kind == SimPatternKind::Mono12;
}

} // namespace

uint16_t CSimFramePattern::Pixel(SimPatternKind kind, uint32_t x, uint32_t y)
{
    const uint16_t max = IsWide(kind) ? kMax12 : kMax8;
    // A diagonal ramp; on Bayer kinds each colour of the GRBG cell gets its
    // own slope so that channels can be told apart.
    uint32_t value = x + 2 * y;
    if (kind == SimPatternKind::Bayer8 || kind == SimPatternKind::Bayer12) {
        const bool oddRow = (y & 1) != 0, oddColumn = (x & 1) != 0;
        if (!oddRow && oddColumn)
            value = 3 * x + y + kRedOffset;
        else if (oddRow && !oddColumn)
            value = x + 3 * y + kBlueOffset;
    }
    // Wraps instead of saturating, so the ramp repeats: on Bayer8, x = 101 and y = 100 give 3 *
    // 101 + 100 + 64 = 467, which becomes 211.
    return static_cast<uint16_t>(value % (uint32_t(max) + 1));
}

void CSimFramePattern::Prepare(SimPatternKind kind, uint32_t width, uint32_t imageBytes)
{
    // Replaced before the comparison below, so repeated calls with width 0 still match the stored
    // width.
    if (width == 0)
        width = kDefaultWidth;
    if (kind == m_Kind && width == m_Width && imageBytes == m_Image.size())
        return;
    m_Kind = kind;
    m_Width = width;
    m_Image.assign(imageBytes, 0);
    const uint32_t bytesPerPixel = IsWide(kind) ? 2 : 1;
    const uint32_t pixels = imageBytes / bytesPerPixel;
    for (uint32_t i = 0; i < pixels; ++i) {
        const uint16_t value = Pixel(kind, i % width, i / width);
        m_Image[i * bytesPerPixel] = static_cast<uint8_t>(value);
        if (bytesPerPixel == 2)
            m_Image[i * bytesPerPixel + 1] = static_cast<uint8_t>(value >> 8);
    }
}
