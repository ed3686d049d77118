#include "ui/DevInfoPage.h"

#include "control/CameraControl.h"
#include "control/LibraryVersion.h"
#include "resources/resource.h"
#include "ui/CameraSnapshot.h"
#include "ui/DialogUtil.h"

#include <cstdio>
#include <iterator>

using qmc::ui::AnsiFieldToWide;

namespace {

constexpr std::size_t kFieldChars = 33; // a 32-byte field and its terminator
constexpr std::size_t kNicknameChars = 33;

// An ANSI text of at most 32 bytes (terminated or not) into a control.
void ShowField(CBaseDialog& page, int id, const char* field, std::size_t bytes)
{
    wchar_t text[kFieldChars] = {};
    AnsiFieldToWide(field, bytes < kFieldChars ? bytes : kFieldChars - 1, text, kFieldChars);
    page.SetItemText(id, text);
}
template <std::size_t N>
void ShowField(CBaseDialog& page, int id, const char (&field)[N])
{
    ShowField(page, id, field, N);
}

} // namespace

QMC_MESSAGE_MAP(CDevInfoPage, CBasePage, Command(IDC_DEVINFO_SET_NICKNAME, &CDevInfoPage::OnSetNickname))

int CDevInfoPage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    // Renaming is not offered.
    DisableItem(IDC_DEVINFO_NEW_NICKNAME);
    DisableItem(IDC_DEVINFO_SET_NICKNAME);
    return Refresh();
}

int CDevInfoPage::Update()
{
    CameraCurDevInfo info{};
    if (qmc::ui::ReadCurDevInfo(m_pCamera, info))
        ShowIdentity(info.device);
    ShowVersions();
    SetItemText(IDC_DEVINFO_FIRMWARE_NOTE, L"");
    DisableItem(IDC_DEVINFO_UPDATE);
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return 0;
}

void CDevInfoPage::ShowIdentity(const CameraDeviceInfo& device)
{
    wchar_t kind[kFieldChars] = {};
    __mingw_snwprintf(kind, std::size(kind), L"%X", device.deviceKind);
    SetItemText(IDC_DEVINFO_KIND, kind);
    ShowField(*this, IDC_DEVINFO_NICKNAME, device.friendlyName);
    ShowField(*this, IDC_DEVINFO_NEW_NICKNAME, device.friendlyName);
    ShowField(*this, IDC_DEVINFO_DRIVER, device.driverVersion);
    ShowField(*this, IDC_DEVINFO_PORT, device.portType);
    // A full serial field has no terminator: all 32 bytes are the number.
    ShowField(*this, IDC_DEVINFO_SERIAL, device.serialNumber);
}

void CDevInfoPage::ShowVersions()
{
    if (m_pCamera) {
        const CameraControl::TextField firmware = m_pCamera->FirmwareText();
        const CameraControl::TextField interfaceVersion = m_pCamera->InterfaceVersionText();
        ShowField(*this, IDC_DEVINFO_FIRMWARE, firmware.data(), firmware.size());
        ShowField(*this, IDC_DEVINFO_INTERFACE, interfaceVersion.data(), interfaceVersion.size());
    }
    ShowField(*this, IDC_DEVINFO_SDK, qmc::kLibraryVersion);
}

// The camera keeps the new name only when it could store it; the page
// shows what was typed either way.
void CDevInfoPage::OnSetNickname()
{
    wchar_t typed[kNicknameChars] = {};
    if (HWND edit = Item(IDC_DEVINFO_NEW_NICKNAME))
        GetWindowTextW(edit, typed, static_cast<int>(std::size(typed)));
    char name[kNicknameChars] = {};
    if (m_pCamera && qmc::ui::WideToAnsi(typed, name))
        m_pCamera->CameraSetFriendlyName(name);
    SetItemText(IDC_DEVINFO_NICKNAME, typed);
}
