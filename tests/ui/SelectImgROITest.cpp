// The region editor on a static control of a real window: the mapping
// between image and preview pixels, mouse drags, the cursor, the picture
// formats and what it draws.
#include "UiDriver.h"
#include "ui/SelectImgROI.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

// Drives a CSelectImgROI on a real static control, the preview, and checks it through its calls,
// its messages and its pixels. PreviewHost owns the windows and counts the kSelectionChanged
// messages that reach the parent; SelectImgROITest attaches the editor with an image of 1280 x
// 960, so one preview pixel stands for 3.2 image pixels both ways. Tests set a rectangle in image
// pixels, send mouse messages in preview pixels, and read back GetRect for the image and Selection
// for the preview. The picture test needs no window and gives frames to LoadFrame with a memory
// DC.
constexpr int kPreviewW = 400;
constexpr int kPreviewH = 300;

// A top-level window holding the preview static (client size 400 x 300)
// and a second static; it counts the preview's change notifications.
class PreviewHost {
public:
    PreviewHost()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &PreviewHost::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QmcPreviewHost";
        // From the second host on the class is already registered and this call fails; the window
        // is then made from the existing class, whose Proc is the same.
        RegisterClassW(&wc);
        // A popup without border or caption has its client area at the window's corner, so a
        // preview position is also the position in a screenshot of this window.
        window = CreateWindowExW(0, wc.lpszClassName, L"preview", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        preview = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0, kPreviewW, kPreviewH, window,
                                  nullptr, wc.hInstance, nullptr);
        other = CreateWindowExW(0, L"Static", L"other", WS_CHILD | WS_VISIBLE, 450, 0, 100, 20, window, nullptr,
                                wc.hInstance, nullptr);
        s_notifications = 0;
    }
    ~PreviewHost() { DestroyWindow(window); }

    static int Notifications() { return s_notifications; }
    static void Reset() { s_notifications = 0; }

    HWND window = nullptr;
    HWND preview = nullptr;
    HWND other = nullptr;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == CSelectImgROI::kSelectionChanged)
            ++s_notifications;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    static inline int s_notifications = 0;
};

class SelectImgROITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        roi.SetImageSize(1280, 960);
        roi.Attach(host.preview);
        ASSERT_TRUE(roi.CanMap());
    }
    void Mouse(UINT msg, int x, int y, WPARAM keys = 0)
    {
        SendMessageW(host.preview, msg, keys, MAKELPARAM(x, y));
    }
    void Drag(POINT from, const std::vector<POINT>& path)
    {
        Mouse(WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
        for (POINT p : path)
            Mouse(WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, path.empty() ? from.x : path.back().x, path.empty() ? from.y : path.back().y);
    }

    // Declared before roi, so roi is destroyed while the preview window still exists.
    PreviewHost host;
    CSelectImgROI roi;
};

void ExpectRect(const RECT& got, const RECT& want)
{
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

// The last column and row reach the preview's far edge: 1279 x 400 / 1280 is 399.7 and is shown at
// 400, whereas 959 inside the image gives 299.7 and is shown at 299. In the last case columns 1001
// to 1003 fall together on 313, so to return the exact rectangle GetRect needs the values that
// were set; they cannot be computed back from the preview.
TEST_F(SelectImgROITest, ImageRectanglesMapIntoThePreviewAndComeBackExactly)
{
    const struct {
        RECT image;
        RECT preview;
    } cases[] = {
        {{0, 0, 1279, 959}, {0, 0, 400, 300}},
        {{320, 240, 959, 719}, {100, 75, 299, 224}},
        {{640, 480, 1279, 959}, {200, 150, 400, 300}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1001, 7, 1003, 958}, {313, 2, 313, 299}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.left << "," << c.image.top << "," << c.image.right << ","
                                        << c.image.bottom);
        ASSERT_TRUE(roi.SetRect(c.image));
        ExpectRect(roi.Selection(), c.preview);
        // Untouched by the mouse: exactly what was set.
        ExpectRect(roi.GetRect(), c.image);
    }
    EXPECT_FALSE(roi.Changed());
    EXPECT_EQ(PreviewHost::Notifications(), 0);

    // A small image's whole frame is inside the preview too.
    roi.SetImageSize(320, 240);
    ASSERT_TRUE(roi.SetRect(RECT{0, 0, 319, 239}));
    ExpectRect(roi.Selection(), {0, 0, 400, 300});
    ExpectRect(roi.GetRect(), {0, 0, 319, 239});
}

TEST_F(SelectImgROITest, RectanglesOutsideTheImageAreRefusedAndChangeNothing)
{
    const RECT kept{320, 240, 959, 719};
    ASSERT_TRUE(roi.SetRect(kept));
    // 64 bits wide, so that big + 1281 is a true value past the int range and not an overflow. In
    // 32 bits, 400 x big would wrap to -400, and 400 x 10737419 = 4294967600 to 304; divided by
    // 1280, both would look like a position at 0.
    const int64_t big = 0x7FFFFFFF;
    const struct {
        int64_t l, t, r, b;
    } refused[] = {
        {0, 0, 1280, 959},       // one column past the image
        {0, 0, 1279, 960},       // one row past
        {-1, 0, 100, 100},       // before the image
        {200, 0, 199, 100},      // right before left
        {0, 300, 100, 299},      // bottom above top
        {0, 0, big, 959},        // 400 x right wraps in 32 bits
        {0, 0, 1279, big},       //
        {10737419, 0, 10737420, 10}, // 400 x left wraps to a small positive number
        {0, 0, big + 1281, 959}, // typed values far outside
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(testing::Message() << r.l << "," << r.t << "," << r.r << "," << r.b);
        EXPECT_FALSE(roi.SetRect(r.l, r.t, r.r, r.b));
        ExpectRect(roi.GetRect(), kept);
        ExpectRect(roi.Selection(), {100, 75, 299, 224});
    }
}

// Every case starts from the selection 100,75 - 299,224. A move shifts all four sides and then
// cuts them to the control: pulling by (-150, -100) gives -50,-25,149,124, which becomes
// 0,0,149,124, and pushing by 300 to the right puts left at 400 and right at 599, cut to 400,
// which leaves no width. Each WM_MOUSEMOVE that alters the selection gives one notice, so two such
// steps give two.
TEST_F(SelectImgROITest, MouseDragsMoveAndResizeTheSelectionWithOneNoticePerChange)
{
    const struct {
        const char* what;
        POINT from;
        std::vector<POINT> path;
        RECT selection;
        int notices;
    } cases[] = {
        {"top-left corner past the bottom-right one swaps sides", {100, 75}, {{350, 260}}, {299, 224, 350, 260}, 1},
        {"bottom-right corner", {299, 224}, {{320, 250}}, {100, 75, 320, 250}, 1},
        {"right edge", {299, 150}, {{310, 150}, {330, 150}}, {100, 75, 330, 224}, 2},
        {"top edge", {200, 75}, {{200, 10}}, {100, 10, 299, 224}, 1},
        {"a move", {200, 150}, {{210, 160}, {220, 170}}, {120, 95, 319, 244}, 2},
        {"a move at the border shrinks", {200, 150}, {{500, 150}}, {400, 75, 400, 224}, 1},
        {"a move out of the top-left corner shrinks", {200, 150}, {{50, 50}}, {0, 0, 149, 124}, 1},
        {"a step that changes nothing is not told", {200, 150}, {{200, 150}}, {100, 75, 299, 224}, 0},
        {"a press outside every area changes nothing", {20, 280}, {{60, 290}}, {100, 75, 299, 224}, 0},
        {"the edge beyond the control stops at it", {299, 150}, {{900, 150}}, {100, 75, 400, 224}, 1},
    };
    roi.Detach(); // each case has a control of its own
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSelectImgROI fresh;
        fresh.SetImageSize(1280, 960);
        fresh.Attach(host.preview);
        ASSERT_TRUE(fresh.SetRect(RECT{320, 240, 959, 719}));
        PreviewHost::Reset();
        SendMessageW(host.preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.from.x, c.from.y));
        for (POINT p : c.path)
            SendMessageW(host.preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(host.preview, WM_LBUTTONUP, 0, MAKELPARAM(c.path.back().x, c.path.back().y));
        ExpectRect(fresh.Selection(), c.selection);
        EXPECT_EQ(PreviewHost::Notifications(), c.notices);
        EXPECT_EQ(fresh.Changed(), c.notices > 0);
        EXPECT_NE(GetCapture(), host.preview);
        fresh.Detach();
    }
}

TEST_F(SelectImgROITest, AfterADragTheRectangleIsConvertedFromThePreview)
{
    ASSERT_TRUE(roi.SetRect(RECT{320, 240, 959, 719}));
    Drag({299, 224}, {{400, 300}});
    // Once dragged, all four sides come from the preview, the untouched ones too: left 100 x 3.2 =
    // 320, less 1 gives 319 and not the 320 that was set, and right 400 x 3.2 less 1 gives 1279.
    ExpectRect(roi.GetRect(), {319, 239, 1279, 959});
    Drag({200, 150}, {{201, 151}});
    // A move by one pixel takes right and bottom to 401 and 301, which are cut back; left 101 x
    // 3.2 = 323.2 then gives 323 - 1 = 322.
    ExpectRect(roi.Selection(), {101, 76, 400, 300});
    ExpectRect(roi.GetRect(), {322, 242, 1279, 959});
    // Moves without the button end a drag: the next ones only choose the cursor.
    Drag({200, 150}, {});
    Mouse(WM_MOUSEMOVE, 300, 300);
    ExpectRect(roi.GetRect(), {322, 242, 1279, 959});
}

TEST_F(SelectImgROITest, TheCursorFollowsTheAreasAndNoOtherStaticsCursorChanges)
{
    ASSERT_TRUE(roi.SetRect(RECT{320, 240, 959, 719}));
    // Taken before the pointer moves: writing a class cursor would change it for every static of
    // the process, so the value is compared at the end on both controls.
    const ULONG_PTR classCursor = GetClassLongPtrW(host.other, GCLP_HCURSOR);
    const struct {
        POINT at;
        uint32_t kind;
    } cases[] = {
        {{100, 75}, CSelectImgROI::kNwSe},      {{299, 224}, CSelectImgROI::kNwSe},
        {{299, 75}, CSelectImgROI::kNeSw},      {{100, 224}, CSelectImgROI::kNeSw},
        {{200, 75}, CSelectImgROI::kNorthSouth}, {{200, 224}, CSelectImgROI::kNorthSouth},
        {{100, 150}, CSelectImgROI::kWestEast},  {{299, 150}, CSelectImgROI::kWestEast},
        {{200, 150}, CSelectImgROI::kMove},      {{20, 20}, CSelectImgROI::kArrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        Mouse(WM_MOUSEMOVE, c.at.x, c.at.y);
        EXPECT_EQ(roi.Cursor(), c.kind);
    }
    // The pointer over the preview: the control answers for its cursor itself.
    POINT screen{200, 150};
    ClientToScreen(host.preview, &screen);
    // WM_SETCURSOR carries a hit-test code and a message but no position, so the real pointer has
    // to be over the move area.
    SetCursorPos(screen.x, screen.y);
    // A nonzero answer tells that the cursor is set; otherwise the default handling would go on to
    // the class cursor.
    EXPECT_TRUE(SendMessageW(host.preview, WM_SETCURSOR, reinterpret_cast<WPARAM>(host.preview),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(roi.Cursor(), CSelectImgROI::kMove);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEALL));
    EXPECT_EQ(GetClassLongPtrW(host.other, GCLP_HCURSOR), classCursor);
    EXPECT_EQ(GetClassLongPtrW(host.preview, GCLP_HCURSOR), classCursor);
}

// Two rows of three pixels, so that rows of 3-byte and 1-byte pixels need padding.
TEST(SelectImgROIPicture, EveryOutputFormatIsShownWithItsColours)
{
    // In the coloured pixels red and blue differ, so a swapped channel order shows. The greys have
    // three equal channels, so their red value alone serves as the Mono8 byte.
    const COLORREF want[6] = {RGB(200, 10, 20), RGB(30, 180, 40), RGB(50, 60, 170),
                              RGB(255, 255, 255), RGB(0, 0, 0), RGB(90, 100, 110)};
    const COLORREF grey[6] = {RGB(7, 7, 7), RGB(80, 80, 80), RGB(128, 128, 128),
                              RGB(255, 255, 255), RGB(0, 0, 0), RGB(201, 201, 201)};
    auto pixels = [&](int bytes, bool rgbOrder) {
        std::vector<uint8_t> p;
        for (COLORREF c : want) {
            const uint8_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            p.insert(p.end(), {rgbOrder ? r : b, g, rgbOrder ? b : r});
            if (bytes == 4)
                p.push_back(0x5A);
        }
        return p;
    };
    std::vector<uint8_t> mono;
    for (COLORREF c : grey)
        mono.push_back(GetRValue(c));
    const struct {
        const char* name;
        uint32_t mediaType;
        std::vector<uint8_t> frame;
        const COLORREF* colours;
    } cases[] = {
        {"RGB8", 0x02180014, pixels(3, true), want},  {"BGR8", 0x02180015, pixels(3, false), want},
        {"RGBA8", 0x02200014, pixels(4, true), want}, {"BGRA8", 0x02200015, pixels(4, false), want},
        {"Mono8", 0x01080000, mono, grey},
    };
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so row 0 of the frame is y = 0 for GetPixel.
    // Its own rows need no padding at 32 bits a pixel, while three pixels of the source take 9 or
    // 3 bytes where a DIB row takes 12 or 4.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        std::vector<uint8_t> frame = c.frame;
        const CameraFrameHead head{3, 2, static_cast<uint32_t>(frame.size()), c.mediaType, 0, 0, 0, 0};
        EXPECT_EQ(CSelectImgROI::LoadFrame(dc, head, frame.data()), 0);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(GetPixel(dc, i % 3, i / 3), c.colours[i]) << "pixel " << i;
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<uint8_t> bayer(6, 1);
    const CameraFrameHead head{3, 2, 6, 0x01080008, 0, 0, 0, 0};
    EXPECT_EQ(CSelectImgROI::LoadFrame(dc, head, bayer.data()), -1);
    DeleteDC(dc);
}

// What the preview draws over a black frame: the red rectangle and white handles.
TEST_F(SelectImgROITest, TheSelectionIsDrawnInRedWithWhiteHandles)
{
    ASSERT_TRUE(roi.SetRect(RECT{320, 240, 959, 719}));
    const ui_test::Screenshot shot = ui_test::Capture(host.window);
    ASSERT_GT(shot.width, 0);
    // Capture's pixels are BGRX.
    const uint32_t red = 0xFF0000, white = 0xFFFFFF, black = 0;
    // The pen is two pixels wide across each side, away from the handles.
    auto redNear = [&](int x, int y) { return shot.At(x, y - 1) == red || shot.At(x, y) == red; };
    // The sides are probed at x 150 and 250, clear of the handles at the corners and at the
    // middle, (100 + 299) / 2 = 199.
    EXPECT_TRUE(redNear(150, 75));
    EXPECT_TRUE(redNear(150, 224));
    EXPECT_TRUE(redNear(250, 224));
    EXPECT_EQ(shot.At(100, 75), white);  // the top-left handle
    EXPECT_EQ(shot.At(199, 224), white); // the bottom middle handle
    EXPECT_EQ(shot.At(200, 150), black); // inside: the (empty) picture
    EXPECT_EQ(shot.At(20, 20), black);
}

} // namespace
