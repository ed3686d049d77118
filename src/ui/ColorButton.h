#pragma once
// A colour swatch drawn over a push button: flat, inset while hovered,
// framed while pressed.
#include "ui/BaseButton.h"

class CColorButton : public CBaseButton {
    QMC_DECLARE_MESSAGE_MAP()

public:
    enum State : uint32_t { kNormal = 0, kHover = 1, kPressed = 2 };
    static constexpr COLORREF kFrameGrey = RGB(0x80, 0x80, 0x80);

    void SetColor(COLORREF colour);
    COLORREF Color() const { return m_Color; }
    uint32_t State() const { return m_nState; }

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnMouseLeave() override;
    void OnMouseHover(UINT flags, int x, int y) override;

private:
    void Repaint();
    void Paint();

    uint32_t m_nState = kNormal;
    COLORREF m_Color = RGB(255, 255, 255);
};
