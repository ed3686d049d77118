/*
 * Shows the camera's white balance state and sends the user's changes to it. Update fills the
 * controls from a camera snapshot, while the handlers set mode, window or gain and then show the
 * result. A gain appears in four scales: a multiple in the edit, percent in between, 1/128 units
 * in the stored settings and steps on the trackbar, so 1.0, 100, 128 and 250 are the same gain.
 * m_bThumbPosition links scrolling and typing, so that the two do not drive each other.
 */
#include "ui/AWBSettingPage.h"

#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "resources/resource.h"
#include "ui/PageControls.h"
#include "ui/PageNumbers.h"
#include "ui/RegionChoice.h"

#include <commctrl.h>

using qmc::ui::CheckState;
using qmc::ui::RoundSaturated;
using qmc::ui::TrackPosition;

namespace {

constexpr double kPercentPerMultiple = 100.0;
constexpr uint32_t kPercent = 100;
constexpr uint32_t kStoredShift = 7; // stored gains are in 1/128
constexpr uint32_t kLow16 = 0xFFFF;

// Ties a channel's edit to its trackbar. The index into the table is also the index into wbGain
// and the channel given to SetGainChannel, so the order of the rows matters.
struct GainControls {
    int edit;
    int track;
};
// Red, green, blue.
constexpr GainControls kGainControls[CAWBSettingPage::kChannels] = {
    {IDC_WB_RED, IDC_WB_RED_TRACK},
    {IDC_WB_GREEN, IDC_WB_GREEN_TRACK},
    {IDC_WB_BLUE, IDC_WB_BLUE_TRACK},
};

// Enabled in manual mode only.
constexpr int kManualControls[] = {IDC_WB_RED,       IDC_WB_GREEN,       IDC_WB_BLUE,      IDC_WB_RED_TRACK,
                                   IDC_WB_GREEN_TRACK, IDC_WB_BLUE_TRACK, IDC_WB_ONCE};

// Maps 0 to 400 percent onto 0 to 1000 steps: 100 percent is step 250.
int PositionOf(double percent)
{
    return TrackPosition(percent, 0.0, CAWBSettingPage::kTrackPercent, CAWBSettingPage::kTrackSteps);
}

} // namespace

// Each gain edit has two entries: EN_CHANGE follows the typing, EN_KILLFOCUS also rewrites the
// text. The trackbars share one WM_HSCROLL, so OnHScroll has to find out which of them moved.
QMC_MESSAGE_MAP(CAWBSettingPage, CBasePage,
                Command(IDC_WB_AUTO, &CAWBSettingPage::OnAutomatic),
                Command(IDC_WB_MANUAL, &CAWBSettingPage::OnManual),
                Command(IDC_WB_WINDOW, &CAWBSettingPage::OnWindowSettings),
                Command(IDC_WB_ONCE, &CAWBSettingPage::OnOnceWb),
                Command(IDC_WB_WIN_VISIBLE, &CAWBSettingPage::OnWindowVisible),
                Command(IDC_WB_RED, EN_CHANGE, &CAWBSettingPage::OnRedChange),
                Command(IDC_WB_RED, EN_KILLFOCUS, &CAWBSettingPage::OnRedKillFocus),
                Command(IDC_WB_GREEN, EN_CHANGE, &CAWBSettingPage::OnGreenChange),
                Command(IDC_WB_GREEN, EN_KILLFOCUS, &CAWBSettingPage::OnGreenKillFocus),
                Command(IDC_WB_BLUE, EN_CHANGE, &CAWBSettingPage::OnBlueChange),
                Command(IDC_WB_BLUE, EN_KILLFOCUS, &CAWBSettingPage::OnBlueKillFocus),
                Command(IDC_WB_COLOR_TEMP, CBN_SELCHANGE, &CAWBSettingPage::OnColorTemperature),
                Message(WM_HSCROLL, &CAWBSettingPage::OnHScroll))

int CAWBSettingPage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    return Refresh();
}

int CAWBSettingPage::Update()
{
    CameraCurDevInfo info{};
    if (qmc::ui::ReadSnapshot(m_pCamera, info)) {
        const CameraImageSettings& s = info.settings;
        ShowMode(s.awbOn != 0);
        // The range has to be set before ShowGains places the thumbs, since a trackbar limits a
        // position to its current range.
        for (const GainControls& c : kGainControls)
            SetTrackRange(c.track, 0, kTrackSteps);
        // The snapshot reports the gains in percent in their low halves.
        const uint32_t percent[kChannels] = {s.wbGain[0] & kLow16, s.wbGain[1] & kLow16, s.wbGain[2] & kLow16};
        ShowGains(percent);
        SetCheck(IDC_WB_WIN_VISIBLE, CheckState(m_pCamera->Parameter().m_bWbWinVisible != 0));
    }
    if (m_pCamera) {
        // Taken from the stored parameters, not the snapshot, so the mode buttons are set even
        // when the snapshot could not be read.
        const bool automatic = m_pCamera->Parameter().image.awbOn != 0;
        SetCheck(IDC_WB_AUTO, CheckState(automatic));
        SetCheck(IDC_WB_MANUAL, CheckState(!automatic));
    }
    // InvalidateRect with a null window would repaint every window on the desktop.
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return 0;
}

// The window controls stay usable in both modes, and the colour temperature list is disabled in
// both. Only the gains and the one-shot button depend on the mode.
void CAWBSettingPage::ShowMode(bool automatic)
{
    EnableItem(IDC_WB_WINDOW, true);
    EnableItem(IDC_WB_WIN_VISIBLE, true);
    DisableItem(IDC_WB_COLOR_TEMP);
    for (int id : kManualControls)
        EnableItem(id, !automatic);
}

void CAWBSettingPage::ShowGains(const uint32_t (&percent)[kChannels])
{
    for (int c = 0; c < kChannels; ++c) {
        SetItemDouble(kGainControls[c].edit, percent[c] / kPercentPerMultiple);
        SetTrackPos(kGainControls[c].track, PositionOf(percent[c]));
    }
}

void CAWBSettingPage::ShowStoredGains()
{
    const uint32_t* stored = m_pCamera->Parameter().image.wbGain;
    uint32_t percent[kChannels] = {};
    for (int c = 0; c < kChannels; ++c)
        percent[c] = ((stored[c] * kPercent) >> kStoredShift) & kLow16;
    ShowGains(percent);
}

void CAWBSettingPage::OnAutomatic()
{
    if (m_pCamera)
        m_pCamera->SetWbMode(true);
    ShowMode(true);
}

void CAWBSettingPage::OnManual()
{
    if (m_pCamera)
        m_pCamera->SetWbMode(false);
    // The gain controls are enabled even with no camera. The gains are read after the mode call,
    // so that any change it makes to them is shown.
    ShowMode(false);
    if (m_pCamera)
        ShowStoredGains();
}

void CAWBSettingPage::OnOnceWb()
{
    // After a failure the edits and trackbars keep what they showed.
    if (m_pCamera && m_pCamera->SetOnceWB() == CAMERA_STATUS_SUCCESS)
        ShowStoredGains();
}

void CAWBSettingPage::OnWindowVisible()
{
    const int state = GetCheck(IDC_WB_WIN_VISIBLE);
    if (m_pCamera)
        m_pCamera->SetWbWinVisible(state != 0); // refused without a display
    DebugLog(L"nCheck:%d\n", state);
}

void CAWBSettingPage::OnWindowSettings()
{
    if (!m_pCamera)
        return;
    int left = 0, top = 0, width = 0, height = 0;
    if (m_pCamera->GetWbWindow(&left, &top, &width, &height) != CAMERA_STATUS_SUCCESS)
        return;
    DebugLog(L"0 left:%d, top:%d, width:%d, height:%d\n", left, top, width, height);
    // Right and bottom are the last pixels inside the region, not one past it: left 100 and width
    // 200 give right 299, and 299 - 100 + 1 gives 200 again below.
    RECT region{left, top, left + width - 1, top + height - 1};
    // Any result but Chosen must return without touching a member, as the page may have been
    // destroyed while the user was choosing.
    if (qmc::ui::ChooseImageRegion(*this, *m_pCamera, region) != qmc::ui::RegionChoice::Chosen)
        return; // cancelled, or the page is gone
    const int w = region.right - region.left + 1;
    const int h = region.bottom - region.top + 1;
    DebugLog(L"10 :left:%d, top:%d, width:%d, height:%d\n", static_cast<int>(region.left),
             static_cast<int>(region.top), w, h);
    m_pCamera->SetWbWindow(region.left, region.top, w, h);
}

void CAWBSettingPage::PositionFromEdit(int channel, bool rewrite)
{
    // OnHScroll writes the edit while the thumb is dragged, and that write raises EN_CHANGE.
    // Without this test the change would move the thumb under the user's hand.
    if (!rewrite && m_bThumbPosition)
        return;
    const GainControls& c = kGainControls[channel];
    const double multiple = GetItemDouble(c.edit, -1.0);
    // Puts the text into the page's own number format, only when the edit loses focus: rewriting
    // at each keystroke would disturb the typing and raise EN_CHANGE again.
    if (rewrite)
        SetItemDouble(c.edit, multiple);
    SetTrackPos(c.track, PositionOf(multiple * kPercentPerMultiple));
}

// Only the moved channel changes; the other two keep their stored values
// exactly, which a round trip through percent would not.
void CAWBSettingPage::OnHScroll(WPARAM wParam, LPARAM lParam)
{
    // Zero means there is no trackbar setting to apply for this message.
    const int id = qmc::ui::SettingTrackbar(wParam, lParam, m_bThumbPosition);
    if (!id)
        return;
    for (int channel = 0; channel < kChannels; ++channel) {
        const GainControls& c = kGainControls[channel];
        if (c.track != id)
            continue;
        // The reverse of PositionOf, at 0.4 percent a step: step 625 is 250 percent, shown as 2.5
        // and sent to the camera as 250.
        const double percent = GetTrackValue(id, kTrackSteps, 0.0, kTrackPercent);
        SetItemDouble(c.edit, percent / kPercentPerMultiple);
        if (m_pCamera)
            m_pCamera->SetGainChannel(channel, RoundSaturated(percent));
        return;
    }
}
