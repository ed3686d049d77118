// Cross lines and measuring-window outlines of a camera, set and burnt into
// images through the exports.
#include "ExposureSettingsFixture.h"
#include "output/ImageOverlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Colours hold red in the lowest byte, then green, then blue.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00;
constexpr uint8_t kFill = 0x40;

// The defaults are values no test sets, so an object still equal to CrossLine{} after a read shows
// that the getter wrote none of its four outputs.
struct CrossLine {
    int x = -7, y = -7;
    uint32_t colour = 0xDEAD;
    int visible = -7;
    bool operator==(const CrossLine&) const = default;
};

CrossLine Get(CameraHandle h, int index, int* status = nullptr)
{
    CrossLine l;
    const int r = CameraGetCrossLine(h, index, &l.x, &l.y, &l.colour, &l.visible);
    if (status)
        *status = r;
    return l;
}

// A BGR8 image of the current output size.
struct Frame {
    CameraFrameHead head{};
    std::vector<uint8_t> bytes;
    // The size comes from the camera, so it must be open first. Each drawing needs a new Frame,
    // because the overlay is burnt into these bytes and earlier lines would still be there on the
    // next check.
    Frame(CameraHandle h)
    {
        int w = 0, ht = 0;
        CameraGetOutImageSize(h, &w, &ht);
        head.width = uint32_t(w);
        head.height = uint32_t(ht);
        head.mediaType = CAMERA_MEDIA_TYPE_BGR8;
        bytes.assign(size_t(w) * ht * 3, kFill);
        head.byteSize = uint32_t(bytes.size());
    }
    // Rows follow each other without padding: with a width of 640, pixel (2, 1) starts at byte
    // (640 + 2) * 3 = 1926. The caller keeps x and y inside the image.
    const uint8_t* At(uint32_t x, uint32_t y) const { return &bytes[(size_t{y} * head.width + x) * 3]; }
    bool Is(uint32_t x, uint32_t y, uint32_t colour) const
    {
        // BGR8 stores blue first, the reverse of the colour value's byte order, hence p[2] against
        // the lowest byte.
        const uint8_t* p = At(x, y);
        return p[2] == (colour & 0xFF) && p[1] == ((colour >> 8) & 0xFF) && p[0] == ((colour >> 16) & 0xFF);
    }
    // Two channels are enough for kRed and kGreen: both put 0 in blue, which differs from kFill.
    bool Untouched(uint32_t x, uint32_t y) const { return At(x, y)[0] == kFill && At(x, y)[1] == kFill; }
};

class OverlaySettings : public ExposureSettingsFixture {};

TEST_F(OverlaySettings, IndexOutsideTheNineLinesIsRefusedAndNothingIsWritten)
{
    OpenCamera();
    const CameraParameterRecord before = Cam().Record();
    for (int index : {-1, 9, 1000}) {
        EXPECT_EQ(CameraSetCrossLine(Handle(), index, 5, 5, kRed, 1), CAMERA_STATUS_INVALID_ARGUMENT) << index;
        int status = 0;
        EXPECT_EQ(Get(Handle(), index, &status), CrossLine{}) << index;
        EXPECT_EQ(status, CAMERA_STATUS_INVALID_ARGUMENT) << index;
    }
    EXPECT_EQ(std::memcmp(&before, &Cam().Record(), sizeof(before)), 0);
    for (int index : {0, 8}) {
        ASSERT_EQ(CameraSetCrossLine(Handle(), index, 11, 22, kGreen, 1), 0);
        EXPECT_EQ(Get(Handle(), index), (CrossLine{11, 22, kGreen, 1}));
    }
}

TEST_F(OverlaySettings, HidingKeepsPositionAndColourForShowingAgain)
{
    OpenCamera();
    ASSERT_EQ(CameraSetCrossLine(Handle(), 3, 100, 50, kRed, 1), 0);
    // With visible 0 the call clears only the flag; the 7, 8 and kGreen passed along are dropped,
    // as the read-back of 100, 50 and kRed shows.
    ASSERT_EQ(CameraSetCrossLine(Handle(), 3, 7, 8, kGreen, 0), 0);
    const CrossLine hidden = Get(Handle(), 3);
    EXPECT_EQ(hidden, (CrossLine{100, 50, kRed, 0}));
    Frame hiddenFrame(Handle());
    ASSERT_EQ(CameraImageOverlay(Handle(), hiddenFrame.bytes.data(), &hiddenFrame.head), 0);
    // Row 10 is clear of the horizontal line at y = 50, so of this cross only the vertical line at
    // x = 100 could colour the pixel.
    EXPECT_TRUE(hiddenFrame.Untouched(100, 10));

    // Shown again with what was read back, as a settings page does.
    ASSERT_EQ(CameraSetCrossLine(Handle(), 3, hidden.x, hidden.y, hidden.colour, 1), 0);
    Frame shown(Handle());
    ASSERT_EQ(CameraImageOverlay(Handle(), shown.bytes.data(), &shown.head), 0);
    EXPECT_TRUE(shown.Is(100, 10, kRed));
    EXPECT_TRUE(shown.Is(10, 50, kRed));
    // Column 7 would be coloured here had the hiding call moved the line.
    EXPECT_TRUE(shown.Untouched(7, 10));
}

TEST_F(OverlaySettings, AnyNonZeroVisibleShowsTheLineAndIsStoredAsOne)
{
    OpenCamera();
    // 0x100 has a zero low byte, so it would count as hidden if the value were narrowed to a byte
    // before the test against zero.
    for (int visible : {0x100, -1, 2}) {
        ASSERT_EQ(CameraSetCrossLine(Handle(), 1, 30, 40, kRed, visible), 0);
        EXPECT_EQ(Cam().Record().m_CrossLine[1].visible, 1u) << visible;
        Frame f(Handle());
        ASSERT_EQ(CameraImageOverlay(Handle(), f.bytes.data(), &f.head), 0);
        EXPECT_TRUE(f.Is(30, 5, kRed)) << visible;
    }
}

TEST_F(OverlaySettings, MeasuringWindowsAreOutlinedInImagePixels)
{
    OpenCamera();
    Cam().MarkDisplayInitialised();
    ASSERT_EQ(CameraSetAeWindow(Handle(), 100, 80, 200, 120), 0);
    ASSERT_EQ(CameraSetAeWinVisible(Handle(), 1), 0);
    ASSERT_EQ(CameraSetWbWinVisible(Handle(), 1), 0);
    Image().wbWindow[2] = Image().wbWindow[3] = -1; // the whole image
    Frame f(Handle());
    ASSERT_EQ(CameraImageOverlay(Handle(), f.bytes.data(), &f.head), 0);
    const uint32_t w = f.head.width, h = f.head.height;
    EXPECT_TRUE(f.Is(100, 80, qmc::kAeWindowColour));
    // The far edges lie at origin plus size: 100 + 200 = 300 and 80 + 120 = 200.
    EXPECT_TRUE(f.Is(300, 200, qmc::kAeWindowColour));
    EXPECT_TRUE(f.Is(200, 200, qmc::kAeWindowColour));
    EXPECT_TRUE(f.Untouched(200, 150));
    // The whole-image WB window runs along the image's edges, over nothing else.
    EXPECT_TRUE(f.Is(0, 0, qmc::kWbWindowColour));
    EXPECT_TRUE(f.Is(w - 1, h / 2, qmc::kWbWindowColour));
    EXPECT_TRUE(f.Is(w / 2, h - 1, qmc::kWbWindowColour));
    // The outline is one pixel thick: column w - 1 is coloured, its neighbour is not.
    EXPECT_TRUE(f.Untouched(w - 2, h / 2));
}

TEST_F(OverlaySettings, NullImageOrHeadIsRefused)
{
    OpenCamera();
    Frame f(Handle());
    EXPECT_EQ(CameraImageOverlay(Handle(), nullptr, &f.head), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraImageOverlay(Handle(), f.bytes.data(), nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

} // namespace
