#include "ui/CameraConfigDialog.h"

#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "resources/resource.h"
#include "ui/DialogUtil.h"
#include "ui/OpenFileDialog.h"

#include <cstdio>
#include <iterator>
#include <mutex>

using qmc::ui::AnsiFieldToWide;
using qmc::ui::WideToAnsi;

namespace {

constexpr int kLoadModeButtons[] = {IDC_LOAD_MODEL, IDC_LOAD_NICKNAME, IDC_LOAD_SERIAL};
constexpr int kGroupButtons[] = {IDC_GROUP_A, IDC_GROUP_B, IDC_GROUP_C, IDC_GROUP_D};
constexpr wchar_t kGroupLetters[] = L"ABCD";
constexpr wchar_t kOtherGroupLetter = L'S';
constexpr int kFactoryGroup = CameraControl::kGroupSave; // LoadParameter(255): the defaults
constexpr std::size_t kPathChars = OpenFileDialog::kPathChars;
constexpr std::size_t kFieldChars = 33; // a 32-byte name field and its terminator

// Checks exactly the button of value among buttons; other values leave them.
template <std::size_t N>
void CheckOne(CBaseDialog& dialog, const int (&buttons)[N], uint32_t value)
{
    if (value >= N)
        return;
    for (std::size_t i = 0; i < N; ++i)
        dialog.SetCheck(buttons[i], i == value ? BST_CHECKED : BST_UNCHECKED);
}

bool ReadDevInfo(CameraControl* camera, CameraCurDevInfo& info)
{
    if (!camera)
        return false;
    std::lock_guard api(camera->ApiMutex());
    return camera->GetCurDevInfo(&info) == CAMERA_STATUS_SUCCESS;
}

} // namespace

QMC_MESSAGE_MAP(CCameraConfigDialog, CBaseDialog,
                Command(IDC_LOAD_MODEL, &CCameraConfigDialog::OnLoadModel),
                Command(IDC_LOAD_NICKNAME, &CCameraConfigDialog::OnLoadNickname),
                Command(IDC_LOAD_SERIAL, &CCameraConfigDialog::OnLoadSerial),
                Command(IDC_GROUP_A, &CCameraConfigDialog::OnGroupA),
                Command(IDC_GROUP_B, &CCameraConfigDialog::OnGroupB),
                Command(IDC_GROUP_C, &CCameraConfigDialog::OnGroupC),
                Command(IDC_GROUP_D, &CCameraConfigDialog::OnGroupD),
                Command(IDC_SAVE_PARAMS, &CCameraConfigDialog::OnSaveParameters),
                Command(IDC_RESTORE_DEFAULTS, &CCameraConfigDialog::OnRestoreDefaults),
                Command(IDC_SAVE_TO_FILE, &CCameraConfigDialog::OnSaveToFile),
                Command(IDC_LOAD_FROM_FILE, &CCameraConfigDialog::OnLoadFromFile))

CCameraConfigDialog::CCameraConfigDialog(std::span<const SettingPageInfo> table)
    : CBaseDialog(IDD_CAMERA_SETTINGS), m_Table(table), m_Pages(table.size())
{
}

// The window goes first, so that its OnNcDestroy still finds this object
// whole and frees the pages.
CCameraConfigDialog::~CCameraConfigDialog()
{
    TearDown();
}

int CCameraConfigDialog::Show(bool show, uint32_t mask, uint32_t firstPage, HWND parent)
{
    if (show) {
        m_nPageMask = mask;
        m_TabCtl.SetCurrentIndex(firstPage);
        if (m_hwnd) {
            SetForegroundWindow(m_hwnd);
        } else if (!CreateModeless(parent)) {
            return -1;
        }
    }
    m_TabCtl.ShowCurrentPage();
    if (!m_hwnd)
        return -1;
    ShowWindow(m_hwnd, show ? SW_SHOW : SW_HIDE);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return 0;
}

void CCameraConfigDialog::TearDown()
{
    HWND window = m_hwnd;
    if (window && IsWindow(window)) {
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            DestroyWindow(window);
        else
            SendMessageW(window, kTearDownMessage, 0, 0);
    }
    // A window whose thread has ended is gone without its messages.
    m_hwnd = nullptr;
    m_TabCtl.Clear();
    DeletePages();
}

LRESULT CCameraConfigDialog::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DRAWITEM:
        if (m_TabCtl.OnDrawItem(hwnd, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) == 0)
            return TRUE;
        break;
    case WM_NOTIFY:
        if (m_TabCtl.OnNotify(wParam, reinterpret_cast<const NMHDR*>(lParam)) == 0)
            return TRUE;
        break;
    case kTearDownMessage:
        DestroyWindow(hwnd);
        return TRUE;
    default:
        break;
    }
    return CBaseDialog::WindowProc(hwnd, msg, wParam, lParam);
}

int CCameraConfigDialog::OnInitDialog(HWND hwnd)
{
    CBaseDialog::OnInitDialog(hwnd);
    SetTitleFromCamera(hwnd);
    m_TabCtl.Init(hwnd, kTabItemWidth);
    CreatePages();
    m_TabCtl.ShowCurrentPage();
    DisableItem(IDC_AUTO_SAVE_SWITCH);
    DisableItem(IDC_AUTO_SAVE_CLOSE);
    RefreshPanel();
    return 0;
}

// "<template title>(<friendly name>)"; a name that does not convert keeps the template title.
void CCameraConfigDialog::SetTitleFromCamera(HWND hwnd)
{
    CameraCurDevInfo info{};
    if (!ReadDevInfo(m_pCamera, info))
        return;
    wchar_t name[kFieldChars] = {};
    if (!AnsiFieldToWide(info.device.friendlyName, name))
        return;
    wchar_t current[kTitleTextChars] = {};
    GetWindowTextW(hwnd, current, static_cast<int>(std::size(current)));
    wchar_t title[kTitleTextChars] = {};
    __mingw_snwprintf(title, std::size(title), L"%ls(%ls)", current, name);
    title[kTitleTextChars - 1] = L'\0';
    SetWindowTextW(hwnd, title);
}

void CCameraConfigDialog::CreatePages()
{
    CameraCurDevInfo info{};
    const bool described = ReadDevInfo(m_pCamera, info);
    for (std::size_t row = 0; row < m_Table.size(); ++row) {
        const SettingPageInfo& entry = m_Table[row];
        if (m_Pages[row] || !entry.create || !PageWanted(entry, m_nPageMask, described ? &info.device : nullptr))
            continue;
        m_Pages[row] = entry.create(*this, entry.tabStringId, entry.dialogId);
        CBasePage* page = m_Pages[row].get();
        if (!page)
            continue;
        page->SetCamera(m_pCamera);
        page->CreateModeless(m_hwnd);
        m_TabCtl.AddPage(page);
    }
}

int CCameraConfigDialog::OnNcDestroy()
{
    m_TabCtl.Clear();
    DeletePages();
    return 0;
}

void CCameraConfigDialog::DeletePages()
{
    for (auto& page : m_Pages)
        page.reset();
}

CBasePage* CCameraConfigDialog::PageOfRow(std::size_t row) const
{
    return row < m_Pages.size() ? m_Pages[row].get() : nullptr;
}

int CCameraConfigDialog::Update()
{
    for (uint32_t i = 0; i < m_TabCtl.PageCount(); ++i)
        if (CBasePage* page = m_TabCtl.Page(i))
            page->Refresh();
    return 0;
}

void CCameraConfigDialog::RefreshPanel()
{
    if (!m_pCamera)
        return;
    const CameraImageSettings& image = m_pCamera->Parameter().image;
    m_nLoadMode = image.paramNameMode;
    m_nGroup = image.paramGroup;
    CheckOne(*this, kLoadModeButtons, m_nLoadMode);
    CheckOne(*this, kGroupButtons, m_nGroup);
}

void CCameraConfigDialog::SelectLoadMode(int mode)
{
    m_nLoadMode = static_cast<uint32_t>(mode);
    if (!m_pCamera)
        return;
    {
        std::lock_guard api(m_pCamera->ApiMutex());
        m_pCamera->SetParameterMode(mode);
    }
    if (m_pCamera->LoadParameter(static_cast<int>(m_pCamera->Parameter().image.paramGroup)) == CAMERA_STATUS_SUCCESS)
        Update();
}

// A group without a file takes the current settings; a foreign or broken
// file of the group is left as it is.
void CCameraConfigDialog::SelectGroup(int group)
{
    m_nGroup = static_cast<uint32_t>(group);
    if (!m_pCamera)
        return;
    const int status = m_pCamera->LoadParameter(group);
    if (status == CAMERA_STATUS_SUCCESS) {
        Update();
        return;
    }
    if (status != CAMERA_STATUS_PARAM_FILE_MISSING)
        return;
    if (m_pCamera->SaveParameter(group) == CAMERA_STATUS_SUCCESS &&
        m_pCamera->LoadParameter(group) == CAMERA_STATUS_SUCCESS)
        Update();
}

void CCameraConfigDialog::OnSaveParameters()
{
    if (m_pCamera)
        m_pCamera->SaveParameter(static_cast<int>(m_pCamera->Parameter().image.paramGroup));
}

void CCameraConfigDialog::OnRestoreDefaults()
{
    if (m_pCamera && m_pCamera->LoadParameter(kFactoryGroup) == CAMERA_STATUS_SUCCESS)
        Update();
}

void CCameraConfigDialog::OnSaveToFile()
{
    wchar_t defaultName[kPathChars] = {};
    CameraCurDevInfo info{};
    if (ReadDevInfo(m_pCamera, info)) {
        const CameraImageSettings& image = m_pCamera->Parameter().image;
        const char(*fields[])[32] = {&info.device.productName, &info.device.friendlyName, &info.device.serialNumber};
        // A name without a wide form is left out, as a mode without a name is.
        wchar_t name[kFieldChars] = {};
        if (image.paramNameMode < std::size(fields))
            AnsiFieldToWide(*fields[image.paramNameMode], name);
        const wchar_t letter = image.paramGroup < 4 ? kGroupLetters[image.paramGroup] : kOtherGroupLetter;
        __mingw_snwprintf(defaultName, std::size(defaultName), L"%ls_Cfg_%lc.bin", name, letter);
        defaultName[kPathChars - 1] = L'\0';
    }
    char path[kPathChars] = {};
    if (ChooseAnsiPath(FALSE, defaultName, L"Camera config files (*.*)", path))
        m_pCamera->SaveParameterToFile(path);
}

void CCameraConfigDialog::OnLoadFromFile()
{
    char path[kPathChars] = {};
    if (ChooseAnsiPath(TRUE, nullptr, L"Camera config  files (*.*)", path) &&
        m_pCamera->ReadParameterFromFile(path) == CAMERA_STATUS_SUCCESS)
        Update();
}

// False when the user cancels, the window went while the chooser was open,
// there is no camera, or the path has no ANSI form.
bool CCameraConfigDialog::ChooseAnsiPath(BOOL open, const wchar_t* defaultName, const wchar_t* filterName,
                                         char (&path)[OpenFileDialog::kPathChars])
{
    OpenFileDialog chooser(open, defaultName, filterName, L"*.bin", m_hwnd);
    BOOL chosen = FALSE;
    if (!SurvivesModal([&] { chosen = chooser.DoModal(); }) || !chosen)
        return false;
    DebugLog(L"File path:%ls\n", chooser.File());
    return m_pCamera && WideToAnsi(chooser.File(), path);
}
