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
