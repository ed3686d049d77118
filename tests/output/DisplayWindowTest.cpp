// The preview display through QMCamera.dll on a simulated camera, in a real
// window: what the screen shows is read back from the window's DC.
#include "DllEntry.h"
#include "QMCamera.h"
#include "TestWindow.h"
#include "dll/HeapCount.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
// A COLORREF, with red in the low byte: the reverse of the B, G, R byte order in the frames.
constexpr uint32_t kRed = 0x0000FF;
// The exported function takes 0 for fit; Display::SetMode in the geometry tests takes 1 for it.
constexpr int kFitMode = 0;
constexpr int kScaleMode = 1;
constexpr int kFactorySettings = 255;

struct Api {
    const DllUnderTest& dll;
    QMC_DLL_ENTRY(CameraEnumerateDevice);
    QMC_DLL_ENTRY(CameraInit);
    QMC_DLL_ENTRY(CameraUnInit);
    QMC_DLL_ENTRY(CameraPlay);
    QMC_DLL_ENTRY(CameraGetImageBufferEx);
    QMC_DLL_ENTRY(CameraGetResolutionEx);
    QMC_DLL_ENTRY(CameraSetResolution);
    QMC_DLL_ENTRY(CameraLoadParameter);
    QMC_DLL_ENTRY(CameraSetCrossLine);
    QMC_DLL_ENTRY(CameraSetAeWinVisible);
    QMC_DLL_ENTRY(CameraSetWbWinVisible);
    QMC_DLL_ENTRY(CameraDisplayInit);
    QMC_DLL_ENTRY(CameraSetDisplayMode);
    QMC_DLL_ENTRY(CameraSetDisplayScaleRadio);
    QMC_DLL_ENTRY(CameraSetDisplayOffset);
    QMC_DLL_ENTRY(CameraDisplay);
    QMC_DLL_ENTRY(CameraSetDisplayCallbackFun);
};

// A processed BGR8 frame, kept.
struct Frame {
    CameraFrameHead head{};
    std::vector<uint8_t> bytes;
    uint32_t Colour(uint32_t x, uint32_t y) const
    {
        // Assumes 3 bytes per pixel and rows without padding, which is why NextFrame checks for
        // BGR8. Swaps the channels into COLORREF order, so the result compares directly with
        // TestWindow::Pixel.
        const uint8_t* p = &bytes[(size_t{y} * head.width + x) * 3];
        return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
    }
};

// Each channel within tolerance.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class DisplayWindow : public ::testing::Test {
protected:
    // Runs before the first fixture is built, so the variable is already set when a test's
    // DllUnderTest member comes to life. Passing nullptr afterwards deletes it for the suites that
    // follow in this process.
    static void SetUpTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "1"); }
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }
    DisplayWindow() : api{dll} {}
    ~DisplayWindow() override
    {
        // The handle stays null when Open stops before CameraInit. The body of a destructor runs
        // before the members are destroyed, so dll is still there for this call.
        if (handle)
            api.CameraUnInit(handle);
    }

    // Windows stay within 1024 x 768: the smallest screen Wine may report.
    void Open(uint32_t width = 1280, uint32_t height = 960)
    {
        // A failed ASSERT returns from Open only, not from the test, so callers wrap Open in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(dll.Module(), nullptr);
        int count = 0;
        ASSERT_EQ(api.CameraEnumerateDevice(&count), 0);
        ASSERT_EQ(api.CameraInit(&handle, 0), 0);
        // The saved parameter group may hold anything: start from the
        // factory settings (BGR8 output).
        ASSERT_EQ(api.CameraLoadParameter(handle, kFactorySettings), 0);
        // Looked up after the factory settings are loaded and applied before play starts, so the
        // stream begins at the requested size.
        const int preset = PresetOf(width, height);
        ASSERT_GE(preset, 0);
        ASSERT_EQ(api.CameraSetResolution(handle, preset), 0);
        ASSERT_EQ(api.CameraPlay(handle), 0);
    }
    // The index of the preset of that output size, or -1.
    int PresetOf(uint32_t width, uint32_t height)
    {
        CameraResolution res{};
        // The list ends at the first index the library refuses; 64 bounds the search should it
        // refuse none. The first match wins.
        for (int i = 0; api.CameraGetResolutionEx(handle, i, &res) == 0 && i < 64; ++i)
            if (res.width == width && res.height == height)
                return i;
        return -1;
    }
    Frame NextFrame()
    {
        Frame f;
        // The pointer belongs to the library, so the pixels are copied out. Tests can then show a
        // frame several times, or after later calls, without depending on that buffer. After a
        // timeout the test is marked failed and an empty frame is returned.
        const uint8_t* image = api.CameraGetImageBufferEx(handle, &f.head, kFrameWaitMs);
        EXPECT_NE(image, nullptr);
        if (image) {
            EXPECT_EQ(f.head.mediaType, CAMERA_MEDIA_TYPE_BGR8);
            f.bytes.assign(image, image + f.head.byteSize);
        }
        return f;
    }
    // Bound in fit mode with no marks: the parameter groups other runs saved
    // may hold some.
    void Bind(const TestWindow& window)
    {
        // Has to come first: CameraSetDisplayMode reports NOT_INITIALIZED as long as no display is
        // bound.
        ASSERT_EQ(api.CameraDisplayInit(handle, window.Hwnd()), 0);
        ASSERT_EQ(api.CameraSetDisplayMode(handle, kFitMode), 0);
        ASSERT_EQ(api.CameraSetAeWinVisible(handle, 0), 0);
        ASSERT_EQ(api.CameraSetWbWinVisible(handle, 0), 0);
        for (int i = 0; i < CAMERA_CROSS_LINE_COUNT; ++i)
            ASSERT_EQ(api.CameraSetCrossLine(handle, i, 0, 0, 0, 0), 0);
    }
    int Show(Frame& f) { return api.CameraDisplay(handle, f.bytes.data(), &f.head); }

    // Client pixels on a grid against the image pixels of source they show:
    // a shrunk view may show any of the pixels a screen pixel stands for, or
    // a blend of them, so each channel lies within their range.
    void ExpectShown(const TestWindow& w, const Frame& f, int clientW, int clientH, int tolerance,
                     CameraRect source = {})
    {
        // A right edge of 0 is the default argument and stands for the whole image.
        if (source.right == 0)
            source = {0, 0, int32_t(f.head.width), int32_t(f.head.height)};
        // 64-bit, so the products of position and size below cannot overflow.
        const int64_t srcW = source.right - source.left, srcH = source.bottom - source.top;
        int wrong = 0;
        // Samples about 12 rows by 16 columns, starting 5 pixels in from the edges. The client
        // must be at least 12 high and 16 wide: below that the integer division gives a step of 0
        // and the loop would not end.
        for (int sy = 5; sy < clientH; sy += clientH / 12)
            for (int sx = 5; sx < clientW; sx += clientW / 16) {
                // First and last image pixel under this screen pixel. With 1280 columns shown in
                // 640, sx = 5 covers 10 to (6 x 1280 - 1) / 640 = 11, so with the rows four pixels
                // count. With 160 columns shown in 320, sx = 5 covers column 2 alone.
                const auto x0 = uint32_t(source.left + sx * srcW / clientW);
                const auto y0 = uint32_t(source.top + sy * srcH / clientH);
                const auto x1 = std::max(x0, uint32_t(source.left + ((sx + 1) * srcW - 1) / clientW));
                const auto y1 = std::max(y0, uint32_t(source.top + ((sy + 1) * srcH - 1) / clientH));
                const uint32_t shown = w.Pixel(sx, sy);
                bool inRange = true;
                for (int shift = 0; shift < 24; shift += 8) {
                    // Starts as an inverted range, so the first pixel visited sets both ends.
                    int lo = 255, hi = 0;
                    for (uint32_t y = y0; y <= y1; ++y)
                        for (uint32_t x = x0; x <= x1; ++x) {
                            const int v = int(f.Colour(x, y) >> shift & 0xFF);
                            lo = std::min(lo, v), hi = std::max(hi, v);
                        }
                    const int v = int(shown >> shift & 0xFF);
                    inRange = inRange && v >= lo - tolerance && v <= hi + tolerance;
                }
                // Only the first bad point is described; the others are just counted, and the
                // check after the loops reports how many there were.
                if (!inRange && wrong++ == 0)
                    ADD_FAILURE() << "at " << sx << "," << sy << std::hex << " shown " << shown << ", frame "
                                  << f.Colour(x0, y0) << " to " << f.Colour(x1, y1);
            }
        EXPECT_EQ(wrong, 0);
    }

    // Must stay above api, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    DllUnderTest dll;
    Api api;
    CameraHandle handle = nullptr;
};

TEST_F(DisplayWindow, FirstFrameIsShownNotWhite)
{
    ASSERT_NO_FATAL_FAILURE(Open(640, 480));
    Frame f = NextFrame();
    const int w = int(f.head.width), h = int(f.head.height);
    TestWindow window(0, 0, w, h);
    ASSERT_NO_FATAL_FAILURE(Bind(window));
    ASSERT_EQ(Show(f), 0);
    ExpectShown(window, f, w, h, TestWindow::Tolerance());

    // A format that cannot be shown is refused; the window keeps the frame.
    CameraFrameHead mono16 = f.head;
    // Only the header changes. At two bytes per pixel the image would need less than the BGR8
    // bytes hold, so the format is the sole reason to refuse it.
    mono16.mediaType = CAMERA_MEDIA_TYPE_MONO16;
    EXPECT_EQ(api.CameraDisplay(handle, f.bytes.data(), &mono16), CAMERA_STATUS_NOT_SUPPORTED);
    ExpectShown(window, f, w, h, TestWindow::Tolerance());
}

TEST_F(DisplayWindow, ScaleModeShowsTheViewAtItsOffset)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Frame f = NextFrame();
    TestWindow window(0, 0, 320, 240);
    ASSERT_NO_FATAL_FAILURE(Bind(window));
    ASSERT_EQ(api.CameraSetDisplayMode(handle, kScaleMode), 0);
    ASSERT_EQ(api.CameraSetDisplayScaleRadio(handle, 200), 0);
    ASSERT_EQ(Show(f), 0);
    // At 200 percent a screen pixel maps to a single image pixel, so ExpectShown has no range to
    // absorb a blend with its neighbours; the extra 24 leaves room for one.
    const int tolerance = 24 + TestWindow::Tolerance();
    // 320 x 240 client pixels at 200 percent show 160 x 120 image pixels, starting at the origin.
    ExpectShown(window, f, 320, 240, tolerance, {0, 0, 160, 120});
    // Offsets count image pixels, not screen pixels: the view becomes 300 to 300 + 160 across and
    // 200 to 200 + 120 down.
    ASSERT_EQ(api.CameraSetDisplayOffset(handle, 300, 200), 0);
    ASSERT_EQ(Show(f), 0);
    ExpectShown(window, f, 320, 240, tolerance, {300, 200, 460, 320});
    // Back in fit mode scale and offset are refused.
    ASSERT_EQ(api.CameraSetDisplayMode(handle, kFitMode), 0);
    EXPECT_EQ(api.CameraSetDisplayScaleRadio(handle, 100), CAMERA_STATUS_FAILED);
    EXPECT_EQ(api.CameraSetDisplayOffset(handle, 0, 0), CAMERA_STATUS_FAILED);
}

TEST_F(DisplayWindow, CrossLineAppearsAtItsScreenPosition)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Frame f = NextFrame();
    const int w = int(f.head.width), h = int(f.head.height);
    TestWindow window(0, 0, w / 2, h / 2);
    ASSERT_NO_FATAL_FAILURE(Bind(window));
    // The position is in image pixels; in a window of half the size the lines cross at client
    // point (100, 60).
    ASSERT_EQ(api.CameraSetCrossLine(handle, 0, 200, 120, kRed, 1), 0);
    ASSERT_EQ(Show(f), 0);
    // Half size: the pen is 5 surface pixels, 2 or 3 on the screen.
    EXPECT_EQ(window.Pixel(10, 60), kRed);
    EXPECT_EQ(window.Pixel(100, 10), kRed);
    // Near the right edge, to show that the horizontal line spans the full width.
    EXPECT_EQ(window.Pixel(w / 2 - 10, 60), kRed);
    // Ten screen rows below the line are 20 image rows, far outside a pen 5 pixels wide.
    EXPECT_NE(window.Pixel(10, 70), kRed);
}

struct CallbackLog {
    int calls = 0;
    CameraHandle handle = nullptr;
    CameraDisplayInfo info{};
    void* context = nullptr;
};

void QMC_API RecordDisplay(CameraHandle handle, CameraDeviceContext dc, CameraDisplayInfo* info, void* context)
{
    auto* log = static_cast<CallbackLog*>(context);
    ++log->calls;
    log->handle = handle;
    // Copied, so the test can look at the geometry after the callback has returned without relying
    // on the library's pointer.
    log->info = *info;
    // What the application draws lands in the shown frame.
    RECT mark{0, 0, 20, 20};
    // Created and deleted on each call, since FillRect does not take ownership of the brush.
    HBRUSH green = CreateSolidBrush(0x00FF00);
    FillRect(static_cast<HDC>(dc), &mark, green);
    DeleteObject(green);
}

TEST_F(DisplayWindow, CallbackGetsTheFrameGeometryAndDrawsIntoIt)
{
    ASSERT_NO_FATAL_FAILURE(Open(640, 480));
    Frame f = NextFrame();
    const int w = int(f.head.width), h = int(f.head.height);
    TestWindow window(30, 40, w, h / 2); // wide: the frame is letterboxed
    ASSERT_NO_FATAL_FAILURE(Bind(window));
    CallbackLog log;
    // Starts as a non-null value, so the null check below proves that the call stored the previous
    // callback, of which there was none.
    CameraDisplayCallback old = RecordDisplay;
    ASSERT_EQ(api.CameraSetDisplayCallbackFun(handle, RecordDisplay, &log, &old), 0);
    EXPECT_EQ(old, nullptr);
    ASSERT_EQ(Show(f), 0);
    // Checked straight after Show, so the callback must have run exactly once by the time
    // CameraDisplay returns.
    ASSERT_EQ(log.calls, 1);
    EXPECT_EQ(log.handle, handle);
    // The size reported is that of the frame, not of the window, which is only half as high.
    EXPECT_EQ(log.info.width, w);
    EXPECT_EQ(log.info.height, h);
    const int shownW = w / 2; // h/2 high keeps the aspect at half the width
    // In screen coordinates: for a 640-wide frame, 30 + (640 - 320) / 2 = 190.
    const int left = 30 + (w - shownW) / 2;
    EXPECT_EQ(log.info.destination.left, left);
    EXPECT_EQ(log.info.destination.right, left + shownW);
    EXPECT_EQ(log.info.destination.top, 40);
    EXPECT_EQ(log.info.destination.bottom, 40 + h / 2);
    EXPECT_EQ(log.info.source.left, 0);
    EXPECT_EQ(log.info.source.right, w);
    EXPECT_EQ(log.info.source.bottom, h);
    // Back to client coordinates: 190 - 30 + 3 = 163 across and 3 down. At half size this is about
    // surface pixel (6, 6), inside the 20 x 20 square RecordDisplay filled. It proves that the
    // drawing happens before the frame goes to the screen.
    EXPECT_EQ(window.Pixel(left - 30 + 3, 3), 0x00FF00u);
}

TEST_F(DisplayWindow, ResolutionChangeRebuildsTheSurfaceAndTheFrameIsStillShown)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const int small = PresetOf(640, 480), large = PresetOf(1280, 960);
    ASSERT_GE(small, 0);
    ASSERT_GE(large, 0);
    // Set before Bind, so the display is first bound while the camera delivers the small size.
    ASSERT_EQ(api.CameraSetResolution(handle, small), 0);
    TestWindow window(0, 0, 640, 480);
    ASSERT_NO_FATAL_FAILURE(Bind(window));
    Frame first = NextFrame();
    ASSERT_EQ(first.head.width, 640u);
    ASSERT_EQ(Show(first), 0);
    ExpectShown(window, first, 640, 480, TestWindow::Tolerance());

    // The window is not bound again: the display has to cope by itself with a frame four times as
    // large as the one before.
    ASSERT_EQ(api.CameraSetResolution(handle, large), 0);
    Frame second = NextFrame();
    // Guards the rest of the test: a leftover frame of the old size would be shown correctly
    // without exercising the change.
    ASSERT_EQ(second.head.width, 1280u);
    ASSERT_EQ(Show(second), 0);
    // Shrunk by half: each screen pixel stands for four.
    ExpectShown(window, second, 640, 480, TestWindow::Tolerance());
}

TEST_F(DisplayWindow, SettersNeedABoundDisplay)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Taken before any bind, to have a valid frame for the calls that must fail just because no
    // display exists.
    Frame f = NextFrame();
    EXPECT_EQ(api.CameraSetDisplayMode(handle, kFitMode), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(api.CameraSetDisplayScaleRadio(handle, 100), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(Show(f), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(api.CameraSetDisplayCallbackFun(handle, RecordDisplay, nullptr, nullptr),
              CAMERA_STATUS_INVALID_ARGUMENT);
    TestWindow window(0, 0, 320, 240);
    ASSERT_EQ(api.CameraDisplayInit(handle, window.Hwnd()), 0);
    // A second bind that fails leaves no display behind.
    EXPECT_EQ(api.CameraDisplayInit(handle, nullptr), CAMERA_STATUS_FAILED);
    // The earlier bind had succeeded, so these two results show that the failed one removed that
    // display too.
    EXPECT_EQ(api.CameraSetDisplayMode(handle, kFitMode), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(Show(f), CAMERA_STATUS_NOT_INITIALIZED);
    // No display is bound here either, yet the answer is INVALID_ARGUMENT: a null image is
    // reported ahead of the missing display.
    EXPECT_EQ(api.CameraDisplay(handle, nullptr, &f.head), CAMERA_STATUS_INVALID_ARGUMENT);
}

// Each bind makes a new display, and so does a bind that fails; each used
// to leave its lock's block of the thread library behind.
TEST_F(DisplayWindow, ManyBindsLeaveNoBlockBehind)
{
    // Rounds run before the baseline is taken, so blocks allocated once and then kept do not count
    // as growth.
    constexpr int kWarmUp = 5;
    // Every round binds twice, so a single block lost per bind would add 200, and one lost only on
    // the failing or only on the good bind 100. Both are well above the slack of 32.
    constexpr int kBinds = 100;
    constexpr int64_t kBlockSlack = 32; // the streaming camera's own turnover
    ASSERT_NO_FATAL_FAILURE(Open(640, 480));
    Frame f = NextFrame();
    TestWindow window(0, 0, 320, 240);
    HeapCount heap(dll.Module());
    ASSERT_TRUE(heap.Hooked());
    const auto bindAndShow = [&] {
        // The failing bind comes first, as it leaves no display; the good one after it gives Show
        // something to draw on.
        ASSERT_EQ(api.CameraDisplayInit(handle, nullptr), CAMERA_STATUS_FAILED);
        ASSERT_EQ(api.CameraDisplayInit(handle, window.Hwnd()), 0);
        ASSERT_EQ(Show(f), 0);
    };
    for (int i = 0; i < kWarmUp; ++i)
        ASSERT_NO_FATAL_FAILURE(bindAndShow());
    const int64_t blocks = HeapCount::Blocks();
    for (int i = 0; i < kBinds; ++i)
        ASSERT_NO_FATAL_FAILURE(bindAndShow()) << i;
    // Signed, since the streaming camera may hold fewer blocks now than at the baseline.
    const int64_t grown = HeapCount::Blocks() - blocks;
    std::printf("%d display binds: live heap blocks of the library %+lld\n", 2 * kBinds,
                static_cast<long long>(grown));
    EXPECT_LE(grown, kBlockSlack);
}

} // namespace
