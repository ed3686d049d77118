#pragma once
// The "Video parameters" tab: the sensor's pixel format, frame speed,
// mirroring, monochrome output, and contrast, sharpness and saturation as
// edit and trackbar pairs. Every change goes straight to the camera.
#include "ui/BasePage.h"

#include "QMCamera.h"

class CameraControl;

class CImageSettingPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    // One number setting: its edit, its trackbar and their range.
    struct Slider {
        int edit;
        int track;
        int max;
        int (CameraControl::*set)(int);
        uint32_t CameraImageSettings::*value;
    };

    using CBasePage::CBasePage;

    int OnInitDialog(HWND hwnd) override;
    int Update() override;

private:
    void ShowMediaTypes();
    void ShowFrameSpeed();
    void ShowSettings(const CameraImageSettings& settings);

    void OnMediaType();
    void SetFrameSpeed(int speed);
    void OnSpeedLow() { SetFrameSpeed(0); }
    void OnSpeedMedium() { SetFrameSpeed(1); }
    void OnSpeedHigh() { SetFrameSpeed(2); }
    void OnEditChange(const Slider& slider);
    void OnEditKillFocus(const Slider& slider);
    void OnContrastChange();
    void OnSharpnessChange();
    void OnSaturationChange();
    void OnContrastKillFocus();
    void OnSharpnessKillFocus();
    void OnSaturationKillFocus();
    void OnMirrorH();
    void OnMirrorV();
    void OnMonochrome();
    void OnFilm() {}
    void OnHScroll(WPARAM wParam, LPARAM lParam);
};
