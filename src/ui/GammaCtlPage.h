#pragma once
// The "Gamma settings" tab: the pipeline's lookup-table mode, gamma and LUT
// contrast (trackbars and edits), the preset table, a custom table loaded
// from a ".JXLut" file for one channel, and the current curve drawn in the
// "Gamma Curve" frame.
#include "ui/BasePage.h"

#include "QMCamera.h"

#include <functional>
#include <string>

class CameraControl;

class CGammaCtlPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr int kGammaSteps = 1000;
    static constexpr int kContrastSteps = 200;
    static constexpr std::size_t kLutFileBytes = 8192;

    // Asks the user for a file to open; false when none was chosen. Tests
    // put their own in place of the common dialog.
    using FileChooser = std::function<bool(HWND owner, std::wstring& path)>;

    CGammaCtlPage(uint32_t tabStringId, uint32_t dialogId);

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnInitDialog(HWND hwnd) override;
    int Update() override;

    void SetFileChooser(FileChooser chooser) { m_ChooseFile = std::move(chooser); }
    uint32_t Channel() const { return m_nChannel; }
    const RECT& CurveRect() const { return m_CurveRect; }
    void DrawCurve();

private:
    // One of the two values of the dynamic curve: its edit, trackbar, the
    // page's copy of its range, the capability's range and its setter.
    struct LutValue {
        int edit;
        int track;
        int steps;
        int CGammaCtlPage::*min;
        int CGammaCtlPage::*max;
        uint32_t CameraCapability::*capMin;
        uint32_t CameraCapability::*capMax;
        int (CameraControl::*set)(int);
    };
    static const LutValue kGamma;
    static const LutValue kContrast;

    void ShowLutMode(int mode);
    void EditChanged(const LutValue& value);
    double EditLeft(const LutValue& value);
    void SetLimited(const LutValue& value, int hundredths);
    void TrackMoved(const LutValue& value, bool drawCurve);
    void ShowValue(const LutValue& value, int hundredths);
    void SelectMode(int mode);
    void OnDynamic() { SelectMode(0); }
    void OnPreset() { SelectMode(1); }
    void OnCustom() { SelectMode(2); }
    void OnGammaChange();
    void OnGammaKillFocus();
    void OnContrastChange();
    void OnContrastKillFocus();
    void OnPresetSelect();
    void OnChannelSelect();
    void OnLoad();
    void OnHScroll(WPARAM wParam, LPARAM lParam);
    void FillLists();
    bool ChooseFile(std::wstring& path);
    // Hundredths as the camera keeps them, from a number the user sees.
    static int Hundredths(double v);

    int m_nGammaMin = 0;
    int m_nGammaMax = 0;
    int m_nContrastMin = 0;
    int m_nContrastMax = 0;
    uint32_t m_bThumbPosition = 0;
    uint32_t m_nChannel = 0;
    RECT m_CurveRect = {};
    FileChooser m_ChooseFile;
};
