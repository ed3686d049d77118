/*
 * Runs the exposure page: it shows the camera's exposure settings and sends changes back as the
 * user makes them. Update fills the controls from a snapshot; after that, edits, trackbars and
 * buttons call the camera directly. The target, gain and time edits share one path, EditChanged
 * and EditLeft, with a mark per edit that tells the user's text from the page's own. The limits of
 * the automatic ranges have their own pairs of Set and Show methods. In automatic mode a timer
 * keeps reading gain and time back, and ShowMode starts and stops it.
 */
#include "ui/ExpCtlPage.h"

#include "control/CameraControl.h"
#include "resources/resource.h"
#include "ui/PageControls.h"
#include "ui/PageNumbers.h"
#include "ui/RegionChoice.h"

#include <commctrl.h>

#include <algorithm>

using qmc::ui::CheckState;
using qmc::ui::RoundSaturated;
using qmc::ui::ScaledSaturated;
using qmc::ui::TrackPosition;

namespace {

// An exposure of 30000 microseconds is shown as 30, and a gain of 1500 as 1.5. Values are divided
// by this on the way to an edit and multiplied on the way back.
constexpr double kUnitsPerShown = 1000.0; // microseconds per millisecond, thousandths per multiple
constexpr int kLight50Hz = 1;
constexpr int kLight60Hz = 2;

// Enabled in manual mode, disabled in automatic mode.
constexpr int kManualControls[] = {IDC_EXP_GAIN, IDC_EXP_TIME, IDC_EXP_GAIN_TRACK, IDC_EXP_TIME_TRACK};
// Enabled in automatic mode, disabled in manual mode.
constexpr int kAutomaticControls[] = {IDC_EXP_AE_TARGET,   IDC_EXP_AE_TIME_MIN, IDC_EXP_AE_TIME_MAX,
                                      IDC_EXP_AE_GAIN_MIN, IDC_EXP_AE_GAIN_MAX, IDC_EXP_TARGET_TRACK,
                                      IDC_EXP_ANTI_FLICK,  IDC_EXP_50HZ,        IDC_EXP_60HZ,
                                      IDC_EXP_AE_WINDOW,   IDC_EXP_AE_WIN_VISIBLE};

} // namespace

QMC_MESSAGE_MAP(CExpCtlPage, CBasePage,
                Command(IDC_EXP_AUTO, &CExpCtlPage::OnAutomatic),
                Command(IDC_EXP_MANUAL, &CExpCtlPage::OnManual),
                Command(IDC_EXP_50HZ, &CExpCtlPage::On50Hz),
                Command(IDC_EXP_60HZ, &CExpCtlPage::On60Hz),
                Command(IDC_EXP_AE_TARGET, EN_CHANGE, &CExpCtlPage::OnTargetChange),
                Command(IDC_EXP_AE_TARGET, EN_KILLFOCUS, &CExpCtlPage::OnTargetKillFocus),
                Command(IDC_EXP_GAIN, EN_CHANGE, &CExpCtlPage::OnGainChange),
                Command(IDC_EXP_GAIN, EN_KILLFOCUS, &CExpCtlPage::OnGainKillFocus),
                Command(IDC_EXP_TIME, EN_CHANGE, &CExpCtlPage::OnTimeChange),
                Command(IDC_EXP_TIME, EN_KILLFOCUS, &CExpCtlPage::OnTimeKillFocus),
                Command(IDC_EXP_ANTI_FLICK, &CExpCtlPage::OnAntiFlick),
                Command(IDC_EXP_AE_WINDOW, &CExpCtlPage::OnReferenceWindow),
                Command(IDC_EXP_AE_WIN_VISIBLE, &CExpCtlPage::OnWindowVisible),
                Command(IDC_EXP_AE_TIME_MIN, EN_CHANGE, &CExpCtlPage::OnAeTimeMinChange),
                Command(IDC_EXP_AE_TIME_MIN, EN_KILLFOCUS, &CExpCtlPage::OnAeTimeMinKillFocus),
                Command(IDC_EXP_AE_TIME_MAX, EN_CHANGE, &CExpCtlPage::OnAeTimeMaxChange),
                Command(IDC_EXP_AE_TIME_MAX, EN_KILLFOCUS, &CExpCtlPage::OnAeTimeMaxKillFocus),
                Command(IDC_EXP_AE_GAIN_MIN, EN_CHANGE, &CExpCtlPage::OnAeGainMinChange),
                Command(IDC_EXP_AE_GAIN_MIN, EN_KILLFOCUS, &CExpCtlPage::OnAeGainMinKillFocus),
                Command(IDC_EXP_AE_GAIN_MAX, EN_CHANGE, &CExpCtlPage::OnAeGainMaxChange),
                Command(IDC_EXP_AE_GAIN_MAX, EN_KILLFOCUS, &CExpCtlPage::OnAeGainMaxKillFocus),
                Message(WM_HSCROLL, &CExpCtlPage::OnHScroll),
                MessageContinue(WM_TIMER, &CExpCtlPage::OnTimer))

int CExpCtlPage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    return Refresh();
}

int CExpCtlPage::Update()
{
    CameraCurDevInfo info{};
    // Without a snapshot the controls and stored spans stay as they were, and the page is just
    // repainted.
    if (qmc::ui::ReadSnapshot(m_pCamera, info)) {
        const CameraImageSettings& s = info.settings;
        const SensorCapability& sensor = m_pCamera->Capability().sensorCap.sensor;
        ShowMode(s.aeOn != 0);
        SetItemInt(IDC_EXP_AE_TARGET, s.aeTarget);
        // Cleared after the text is written, because writing an edit can raise EN_CHANGE, and
        // EditChanged would then mark the page's own text as typed.
        m_Typed.reset(kTypedTarget);
        SetTrackRange(IDC_EXP_TARGET_TRACK, static_cast<int>(sensor.aeTargetMin), static_cast<int>(sensor.aeTargetMax));
        SetTrackPos(IDC_EXP_TARGET_TRACK, s.aeTarget);
        SetCheck(IDC_EXP_ANTI_FLICK, CheckState(s.antiFlicker != 0));
        SetTrackRange(IDC_EXP_GAIN_TRACK, 0, kTrackSteps);
        SetTrackRange(IDC_EXP_TIME_TRACK, 0, kTrackSteps);
        double lineTime = 0.0;
        // The sensor gives its limits in lines, so they are multiplied by the time of one line: 4
        // lines of 10 microseconds make 40. If the line time cannot be read, the earlier span
        // stays in use.
        if (m_pCamera->GetExposureLineTime(&lineTime) == CAMERA_STATUS_SUCCESS) {
            m_dExposureMin = sensor.exposureLinesMin * lineTime;
            m_dExposureMax = sensor.exposureLinesMax * lineTime;
        }
        // Both spans have to be stored before ShowGain and ShowExposure below, which place the
        // trackbars by them.
        m_dGainMin = sensor.analogGainMin;
        m_dGainMax = sensor.analogGainMax;
        // The two boxes are tested separately, so a frequency setting that is neither value leaves
        // both unchecked.
        SetCheck(IDC_EXP_50HZ, CheckState(s.lightFrequency == kLight50Hz));
        SetCheck(IDC_EXP_60HZ, CheckState(s.lightFrequency == kLight60Hz));
        SetCheck(IDC_EXP_AE_WIN_VISIBLE, CheckState(m_pCamera->Parameter().m_bAeWinVisible != 0));
        ShowGain(static_cast<int>(s.analogGain));
        ShowExposure(s.exposureUs);
        ShowAeGainRange(true);
        ShowAeGainRange(false);
        ShowAeTimeRange(true);
        ShowAeTimeRange(false);
    }
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return 0;
}

void CExpCtlPage::ShowMode(bool automatic)
{
    // The flag changes before the timer is stopped. KillTimer does not remove a WM_TIMER already
    // in the queue, and OnTimer uses the flag to drop such a late tick.
    m_bAutomatic = automatic;
    if (!automatic && m_hwnd)
        KillTimer(m_hwnd, kTimerId);
    SetCheck(IDC_EXP_AUTO, CheckState(automatic));
    SetCheck(IDC_EXP_MANUAL, CheckState(!automatic));
    for (int id : kManualControls)
        EnableItem(id, !automatic);
    for (int id : kAutomaticControls)
        EnableItem(id, automatic);
    // Setting a timer with the same window and id replaces the running one, so repeated calls in
    // automatic mode do not add timers; they restart the interval.
    if (automatic && m_hwnd)
        SetTimer(m_hwnd, kTimerId, kTimerMs, nullptr);
}

// Takes thousandths and updates edit and trackbar together. The typed mark is cleared last, so
// that leaving the edit afterwards does not send this text back.
void CExpCtlPage::ShowGain(int gain)
{
    SetItemDouble(IDC_EXP_GAIN, gain / kUnitsPerShown);
    SetTrackPos(IDC_EXP_GAIN_TRACK, TrackPosition(gain, m_dGainMin, m_dGainMax, kTrackSteps));
    m_Typed.reset(kTypedGain);
}

void CExpCtlPage::ShowExposure(double us)
{
    SetItemDouble(IDC_EXP_TIME, us / kUnitsPerShown);
    SetTrackPos(IDC_EXP_TIME_TRACK, TrackPosition(us, m_dExposureMin, m_dExposureMax, kTrackSteps));
    m_Typed.reset(kTypedTime);
}

// The caller has to make sure there is a camera; this method and CurrentExposure do not test for
// one. The call's status is not looked at, and the result is 0 if the call leaves the variable
// untouched.
int CExpCtlPage::CurrentGain()
{
    int gain = 0;
    m_pCamera->CameraGetAnalogGain(&gain);
    return gain;
}

double CExpCtlPage::CurrentExposure()
{
    double us = 0.0;
    m_pCamera->CameraGetExposureTime(&us);
    return us;
}

void CExpCtlPage::OnAutomatic()
{
    if (!m_pCamera)
        return;
    m_pCamera->SetAeState(true);
    ShowMode(true);
}

// Shows what automatic exposure reached, exactly as the camera holds it.
void CExpCtlPage::OnManual()
{
    if (!m_pCamera)
        return;
    // Automatic exposure is switched off before the values are read, so the page shows what manual
    // mode starts from. The controls are unlocked only after they have been filled.
    m_pCamera->SetAeState(false);
    ShowGain(CurrentGain());
    ShowExposure(CurrentExposure());
    ShowMode(false);
}

void CExpCtlPage::On50Hz()
{
    if (m_pCamera)
        m_pCamera->SetLightFrequency(kLight50Hz);
}

void CExpCtlPage::On60Hz()
{
    if (m_pCamera)
        m_pCamera->SetLightFrequency(kLight60Hz);
}

void CExpCtlPage::OnAntiFlick()
{
    if (m_pCamera)
        m_pCamera->SetAntiFlick(GetCheck(IDC_EXP_ANTI_FLICK) != 0);
}

// The user's text: sent as it changes, and once more when the edit loses
// the focus, which then shows the camera's value (after its clamping). A
// text the page wrote itself is not sent.
void CExpCtlPage::EditChanged(Typed edit)
{
    // OnHScroll hands this flag to SettingTrackbar; while it is set, a change of text is neither
    // marked as typed nor sent.
    if (m_bThumbPosition)
        return;
    m_Typed.set(edit);
    SendTyped(edit);
}

void CExpCtlPage::EditLeft(Typed edit)
{
    if (!m_pCamera)
        return;
    // Text that was not typed is not sent, since the shown text may be rounded. An exposure of
    // 12345.678 microseconds written with four decimals is 12.3457 and would come back as 12345.7,
    // so merely tabbing through the edit would alter the setting.
    if (UserTyped(edit))
        SendTyped(edit);
    switch (edit) {
    case kTypedTarget:
        // The target comes from the stored parameters, while gain and time are asked of the
        // camera.
        SetItemInt(IDC_EXP_AE_TARGET, m_pCamera->Parameter().image.aeTarget);
        break;
    case kTypedGain:
        SetItemDouble(IDC_EXP_GAIN, CurrentGain() / kUnitsPerShown);
        break;
    default:
        SetItemDouble(IDC_EXP_TIME, CurrentExposure() / kUnitsPerShown);
        break;
    }
    // Has to follow the writes above, which can set the mark again through EditChanged. Once
    // cleared, leaving the edit a second time sends nothing.
    m_Typed.reset(edit);
}

void CExpCtlPage::SendTyped(Typed edit)
{
    switch (edit) {
    case kTypedTarget:
        SetTargetFromEdit();
        break;
    case kTypedGain:
        SetGainFromEdit();
        break;
    default:
        SetTimeFromEdit();
        break;
    }
}

void CExpCtlPage::SetTargetFromEdit()
{
    // The trackbar follows the typed number at once, but the edit is left alone so the user's
    // typing is not disturbed; EditLeft later puts the camera's value there.
    const int target = GetItemInt(IDC_EXP_AE_TARGET, -1);
    SetTrackPos(IDC_EXP_TARGET_TRACK, target);
    if (m_pCamera)
        m_pCamera->SetAeTarget(target);
}

// Typed multiples to the nearest thousandth: "1.001" is 1001, not 1000.
void CExpCtlPage::SetGainFromEdit()
{
    // The product of a decimal fraction and 1000 can land just below the whole number meant, which
    // a plain cast would cut down by one.
    const int gain = RoundSaturated(ScaledSaturated(GetItemDouble(IDC_EXP_GAIN, -1.0), kUnitsPerShown));
    SetTrackPos(IDC_EXP_GAIN_TRACK, TrackPosition(gain, m_dGainMin, m_dGainMax, kTrackSteps));
    if (m_pCamera)
        m_pCamera->CameraSetAnalogGain(gain);
}

// Typed milliseconds; a number longer than the sensor allows is its longest exposure.
void CExpCtlPage::SetTimeFromEdit()
{
    double us = ScaledSaturated(GetItemDouble(IDC_EXP_TIME, -1.0), kUnitsPerShown);
    // The limit applies only once a real span is known. Both ends start at 0, and without this
    // test every typed time would become 0. With a longest exposure of 40000, typing 50 gives
    // 50000 and sends 40000.
    if (m_dExposureMax > m_dExposureMin)
        us = std::min(us, m_dExposureMax);
    SetTrackPos(IDC_EXP_TIME_TRACK, TrackPosition(us, m_dExposureMin, m_dExposureMax, kTrackSteps));
    if (m_pCamera)
        m_pCamera->CameraSetExposureTime(us);
}

// The other end stays as the camera reports it.
void CExpCtlPage::SetAeTimeRange(bool minimum)
{
    if (!m_pCamera)
        return;
    const double us =
        ScaledSaturated(GetItemDouble(minimum ? IDC_EXP_AE_TIME_MIN : IDC_EXP_AE_TIME_MAX, -1.0), kUnitsPerShown);
    double lo = 0.0, hi = 0.0;
    // The camera takes both ends in one call, so the end not being edited has to be read first; if
    // that fails, nothing is sent rather than a 0 in its place. With a range of 100 to 30000,
    // typing 2 as the minimum sends 2000 and 30000.
    if (m_pCamera->GetAeExposureRange(&lo, &hi) != CAMERA_STATUS_SUCCESS)
        return;
    m_pCamera->SetAeExposureRange(minimum ? us : lo, minimum ? hi : us);
}

void CExpCtlPage::ShowAeTimeRange(bool minimum)
{
    double lo = 0.0, hi = 0.0;
    if (!m_pCamera || m_pCamera->GetAeExposureRange(&lo, &hi) != CAMERA_STATUS_SUCCESS)
        return;
    // Called when the edit loses the focus, this replaces the typed text with the limit the camera
    // reports, in milliseconds.
    SetItemDouble(minimum ? IDC_EXP_AE_TIME_MIN : IDC_EXP_AE_TIME_MAX, (minimum ? lo : hi) / kUnitsPerShown);
}

void CExpCtlPage::SetAeGainRange(bool minimum)
{
    if (!m_pCamera)
        return;
    const int gain = RoundSaturated(
        ScaledSaturated(GetItemDouble(minimum ? IDC_EXP_AE_GAIN_MIN : IDC_EXP_AE_GAIN_MAX, -1.0), kUnitsPerShown));
    // Unlike the time range, the other gain limit is taken from the stored settings, in
    // thousandths as the camera call expects, so there is no read that could fail.
    const CameraImageSettings& s = m_pCamera->Parameter().image;
    if (minimum)
        m_pCamera->SetAeAnalogGainRange(gain, static_cast<int>(s.aeGainMax));
    else
        m_pCamera->SetAeAnalogGainRange(static_cast<int>(s.aeGainMin), gain);
}

void CExpCtlPage::ShowAeGainRange(bool minimum)
{
    if (!m_pCamera)
        return;
    const CameraImageSettings& s = m_pCamera->Parameter().image;
    SetItemDouble(minimum ? IDC_EXP_AE_GAIN_MIN : IDC_EXP_AE_GAIN_MAX,
                  (minimum ? s.aeGainMin : s.aeGainMax) / kUnitsPerShown);
}

void CExpCtlPage::OnReferenceWindow()
{
    if (!m_pCamera)
        return;
    int left = 0, top = 0, width = 0, height = 0;
    if (m_pCamera->GetAeWindow(&left, &top, &width, &height) != CAMERA_STATUS_SUCCESS)
        return;
    // The rectangle's right and bottom are the last pixels inside the window, hence the 1 taken
    // off here and added back below: left 100 and width 200 give right 299, and 299 - 100 + 1 is
    // 200 again.
    RECT region{left, top, left + width - 1, top + height - 1};
    // Any result but Chosen returns without using a member, which matters when the page went away
    // while the region was being chosen.
    if (qmc::ui::ChooseImageRegion(*this, *m_pCamera, region) != qmc::ui::RegionChoice::Chosen)
        return; // cancelled, or the page is gone
    m_pCamera->SetAeWindow(region.left, region.top, region.right - region.left + 1, region.bottom - region.top + 1);
}

// Only a camera with a display draws the window; SetAeWinVisible refuses otherwise.
void CExpCtlPage::OnWindowVisible()
{
    if (m_pCamera)
        m_pCamera->SetAeWinVisible(GetCheck(IDC_EXP_AE_WIN_VISIBLE) != 0);
}

void CExpCtlPage::OnHScroll(WPARAM wParam, LPARAM lParam)
{
    const int id = qmc::ui::SettingTrackbar(wParam, lParam, m_bThumbPosition);
    // An id of 0 means there is no setting to change for this scroll message.
    if (!id || !m_pCamera)
        return;
    switch (id) {
    case IDC_EXP_GAIN_TRACK: {
        // The edit shows the value as it comes from the trackbar, while the camera gets it rounded
        // to whole thousandths.
        const double gain = GetTrackValue(IDC_EXP_GAIN_TRACK, kTrackSteps, m_dGainMin, m_dGainMax);
        SetItemDouble(IDC_EXP_GAIN, gain / kUnitsPerShown);
        // The trackbar's value replaces whatever was typed, so the mark is dropped before the
        // camera is set; otherwise leaving the edit would send its text again.
        m_Typed.reset(kTypedGain);
        m_pCamera->CameraSetAnalogGain(RoundSaturated(gain));
        break;
    }
    case IDC_EXP_TIME_TRACK: {
        const double us = GetTrackValue(IDC_EXP_TIME_TRACK, kTrackSteps, m_dExposureMin, m_dExposureMax);
        SetItemDouble(IDC_EXP_TIME, us / kUnitsPerShown);
        m_Typed.reset(kTypedTime);
        m_pCamera->CameraSetExposureTime(us);
        break;
    }
    case IDC_EXP_TARGET_TRACK: {
        // Update gives this trackbar the target's own range, so its position is the target and
        // needs no scaling, unlike the other two with their fixed number of steps.
        const int target = GetTrackPos(IDC_EXP_TARGET_TRACK);
        SetItemInt(IDC_EXP_AE_TARGET, target);
        m_Typed.reset(kTypedTarget);
        m_pCamera->SetAeTarget(target);
        break;
    }
    default:
        break;
    }
}

// Shows what automatic exposure chose; nothing goes back to the camera.
void CExpCtlPage::OnTimer(WPARAM id)
{
    // Ignores other timers, ticks still queued from before a switch to manual mode, and ticks
    // without a camera.
    if (id != kTimerId || !m_bAutomatic || !m_pCamera)
        return;
    // Overwriting these edits costs the user no typing, because ShowMode keeps them disabled in
    // automatic mode. Both calls move the trackbars as well.
    ShowGain(CurrentGain());
    ShowExposure(CurrentExposure());
}
