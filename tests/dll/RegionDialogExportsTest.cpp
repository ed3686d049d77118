// The region dialogs of a simulated camera through QMCamera.dll: modal on
// the calling thread, worked from a helper thread as a user would, and the
// region chosen read back.
#include "DllUnderTest.h"
#include "HostCommonControls.h"
#include "QMCamera.h"
#include "../ui/UiDriver.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

// Opens the two region dialogs, one for the AE and WB windows and one for the resolution, and
// compares what they return with what the camera holds. SetUp opens the camera and notes its
// resolution and both windows; TearDown puts them back before closing it. Each dialog blocks the
// test thread, so ReferWin and Resolution hand ui_test::RunModal both the blocking call and a
// drive function that works the controls meanwhile. Most checks rest on the dialogs returning a
// region without applying it to the camera.
constexpr int kPreview = 1040;
constexpr int kLeftEdit = 1044;
constexpr int kWidthEdit = 1046;
constexpr int kHeightEdit = 1047;
constexpr int kMaximum = 1097;
constexpr int kAeType = 0;
constexpr int kWbType = 1;
// The index a resolution record carries when its region is custom; the resolution dialog returns
// it even when nothing was touched.
constexpr uint32_t kCustomIndex = 255;

// The one list of exports used here. Api expands it twice, once to declare the pointers and once
// to fill them, so a new export is added in this place only.
#define QMC_REGION_EXPORTS(X)                                                                                        \
    X(CameraEnumerateDevice) X(CameraInit) X(CameraUnInit) X(CameraCustomizeReferWin) X(CameraCustomizeResolution)   \
    X(CameraSetAeWindow) X(CameraGetAeWindow) X(CameraSetWbWindow) X(CameraGetWbWindow) X(CameraGetCurResolution)    \
    X(CameraSetResolutionEx) X(CameraGetCapability) X(CameraSetResolutionForSnap) X(CameraGetResolutionForSnap)

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name);
        QMC_REGION_EXPORTS(QMC_GET)
#undef QMC_GET
    }
#define QMC_MEMBER(name) decltype(&::name) name = nullptr;
    QMC_REGION_EXPORTS(QMC_MEMBER)
#undef QMC_MEMBER
};

struct Window {
    int left, top, width, height;
};

class RegionDialogExports : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "1"); }
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }
    void SetUp() override
    {
        // The host registers the common controls, as the library requires.
        ASSERT_TRUE(RegisterHostCommonControls());
        // A failed ASSERT here skips the test body, but TearDown still runs; it relies on handle
        // staying null when no camera was opened.
        ASSERT_NE(dll.Module(), nullptr) << dll.Path();
        int count = 0;
        ASSERT_EQ(api.CameraEnumerateDevice(&count), 0);
        ASSERT_EQ(api.CameraInit(&handle, 0), 0);
        ASSERT_EQ(api.CameraGetCurResolution(handle, &start), 0);
        ASSERT_EQ(api.CameraGetAeWindow(handle, &ae.left, &ae.top, &ae.width, &ae.height), 0);
        ASSERT_EQ(api.CameraGetWbWindow(handle, &wb.left, &wb.top, &wb.width, &wb.height), 0);
    }
    void TearDown() override
    {
        if (!handle)
            return;
        // The settings are kept in the camera's "SAVE" group for the next suites.
        CameraResolution res = start;
        // The resolution goes back first, because ae and wb were read while it was in force.
        // CameraUnInit comes last, as it stores the settings.
        api.CameraSetResolutionEx(handle, &res);
        api.CameraSetAeWindow(handle, ae.left, ae.top, ae.width, ae.height);
        api.CameraSetWbWindow(handle, wb.left, wb.top, wb.width, wb.height);
        api.CameraUnInit(handle);
    }
    // The reference window dialog of type, worked by drive.
    int ReferWin(int type, Window& out, const std::function<void(HWND)>& drive)
    {
        // No real window has these values, so a call that fails must leave them as they are, and
        // one that succeeds must replace all four.
        out = {-9, -9, -9, -9};
        return ui_test::RunModal(
            [&] { return api.CameraCustomizeReferWin(handle, type, &out.left, &out.top, &out.width, &out.height); },
            drive);
    }
    int Resolution(CameraResolution& inOut, const std::function<void(HWND)>& drive)
    {
        // The record is both input and result: the dialog starts from it and writes the chosen
        // region into it.
        return ui_test::RunModal([&] { return api.CameraCustomizeResolution(handle, &inOut); }, drive);
    }
    // Static, so that it can be passed as a drive function by itself.
    static void Ok(HWND dialog) { ui_test::Click(dialog, IDOK); }

    DllUnderTest dll;
    Api api{dll};
    CameraHandle handle = nullptr;
    CameraResolution start{};
    Window ae{}, wb{};
};

void ExpectWindow(const Window& got, const Window& want)
{
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}

TEST_F(RegionDialogExports, AnUntouchedWindowComesBackExactlyAsTheCameraHasIt)
{
    const int W = static_cast<int>(start.width), H = static_cast<int>(start.height);
    // Positions and sizes that rounding in the dialog would disturb. For a 640x480 image the
    // second case is 213,96 with size 320x161, and the last is 632,474 with size 8x6, which ends
    // exactly at the right and bottom edges.
    const struct {
        int type;
        Window window;
    } cases[] = {
        {kAeType, {W / 8, H / 8, W / 2, H / 2}},
        {kWbType, {W / 3, H / 5, W / 2, H / 3 + 1}},
        {kAeType, {0, 0, W, H}},
        {kWbType, {W - 8, H - 6, 8, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.window.left << "," << c.window.top
                                        << " size " << c.window.width << "x" << c.window.height);
        // Both setters have the same signature, so one pointer serves either type.
        const auto set = c.type == kAeType ? api.CameraSetAeWindow : api.CameraSetWbWindow;
        ASSERT_EQ(set(handle, c.window.left, c.window.top, c.window.width, c.window.height), 0);
        std::wstring shownWidth, shownHeight, shownLeft;
        Window got{};
        EXPECT_EQ(ReferWin(c.type, got,
                           [&](HWND d) {
                               // The texts are read before OK, since the edit controls go away
                               // with the dialog.
                               shownLeft = ui_test::ItemText(d, kLeftEdit);
                               shownWidth = ui_test::ItemText(d, kWidthEdit);
                               shownHeight = ui_test::ItemText(d, kHeightEdit);
                               Ok(d);
                           }),
                  0);
        ExpectWindow(got, c.window);
        EXPECT_EQ(shownLeft, std::to_wstring(c.window.left));
        EXPECT_EQ(shownWidth, std::to_wstring(c.window.width));
        EXPECT_EQ(shownHeight, std::to_wstring(c.window.height));
    }
}

TEST_F(RegionDialogExports, TheWholeOfASmallImageComesBackWhole)
{
    CameraResolution small = start;
    // A custom region of 320x240 at the origin, with no binning and no resize, so the image is
    // exactly as large as the window set below.
    small.index = kCustomIndex;
    small.skipBinMode = 0;
    small.offsetX = small.offsetY = 0;
    small.cropWidth = small.width = 320;
    small.cropHeight = small.height = 240;
    small.resizeWidth = small.resizeHeight = 0;
    ASSERT_EQ(api.CameraSetResolutionEx(handle, &small), 0);
    ASSERT_EQ(api.CameraSetAeWindow(handle, 0, 0, 320, 240), 0);
    Window got{};
    ASSERT_EQ(ReferWin(kAeType, got, Ok), 0);
    ExpectWindow(got, {0, 0, 320, 240});
}

TEST_F(RegionDialogExports, MaximumChoosesTheWholeImageAndTypedSizesAreKept)
{
    // This stays the camera's window for the whole test. The Maximum run only returns its region,
    // which is why the later runs start from 10,10 again.
    ASSERT_EQ(api.CameraSetAeWindow(handle, 10, 10, 64, 48), 0);
    Window got{};
    ASSERT_EQ(ReferWin(kAeType, got, [](HWND d) {
                  ui_test::Click(d, kMaximum);
                  Ok(d);
              }), 0);
    ExpectWindow(got, {0, 0, static_cast<int>(start.width), static_cast<int>(start.height)});

    // A typed width is the width of the window; one that leaves the image is refused.
    const int half = static_cast<int>(start.width) / 2;
    // With a 640 wide image and left at 10, a width of 320 ends at 330 and is kept. A width of 640
    // would end at 650, outside the image, so the old width of 64 comes back.
    for (int typed : {half, static_cast<int>(start.width)}) {
        SCOPED_TRACE(typed);
        ASSERT_EQ(ReferWin(kAeType, got,
                           [&](HWND d) {
                               const std::wstring text = std::to_wstring(typed);
                               // Sent rather than posted: the call returns once the edit has taken
                               // the text, so text is still alive and OK comes after it.
                               SendMessageW(GetDlgItem(d, kWidthEdit), WM_SETTEXT, 0,
                                            reinterpret_cast<LPARAM>(text.c_str()));
                               Ok(d);
                           }),
                  0);
        ExpectWindow(got, {10, 10, typed == half ? half : 64, 48});
    }
}

TEST_F(RegionDialogExports, ClosingTheDialogOrAnUnknownTypeFailsAndWritesNothing)
{
    Window got{};
    EXPECT_EQ(ReferWin(kWbType, got, [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }), CAMERA_STATUS_FAILED);
    ExpectWindow(got, {-9, -9, -9, -9});

    // No dialog may show for a type that is neither AE nor WB: one that did
    // is closed and counted.
    std::atomic<bool> done{false}, shown{false};
    // Taken here because inside the lambda it would give the watcher's own thread.
    const DWORD thread = GetCurrentThreadId();
    // A dialog shown by mistake would block the calls below for good, so another thread has to
    // close it.
    std::thread watcher([&] {
        while (!done) {
            for (HWND d : ui_test::ThreadDialogs(thread)) {
                shown = true;
                PostMessageW(d, WM_CLOSE, 0, 0);
            }
            Sleep(ui_test::kPollMs);
        }
    });
    int l = -9;
    EXPECT_EQ(api.CameraCustomizeReferWin(handle, 2, &l, nullptr, nullptr, nullptr), CAMERA_STATUS_FAILED);
    EXPECT_EQ(api.CameraCustomizeReferWin(handle, -1, &l, nullptr, nullptr, nullptr), CAMERA_STATUS_FAILED);
    // Set after both calls have returned; without it the watcher would never end and join would
    // hang. Joining first also makes the value of shown final.
    done = true;
    watcher.join();
    EXPECT_FALSE(shown);
    EXPECT_EQ(l, -9);
    // The type is valid here, so the null handle alone must cause the refusal, with a different
    // status from an unknown type.
    EXPECT_EQ(api.CameraCustomizeReferWin(nullptr, kAeType, &l, nullptr, nullptr, nullptr),
              CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(RegionDialogExports, AnUntouchedResolutionComesBackAsACustomCopy)
{
    EXPECT_EQ(api.CameraCustomizeResolution(handle, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);

    CameraResolution res = start;
    ASSERT_EQ(Resolution(res, Ok), 0);
    CameraResolution want = start;
    want.index = kCustomIndex;
    // Compares every byte of the record, so a change to any field other than index fails too.
    EXPECT_EQ(std::memcmp(&res, &want, sizeof res), 0);

    // An empty record starts from the current resolution.
    CameraResolution empty{};
    ASSERT_EQ(Resolution(empty, Ok), 0);
    EXPECT_EQ(std::memcmp(&empty, &want, sizeof empty), 0);

    // A cancelled dialog must leave the record alone, index included.
    CameraResolution kept = start;
    EXPECT_EQ(Resolution(kept, [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }), CAMERA_STATUS_FAILED);
    EXPECT_EQ(std::memcmp(&kept, &start, sizeof kept), 0);
}

TEST_F(RegionDialogExports, MaximumChoosesTheSensorsFullFrame)
{
    CameraCapability cap{};
    ASSERT_EQ(api.CameraGetCapability(handle, &cap), 0);
    const SensorCapability& sensor = cap.sensorCap.sensor;
    CameraResolution res = start;
    // Full sensor size is expected below, so the record starts without skipping or binning.
    res.skipBinMode = 0;
    std::wstring outWidth;
    ASSERT_EQ(Resolution(res,
                         [&](HWND d) {
                             // Sent, so that the click is handled before the read.
                             SendMessageW(d, WM_COMMAND, MAKEWPARAM(kMaximum, BN_CLICKED),
                                          reinterpret_cast<LPARAM>(GetDlgItem(d, kMaximum)));
                             // Read while the dialog is open; it must already show the new output
                             // width, before OK is clicked.
                             outWidth = ui_test::ItemText(d, 1106);
                             Ok(d);
                         }),
              0);
    EXPECT_EQ(res.index, kCustomIndex);
    EXPECT_EQ(res.offsetX, 0u);
    EXPECT_EQ(res.offsetY, 0u);
    EXPECT_EQ(res.cropWidth, sensor.widthMax);
    EXPECT_EQ(res.cropHeight, sensor.heightMax);
    EXPECT_EQ(res.width, sensor.widthMax);
    EXPECT_EQ(res.height, sensor.heightMax);
    EXPECT_EQ(outWidth, std::to_wstring(sensor.widthMax));
    // The record is applied by the application, not by the dialog.
    CameraResolution now{};
    ASSERT_EQ(api.CameraGetCurResolution(handle, &now), 0);
    EXPECT_EQ(std::memcmp(&now, &start, sizeof now), 0);
}

TEST_F(RegionDialogExports, TheApplicationsSnapResolutionSurvivesTheDialogs)
{
    CameraResolution snap = start;
    snap.index = kCustomIndex;
    snap.offsetX = snap.offsetY = 0;
    snap.skipBinMode = 0;
    // Rounded down to a multiple of 16, and the height to an even number: a 1000 wide image gives
    // 500 - 4 = 496, and a height of 750 gives 375 - 1 = 374.
    snap.cropWidth = snap.width = start.width / 2 - (start.width / 2) % 16;
    snap.cropHeight = snap.height = start.height / 2 - (start.height / 2) % 2;
    ASSERT_EQ(api.CameraSetResolutionForSnap(handle, &snap), 0);
    CameraResolution before{};
    // The reference is what the camera reports, not snap itself, so anything the setter adjusts
    // does not count as a change made by the dialogs.
    ASSERT_EQ(api.CameraGetResolutionForSnap(handle, &before), 0);
    Window got{};
    ASSERT_EQ(ReferWin(kAeType, got, Ok), 0);
    // Left empty, so this dialog starts from the current resolution and not from the snap one.
    CameraResolution res{};
    ASSERT_EQ(Resolution(res, Ok), 0);
    CameraResolution after{};
    ASSERT_EQ(api.CameraGetResolutionForSnap(handle, &after), 0);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof after), 0);
}

} // namespace
