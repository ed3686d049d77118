/*
 * Ties the image format, frame speed, contrast, sharpness, saturation, mirror and monochrome
 * controls to the camera. Update fills them from the camera's parameters and current settings, and
 * the handlers send each change back at once. A Slider record joins an edit, a trackbar, a camera
 * setter and a settings field, so one set of handlers serves all three sliders. Without a camera
 * the handlers send nothing.
 */
#include "ui/ImageSettingPage.h"

#include "control/CameraControl.h"
#include "resources/resource.h"
#include "ui/CameraSnapshot.h"
#include "ui/DialogUtil.h"

#include <commctrl.h>

#include <iterator>
#include <mutex>

namespace {

// Fallback handed to GetItemInt; when it comes back it is passed on to the setter like any other
// number.
constexpr int kMissingControl = -1;
// Indexed by the camera's frame speed, so the order low, medium, high stands for 0, 1, 2.
constexpr int kSpeedButtons[] = {IDC_IMAGE_SPEED_LOW, IDC_IMAGE_SPEED_MEDIUM, IDC_IMAGE_SPEED_HIGH};
constexpr std::size_t kNameChars = 33; // a 32-byte name field and its terminator
constexpr int kMirrorHorizontal = 0;
constexpr int kMirrorVertical = 1;

// Trackbar positions are the setting's own units from 0 to the given maximum, so edit, trackbar
// and camera exchange the same integer without scaling.
constexpr CImageSettingPage::Slider kContrast{IDC_IMAGE_CONTRAST, IDC_IMAGE_CONTRAST_TRACK, 100,
                                              &CameraControl::SetContrast, &CameraImageSettings::contrast};
constexpr CImageSettingPage::Slider kSharpness{IDC_IMAGE_SHARPNESS, IDC_IMAGE_SHARPNESS_TRACK, 100,
                                               &CameraControl::SetSharpness, &CameraImageSettings::sharpness};
constexpr CImageSettingPage::Slider kSaturation{IDC_IMAGE_SATURATION, IDC_IMAGE_SATURATION_TRACK, 255,
                                                &CameraControl::SetSaturation, &CameraImageSettings::saturation};
// ShowSettings and OnHScroll both walk this list; a slider left out of it would be neither filled
// nor answer to dragging.
constexpr const CImageSettingPage::Slider* kSliders[] = {&kContrast, &kSharpness, &kSaturation};

// The null test must come first, as the other two call through the pointer.
bool HoldsDevice(const CameraControl* camera) { return camera && camera->IsInitialised() && camera->IsDevValid(); }

} // namespace

QMC_MESSAGE_MAP(CImageSettingPage, CBasePage,
                Command(IDC_IMAGE_MEDIA_TYPE, CBN_SELCHANGE, &CImageSettingPage::OnMediaType),
                Command(IDC_IMAGE_SPEED_LOW, &CImageSettingPage::OnSpeedLow),
                Command(IDC_IMAGE_SPEED_MEDIUM, &CImageSettingPage::OnSpeedMedium),
                Command(IDC_IMAGE_SPEED_HIGH, &CImageSettingPage::OnSpeedHigh),
                Command(IDC_IMAGE_CONTRAST, EN_CHANGE, &CImageSettingPage::OnContrastChange),
                Command(IDC_IMAGE_SHARPNESS, EN_CHANGE, &CImageSettingPage::OnSharpnessChange),
                Command(IDC_IMAGE_SATURATION, EN_CHANGE, &CImageSettingPage::OnSaturationChange),
                Command(IDC_IMAGE_CONTRAST, EN_KILLFOCUS, &CImageSettingPage::OnContrastKillFocus),
                Command(IDC_IMAGE_SHARPNESS, EN_KILLFOCUS, &CImageSettingPage::OnSharpnessKillFocus),
                Command(IDC_IMAGE_SATURATION, EN_KILLFOCUS, &CImageSettingPage::OnSaturationKillFocus),
                Command(IDC_IMAGE_MIRROR_H, &CImageSettingPage::OnMirrorH),
                Command(IDC_IMAGE_FLIP_V, &CImageSettingPage::OnMirrorV),
                Command(IDC_IMAGE_MONOCHROME, &CImageSettingPage::OnMonochrome),
                Command(IDC_IMAGE_FILM, &CImageSettingPage::OnFilm),
                Message(WM_HSCROLL, &CImageSettingPage::OnHScroll))

int CImageSettingPage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    return Refresh();
}

// Each part handles a missing camera in its own way: the format list is emptied, the speed buttons
// are unchecked, and the sliders and check boxes keep what they show.
int CImageSettingPage::Update()
{
    ShowMediaTypes();
    ShowFrameSpeed();
    CameraCurDevInfo info{};
    if (HoldsDevice(m_pCamera) && qmc::ui::ReadCurDevInfo(m_pCamera, info))
        ShowSettings(info.settings);
    // Repeated at each update, so the button stays disabled whatever the camera reports.
    DisableItem(IDC_IMAGE_FILM);
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return 0;
}

// The sensor's formats in table order, each with its code as item data;
// the one the camera uses is selected.
void CImageSettingPage::ShowMediaTypes()
{
    HWND combo = Item(IDC_IMAGE_MEDIA_TYPE);
    if (!combo)
        return;
    // Emptied before the device test, so the formats of a camera that is gone do not linger.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    if (!HoldsDevice(m_pCamera))
        return;
    // Held while the format table and the current code are read. The combo messages sent under it
    // raise no CBN_SELCHANGE, so OnMediaType does not run inside the lock.
    std::lock_guard api(m_pCamera->ApiMutex());
    const CameraCapability& cap = m_pCamera->Capability();
    const uint32_t current = m_pCamera->Parameter().sensorMediaType;
    // A null table gives no entries, whatever the count says.
    for (uint32_t i = 0; cap.sensorMediaTypes && i < cap.sensorMediaTypeCount; ++i) {
        const CameraMediaTypeEntry& entry = cap.sensorMediaTypes[i];
        wchar_t name[kNameChars] = {};
        qmc::ui::AnsiFieldToWide(entry.name, name);
        const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // CB_ADDSTRING reports failure as a negative index, which must not be used to store item
        // data.
        if (item < 0)
            continue;
        // The code travels with its item because the list index says nothing about it; OnMediaType
        // reads it back from here.
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(entry.mediaType));
        // When no entry matches, the combo is left without a selection.
        if (entry.mediaType == current)
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
}

void CImageSettingPage::ShowFrameSpeed()
{
    // All are cleared first, so a missing camera or a speed without a button leaves none checked.
    for (int id : kSpeedButtons)
        SetCheck(id, BST_UNCHECKED);
    if (!m_pCamera)
        return;
    const uint32_t speed = m_pCamera->Parameter().image.frameSpeed;
    // The speed is unsigned, so one comparison is enough: 0 to 2 pick a button and 3 or more pick
    // none.
    if (speed < std::size(kSpeedButtons))
        SetCheck(kSpeedButtons[speed], BST_CHECKED);
}

void CImageSettingPage::ShowSettings(const CameraImageSettings& settings)
{
    SetCheck(IDC_IMAGE_MONOCHROME, settings.monochrome ? BST_CHECKED : BST_UNCHECKED);
    SetCheck(IDC_IMAGE_MIRROR_H, settings.mirrorH ? BST_CHECKED : BST_UNCHECKED);
    SetCheck(IDC_IMAGE_FLIP_V, settings.mirrorV ? BST_CHECKED : BST_UNCHECKED);
    for (const Slider* slider : kSliders) {
        const int value = static_cast<int>(settings.*slider->value);
        // The range precedes the position, because a trackbar confines its position to the range
        // it has. A saturation of 200 would be cut to 100 on a trackbar still at that maximum.
        SetTrackRange(slider->track, 0, slider->max);
        SetTrackPos(slider->track, value);
        // If this raises EN_CHANGE, OnEditChange sends back the value just read and sets the
        // trackbar to the same position.
        SetItemInt(slider->edit, value);
    }
}

// Through the camera's own stop, store and restart; the current format
// keeps its stream.
void CImageSettingPage::OnMediaType()
{
    HWND combo = Item(IDC_IMAGE_MEDIA_TYPE);
    if (!combo || !m_pCamera)
        return;
    const LRESULT item = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // Nothing is selected, so there is no item to ask for a code.
    if (item == CB_ERR)
        return;
    const auto code = static_cast<uint32_t>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    if (code != m_pCamera->Parameter().sensorMediaType)
        m_pCamera->SetSensorOutPixelFormat(code);
}

void CImageSettingPage::SetFrameSpeed(int speed)
{
    if (m_pCamera)
        m_pCamera->SetFrameSpeed(speed);
}

// Runs at each change of the text. The edit itself is not rewritten here, since that would disturb
// the user's typing; OnEditKillFocus does it later.
void CImageSettingPage::OnEditChange(const Slider& slider)
{
    const int value = GetItemInt(slider.edit, kMissingControl);
    if (m_pCamera)
        (m_pCamera->*slider.set)(value);
    SetTrackPos(slider.track, value);
}

// Writes the number back as the program formats it, so the edit shows what was understood from the
// text. The trackbar needs no step of its own, having followed each change through OnEditChange.
void CImageSettingPage::OnEditKillFocus(const Slider& slider)
{
    const int value = GetItemInt(slider.edit, kMissingControl);
    SetItemInt(slider.edit, value);
    if (m_pCamera)
        (m_pCamera->*slider.set)(value);
}

void CImageSettingPage::OnContrastChange() { OnEditChange(kContrast); }
void CImageSettingPage::OnSharpnessChange() { OnEditChange(kSharpness); }
void CImageSettingPage::OnSaturationChange() { OnEditChange(kSaturation); }
void CImageSettingPage::OnContrastKillFocus() { OnEditKillFocus(kContrast); }
void CImageSettingPage::OnSharpnessKillFocus() { OnEditKillFocus(kSharpness); }
void CImageSettingPage::OnSaturationKillFocus() { OnEditKillFocus(kSaturation); }

void CImageSettingPage::OnMirrorH()
{
    // The first argument picks the axis, 0 for horizontal and 1 for vertical; the second is the
    // new state, read from the button after the click.
    if (m_pCamera)
        m_pCamera->SetMirror(kMirrorHorizontal, GetCheck(IDC_IMAGE_MIRROR_H) != 0);
}

void CImageSettingPage::OnMirrorV()
{
    if (m_pCamera)
        m_pCamera->SetMirror(kMirrorVertical, GetCheck(IDC_IMAGE_FLIP_V) != 0);
}

void CImageSettingPage::OnMonochrome()
{
    if (m_pCamera)
        m_pCamera->SetMonochrome(GetCheck(IDC_IMAGE_MONOCHROME) != 0);
}

// Only a drag and its end set the value; the line, page and thumb-position
// codes leave it.
void CImageSettingPage::OnHScroll(WPARAM wParam, LPARAM lParam)
{
    const auto track = reinterpret_cast<HWND>(lParam);
    const int code = LOWORD(wParam);
    // A null handle comes from a window's own scroll bar. Keyboard moves still take effect,
    // because the trackbar sends TB_ENDTRACK when the key is released.
    if (!track || (code != TB_THUMBTRACK && code != TB_ENDTRACK))
        return;
    const int id = GetDlgCtrlID(track);
    // Finds the slider by the trackbar's control id; an id not in the list changes nothing.
    for (const Slider* slider : kSliders) {
        if (slider->track != id)
            continue;
        // Asked from the control rather than taken from wParam, whose high word carries the
        // position only for the thumb codes and not for TB_ENDTRACK.
        const int position = GetTrackPos(slider->track);
        SetItemInt(slider->edit, position);
        if (m_pCamera)
            (m_pCamera->*slider->set)(position);
        return;
    }
}
