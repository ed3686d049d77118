// Cross lines and measuring windows burnt into image buffers.
#include "output/ImageOverlay.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Differs from 0x00 and 0xFF, the byte values the marks in these tests are drawn with, so a drawn
// pixel cannot pass for an untouched one.
constexpr uint8_t kFill = 0x5A;
// Red sits in the lowest byte and green in the second, whatever the channel order of the image.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00;

// A test buffer filled with kFill, together with the head that describes it. Bytes per pixel are
// given separately from the media type, so a refused format can still have a buffer of known size.
struct Image {
    CameraFrameHead head{};
    uint32_t bpp = 3;
    std::vector<uint8_t> bytes;

    Image(uint32_t mediaType, uint32_t w, uint32_t h, uint32_t bytesPerPixel)
        : bpp(bytesPerPixel), bytes(size_t{w} * h * bytesPerPixel, kFill)
    {
        head.width = w;
        head.height = h;
        head.mediaType = mediaType;
        head.byteSize = uint32_t(bytes.size());
    }
    // Rows follow one another without padding: in an image 8 wide with 3 bytes per pixel, (3, 2)
    // is at (2 * 8 + 3) * 3 = 57. Coordinates are not checked.
    const uint8_t* At(uint32_t x, uint32_t y) const { return &bytes[(size_t{y} * head.width + x) * bpp]; }
    bool Untouched(uint32_t x, uint32_t y) const
    {
        for (uint32_t i = 0; i < bpp; ++i)
            if (At(x, y)[i] != kFill)
                return false;
        return true;
    }
    // The pixel's first three bytes.
    std::array<uint8_t, 3> Rgb(uint32_t x, uint32_t y) const { return {At(x, y)[0], At(x, y)[1], At(x, y)[2]}; }
};

// Sets slot 4 and leaves the other marks at their defaults, so a test using it also shows that a
// line beyond the first slots is drawn.
qmc::OverlayMarks OneLine(int x, int y, uint32_t colour, uint32_t visible = 1)
{
    qmc::OverlayMarks marks;
    marks.lines[4] = {x, y, colour, visible};
    return marks;
}

struct FormatCase {
    uint32_t mediaType;
    uint32_t bpp;
    std::array<uint8_t, 3> redBytes; // what red becomes in the first three bytes
};

TEST(ImageOverlay, CrossLineColourFollowsTheChannelOrderAndSparesTheFourthByte)
{
    const FormatCase cases[] = {
        {CAMERA_MEDIA_TYPE_BGR8, 3, {0x00, 0x00, 0xFF}},
        {CAMERA_MEDIA_TYPE_RGB8, 3, {0xFF, 0x00, 0x00}},
        {CAMERA_MEDIA_TYPE_BGRA8, 4, {0x00, 0x00, 0xFF}},
        {CAMERA_MEDIA_TYPE_RGBA8, 4, {0xFF, 0x00, 0x00}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mediaType);
        Image img(c.mediaType, 8, 6, c.bpp);
        ASSERT_EQ(qmc::DrawImageOverlay(img.bytes.data(), img.head, OneLine(3, 2, kRed)), 0);
        for (uint32_t y = 0; y < 6; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                const bool onLine = x == 3 || y == 2;
                if (onLine) {
                    EXPECT_EQ(img.Rgb(x, y), c.redBytes) << x << "," << y;
                } else {
                    EXPECT_TRUE(img.Untouched(x, y)) << x << "," << y;
                }
                // Checked on the line as well as off it, since drawing must replace three bytes of
                // a four-byte pixel and skip the last.
                if (c.bpp == 4) {
                    EXPECT_EQ(img.At(x, y)[3], kFill);
                }
            }
    }
}

TEST(ImageOverlay, LinesOnTheFirstRowOrColumnOrOutsideOrHiddenAreNotDrawn)
{
    struct Case {
        int x, y;
        uint32_t visible;
    };
    // A position outside 1..7 by 1..5 suppresses the whole cross: for {0, 2} the valid row 2 stays
    // undrawn too. The call still returns 0.
    const Case cases[] = {{0, 2, 1}, {3, 0, 1}, {8, 2, 1}, {3, 6, 1}, {-1, 2, 1}, {3, 2, 0}};
    for (const Case& c : cases) {
        Image img(CAMERA_MEDIA_TYPE_BGR8, 8, 6, 3);
        const auto before = img.bytes;
        EXPECT_EQ(qmc::DrawImageOverlay(img.bytes.data(), img.head, OneLine(c.x, c.y, kRed, c.visible)), 0);
        EXPECT_EQ(img.bytes, before) << c.x << "," << c.y << " visible " << c.visible;
    }
}

TEST(ImageOverlay, ColumnsAreDrawnOverEveryRow)
{
    Image img(CAMERA_MEDIA_TYPE_RGB8, 8, 6, 3);
    qmc::OverlayMarks marks;
    marks.lines[0] = {5, 1, kRed, 1};   // its column crosses the next line's row
    marks.lines[1] = {2, 4, kGreen, 1};
    ASSERT_EQ(qmc::DrawImageOverlay(img.bytes.data(), img.head, marks), 0);
    // Row 4 belongs to the later, green line, yet the red column wins, so columns are drawn after
    // the rows of all lines. Drawing one cross after the other would leave green here.
    EXPECT_EQ(img.Rgb(5, 4), (std::array<uint8_t, 3>{0xFF, 0, 0}));
    EXPECT_EQ(img.Rgb(2, 1), (std::array<uint8_t, 3>{0, 0xFF, 0}));
}

TEST(ImageOverlay, OtherFormatsAreRefusedAndLeftUntouched)
{
    const uint32_t formats[] = {CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_MONO12, CAMERA_MEDIA_TYPE_BAYGR8, 0};
    for (uint32_t f : formats) {
        Image img(f, 8, 6, 3);
        const auto before = img.bytes;
        qmc::OverlayMarks marks = OneLine(3, 2, kRed);
        // The exposure window is switched on too, so neither kind of mark may be drawn before the
        // format is refused.
        marks.ae = {true, 1, 1, 3, 3};
        EXPECT_EQ(qmc::DrawImageOverlay(img.bytes.data(), img.head, marks), CAMERA_STATUS_NOT_SUPPORTED) << f;
        EXPECT_EQ(img.bytes, before) << f;
    }
}

// Which pixels of a w x h image an outline covers, as a picture.
std::vector<std::string> Picture(const Image& img)
{
    std::vector<std::string> rows;
    for (uint32_t y = 0; y < img.head.height; ++y) {
        std::string row;
        for (uint32_t x = 0; x < img.head.width; ++x) {
            const auto p = img.Rgb(x, y); // RGB8: R, G, B
            // Y is yellow, the exposure window, and C is cyan, the white balance window. Any other
            // drawn colour becomes a question mark and fails the comparison.
            row += img.Untouched(x, y) ? '.' : p == std::array<uint8_t, 3>{255, 255, 0} ? 'Y'
                                             : p == std::array<uint8_t, 3>{0, 255, 255} ? 'C'
                                                                                         : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ImageOverlay, WindowOutlinesStayInsideTheImageWithWhiteBalanceOnTop)
{
    // A window is given as visible, x, y, width and height. Its far edges lie at x + width and y +
    // height, so {0, 0, 4, 3} spans columns 0 to 4 and rows 0 to 3.
    struct Case {
        const char* name;
        qmc::OverlayWindow ae, wb;
        std::vector<std::string> picture;
    };
    // Edges beyond the image move to its border instead of vanishing: {-3, -2, 5, 4} ends at
    // column 2 and row 2 and is closed along column 0 and row 0. A window with no part inside
    // draws nothing.
    const Case cases[] = {
        {"past the image: on the last column and row", {true, 4, 2, 100, 100}, {},
         {"........", "........", "....YYYY", "....Y..Y", "....Y..Y", "....YYYY"}},
        {"white balance over exposure", {true, 0, 0, 4, 3}, {true, 2, 1, 3, 3},
         {"YYYYY...", "Y.CCCC..", "Y.C.YC..", "YYCYYC..", "..CCCC..", "........"}},
        {"left and top before the image", {true, -3, -2, 5, 4}, {},
         {"YYY.....", "Y.Y.....", "YYY.....", "........", "........", "........"}},
        {"wholly outside", {true, 20, 20, 5, 5}, {}, std::vector<std::string>(6, "........")},
        {"hidden", {false, 1, 1, 3, 3}, {false, 2, 2, 3, 3}, std::vector<std::string>(6, "........")},
    };
    for (const Case& c : cases) {
        Image img(CAMERA_MEDIA_TYPE_RGB8, 8, 6, 3);
        qmc::OverlayMarks marks;
        marks.ae = c.ae;
        marks.wb = c.wb;
        ASSERT_EQ(qmc::DrawImageOverlay(img.bytes.data(), img.head, marks), 0);
        EXPECT_EQ(Picture(img), c.picture) << c.name;
    }
}

} // namespace
