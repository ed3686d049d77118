// The resolution, gamma and network pages of the settings window through
// QMCamera.dll, on simulated cameras: what the user does on a page reaches
// the camera as the exports read it back.
#include "DllUnderTest.h"
#include "HostCommonControls.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

constexpr int kTabId = 1011;
constexpr int kResolutionList = 1062;
constexpr int kGammaEdit = 1116;
constexpr int kLutPresets = 1124; // with the edit: the output page has an 1116 too
constexpr int kNicName = 1029;
constexpr int kPacketSize = 1153;
constexpr int kSetPacketSize = 1154;
constexpr uint32_t kWithNetworkPage = 0x1FF;

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraShowSettingPage);
        QMC_GET(CameraSetActivePage);
        QMC_GET(CameraGetCapability);
        QMC_GET(CameraGetCurResolution);
        QMC_GET(CameraGetGamma);
        QMC_GET(CameraGigeGetTransPacketSize);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraShowSettingPage) CameraShowSettingPage;
    decltype(&::CameraSetActivePage) CameraSetActivePage;
    decltype(&::CameraGetCapability) CameraGetCapability;
    decltype(&::CameraGetCurResolution) CameraGetCurResolution;
    decltype(&::CameraGetGamma) CameraGetGamma;
    decltype(&::CameraGigeGetTransPacketSize) CameraGigeGetTransPacketSize;
};

struct Search {
    int id;
    HWND found;
    int alsoId;
};

BOOL CALLBACK FindPage(HWND w, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    if (std::wstring(cls) == L"#32770" && GetDlgItem(w, search->id) && (!search->alsoId || GetDlgItem(w, search->alsoId))) {
        search->found = w;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindSettings(HWND w, LPARAM found)
{
    if (GetDlgItem(w, kTabId))
        *reinterpret_cast<HWND*>(found) = w;
    return TRUE;
}

// The library's parameter folder in the application data, as it was: the
// cameras closed here save their groups, which later tests would open with.
class ConfigFolderKeeper {
public:
    ConfigFolderKeeper() : m_dir(Dir()) { m_files = Files(); }
    ~ConfigFolderKeeper()
    {
        for (const auto& [name, bytes] : Files())
            if (!m_files.count(name))
                DeleteFileA((m_dir + "\\" + name).c_str());
        for (const auto& [name, bytes] : m_files)
            std::ofstream(m_dir + "\\" + name, std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    static std::string Dir()
    {
        char appData[MAX_PATH] = {};
        SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
        return std::string(appData) + "\\JXConfig";
    }
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        WIN32_FIND_DATAA found{};
        HANDLE find = FindFirstFileA((m_dir + "\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return files;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            std::ifstream in(m_dir + "\\" + found.cFileName, std::ios::binary);
            files[found.cFileName] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        } while (FindNextFileA(find, &found));
        FindClose(find);
        return files;
    }
    std::string m_dir;
    std::map<std::string, std::string> m_files;
};

class SettingPagesExports : public ::testing::Test {
protected:
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }
    void Open(const char* cameras, uint32_t mask = kWithNetworkPage)
    {
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", cameras);
        ASSERT_TRUE(RegisterHostCommonControls());
        dll = std::make_unique<DllUnderTest>();
        ASSERT_NE(dll->Module(), nullptr) << dll->Path();
        api = std::make_unique<Api>(*dll);
        int count = 0;
        ASSERT_EQ(api->CameraEnumerateDevice(&count), 0);
        ASSERT_EQ(api->CameraInit(&handle, 0), 0);
        ASSERT_EQ(api->CameraSetActivePage(handle, mask, 0), 0);
        ASSERT_EQ(api->CameraShowSettingPage(handle, TRUE), 0);
        EnumThreadWindows(GetCurrentThreadId(), FindSettings, reinterpret_cast<LPARAM>(&window));
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (handle)
            api->CameraUnInit(handle);
        api.reset();
        dll.reset();
    }
    // The page holding control id (and alsoId: ids repeat across pages), or
    // null when the window has no such page.
    HWND Page(int id, int alsoId = 0)
    {
        Search search{id, nullptr, alsoId};
        EnumChildWindows(window, FindPage, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    static void Command(HWND page, int id, WORD code)
    {
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    static void SetText(HWND page, int id, const wchar_t* text)
    {
        SendMessageW(GetDlgItem(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    static std::wstring Text(HWND page, int id)
    {
        wchar_t text[256] = {};
        SendMessageW(GetDlgItem(page, id), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
        return text;
    }

    ConfigFolderKeeper keeper;
    std::unique_ptr<DllUnderTest> dll;
    std::unique_ptr<Api> api;
    CameraHandle handle = nullptr;
    HWND window = nullptr;
};

TEST_F(SettingPagesExports, ResolutionAndGammaPagesSetTheCamera)
{
    Open("1");
    EXPECT_EQ(Page(kPacketSize), nullptr) << "a USB camera has no network page";
    HWND resolution = Page(kResolutionList);
    ASSERT_NE(resolution, nullptr);
    CameraCapability cap{};
    ASSERT_EQ(api->CameraGetCapability(handle, &cap), 0);
    ASSERT_GE(cap.resolutionCount, 2u);
    const uint32_t last = cap.resolutionCount - 1;
    SendMessageW(GetDlgItem(resolution, kResolutionList), CB_SETCURSEL, last, 0);
    Command(resolution, kResolutionList, CBN_SELCHANGE);
    CameraResolution current{};
    ASSERT_EQ(api->CameraGetCurResolution(handle, &current), 0);
    EXPECT_EQ(current.index, cap.resolutions[last].index);
    EXPECT_EQ(current.width, cap.resolutions[last].width);

    HWND gamma = Page(kGammaEdit, kLutPresets);
    ASSERT_NE(gamma, nullptr);
    SetText(gamma, kGammaEdit, L"0.57");
    int value = 0;
    ASSERT_EQ(api->CameraGetGamma(handle, &value), 0);
    EXPECT_EQ(value, 57);
}

// The library's devices answer no network calls: the page keeps its
// template's texts, and the packet size works.
TEST_F(SettingPagesExports, ANetworkCameraGetsTheNetworkPage)
{
    Open("memory=gigeflash");
    HWND network = Page(kPacketSize);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(Text(network, kNicName), L"Static");
    SetText(network, kPacketSize, L"1501");
    Command(network, kSetPacketSize, BN_CLICKED);
    int size = 0;
    ASSERT_EQ(api->CameraGigeGetTransPacketSize(handle, &size), 0);
    EXPECT_EQ(size, 1500);
    EXPECT_EQ(Text(network, kPacketSize), L"1500");
}

} // namespace
