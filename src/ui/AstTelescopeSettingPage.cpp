/*
 * Sends guide pulses to the camera from four direction buttons and a duration edit. m_nDuration
 * holds the last accepted duration: Update and OnReset write it to the edit, and ReadDuration
 * takes it back within limits at each press and when the edit loses focus.
 */
#include "ui/AstTelescopeSettingPage.h"

#include "control/CameraControl.h"
#include "resources/resource.h"
#include "ui/CameraSnapshot.h"
#include "ui/SettingPages.h"

namespace {

constexpr int kGuideButtons[] = {IDC_GUIDE_NORTH, IDC_GUIDE_SOUTH, IDC_GUIDE_EAST, IDC_GUIDE_WEST, IDC_GUIDE_RESET};
constexpr int kMissingEdit = -1;

} // namespace

QMC_MESSAGE_MAP(CAstTelescopeSettingPage, CBasePage,
                Command(IDC_GUIDE_NORTH, &CAstTelescopeSettingPage::OnNorth),
                Command(IDC_GUIDE_SOUTH, &CAstTelescopeSettingPage::OnSouth),
                Command(IDC_GUIDE_EAST, &CAstTelescopeSettingPage::OnEast),
                Command(IDC_GUIDE_WEST, &CAstTelescopeSettingPage::OnWest),
                Command(IDC_GUIDE_RESET, &CAstTelescopeSettingPage::OnReset),
                Command(IDC_GUIDE_DURATION, EN_KILLFOCUS, &CAstTelescopeSettingPage::OnDurationKillFocus))

int CAstTelescopeSettingPage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    return Refresh();
}

// Only the guide model has a port to pulse.
int CAstTelescopeSettingPage::Update()
{
    CameraCurDevInfo info{};
    // The order matters: info.device means something only once ReadCurDevInfo has succeeded.
    if (!qmc::ui::ReadCurDevInfo(m_pCamera, info) || !HasGuidePort(info.device))
        for (int id : kGuideButtons)
            DisableItem(id);
    SetItemInt(IDC_GUIDE_DURATION, m_nDuration);
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return 0;
}

int CAstTelescopeSettingPage::ReadDuration()
{
    // The fallback of -1 lies below the minimum, so an unreadable edit ends up as 100 ms.
    const int typed = GetItemInt(IDC_GUIDE_DURATION, kMissingEdit);
    m_nDuration = typed;
    if (typed < kMinDurationMs)
        m_nDuration = kMinDurationMs;
    else if (typed > kMaxDurationMs)
        m_nDuration = kMaxDurationMs;
    // Only a corrected value is written back: 9000 becomes 5000 in the edit, while 2000 is left as
    // typed.
    if (m_nDuration != typed)
        SetItemInt(IDC_GUIDE_DURATION, m_nDuration);
    return m_nDuration;
}

// Read at each press: a missing or out-of-range value would otherwise
// become a pulse far longer than the port's range.
void CAstTelescopeSettingPage::Pulse(int direction)
{
    const int duration = ReadDuration();
    if (m_pCamera)
        m_pCamera->PulseGuide(direction, duration);
}

void CAstTelescopeSettingPage::OnReset()
{
    // Resets the duration only; no pulse is sent.
    m_nDuration = kDefaultDurationMs;
    SetItemInt(IDC_GUIDE_DURATION, m_nDuration);
}
