// Where the display puts the image in a window of known client size: fit
// mode letterboxing, scale and offset, the size limit, refused scales.
#include "TestWindow.h"
#include "output/Display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Neither is 0, so a rectangle left in client coordinates cannot pass for one in screen
// coordinates.
constexpr int kLeft = 10, kTop = 20; // the window's place on the screen

struct Rect {
    int l, t, r, b;
    bool operator==(const Rect&) const = default;
};
Rect Of(const RECT& r) { return {int(r.left), int(r.top), int(r.right), int(r.bottom)}; }
// A client rectangle in screen coordinates.
Rect OnScreen(int l, int t, int r, int b) { return {kLeft + l, kTop + t, kLeft + r, kTop + b}; }

// GoogleTest finds this through the argument's namespace and prints the four edges when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "{" << r.l << "," << r.t << "," << r.r << "," << r.b << "}";
}

// A display bound to a window of that client size at (kLeft, kTop).
struct BoundDisplay {
    // Declared before the display, so it is destroyed after it: the display never outlives the
    // window it is bound to.
    TestWindow window;
    Display display;
    BoundDisplay(int clientW, int clientH, int imageW, int imageH) : window(kLeft, kTop, clientW, clientH)
    {
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and a
        // constructor does not allow that. Init has to come first, as SetWindow fails without it.
        EXPECT_EQ(display.Init(), 0);
        EXPECT_EQ(display.SetWindow(window.Hwnd(), imageW, imageH), 0);
    }
};

struct Case {
    std::string name;
    int clientW, clientH, imageW, imageH;
    bool fit;
    bool limitOn;
    RECT limit;
    int scale;       // 0: no SetScale
    int scaleResult; // of SetScale
    int shownScale;  // the scale kept
    Rect destination;
    Rect source;
    bool whole;
};

TEST(DisplayGeometry, DestinationAndSourceInAWindowOfKnownSize)
{
    // Fit keeps the aspect and centres: a height of 500 allows 500 x 1280 / 960, about 666
    // columns, and (800 - 666) / 2 puts the left edge at 67. In scale mode the source is the
    // client size divided by the scale: 800 x 600 at 200 percent shows 400 x 300 image pixels. At
    // 2000 percent that would be 40 x 30, below the 32-pixel minimum.
    const Case cases[] = {
        {"fit 1280x960 in 800x500", 800, 500, 1280, 960, true, false, {}, 0, 0, 100, OnScreen(67, 0, 733, 500),
         {0, 0, 1280, 960}, false},
        {"fit into a limit wider than the client", 800, 600, 1280, 960, true, true, {0, 0, 1000, 400}, 0, 0, 100,
         OnScreen(133, 0, 667, 400), {0, 0, 1280, 960}, false},
        {"scale 200 from the origin", 800, 600, 1280, 960, false, false, {}, 200, 0, 200, OnScreen(0, 0, 800, 600),
         {0, 0, 400, 300}, false},
        {"scale 50 shows the whole image reduced", 800, 600, 1000, 750, false, false, {}, 50, 0, 50,
         OnScreen(0, 0, 560, 420), {0, 0, 1000, 750}, true},
        {"view under 32 pixels refused", 800, 600, 1280, 960, false, false, {}, 2000, -1, 100,
         OnScreen(0, 0, 800, 600), {0, 0, 800, 600}, false},
        {"scale 0 refused", 800, 600, 1280, 960, false, false, {}, 0, 0, 100, OnScreen(0, 0, 800, 600),
         {0, 0, 800, 600}, false},
        {"negative scale refused", 800, 600, 1280, 960, false, false, {}, -50, -1, 100, OnScreen(0, 0, 800, 600),
         {0, 0, 800, 600}, false},
        {"scale with an empty destination refused", 800, 600, 100, 75, false, false, {}, 50, -1, 100,
         OnScreen(0, 0, 800, 600), {0, 0, 100, 75}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundDisplay bound(c.clientW, c.clientH, c.imageW, c.imageH);
        Display& display = bound.display;
        if (c.limitOn)
            display.SetDisplaySize(&c.limit);
        // At this level 1 selects fit mode and 0 scale mode, the reverse of the values
        // CameraSetDisplayMode takes.
        display.SetMode(c.fit ? 1 : 0);
        if (c.scale != 0) {
            EXPECT_EQ(display.SetScale(c.scale), c.scaleResult);
        }
        // After a refused SetScale the scale and both rectangles must still be those of 100
        // percent.
        EXPECT_EQ(display.Scale(), c.shownScale);
        EXPECT_EQ(Of(display.Destination()), c.destination);
        EXPECT_EQ(Of(display.Source()), c.source);
        EXPECT_EQ(display.WholeImage(), c.whole);
    }
}

TEST(DisplayGeometry, ScaleZeroIsRefusedAndKeepsTheView)
{
    BoundDisplay bound(800, 600, 1280, 960);
    Display& display = bound.display;
    ASSERT_EQ(display.SetScale(200), 0);
    EXPECT_EQ(display.SetScale(0), -1);
    EXPECT_EQ(display.Scale(), 200);
    // Still the 400 x 300 view of 200 percent; the refused call must not have recalculated it.
    EXPECT_EQ(Of(display.Source()), (Rect{0, 0, 400, 300}));
}

TEST(DisplayGeometry, OffsetsMoveTheViewOnlyWithinTheImage)
{
    BoundDisplay bound(800, 600, 1280, 960);
    Display& display = bound.display;
    ASSERT_EQ(display.SetScale(200), 0);
    EXPECT_EQ(display.SetOffset(100, 50), 0);
    EXPECT_EQ(Of(display.Source()), (Rect{100, 50, 500, 350}));
    EXPECT_EQ(display.SetOffset(-1, 60), 0); // a negative axis keeps its offset
    EXPECT_EQ(Of(display.Source()), (Rect{100, 60, 500, 360}));
    // The vertical offset 0 would fit, yet neither axis moves: a call is taken whole or not at
    // all.
    EXPECT_EQ(display.SetOffset(1000, 0), -1); // 1000 + 400 leaves the image
    EXPECT_EQ(Of(display.Source()), (Rect{100, 60, 500, 360}));
    // While the whole image is shown reduced, offsets cannot change.
    ASSERT_EQ(display.SetScale(50), 0);
    // At 50 percent the image needs 640 x 480, less than the 800 x 600 client, so there is no
    // hidden part to move to.
    EXPECT_TRUE(display.WholeImage());
    EXPECT_EQ(display.SetOffset(10, 10), -1);
    // In fit mode neither.
    display.SetMode(1);
    EXPECT_EQ(display.SetScale(100), -1);
}

TEST(DisplayGeometry, BindingNeedsDirectDrawAWindowAndASize)
{
    TestWindow window(kLeft, kTop, 200, 100);
    Display unset;
    EXPECT_EQ(unset.SetWindow(window.Hwnd(), 64, 48), -1); // no Init: no DirectDraw to bind
    Display display;
    ASSERT_EQ(display.Init(), 0);
    EXPECT_EQ(display.SetWindow(window.Hwnd(), 0, 48), -1);
    EXPECT_EQ(display.SetWindow(nullptr, 64, 48), -1);
    // The two refused binds must leave the display unbound, so there is nothing to show yet.
    EXPECT_EQ(display.DisplayFrame(), -1);
    ASSERT_EQ(display.SetWindow(window.Hwnd(), 64, 48), 0);
    EXPECT_EQ(display.DisplayFrame(), 0);
}

// Whatever the desktop's depth, the surface holds 32-bit rows: every row of
// an odd-width frame lands whole, and the frame reaches the window.
TEST(DisplaySurface, RowsOfAnOddWidthFitWholeAndAreShown)
{
    // An odd width makes rows of 301 x 4 = 1204 bytes; a surface with fewer bytes per pixel could
    // not hold them.
    constexpr int kW = 301, kH = 7;
    BoundDisplay bound(kW, kH, kW, kH);
    Display& display = bound.display;
    const TestWindow& window = bound.window;
    display.SetMode(1);
    std::vector<uint8_t> frame(size_t{kW} * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &frame[(size_t(y) * kW + x) * 4];
            // Only the last column has red, and its green changes by 36 per row, so a row cut
            // short or shifted shows up in that column. Its blue is 300 x 40 modulo 256, which is
            // 224.
            p[0] = uint8_t(x * 40), p[1] = uint8_t(y * 36), p[2] = x == kW - 1 ? 0xFF : 0, p[3] = 0;
        }
    ASSERT_EQ(display.CopyToSurface(frame.data(), kW * 4), 0);
    HDC dc = nullptr;
    ASSERT_EQ(display.GetSurfaceDC(&dc), 0);
    for (int y = 0; y < kH; ++y) {
        const uint8_t* last = &frame[(size_t(y) * kW + kW - 1) * 4];
        // The frame stores B, G, R while RGB() takes red first, hence the reversed indexes.
        EXPECT_EQ(GetPixel(dc, kW - 1, y), RGB(last[2], last[1], last[0])) << y;
    }
    // The DC goes back before the frame is shown, because a DirectDraw surface stays locked while
    // its DC is held.
    display.ReleaseSurfaceDC(dc);
    ASSERT_EQ(display.DisplayFrame(), 0);
    const int tolerance = TestWindow::Tolerance();
    const uint32_t shown = window.Pixel(kW - 1, kH - 1);
    EXPECT_GE(int(shown & 0xFF), 0xFF - tolerance);
    // Blue may reach 224 plus the tolerance. Red alone would not tell the marker column from a
    // white window, where blue is 255 too.
    EXPECT_LE(int((shown >> 16) & 0xFF), ((kW - 1) * 40 & 0xFF) + tolerance);
}

} // namespace
