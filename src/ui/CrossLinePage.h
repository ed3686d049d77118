#pragma once
// The "Crosshair" tab: for each of the camera's nine cross lines whether it
// is shown, its centre point and its colour. Every edit reaches the camera
// at once; what the page shows on a refresh never does.
#include "ui/BasePage.h"
#include "ui/ColorButton.h"

#include "QMCamera.h"

class CCrossLinePage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr int kLines = CAMERA_CROSS_LINE_COUNT;
    static constexpr COLORREF kButtonBackground = RGB(255, 0, 0);

    using CBasePage::CBasePage;
    ~CCrossLinePage() override;

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnInitDialog(HWND hwnd) override;
    int Update() override;

    COLORREF LineColor(int line) const { return m_Colors[line]; }
    const CColorButton& Swatch(int line) const { return m_Swatches[line]; }

private:
    void RefreshLines();
    void ApplyLine(int line);
    void PickLineColor(int line);
    template <int Line>
    void OnShowLine() { ApplyLine(Line); }
    template <int Line>
    void OnPickColor() { PickLineColor(Line); }
    template <int Line>
    void OnEditChange()
    {
        if (m_bInitialised)
            ApplyLine(Line);
    }

    COLORREF m_Colors[kLines] = {};
    CColorButton m_Swatches[kLines];
    uint32_t m_bInitialised = 0;
    HBRUSH m_hBackground = nullptr;
};
