#include "ui/VideoOutSettingPage.h"

#include "control/CameraControl.h"
#include "control/ModuleState.h"
#include "control/ParameterRecord.h"
#include "resources/resource.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

constexpr int kMissing = -1;
constexpr uint32_t kTriggerModesForHardware = 3; // the table holds continuous, software and hardware
constexpr uint32_t kInputSettingsBit = 1u << CameraControl::kTriggerHardware;
constexpr int kStrobeSemiAutomatic = 1;
constexpr int kHighPolarityItem = 0; // the polarity list starts with "High polarity"
constexpr int kLabelChars = 64;

constexpr UINT kSignalTypes[] = {IDS_VOUT_RISING_EDGE, IDS_VOUT_FALLING_EDGE, IDS_VOUT_HIGH_LEVEL,
                                 IDS_VOUT_LOW_LEVEL};
constexpr UINT kStrobeModes[] = {IDS_VOUT_AUTOMATIC, IDS_VOUT_SEMI_AUTOMATIC};
constexpr UINT kPolarities[] = {IDS_VOUT_HIGH_POLARITY, IDS_VOUT_LOW_POLARITY}; // polarity 1, 0
constexpr UINT kInputModes[] = {IDS_VOUT_TRIGGER, IDS_VOUT_INPUT_IO};
constexpr UINT kOutputModes[] = {IDS_VOUT_STROBE, IDS_VOUT_OUTPUT_IO, IDS_VOUT_PWM};
constexpr UINT kLevels[] = {IDS_VOUT_LOW_POLARITY, IDS_VOUT_HIGH_POLARITY}; // state 0, 1

constexpr int kInputSignalControls[] = {IDC_VOUT_SIGNAL_TYPE, IDC_VOUT_DEBOUNCE, IDC_VOUT_SIGNAL_LABEL,
                                        IDC_VOUT_DEBOUNCE_LABEL};
constexpr int kInputSignalEdits[] = {IDC_VOUT_SIGNAL_TYPE, IDC_VOUT_DEBOUNCE};
constexpr int kInputControls[] = {IDC_VOUT_INPUT_LINE, IDC_VOUT_INPUT_MODE, IDC_VOUT_SIGNAL_TYPE, IDC_VOUT_DEBOUNCE};
constexpr int kOutputControls[] = {IDC_VOUT_OUTPUT_LINE, IDC_VOUT_OUTPUT_MODE, IDC_VOUT_STROBE_MODE,
                                   IDC_VOUT_POLARITY,    IDC_VOUT_STROBE_DELAY, IDC_VOUT_PULSE_WIDTH,
                                   IDC_VOUT_LEVEL,       IDC_VOUT_PWM_HIGH,     IDC_VOUT_PWM_CYCLE};
constexpr int kTriggerEdits[] = {IDC_VOUT_FRAME_COUNT, IDC_VOUT_TRIGGER_DELAY};
constexpr int kStrobeTimingEdits[] = {IDC_VOUT_STROBE_DELAY, IDC_VOUT_PULSE_WIDTH};
constexpr int kStrobeControls[] = {IDC_VOUT_STROBE_MODE_LABEL, IDC_VOUT_POLARITY_LABEL,     IDC_VOUT_STROBE_MODE,
                                   IDC_VOUT_POLARITY,          IDC_VOUT_STROBE_DELAY_LABEL, IDC_VOUT_PULSE_WIDTH_LABEL,
                                   IDC_VOUT_STROBE_DELAY,      IDC_VOUT_PULSE_WIDTH};
constexpr int kLevelControls[] = {IDC_VOUT_LEVEL_LABEL, IDC_VOUT_LEVEL};
constexpr int kPwmControls[] = {IDC_VOUT_PWM_HIGH_LABEL, IDC_VOUT_PWM_CYCLE_LABEL, IDC_VOUT_PWM_HIGH,
                                IDC_VOUT_PWM_CYCLE};
constexpr int kTriggerButtons[] = {IDC_VOUT_CONTINUOUS, IDC_VOUT_SOFTWARE, IDC_VOUT_HARDWARE}; // mode 0, 1, 2

// The level and PWM controls take the place of the strobe mode and polarity.
struct SharedPlace {
    int control;
    int placeOf;
};
constexpr SharedPlace kSharedPlaces[] = {
    {IDC_VOUT_LEVEL_LABEL, IDC_VOUT_STROBE_MODE_LABEL}, {IDC_VOUT_PWM_HIGH_LABEL, IDC_VOUT_STROBE_MODE_LABEL},
    {IDC_VOUT_LEVEL, IDC_VOUT_STROBE_MODE},             {IDC_VOUT_PWM_HIGH, IDC_VOUT_STROBE_MODE},
    {IDC_VOUT_PWM_CYCLE_LABEL, IDC_VOUT_POLARITY_LABEL}, {IDC_VOUT_PWM_CYCLE, IDC_VOUT_POLARITY},
};

int Limit(uint32_t count, int most) { return static_cast<int>(std::min<uint32_t>(count, static_cast<uint32_t>(most))); }

} // namespace

QMC_MESSAGE_MAP(CVideoOutSettingPage, CBasePage,
                Command(IDC_VOUT_CONTINUOUS, &CVideoOutSettingPage::OnContinuous),
                Command(IDC_VOUT_SOFTWARE, &CVideoOutSettingPage::OnSoftware),
                Command(IDC_VOUT_HARDWARE, &CVideoOutSettingPage::OnHardware),
                Command(IDC_VOUT_TRIGGER_ONCE, &CVideoOutSettingPage::OnTriggerOnce),
                Command(IDC_VOUT_SIGNAL_TYPE, CBN_SELCHANGE, &CVideoOutSettingPage::OnSignalType),
                Command(IDC_VOUT_OUTPUT_LINE, CBN_SELCHANGE, &CVideoOutSettingPage::OnOutputLine),
                Command(IDC_VOUT_OUTPUT_MODE, CBN_SELCHANGE, &CVideoOutSettingPage::OnOutputMode),
                Command(IDC_VOUT_INPUT_LINE, CBN_SELCHANGE, &CVideoOutSettingPage::OnInputLine),
                Command(IDC_VOUT_INPUT_MODE, CBN_SELCHANGE, &CVideoOutSettingPage::OnInputMode),
                Command(IDC_VOUT_STROBE_MODE, CBN_SELCHANGE, &CVideoOutSettingPage::OnStrobeMode),
                Command(IDC_VOUT_POLARITY, CBN_SELCHANGE, &CVideoOutSettingPage::OnPolarity),
                Command(IDC_VOUT_LEVEL, CBN_SELCHANGE, &CVideoOutSettingPage::OnOutputLevel),
                Command(IDC_VOUT_FRAME_COUNT, EN_CHANGE, &CVideoOutSettingPage::OnFrameCountChange),
                Command(IDC_VOUT_FRAME_COUNT, EN_KILLFOCUS, &CVideoOutSettingPage::OnFrameCountLeave),
                Command(IDC_VOUT_DEBOUNCE, EN_CHANGE, &CVideoOutSettingPage::OnDebounceChange),
                Command(IDC_VOUT_DEBOUNCE, EN_KILLFOCUS, &CVideoOutSettingPage::OnDebounceLeave),
                Command(IDC_VOUT_TRIGGER_DELAY, EN_CHANGE, &CVideoOutSettingPage::OnTriggerDelayChange),
                Command(IDC_VOUT_TRIGGER_DELAY, EN_KILLFOCUS, &CVideoOutSettingPage::OnTriggerDelayLeave),
                Command(IDC_VOUT_STROBE_DELAY, EN_CHANGE, &CVideoOutSettingPage::OnStrobeDelayChange),
                Command(IDC_VOUT_STROBE_DELAY, EN_KILLFOCUS, &CVideoOutSettingPage::OnStrobeDelayLeave),
                Command(IDC_VOUT_PULSE_WIDTH, EN_CHANGE, &CVideoOutSettingPage::OnPulseWidthChange),
                Command(IDC_VOUT_PULSE_WIDTH, EN_KILLFOCUS, &CVideoOutSettingPage::OnPulseWidthLeave),
                Command(IDC_VOUT_PWM_HIGH, EN_CHANGE, &CVideoOutSettingPage::OnPwmHighChange),
                Command(IDC_VOUT_PWM_CYCLE, EN_CHANGE, &CVideoOutSettingPage::OnPwmCycleChange))

// ---- What the camera has ----

bool CVideoOutSettingPage::Ready() const { return m_pCamera && m_pCamera->IsInitialised() && m_pCamera->IsDevValid(); }

CVideoOutSettingPage::Lines CVideoOutSettingPage::CameraLines() const
{
    CameraCapability cap{};
    if (!Ready() || m_pCamera->CameraGetCapability(&cap) != CAMERA_STATUS_SUCCESS)
        return {};
    return {cap.triggerModeCount, cap.inputCount, cap.outputCount};
}

bool CVideoOutSettingPage::HasInputSettings() const
{
    return Ready() && (m_pCamera->TriggerModeMask() & kInputSettingsBit) != 0;
}

bool CVideoOutSettingPage::ValidInput(int input) const
{
    return input >= 0 && input < Limit(CameraLines().inputs, CameraControl::kMaxInputs);
}

bool CVideoOutSettingPage::ValidOutput(int output) const
{
    return output >= 0 && output < Limit(CameraLines().outputs, CameraControl::kMaxOutputs);
}

CameraParameterRecord CVideoOutSettingPage::Record() const
{
    if (!m_pCamera)
        return {};
    std::lock_guard api(m_pCamera->ApiMutex());
    return m_pCamera->Parameter();
}

// ---- Control helpers ----

void CVideoOutSettingPage::FillList(int id, const UINT* strings, int count)
{
    HWND list = Item(id);
    if (!list)
        return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) {
        wchar_t text[kLabelChars] = {};
        LoadStringW(qmc::GetModuleInstance(), strings[i], text, kLabelChars);
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

void CVideoOutSettingPage::FillNumbers(int id, uint32_t count)
{
    HWND list = Item(id);
    if (!list)
        return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < count; ++i) {
        wchar_t text[kLabelChars] = {};
        qmc::ui::FormatInt(text, std::size(text), static_cast<int>(i));
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessageW(list, CB_SETCURSEL, 0, 0);
}

void CVideoOutSettingPage::FillCombos(const Lines& lines)
{
    FillList(IDC_VOUT_SIGNAL_TYPE, kSignalTypes, std::size(kSignalTypes));
    FillList(IDC_VOUT_STROBE_MODE, kStrobeModes, std::size(kStrobeModes));
    FillList(IDC_VOUT_POLARITY, kPolarities, std::size(kPolarities));
    FillNumbers(IDC_VOUT_INPUT_LINE, lines.inputs);
    FillList(IDC_VOUT_INPUT_MODE, kInputModes, std::size(kInputModes));
    FillNumbers(IDC_VOUT_OUTPUT_LINE, lines.outputs);
    FillList(IDC_VOUT_OUTPUT_MODE, kOutputModes, std::size(kOutputModes));
    FillList(IDC_VOUT_LEVEL, kLevels, std::size(kLevels));
}

// A missing list reads -1, as does an empty one.
int CVideoOutSettingPage::Selection(int id) const
{
    HWND list = Item(id);
    return list ? static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)) : kMissing;
}

void CVideoOutSettingPage::Select(int id, int item)
{
    if (HWND list = Item(id))
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

void CVideoOutSettingPage::ShowItems(const int* ids, std::size_t count, bool show)
{
    for (std::size_t i = 0; i < count; ++i)
        if (HWND control = Item(ids[i]))
            ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void CVideoOutSettingPage::EnableItems(const int* ids, std::size_t count, bool enable)
{
    for (std::size_t i = 0; i < count; ++i)
        EnableItem(ids[i], enable);
}

// Moved, never resized: a list keeps the height its items drop into.
void CVideoOutSettingPage::PlaceSharedControls()
{
    for (const SharedPlace& p : kSharedPlaces) {
        HWND control = Item(p.control);
        HWND place = Item(p.placeOf);
        if (!control || !place)
            continue;
        RECT r{};
        GetWindowRect(place, &r);
        MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(control, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---- Refresh ----

int CVideoOutSettingPage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    FillCombos(CameraLines());
    Refresh();
    return 0;
}

// Shows input 0 and output 0, both selected in their lists: no handler
// runs while the page fills, so nothing shown here goes to any line.
int CVideoOutSettingPage::Update()
{
    RefreshGuard guard(*this);
    Select(IDC_VOUT_SIGNAL_TYPE, 0);
    Select(IDC_VOUT_STROBE_MODE, 0);
    Select(IDC_VOUT_POLARITY, 0);
    Select(IDC_VOUT_INPUT_LINE, 0);
    Select(IDC_VOUT_OUTPUT_LINE, 0);
    CameraCurDevInfo info{};
    if (Ready() && m_pCamera->GetCurDevInfo(&info) == CAMERA_STATUS_SUCCESS) {
        const Lines lines = CameraLines();
        const CameraParameterRecord rec = Record();
        EnableItem(IDC_VOUT_HARDWARE, lines.triggerModes >= kTriggerModesForHardware && lines.inputs >= 1);
        ShowTriggerMode(info.settings.triggerMode, lines);
        if (lines.inputs == 0)
            EnableItems(kInputControls, std::size(kInputControls), false);
        if (lines.outputs == 0)
            EnableItems(kOutputControls, std::size(kOutputControls), false);
        if (lines.inputs >= 1) {
            Select(IDC_VOUT_INPUT_MODE, rec.inputs[0].mode);
            ShowInputMode(rec.inputs[0].mode);
        }
        SetItemInt(IDC_VOUT_FRAME_COUNT, static_cast<int>(rec.triggerFrameCount));
        SetItemInt(IDC_VOUT_TRIGGER_DELAY, static_cast<int>(rec.triggerDelay));
        const bool inputSettings = lines.inputs >= 1 && HasInputSettings();
        Select(IDC_VOUT_SIGNAL_TYPE, inputSettings ? static_cast<int>(rec.inputs[0].signalType) : 0);
        SetItemInt(IDC_VOUT_DEBOUNCE, inputSettings ? static_cast<int>(rec.inputs[0].jitterTime) : kDefaultDebounceUs);
        const int outputMode = lines.outputs >= 1 ? rec.outputs[0].ioMode : 0;
        Select(IDC_VOUT_OUTPUT_MODE, outputMode);
        Select(IDC_VOUT_LEVEL, 0);
        PlaceSharedControls();
        if (lines.outputs >= 1)
            ShowOutputMode(0, outputMode);
    }
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return 0;
}

void CVideoOutSettingPage::EnableSoftwareTriggerEdits(const Lines& lines)
{
    EnableItems(kTriggerEdits, std::size(kTriggerEdits), lines.triggerModes >= kTriggerModesForHardware);
}

void CVideoOutSettingPage::ShowTriggerMode(uint32_t mode, const Lines& lines)
{
    switch (mode) {
    case CameraControl::kTriggerSoftware:
        EnableItem(IDC_VOUT_TRIGGER_ONCE, true);
        EnableSoftwareTriggerEdits(lines);
        break;
    case CameraControl::kTriggerContinuous:
        DisableItem(IDC_VOUT_TRIGGER_ONCE);
        EnableItems(kTriggerEdits, std::size(kTriggerEdits), false);
        break;
    case CameraControl::kTriggerHardware:
        DisableItem(IDC_VOUT_TRIGGER_ONCE);
        EnableItems(kTriggerEdits, std::size(kTriggerEdits), true);
        break;
    default:
        return;
    }
    for (uint32_t m = 0; m < std::size(kTriggerButtons); ++m)
        SetCheck(kTriggerButtons[m], m == mode ? BST_CHECKED : BST_UNCHECKED);
}

void CVideoOutSettingPage::ShowInputMode(int mode)
{
    const bool trigger = mode == qmc::kInputModeTrigger;
    EnableItems(kInputSignalEdits, std::size(kInputSignalEdits), trigger);
    ShowItems(kInputSignalControls, std::size(kInputSignalControls), trigger);
}

void CVideoOutSettingPage::ShowOutputMode(int output, int mode)
{
    const bool valid = ValidOutput(output);
    const CameraOutputIo out = valid ? Record().outputs[output] : CameraOutputIo{};
    ShowItems(kStrobeControls, std::size(kStrobeControls), mode == qmc::kIoModeStrobe);
    ShowItems(kLevelControls, std::size(kLevelControls), mode == qmc::kIoModeGeneralOutput);
    ShowItems(kPwmControls, std::size(kPwmControls),
              mode != qmc::kIoModeStrobe && mode != qmc::kIoModeGeneralOutput);
    if (mode == qmc::kIoModeStrobe) {
        const int strobeMode = valid ? static_cast<int>(out.strobeMode) : 0;
        EnableItems(kStrobeTimingEdits, std::size(kStrobeTimingEdits), valid && strobeMode == kStrobeSemiAutomatic);
        EnableItem(IDC_VOUT_POLARITY, true);
        Select(IDC_VOUT_STROBE_MODE, strobeMode);
        const uint32_t polarity = valid ? out.strobePolarity : 1;
        Select(IDC_VOUT_POLARITY, polarity ? kHighPolarityItem : 1 - kHighPolarityItem);
        SetItemInt(IDC_VOUT_STROBE_DELAY, valid ? static_cast<int>(out.strobeDelay) : kDefaultStrobeDelayUs);
        SetItemInt(IDC_VOUT_PULSE_WIDTH, valid ? static_cast<int>(out.strobePulseWidth) : kDefaultPulseWidthUs);
    } else if (mode == qmc::kIoModeGeneralOutput) {
        Select(IDC_VOUT_LEVEL, valid && out.outputState != 0 ? 1 : 0);
    } else {
        uint32_t cycle = kDefaultPwmCycleUs, high = kDefaultPwmHighUs;
        if (valid)
            m_pCamera->CameraGetOutputIOPWM(output, &cycle, &high);
        SetItemInt(IDC_VOUT_PWM_CYCLE, static_cast<int>(cycle));
        SetItemInt(IDC_VOUT_PWM_HIGH, static_cast<int>(high));
    }
}

// ---- Trigger mode ----

void CVideoOutSettingPage::OnContinuous()
{
    DisableItem(IDC_VOUT_TRIGGER_ONCE);
    EnableItems(kTriggerEdits, std::size(kTriggerEdits), false);
    if (m_pCamera)
        m_pCamera->CameraSetTriggerMode(CameraControl::kTriggerContinuous);
}

void CVideoOutSettingPage::OnSoftware()
{
    if (Ready())
        EnableSoftwareTriggerEdits(CameraLines());
    EnableItem(IDC_VOUT_TRIGGER_ONCE, true);
    if (m_pCamera)
        m_pCamera->CameraSetTriggerMode(CameraControl::kTriggerSoftware);
}

void CVideoOutSettingPage::OnHardware()
{
    DisableItem(IDC_VOUT_TRIGGER_ONCE);
    EnableItems(kTriggerEdits, std::size(kTriggerEdits), true);
    if (m_pCamera)
        m_pCamera->CameraSetTriggerMode(CameraControl::kTriggerHardware);
}

void CVideoOutSettingPage::OnTriggerOnce()
{
    if (m_pCamera)
        m_pCamera->SoftTrigger();
}

// ---- Lists ----

void CVideoOutSettingPage::OnSignalType()
{
    const int input = Selection(IDC_VOUT_INPUT_LINE);
    if (m_pCamera && ValidInput(input))
        m_pCamera->CameraSetTriggerSignalType(input, Selection(IDC_VOUT_SIGNAL_TYPE));
}

void CVideoOutSettingPage::OnInputLine()
{
    const int input = Selection(IDC_VOUT_INPUT_LINE);
    ShowInputMode(ValidInput(input) ? Record().inputs[input].mode : qmc::kInputModeTrigger);
}

void CVideoOutSettingPage::OnInputMode()
{
    const int input = Selection(IDC_VOUT_INPUT_LINE);
    const int mode = Selection(IDC_VOUT_INPUT_MODE);
    if (m_pCamera && ValidInput(input))
        m_pCamera->CameraSetInputIOMode(input, mode);
    ShowInputMode(mode);
}

void CVideoOutSettingPage::OnOutputLine()
{
    const int output = Selection(IDC_VOUT_OUTPUT_LINE);
    const int mode = ValidOutput(output) ? Record().outputs[output].ioMode : qmc::kIoModeStrobe;
    Select(IDC_VOUT_OUTPUT_MODE, mode);
    ShowOutputMode(output, mode);
}

void CVideoOutSettingPage::OnOutputMode()
{
    const int output = Selection(IDC_VOUT_OUTPUT_LINE);
    const int mode = Selection(IDC_VOUT_OUTPUT_MODE);
    ShowOutputMode(output, mode);
    if (m_pCamera && ValidOutput(output))
        m_pCamera->CameraSetOutputIOMode(output, mode);
}

void CVideoOutSettingPage::OnStrobeMode()
{
    const int output = Selection(IDC_VOUT_OUTPUT_LINE);
    const int mode = Selection(IDC_VOUT_STROBE_MODE);
    if (m_pCamera && ValidOutput(output))
        m_pCamera->CameraSetStrobeMode(output, mode);
    EnableItems(kStrobeTimingEdits, std::size(kStrobeTimingEdits), mode == kStrobeSemiAutomatic);
    EnableItem(IDC_VOUT_POLARITY, true);
}

void CVideoOutSettingPage::OnPolarity()
{
    const int output = Selection(IDC_VOUT_OUTPUT_LINE);
    if (m_pCamera && ValidOutput(output))
        m_pCamera->CameraSetStrobePolarity(output, Selection(IDC_VOUT_POLARITY) == kHighPolarityItem ? 1 : 0);
}

void CVideoOutSettingPage::OnOutputLevel()
{
    const int output = Selection(IDC_VOUT_OUTPUT_LINE);
    if (m_pCamera && ValidOutput(output))
        m_pCamera->CameraSetOutputIOState(output, Selection(IDC_VOUT_LEVEL));
}

// ---- Edits ----

void CVideoOutSettingPage::OnFrameCountChange()
{
    const int count = GetItemInt(IDC_VOUT_FRAME_COUNT, kMissing);
    if (count < 1 || !m_pCamera)
        return;
    m_pCamera->CameraSetTriggerFrameCount(count);
}

void CVideoOutSettingPage::OnFrameCountLeave()
{
    if (m_pCamera)
        SetItemInt(IDC_VOUT_FRAME_COUNT, static_cast<int>(Record().triggerFrameCount));
}

void CVideoOutSettingPage::OnTriggerDelayChange()
{
    const int delay = GetItemInt(IDC_VOUT_TRIGGER_DELAY, kMissing);
    if (delay < 0 || !m_pCamera)
        return;
    m_pCamera->CameraSetTriggerDelayTime(static_cast<uint32_t>(delay));
}

void CVideoOutSettingPage::OnTriggerDelayLeave()
{
    if (m_pCamera)
        SetItemInt(IDC_VOUT_TRIGGER_DELAY, static_cast<int>(Record().triggerDelay));
}

void CVideoOutSettingPage::OnDebounceChange()
{
    const int input = Selection(IDC_VOUT_INPUT_LINE);
    const int time = GetItemInt(IDC_VOUT_DEBOUNCE, kMissing);
    if (time < 0 || !m_pCamera || !ValidInput(input))
        return;
    m_pCamera->CameraSetTriggerJitterTime(input, static_cast<uint32_t>(time));
}

void CVideoOutSettingPage::OnDebounceLeave()
{
    const int input = Selection(IDC_VOUT_INPUT_LINE);
    if (ValidInput(input) && HasInputSettings())
        SetItemInt(IDC_VOUT_DEBOUNCE, static_cast<int>(Record().inputs[input].jitterTime));
}

// A strobe time typed for the selected output; a missing edit's -1 is ignored.
void CVideoOutSettingPage::SendStrobeTime(int id, int (CameraControl::*set)(int, uint32_t))
{
    const int output = Selection(IDC_VOUT_OUTPUT_LINE);
    const int time = GetItemInt(id, kMissing);
    if (time < 0 || !m_pCamera || !ValidOutput(output))
        return;
    (m_pCamera->*set)(output, static_cast<uint32_t>(time));
}

// What the selected output holds, which a rejected value did not change.
void CVideoOutSettingPage::ShowStrobeTime(int id, uint32_t CameraOutputIo::*field)
{
    const int output = Selection(IDC_VOUT_OUTPUT_LINE);
    if (ValidOutput(output))
        SetItemInt(id, static_cast<int>(Record().outputs[output].*field));
}

void CVideoOutSettingPage::OnStrobeDelayChange()
{
    SendStrobeTime(IDC_VOUT_STROBE_DELAY, &CameraControl::CameraSetStrobeDelayTime);
}

void CVideoOutSettingPage::OnStrobeDelayLeave() { ShowStrobeTime(IDC_VOUT_STROBE_DELAY, &CameraOutputIo::strobeDelay); }

void CVideoOutSettingPage::OnPulseWidthChange()
{
    SendStrobeTime(IDC_VOUT_PULSE_WIDTH, &CameraControl::CameraSetStrobePulseWidth);
}

void CVideoOutSettingPage::OnPulseWidthLeave()
{
    ShowStrobeTime(IDC_VOUT_PULSE_WIDTH, &CameraOutputIo::strobePulseWidth);
}

// The high time never goes beyond the cycle.
void CVideoOutSettingPage::OnPwmHighChange()
{
    const int output = Selection(IDC_VOUT_OUTPUT_LINE);
    const int cycle = GetItemInt(IDC_VOUT_PWM_CYCLE, kMissing);
    if (cycle < 0)
        return;
    const int high = GetItemInt(IDC_VOUT_PWM_HIGH, kMissing);
    if (m_pCamera && ValidOutput(output))
        m_pCamera->CameraSetOutputIOPWM(output, static_cast<uint32_t>(cycle),
                                        static_cast<uint32_t>(std::clamp(high, 0, cycle)));
}

// A cycle shorter than the high time lowers the high time to it.
void CVideoOutSettingPage::OnPwmCycleChange()
{
    const int output = Selection(IDC_VOUT_OUTPUT_LINE);
    const int cycle = GetItemInt(IDC_VOUT_PWM_CYCLE, kMissing);
    if (cycle < 0)
        return;
    int high = GetItemInt(IDC_VOUT_PWM_HIGH, kMissing);
    if (high > cycle) {
        high = cycle;
        SetItemInt(IDC_VOUT_PWM_HIGH, high);
    }
    if (m_pCamera && ValidOutput(output))
        m_pCamera->CameraSetOutputIOPWM(output, static_cast<uint32_t>(cycle), static_cast<uint32_t>(std::max(high, 0)));
}
