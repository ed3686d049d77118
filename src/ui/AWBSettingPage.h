#pragma once
// The "White balance" page: automatic or manual white balance, the
// automatic white balance's window and whether it is drawn, a one-shot
// white balance, and the three manual colour gains set by trackbars.
#include "ui/BasePage.h"

#include <cstdint>

class CAWBSettingPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr int kTrackSteps = 1000;
    static constexpr double kTrackPercent = 400.0; // the trackbars span 0 to 4 times
    static constexpr int kChannels = 3;

    CAWBSettingPage(uint32_t tabStringId, uint32_t dialogId) : CBasePage(tabStringId, dialogId) {}

    int OnInitDialog(HWND hwnd) override;
    int Update() override;

private:
    void ShowMode(bool automatic);
    // Gains in percent (red, green, blue) into the edits and trackbars.
    void ShowGains(const uint32_t (&percent)[kChannels]);
    void ShowStoredGains();

    void OnAutomatic();
    void OnManual();
    void OnWindowSettings();
    void OnOnceWb();
    void OnWindowVisible();
    void OnRedChange() { PositionFromEdit(0, false); }
    void OnGreenChange() { PositionFromEdit(1, false); }
    void OnBlueChange() { PositionFromEdit(2, false); }
    void OnRedKillFocus() { PositionFromEdit(0, true); }
    void OnGreenKillFocus() { PositionFromEdit(1, true); }
    void OnBlueKillFocus() { PositionFromEdit(2, true); }
    void OnColorTemperature() {}
    void OnHScroll(WPARAM wParam, LPARAM lParam);
    // The edits move their trackbar only; a gain reaches the camera
    // through its trackbar.
    void PositionFromEdit(int channel, bool rewrite);

    uint32_t m_bThumbPosition = 0;
};
