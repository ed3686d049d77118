// Text into images: the glyph placement on synthetic metrics, and the
// layout of real glyphs. Under Wine every face maps to one installed font,
// so these assert where ink lands, not what the glyphs look like.
#include "output/GlyphMask.h"

#include "QMCamera.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The placement tests hand a solid made-up glyph to PlaceGlyph and count the marks in a mask; the
// drawing tests go through CameraDrawText into a BGR8 image. Both targets sit between runs of
// kGuard bytes. The value differs from the mask's 0 and 1 and from the image's fill and colour
// bytes, so a stray write of any of those into a guard shows.
constexpr uint8_t kGuard = 0xEE;
// Must differ from both byte values kRed produces, 0x00 and 0xFF: Inked takes a pixel for drawn
// when one of its bytes is no longer this.
constexpr uint8_t kFill = 0x10;
// Red is the low byte here, as in a COLORREF, while in a BGR8 pixel it is the last of the three
// bytes.
constexpr uint32_t kRed = 0x0000FF;

// A mask with guard bytes on both sides.
struct GuardedMask {
    static constexpr size_t kGuardBytes = 256;
    int w, h;
    std::vector<uint8_t> bytes;
    // The pixels start at 0 because Ink adds them all up. The cast makes the product a size_t
    // before it is multiplied out.
    GuardedMask(int width, int height) : w(width), h(height), bytes(kGuardBytes * 2 + size_t(width) * height, 0)
    {
        std::fill(bytes.begin(), bytes.begin() + kGuardBytes, kGuard);
        std::fill(bytes.end() - kGuardBytes, bytes.end(), kGuard);
    }
    // A view into bytes, not a copy: what is placed through it shows in At and Ink, and it must
    // not be used after this object is gone.
    qmc::TextMask Mask() { return {bytes.data() + kGuardBytes, w, h}; }
    bool GuardsIntact() const
    {
        // One pass covers both guards, the first from its start and the second backwards from the
        // end of the buffer.
        for (size_t i = 0; i < kGuardBytes; ++i)
            if (bytes[i] != kGuard || bytes[bytes.size() - 1 - i] != kGuard)
                return false;
        return true;
    }
    // No bounds check: an x equal to w reads the first pixel of the next row.
    uint8_t At(int x, int y) const { return bytes[kGuardBytes + size_t(y) * w + x]; }
    // The sum is a pixel count only because a placed pixel is the value 1, which the baseline test
    // checks.
    int Ink() const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += At(x, y);
        return n;
    }
};

// A glyph bitmap with every bit of its box set.
std::vector<uint8_t> SolidGlyph(const qmc::GlyphBox& g)
{
    // The spare bits that fill up each row are set as well, so a placement reading past boxWidth
    // adds ink and spoils the expected count.
    return std::vector<uint8_t>(qmc::GlyphPitch(g.boxWidth) * size_t(g.boxHeight), 0xFF);
}

TEST(GlyphPlacement, RowsAndColumnsOutsideTheCellAndMaskAreSkipped)
{
    constexpr int kCell = 16;
    struct Case {
        const char* name;
        qmc::GlyphBox glyph;
        int penX, lineY, maskW, maskH;
        int ink; // mask bytes set
    };
    // A glyph lists width, height, x origin and rise above the baseline. "past the bottom" starts
    // at row 12 - 10 = 2 in a mask of 6 rows, so rows 2 to 5 remain: 6 * 4. "origin far above"
    // would start at 12 - 500 = -488, yet all 48 pixels are expected: the glyph is moved back into
    // its cell, not dropped.
    const Case cases[] = {
        // Baseline at row 12: an 8-high glyph rising 10 starts at row 2.
        {"plain", {6, 8, 1, 10}, 0, 0, 32, 32, 6 * 8},
        // Taller than its cell: only the cell's 16 rows are kept.
        {"taller than the cell", {6, 40, 0, 30}, 0, 16, 32, 48, 6 * 16},
        {"taller, first line", {6, 40, 0, 30}, 0, 0, 32, 16, 6 * 16},
        // A negative origin at the start of a line loses only its left columns.
        {"negative origin x", {6, 8, -2, 10}, 0, 0, 32, 32, 4 * 8},
        {"past the right edge", {6, 8, 0, 10}, 28, 0, 32, 32, 4 * 8},
        {"past the bottom", {6, 8, 0, 10}, 0, 0, 32, 6, 6 * 4},
        {"wider than 127", {200, 8, 0, 10}, 0, 0, 150, 32, 150 * 8},
        {"origin far above", {6, 8, 0, 500}, 0, 0, 32, 32, 6 * 8},
        {"empty box", {0, 0, 0, 0}, 0, 0, 32, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedMask m(c.maskW, c.maskH);
        qmc::TextMask mask = m.Mask();
        const auto bits = SolidGlyph(c.glyph);
        qmc::PlaceGlyph(mask, c.penX, c.lineY, kCell, c.glyph, bits.data(), bits.size());
        EXPECT_TRUE(m.GuardsIntact());
        EXPECT_EQ(m.Ink(), c.ink);
    }
}

TEST(GlyphPlacement, BaselineSitsAtThreeQuartersOfTheCell)
{
    GuardedMask m(16, 16);
    qmc::TextMask mask = m.Mask();
    const qmc::GlyphBox glyph{1, 3, 2, 5}; // three rows, rising 5 above the baseline
    const auto bits = SolidGlyph(glyph);
    qmc::PlaceGlyph(mask, 0, 0, 16, glyph, bits.data(), bits.size());
    // The baseline is 16 * 3 / 4 = 12; rising 5 puts the top at row 7, and three rows end at 9.
    // Column 2 is the pen at 0 plus the x origin of 2.
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(m.At(2, y), (y >= 7 && y <= 9) ? 1 : 0) << y;
    EXPECT_EQ(qmc::GlyphRowOffset(16, glyph), 7);
    // The baseline alone would give 12 - 3 = 9, and 20 rows from there end at 29, past the cell.
    // The glyph moves up until its bottom meets the cell's: 16 - 20 = -4.
    EXPECT_EQ(qmc::GlyphRowOffset(16, {1, 20, 0, 3}), -4); // taller than the cell
}

TEST(GlyphPlacement, ABitmapShorterThanItsBoxIsReadOnlyAsFarAsItGoes)
{
    GuardedMask m(32, 32);
    qmc::TextMask mask = m.Mask();
    const qmc::GlyphBox glyph{8, 10, 0, 10};
    // The box claims ten rows, so the passed size is what has to stop the reading; the other seven
    // rows stay blank.
    const std::vector<uint8_t> bits(qmc::GlyphPitch(8) * 3, 0xFF); // three rows only
    qmc::PlaceGlyph(mask, 0, 0, 16, glyph, bits.data(), bits.size());
    EXPECT_EQ(m.Ink(), 8 * 3);
}

// A BGR8 image inside guard bytes.
struct GuardedImage {
    static constexpr size_t kGuardBytes = 4096;
    CameraFrameHead head{};
    std::vector<uint8_t> bytes;
    // Three bytes a pixel are allocated whatever the media type, so the MONO8 case has room to
    // spare. byteSize covers the pixels without the guards.
    GuardedImage(uint32_t w, uint32_t h, uint32_t mediaType = CAMERA_MEDIA_TYPE_BGR8)
        : bytes(kGuardBytes * 2 + size_t{w} * h * 3, kFill)
    {
        head.width = w;
        head.height = h;
        head.mediaType = mediaType;
        head.byteSize = w * h * 3;
        std::fill(bytes.begin(), bytes.begin() + kGuardBytes, kGuard);
        std::fill(bytes.end() - kGuardBytes, bytes.end(), kGuard);
    }
    uint8_t* Image() { return bytes.data() + kGuardBytes; }
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuardBytes; ++i)
            if (bytes[i] != kGuard || bytes[bytes.size() - 1 - i] != kGuard)
                return false;
        return true;
    }
    // The coordinates must lie inside the image; InkIn clips its area before it calls this.
    bool Inked(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &bytes[kGuardBytes + (size_t{y} * head.width + x) * 3];
        return p[0] != kFill || p[1] != kFill || p[2] != kFill;
    }
    // Whether any pixel of [x0, x1) x [y0, y1) has ink.
    bool InkIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const
    {
        // Parts of the area outside the image are passed over, so an area wholly outside gives
        // false.
        for (uint32_t y = y0; y < y1 && y < head.height; ++y)
            for (uint32_t x = x0; x < x1 && x < head.width; ++x)
                if (Inked(x, y))
                    return true;
        return false;
    }
    bool Blank() const { return !InkIn(0, 0, head.width, head.height); }
};

int Draw(GuardedImage& img, const char* text, int cellW, int cellH, int x, int y, int boxW, int boxH)
{
    return CameraDrawText(img.Image(), &img.head, "Arial", cellW, cellH, text, x, y, boxW, boxH, kRed, 0);
}

TEST(DrawText, CellsOf16InABox40WideHoldTwoCharactersALine)
{
    GuardedImage img(64, 64);
    ASSERT_EQ(Draw(img, "#######", 16, 16, 0, 0, 40, 40), 0);
    // A width of 40 holds two whole cells of 16 with 8 left over, and so does the height. Of the
    // seven characters four are drawn and three have no line left.
    for (uint32_t line = 0; line < 2; ++line)
        for (uint32_t cell = 0; cell < 2; ++cell)
            EXPECT_TRUE(img.InkIn(cell * 16, line * 16, cell * 16 + 16, line * 16 + 16)) << cell << "," << line;
    // The third line would not fit 40 rows: nothing below 32, nothing right of two cells.
    EXPECT_FALSE(img.InkIn(0, 32, 64, 64));
    EXPECT_FALSE(img.InkIn(32, 0, 64, 64));
    // The colour of a BGR8 pixel: red is its third byte.
    bool red = false;
    for (uint32_t y = 0; y < 16 && !red; ++y)
        for (uint32_t x = 0; x < 16 && !red; ++x) {
            const uint8_t* p = &img.Image()[(size_t{y} * 64 + x) * 3];
            red = p[0] == 0 && p[1] == 0 && p[2] == 0xFF;
        }
    EXPECT_TRUE(red);
}

TEST(DrawText, ABoxReachingOutOfTheImageWritesOnlyInsideIt)
{
    struct Case {
        int x, y;
    };
    // The last box starts far to the right of a 32-wide image: drawing nothing is still a success.
    for (const Case c : {Case{-8, -8}, Case{-30, 4}, Case{20, 20}, Case{1000, 5}}) {
        GuardedImage img(32, 24);
        ASSERT_EQ(Draw(img, "########", 16, 16, c.x, c.y, 64, 48), 0) << c.x << "," << c.y;
        EXPECT_TRUE(img.GuardsIntact()) << c.x << "," << c.y;
    }
    // Intact guards would also result from drawing nothing, so the first case is repeated to see
    // that the visible part does get its ink.
    GuardedImage img(32, 24);
    ASSERT_EQ(Draw(img, "########", 16, 16, -8, -8, 64, 48), 0);
    EXPECT_FALSE(img.Blank());
}

TEST(DrawText, BadSizesBoxesAndPointersAreRefusedWithNothingDrawn)
{
    struct Case {
        int cellW, cellH, boxW, boxH, status;
    };
    const Case cases[] = {
        {0, 16, 40, 40, CAMERA_STATUS_FAILED},   {16, 0, 40, 40, CAMERA_STATUS_FAILED},
        {-16, 16, 40, 40, CAMERA_STATUS_FAILED}, {16, -1, 40, 40, CAMERA_STATUS_FAILED},
        {16, 16, 0, 40, CAMERA_STATUS_FAILED},   {16, 16, 40, -40, CAMERA_STATUS_FAILED},
        // 65536 x 65537 bytes wraps to 65536 in 32 bits.
        {16, 16, 65536, 65537, CAMERA_STATUS_FAILED},
        {16, 16, 0x7FFFFFFF, 0x7FFFFFFF, CAMERA_STATUS_FAILED},
    };
    for (const Case& c : cases) {
        GuardedImage img(64, 64);
        EXPECT_EQ(Draw(img, "##", c.cellW, c.cellH, 0, 0, c.boxW, c.boxH), c.status)
            << c.cellW << "x" << c.cellH << " box " << c.boxW << "x" << c.boxH;
        EXPECT_TRUE(img.Blank());
    }
    GuardedImage img(64, 64);
    // One pointer is null at a time and the rest of the call is valid, so the status can come from
    // that pointer alone.
    EXPECT_EQ(CameraDrawText(nullptr, &img.head, "Arial", 16, 16, "#", 0, 0, 40, 40, kRed, 0), -6);
    EXPECT_EQ(CameraDrawText(img.Image(), nullptr, "Arial", 16, 16, "#", 0, 0, 40, 40, kRed, 0), -6);
    EXPECT_EQ(CameraDrawText(img.Image(), &img.head, nullptr, 16, 16, "#", 0, 0, 40, 40, kRed, 0), -6);
    EXPECT_EQ(CameraDrawText(img.Image(), &img.head, "Arial", 16, 16, nullptr, 0, 0, 40, 40, kRed, 0), -6);
    EXPECT_TRUE(img.Blank());
    GuardedImage mono(64, 64, CAMERA_MEDIA_TYPE_MONO8);
    EXPECT_EQ(Draw(mono, "##", 16, 16, 0, 0, 40, 40), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_TRUE(mono.Blank());
}

TEST(DrawText, ALongTextIsCutAfter259Characters)
{
    constexpr uint32_t kCell = 8;
    const std::string text(300, '#');
    // All 300 cells fit on one line, so neither wrapping nor the box can end the text before the
    // length limit does.
    GuardedImage img(300 * kCell, kCell);
    ASSERT_EQ(Draw(img, text.c_str(), kCell, kCell, 0, 0, 300 * kCell, kCell), 0);
    EXPECT_TRUE(img.InkIn(0, 0, kCell, kCell));
    // Counting from 0, cell 258 holds the 259th character, in columns 2064 to 2071.
    EXPECT_TRUE(img.InkIn(258 * kCell, 0, 259 * kCell, kCell));
    // The two columns after that cell are left out, so a slight overhang of its glyph does not
    // count as a 260th character.
    EXPECT_FALSE(img.InkIn(259 * kCell + 2, 0, 300 * kCell, kCell));
}

} // namespace
