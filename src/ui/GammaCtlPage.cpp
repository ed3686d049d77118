/*
 * Drives the tab's lookup-table mode, gamma and contrast controls and redraws the resulting curve.
 * Update reads the camera's settings and ranges into the controls; the edit and trackbar handlers
 * send values back through a LutValue record, so the same helpers serve gamma and contrast. Values
 * travel as whole hundredths and are shown divided by 100. m_nChannel picks the table that is
 * drawn and that a loaded file replaces, and m_bThumbPosition keeps a trackbar's own write to the
 * edit from being handled as typing.
 */
#include "ui/GammaCtlPage.h"

#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "control/ModuleState.h"
#include "resources/resource.h"
#include "ui/DialogUtil.h"
#include "ui/GammaCurve.h"
#include "ui/OpenFileDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>

using qmc::ui::kCurveEntries;

namespace {

// Fallback handed to GetItemDouble. As a value it becomes -100 hundredths, which SetLimited raises
// to the low end of the range when that is higher.
constexpr double kMissingEdit = -1.0;
constexpr double kHundred = 100.0;
constexpr std::size_t kNameChars = 33; // a 32-byte name field and its terminator
// The position here is the channel number: the combo's selection index goes straight into
// m_nChannel and on to SetCustomLut and GetCurrentLut.
constexpr int kChannelStrings[] = {IDS_CHANNEL_ALL, IDS_CHANNEL_RED, IDS_CHANNEL_GREEN, IDS_CHANNEL_BLUE};
// Indexed by mode, so the order must match kModeDynamic, kModePreset and kModeCustom and the
// length must be kLutModes.
constexpr int kModeButtons[] = {IDC_LUT_DYNAMIC, IDC_LUT_PRESET_MODE, IDC_LUT_CUSTOM};
constexpr int kValueControls[] = {IDC_GAMMA_TRACK, IDC_LUT_CONTRAST_TRACK, IDC_GAMMA_EDIT, IDC_LUT_CONTRAST_EDIT};
constexpr int kLutModes = 3;
// The button handlers in the class pass these three numbers as literals to SelectMode; change both
// together.
constexpr int kModeDynamic = 0;
constexpr int kModePreset = 1;
constexpr int kModeCustom = 2;
constexpr WORD kThumbPosition = TB_THUMBPOSITION;
constexpr WORD kThumbTrack = TB_THUMBTRACK;
constexpr WORD kEndTrack = TB_ENDTRACK;

// False for a null camera, one that is not ready, or a failed read. The lock covers just the
// camera call, so the caller works on its own copy in info.
bool ReadDevInfo(CameraControl* camera, CameraCurDevInfo& info)
{
    if (!camera || !camera->IsInitialised() || !camera->IsDevValid())
        return false;
    std::lock_guard api(camera->ApiMutex());
    return camera->GetCurDevInfo(&info) == CAMERA_STATUS_SUCCESS;
}

// unique_ptr runs its deleter for non-null pointers only, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

const CGammaCtlPage::LutValue CGammaCtlPage::kGamma{IDC_GAMMA_EDIT,
                                                    IDC_GAMMA_TRACK,
                                                    kGammaSteps,
                                                    &CGammaCtlPage::m_nGammaMin,
                                                    &CGammaCtlPage::m_nGammaMax,
                                                    &CameraCapability::gammaMin,
                                                    &CameraCapability::gammaMax,
                                                    &CameraControl::SetGamma};
const CGammaCtlPage::LutValue CGammaCtlPage::kContrast{IDC_LUT_CONTRAST_EDIT,
                                                       IDC_LUT_CONTRAST_TRACK,
                                                       kContrastSteps,
                                                       &CGammaCtlPage::m_nContrastMin,
                                                       &CGammaCtlPage::m_nContrastMax,
                                                       &CameraCapability::lutContrastMin,
                                                       &CameraCapability::lutContrastMax,
                                                       &CameraControl::SetContrastLut};

// EN_CHANGE also comes for text the program sets, not only for typing; EN_KILLFOCUS comes when the
// edit is left. Both trackbars share the one WM_HSCROLL handler, which tells them apart by control
// id.
QMC_MESSAGE_MAP(CGammaCtlPage, CBasePage, Command(IDC_LUT_DYNAMIC, &CGammaCtlPage::OnDynamic),
                Command(IDC_LUT_PRESET_MODE, &CGammaCtlPage::OnPreset),
                Command(IDC_LUT_CUSTOM, &CGammaCtlPage::OnCustom),
                Command(IDC_GAMMA_EDIT, EN_CHANGE, &CGammaCtlPage::OnGammaChange),
                Command(IDC_GAMMA_EDIT, EN_KILLFOCUS, &CGammaCtlPage::OnGammaKillFocus),
                Command(IDC_LUT_CONTRAST_EDIT, EN_CHANGE, &CGammaCtlPage::OnContrastChange),
                Command(IDC_LUT_CONTRAST_EDIT, EN_KILLFOCUS, &CGammaCtlPage::OnContrastKillFocus),
                Command(IDC_LUT_PRESET_LIST, CBN_SELCHANGE, &CGammaCtlPage::OnPresetSelect),
                Command(IDC_LUT_LOAD, &CGammaCtlPage::OnLoad),
                Command(IDC_LUT_CHANNEL, CBN_SELCHANGE, &CGammaCtlPage::OnChannelSelect),
                Message(WM_HSCROLL, &CGammaCtlPage::OnHScroll))

CGammaCtlPage::CGammaCtlPage(uint32_t tabStringId, uint32_t dialogId) : CBasePage(tabStringId, dialogId) {}

LRESULT CGammaCtlPage::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT && FromWindow(hwnd) == this && m_hwnd) {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region; without this pair Windows would go on sending
        // WM_PAINT. The curve is not drawn through ps.
        BeginPaint(hwnd, &ps);
        DrawCurve();
        EndPaint(hwnd, &ps);
        return 0;
    }
    return CBasePage::WindowProc(hwnd, msg, wParam, lParam);
}

int CGammaCtlPage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    return Update();
}

// Round to nearest: 0.57 is 56.99... as a double, and truncating it would
// move every such value down by one at each refresh.
int CGammaCtlPage::Hundredths(double v)
{
    const double h = std::round(v * kHundred);
    // Converting a double outside int's range is undefined, so the limit comes before the cast:
    // 1e12 typed gives 1e14 hundredths and ends as INT_MAX.
    return static_cast<int>(std::clamp(h, double(INT_MIN), double(INT_MAX)));
}

// Without readable settings the controls keep what they show, and only the frame rectangle and the
// repaint are done.
int CGammaCtlPage::Update()
{
    CameraCurDevInfo info{};
    if (ReadDevInfo(m_pCamera, info)) {
        const CameraImageSettings& s = info.settings;
        const CameraCapability& cap = m_pCamera->Capability();
        ShowLutMode(static_cast<int>(s.lutMode));
        // Ranges go in before ShowValue sets positions, because a trackbar confines its position
        // to its current range.
        SetTrackRange(IDC_GAMMA_TRACK, 0, kGammaSteps);
        SetTrackRange(IDC_LUT_CONTRAST_TRACK, 0, kContrastSteps);
        // These copies must be filled before the ShowValue calls, which read them through the
        // member pointers in kGamma and kContrast.
        m_nGammaMin = static_cast<int32_t>(cap.gammaMin);
        m_nGammaMax = static_cast<int32_t>(cap.gammaMax);
        m_nContrastMin = static_cast<int32_t>(cap.lutContrastMin);
        m_nContrastMax = static_cast<int32_t>(cap.lutContrastMax);
        ShowValue(kGamma, static_cast<int32_t>(s.gamma));
        ShowValue(kContrast, static_cast<int32_t>(s.lutContrast));
        FillLists();
    }
    if (HWND frame = Item(IDC_CURVE_FRAME))
        GetClientRect(frame, &m_CurveRect);
    // Drawing is left to the WM_PAINT that this causes.
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return 0;
}

void CGammaCtlPage::ShowValue(const LutValue& value, int hundredths)
{
    // The text goes first: if it raises EN_CHANGE, EditChanged places the trackbar at the plain
    // hundredths, and the scaled position set next is the one that stays.
    SetItemDouble(value.edit, hundredths / kHundred);
    // With a range of 0 to 500 and 1000 steps, 57 hundredths lands at 57 * 1000 / 500 = 114.
    SetTrackPos(value.track, qmc::ui::TrackPosition(hundredths, this->*value.min, this->*value.max, value.steps));
}

// Emptied first: every parameter load refreshes the page.
void CGammaCtlPage::FillLists()
{
    // m_pCamera is not tested: the one caller is Update, after ReadDevInfo has ruled out null.
    const CameraCapability& cap = m_pCamera->Capability();
    if (HWND presets = Item(IDC_LUT_PRESET_LIST)) {
        SendMessageW(presets, CB_RESETCONTENT, 0, 0);
        // A null table gives an empty list even when the count is not zero.
        for (uint32_t i = 0; cap.lutPresets && i < cap.lutPresetCount; ++i) {
            wchar_t name[kNameChars] = {};
            qmc::ui::AnsiFieldToWide(cap.lutPresets[i].name, name);
            SendMessageW(presets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        // Selecting by message raises no CBN_SELCHANGE, so a refresh does not run OnPresetSelect.
        SendMessageW(presets, CB_SETCURSEL, m_pCamera->Parameter().image.lutPreset, 0);
    }
    if (HWND channels = Item(IDC_LUT_CHANNEL)) {
        SendMessageW(channels, CB_RESETCONTENT, 0, 0);
        for (int id : kChannelStrings) {
            wchar_t text[kNameChars] = {};
            LoadStringW(qmc::GetModuleInstance(), id, text, static_cast<int>(std::size(text)));
            SendMessageW(channels, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        // The channel is the page's own state, not the camera's, so it survives the refill.
        SendMessageW(channels, CB_SETCURSEL, m_nChannel, 0);
    }
}

// Changes only the controls, never the camera. Mode 1, for example, enables the preset list alone
// of these controls and checks the second button; a mode outside 0 to 2 leaves everything as it
// was.
void CGammaCtlPage::ShowLutMode(int mode)
{
    if (mode < 0 || mode >= kLutModes)
        return;
    for (int id : kValueControls)
        EnableItem(id, mode == kModeDynamic);
    EnableItem(IDC_LUT_PRESET_LIST, mode == kModePreset);
    EnableItem(IDC_LUT_LOAD, mode == kModeCustom);
    EnableItem(IDC_LUT_CHANNEL, mode == kModeCustom);
    for (int i = 0; i < kLutModes; ++i)
        SetCheck(kModeButtons[i], i == mode ? BST_CHECKED : BST_UNCHECKED);
}

// The camera gets the mode before DrawCurve fetches the table; the other way round the table would
// be read before the change.
void CGammaCtlPage::SelectMode(int mode)
{
    if (m_pCamera)
        m_pCamera->SetLutMode(mode); // stores the mode when the pipeline takes it
    ShowLutMode(mode);
    DrawCurve();
}

// While the user types: the trackbar follows the number as typed.
void CGammaCtlPage::EditChanged(const LutValue& value)
{
    // The text came from TrackMoved, which sends the value to the camera itself.
    if (m_bThumbPosition)
        return;
    const int v = Hundredths(GetItemDouble(value.edit, kMissingEdit));
    SetTrackPos(value.track, v);
    SetLimited(value, v);
    DrawCurve();
}

// Leaving the edit: the number is shown in its own form and the trackbar
// placed in the range.
double CGammaCtlPage::EditLeft(const LutValue& value)
{
    // The number returned and shown is the one read, before any limit; only the camera's copy
    // passes through SetLimited.
    const double v = GetItemDouble(value.edit, kMissingEdit);
    SetItemDouble(value.edit, v);
    SetTrackPos(value.track, qmc::ui::TrackPosition(v * kHundred, this->*value.min, this->*value.max, value.steps));
    SetLimited(value, Hundredths(v));
    return v;
}

// Limited to the camera's own range, compared as signed numbers.
void CGammaCtlPage::SetLimited(const LutValue& value, int hundredths)
{
    if (!m_pCamera)
        return;
    // Read from the capability rather than from the page's copies, which stay 0 until an Update
    // has read the camera.
    const CameraCapability& cap = m_pCamera->Capability();
    // As unsigned, a limit of -10 would be 4294967286 and lie above every ordinary value.
    const auto lo = static_cast<int32_t>(cap.*value.capMin);
    // std::clamp is undefined when the low bound exceeds the high one. A reversed pair such as 50
    // and 20 becomes 50 and 50, so every value turns into 50.
    const auto hi = std::max(lo, static_cast<int32_t>(cap.*value.capMax));
    (m_pCamera->*value.set)(std::clamp(hundredths, lo, hi));
}

void CGammaCtlPage::OnGammaChange() { EditChanged(kGamma); }
void CGammaCtlPage::OnContrastChange() { EditChanged(kContrast); }

void CGammaCtlPage::OnGammaKillFocus()
{
    // EditLeft does the real work inside the log call's argument, so the call must stay even if
    // the logging goes.
    DebugLog(L"===val1:%f\n", EditLeft(kGamma) * kHundred);
}

void CGammaCtlPage::OnContrastKillFocus() { EditLeft(kContrast); }

void CGammaCtlPage::OnPresetSelect()
{
    HWND list = Item(IDC_LUT_PRESET_LIST);
    // CB_ERR stands for both a missing list and no selection, and goes on to SelectLutPreset as it
    // is.
    const int s = list ? static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)) : CB_ERR;
    const int status = m_pCamera ? m_pCamera->SelectLutPreset(s) : CAMERA_STATUS_INVALID_ARGUMENT;
    if (status != CAMERA_STATUS_SUCCESS)
        DebugLog(L"CameraSelectLutPreset err:%d\n", status);
    DrawCurve();
}

void CGammaCtlPage::OnChannelSelect()
{
    HWND list = Item(IDC_LUT_CHANNEL);
    const LRESULT s = list ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
    // CB_ERR is negative and fails this test, so the former channel stays.
    if (s >= 0 && s < static_cast<LRESULT>(std::size(kChannelStrings)))
        m_nChannel = static_cast<uint32_t>(s);
    DrawCurve();
}

bool CGammaCtlPage::ChooseFile(std::wstring& path)
{
    // An installed chooser replaces the dialog completely; its path and result pass through
    // unchanged.
    if (m_ChooseFile)
        return m_ChooseFile(m_hwnd, path);
    OpenFileDialog chooser(TRUE, nullptr, L"Camera config  files (*.*)", L"*.JXLut", m_hwnd);
    if (!chooser.DoModal())
        return false;
    path = chooser.File();
    return true;
}

// A table file is exactly the 4096 entries; a shorter file is not a table,
// of a longer one only the table's bytes are read. The path is opened as
// the user chose it, whatever the ANSI code page can spell.
void CGammaCtlPage::OnLoad()
{
    std::wstring path;
    bool chosen = false;
    // A modal dialog runs its own message loop, in which the page may go away. The result is
    // therefore tested before any member is touched, and the lambda writes only to locals.
    // SurvivesModal must stand first, as it is what sets chosen.
    if (!SurvivesModal([&] { chosen = ChooseFile(path); }) || !chosen)
        return;
    DebugLog(L"File path:%ls\n", path.c_str());
    // Binary mode matters: text mode would fold CR LF pairs and stop at a 0x1A byte inside the
    // table.
    std::unique_ptr<FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
    if (!file)
        return;
    uint16_t table[kCurveEntries] = {};
    static_assert(sizeof(table) == kLutFileBytes);
    // With an element size of 1, fread returns a byte count, so a file of 8191 bytes is told from
    // a full 8192.
    if (std::fread(table, 1, kLutFileBytes, file.get()) != kLutFileBytes || !m_pCamera)
        return;
    if (m_pCamera->SetCustomLut(static_cast<int>(m_nChannel), table) == CAMERA_STATUS_SUCCESS)
        DrawCurve();
}

void CGammaCtlPage::TrackMoved(const LutValue& value, bool drawCurve)
{
    // Scaled with the ranges that Update copied.
    const double v = GetTrackValue(value.track, value.steps, this->*value.min, this->*value.max);
    SetItemDouble(value.edit, v / kHundred);
    // The setter takes whole hundredths while the edit gets the unrounded value: 57.6 is written
    // as 0.576 and sent as 58.
    if (m_pCamera)
        (m_pCamera->*value.set)(static_cast<int>(std::lround(v)));
    if (drawCurve)
        DrawCurve();
}

void CGammaCtlPage::OnHScroll(WPARAM wParam, LPARAM lParam)
{
    HWND track = reinterpret_cast<HWND>(lParam);
    // A null handle means a window's own scroll bar, not a trackbar.
    if (!track)
        return;
    // Cleared on every trackbar message, ignored codes included, so that later typing is handled
    // again.
    m_bThumbPosition = 0;
    const int id = GetDlgCtrlID(track);
    DebugLog(L"id:%d, SB:%d, pos:%d\n", id, LOWORD(wParam), HIWORD(wParam));
    const WORD code = LOWORD(wParam);
    // Arrow and page keys send other codes first, but their move still arrives with the
    // TB_ENDTRACK on key release.
    if (code != kThumbPosition && code != kThumbTrack && code != kEndTrack)
        return;
    // Must be set before TrackMoved writes the edit, since EN_CHANGE arrives during that write.
    if (code == kThumbPosition)
        m_bThumbPosition = 1;
    // For the other two codes the flag is 0, so a changed edit text reaches EditChanged, which
    // draws the curve itself.
    const bool draw = code == kThumbPosition;
    if (id == IDC_GAMMA_TRACK)
        TrackMoved(kGamma, draw);
    else if (id == IDC_LUT_CONTRAST_TRACK)
        TrackMoved(kContrast, draw);
}

void CGammaCtlPage::DrawCurve()
{
    HWND frame = Item(IDC_CURVE_FRAME);
    if (!frame)
        return;
    ClearCurve();
    RECT r{};
    // Measured anew, as m_CurveRect is refreshed only by Update.
    GetClientRect(frame, &r);
    // Without a camera the table stays zero and the curve lies flat on the bottom axis.
    uint16_t table[kCurveEntries] = {};
    if (m_pCamera)
        m_pCamera->GetCurrentLut(static_cast<int>(m_nChannel), table);
    // In a frame of 300 by 275 the plot is 255 pixels a side with its base at y 270. Entry 2048
    // holding 2048 is level 128 and lands at x 138, y 142.
    for (const qmc::ui::CurveLine& line : qmc::ui::GammaCurveLines(r, table))
        DrawCurveLine(line.x1, line.y1, line.x2, line.y2);
}
