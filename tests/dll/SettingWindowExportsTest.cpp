// The settings window of a simulated camera through QMCamera.dll: shown on
// the calling thread with the parameter panel, hidden, and gone with the camera.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

namespace {

constexpr int kTabId = 1011;
constexpr int kGroupA = 1087;

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraShowSettingPage);
        QMC_GET(CameraSetActivePage);
        QMC_GET(CameraCreateSettingPageEx);
        QMC_GET(CameraGetEnumIndexInfo);
        QMC_GET(CameraGetCurrentParameterGroup);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraShowSettingPage) CameraShowSettingPage;
    decltype(&::CameraSetActivePage) CameraSetActivePage;
    decltype(&::CameraCreateSettingPageEx) CameraCreateSettingPageEx;
    decltype(&::CameraGetEnumIndexInfo) CameraGetEnumIndexInfo;
    decltype(&::CameraGetCurrentParameterGroup) CameraGetCurrentParameterGroup;
};

BOOL CALLBACK FindSettings(HWND w, LPARAM found)
{
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    if (std::wstring(cls) == L"#32770" && GetDlgItem(w, kTabId))
        *reinterpret_cast<HWND*>(found) = w;
    return TRUE;
}

HWND SettingsWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindSettings, reinterpret_cast<LPARAM>(&found));
    return found;
}

class SettingWindowExports : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "1"); }
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }
    void SetUp() override
    {
        // The host registers the common controls, as the library requires.
        HMODULE comctl = LoadLibraryW(L"comctl32.dll");
        ASSERT_NE(comctl, nullptr);
        auto init = reinterpret_cast<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>(
            reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")));
        ASSERT_NE(init, nullptr);
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_INTERNET_CLASSES};
        init(&icc);
        ASSERT_NE(dll.Module(), nullptr) << dll.Path();
        int count = 0;
        ASSERT_EQ(api.CameraEnumerateDevice(&count), 0);
        ASSERT_EQ(api.CameraInit(&handle, 0), 0);
    }
    void TearDown() override
    {
        if (handle)
            api.CameraUnInit(handle);
    }
    DllUnderTest dll;
    Api api{dll};
    CameraHandle handle = nullptr;
};

TEST_F(SettingWindowExports, ShowsTheCamerasWindowOnTheCallingThread)
{
    EXPECT_EQ(api.CameraShowSettingPage(handle, FALSE), -1);
    EXPECT_EQ(SettingsWindow(), nullptr);
    EXPECT_EQ(api.CameraCreateSettingPageEx(handle), 0);
    EXPECT_EQ(api.CameraSetActivePage(handle, 0xFF, 0), 0);

    ASSERT_EQ(api.CameraShowSettingPage(handle, TRUE), 0);
    HWND w = SettingsWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
    CameraDeviceInfo info{};
    ASSERT_EQ(api.CameraGetEnumIndexInfo(0, &info), 0);
    wchar_t title[128] = {};
    GetWindowTextW(w, title, 128);
    const std::string narrow(info.friendlyName, strnlen(info.friendlyName, sizeof info.friendlyName));
    const std::wstring expected = std::wstring(L"(") + std::wstring(narrow.begin(), narrow.end()) + L")";
    EXPECT_NE(std::wstring(title).find(expected), std::wstring::npos);

    int group = -1;
    ASSERT_EQ(api.CameraGetCurrentParameterGroup(handle, &group), 0);
    ASSERT_GE(group, 0);
    ASSERT_LE(group, 3);
    EXPECT_EQ(SendMessageW(GetDlgItem(w, kGroupA + group), BM_GETCHECK, 0, 0), BST_CHECKED);

    EXPECT_EQ(api.CameraShowSettingPage(handle, TRUE), 0);
    EXPECT_EQ(SettingsWindow(), w);
    EXPECT_EQ(api.CameraShowSettingPage(handle, FALSE), 0);
    EXPECT_FALSE(IsWindowVisible(w));

    EXPECT_EQ(api.CameraUnInit(handle), 0);
    handle = nullptr;
    EXPECT_FALSE(IsWindow(w));
}

} // namespace

namespace {

BOOL CALLBACK FindExposurePage(HWND w, LPARAM found)
{
    constexpr int kManualGainEdit = 1028;
    if (GetDlgItem(w, kManualGainEdit))
        *reinterpret_cast<HWND*>(found) = w;
    return TRUE;
}

// Shown and ticked, the exposure page leaves automatic exposure's range
// following the frame time: after a change of frame speed the reported
// maximum is the new frame time, not the one the page showed.
TEST_F(SettingWindowExports, TheExposurePageLeavesTheAeRangeFollowingTheFrameTime)
{
    const auto setAeState = dll.Get<decltype(&::CameraSetAeState)>("CameraSetAeState");
    const auto getRange = dll.Get<decltype(&::CameraGetAeExposureRange)>("CameraGetAeExposureRange");
    const auto getGainRange = dll.Get<decltype(&::CameraGetAeAnalogGainRange)>("CameraGetAeAnalogGainRange");
    const auto getFrameTime = dll.Get<decltype(&::CameraGetFrameTime)>("CameraGetFrameTime");
    const auto setFrameSpeed = dll.Get<decltype(&::CameraSetFrameSpeed)>("CameraSetFrameSpeed");
    ASSERT_EQ(setAeState(handle, TRUE), 0);
    ASSERT_EQ(setFrameSpeed(handle, 0), 0);
    int gainLo = 0, gainHi = 0;
    ASSERT_EQ(getGainRange(handle, &gainLo, &gainHi), 0);

    ASSERT_EQ(api.CameraSetActivePage(handle, SettingPageExposure, 0), 0);
    ASSERT_EQ(api.CameraShowSettingPage(handle, TRUE), 0);
    HWND page = nullptr;
    EnumChildWindows(SettingsWindow(), FindExposurePage, reinterpret_cast<LPARAM>(&page));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(IsWindowVisible(page));
    SendMessageW(page, WM_TIMER, 1, 0);

    double before = 0.0, after = 0.0, lo = 0.0, hi = 0.0;
    ASSERT_EQ(getFrameTime(handle, &before), 0);
    ASSERT_EQ(setFrameSpeed(handle, 2), 0);
    ASSERT_EQ(getFrameTime(handle, &after), 0);
    ASSERT_NE(after, before) << "the frame speeds give one frame time";
    ASSERT_EQ(getRange(handle, &lo, &hi), 0);
    EXPECT_EQ(hi, after);
    int gainLoAfter = 0, gainHiAfter = 0;
    ASSERT_EQ(getGainRange(handle, &gainLoAfter, &gainHiAfter), 0);
    EXPECT_EQ(gainLoAfter, gainLo);
    EXPECT_EQ(gainHiAfter, gainHi);
}

} // namespace
