#pragma once
// A child control of a dialog, subclassed so that it reports mouse moves,
// hover, leave and clicks to its object. The control's old procedure comes
// back when the object goes or the control is destroyed first.
#include "ui/BaseDialog.h"

class CBaseButton : public CBaseDialog {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kHoverMs = 10;
    static constexpr LONG kNotifyStyle = 0x100; // SS_NOTIFY on a static control

    CBaseButton() : CBaseDialog(static_cast<uint32_t>(-1)) {}
    ~CBaseButton() override;

    void Attach(HWND control);
    // Gives the control its old procedure back; nothing when not attached.
    void Detach();

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual void OnMouseMove(UINT, int, int) {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseHover(UINT, int, int) {}
    virtual void OnLButtonDown(UINT, int, int) {}
    virtual void OnLButtonUp(UINT, int, int) {}

    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    WNDPROC m_pOldProc = nullptr;
    uint32_t m_bMouseOutside = 1;

private:
    void TrackMouse(int x, int y, WPARAM flags);
};
