// The settings window of a simulated camera through QMCamera.dll: shown on
// the calling thread with the parameter panel, hidden, and gone with the camera.
#include "DllUnderTest.h"
#include "HostCommonControls.h"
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
        QMC_GET(CameraReadSN);
        QMC_GET(CameraGetDeviceType);
        QMC_GET(CameraSdkGetVersionString);
        QMC_GET(CameraGetSaturation);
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
    decltype(&::CameraReadSN) CameraReadSN;
    decltype(&::CameraGetDeviceType) CameraGetDeviceType;
    decltype(&::CameraSdkGetVersionString) CameraSdkGetVersionString;
    decltype(&::CameraGetSaturation) CameraGetSaturation;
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
        ASSERT_TRUE(RegisterHostCommonControls());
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

// The tab page of the window that holds control id, or null.
struct PageSearch {
    int id;
    HWND page;
};
BOOL CALLBACK FindPage(HWND w, LPARAM search)
{
    auto* s = reinterpret_cast<PageSearch*>(search);
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    if (std::wstring(cls) == L"#32770" && GetDlgItem(w, s->id)) {
        s->page = w;
        return FALSE;
    }
    return TRUE;
}
HWND PageWith(HWND window, int id)
{
    PageSearch search{id, nullptr};
    EnumChildWindows(window, FindPage, reinterpret_cast<LPARAM>(&search));
    return search.page;
}
std::wstring Wide(const char* text, std::size_t bytes)
{
    const std::string narrow(text, strnlen(text, bytes));
    return std::wstring(narrow.begin(), narrow.end());
}
std::wstring ItemText(HWND page, int id)
{
    wchar_t text[64] = {};
    GetWindowTextW(GetDlgItem(page, id), text, 64);
    return text;
}

TEST_F(SettingWindowExports, TheDeviceAndVideoPagesShowAndSetTheCamera)
{
    constexpr int kSerialField = 1066, kKindField = 1055, kSdkField = 1057;
    constexpr int kSaturationEdit = 1075, kSaturationTrack = 1078;
    ASSERT_EQ(api.CameraShowSettingPage(handle, TRUE), 0);
    HWND w = SettingsWindow();
    ASSERT_NE(w, nullptr);

    HWND device = PageWith(w, kSerialField);
    ASSERT_NE(device, nullptr);
    char serial[32] = {};
    ASSERT_EQ(api.CameraReadSN(handle, reinterpret_cast<uint8_t*>(serial), 0), 0);
    EXPECT_EQ(ItemText(device, kSerialField), Wide(serial, sizeof serial));
    int kind = 0;
    ASSERT_EQ(api.CameraGetDeviceType(handle, &kind), 0);
    wchar_t kindText[16] = {};
    swprintf(kindText, 16, L"%X", static_cast<unsigned>(kind));
    EXPECT_EQ(ItemText(device, kKindField), kindText);
    char sdk[32] = {};
    ASSERT_EQ(api.CameraSdkGetVersionString(sdk), 0);
    EXPECT_EQ(ItemText(device, kSdkField), Wide(sdk, sizeof sdk));

    HWND video = PageWith(w, kSaturationEdit);
    ASSERT_NE(video, nullptr);
    HWND edit = GetDlgItem(video, kSaturationEdit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    for (wchar_t c : std::wstring(L"123"))
        SendMessageW(edit, WM_CHAR, c, 0);
    int saturation = 0;
    ASSERT_EQ(api.CameraGetSaturation(handle, &saturation), 0);
    EXPECT_EQ(saturation, 123);
    EXPECT_EQ(SendMessageW(GetDlgItem(video, kSaturationTrack), TBM_GETPOS, 0, 0), 123);
}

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
