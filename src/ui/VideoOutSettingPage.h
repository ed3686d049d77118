#pragma once
// The "Output settings" tab: trigger mode, frames per trigger and delay; for
// each input line its use, signal type and debounce time; for each output
// line its use (strobe, general output, PWM) with that use's settings, the
// three uses' controls sharing one place. Controls of what the camera
// cannot do are disabled. What a refresh shows never reaches the camera.
#include "ui/BasePage.h"

#include "QMCamera.h"

#include <cstdint>

class CameraControl;

class CVideoOutSettingPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr int kDefaultDebounceUs = 50000;
    static constexpr int kDefaultStrobeDelayUs = 50;
    static constexpr int kDefaultPulseWidthUs = 10;
    static constexpr uint32_t kDefaultPwmCycleUs = 100000;
    static constexpr uint32_t kDefaultPwmHighUs = 50;

    using CBasePage::CBasePage;

    int OnInitDialog(HWND hwnd) override;
    int Update() override;

private:
    // What the page takes from the camera's capability: zeros unless the
    // camera is initialised with valid device data.
    struct Lines {
        uint32_t triggerModes = 0;
        uint32_t inputs = 0;
        uint32_t outputs = 0;
    };
    Lines CameraLines() const;
    bool Ready() const;
    bool HasInputSettings() const;
    // An index of the list that is a line in use: 0 <= i < the camera's
    // count and the library's limit (an empty list's -1 never is).
    bool ValidInput(int input) const;
    bool ValidOutput(int output) const;
    // The stored record, read under the camera's lock.
    CameraParameterRecord Record() const;

    void FillCombos(const Lines& lines);
    void FillList(int id, const UINT* strings, int count);
    void FillNumbers(int id, uint32_t count);
    int Selection(int id) const;
    void Select(int id, int item);
    void ShowItems(const int* ids, std::size_t count, bool show);
    void EnableItems(const int* ids, std::size_t count, bool enable);
    void PlaceSharedControls();
    void ShowInputMode(int mode);
    void ShowOutputMode(int output, int mode);
    void ShowTriggerMode(uint32_t mode, const Lines& lines);
    void EnableSoftwareTriggerEdits(const Lines& lines);
    void SendStrobeTime(int id, int (CameraControl::*set)(int, uint32_t));
    void ShowStrobeTime(int id, uint32_t CameraOutputIo::*field);

    // Trigger mode buttons.
    void OnContinuous();
    void OnSoftware();
    void OnHardware();
    void OnTriggerOnce();
    // Lists.
    void OnSignalType();
    void OnInputLine();
    void OnInputMode();
    void OnOutputLine();
    void OnOutputMode();
    void OnStrobeMode();
    void OnPolarity();
    void OnOutputLevel();
    // Edits: EN_CHANGE sends, EN_KILLFOCUS shows what is stored.
    void OnFrameCountChange();
    void OnFrameCountLeave();
    void OnTriggerDelayChange();
    void OnTriggerDelayLeave();
    void OnDebounceChange();
    void OnDebounceLeave();
    void OnStrobeDelayChange();
    void OnStrobeDelayLeave();
    void OnPulseWidthChange();
    void OnPulseWidthLeave();
    void OnPwmHighChange();
    void OnPwmCycleChange();
};
