/*
 * Puts an object in front of an existing control's window procedure. Attach stores the object in
 * the control's user data and swaps the procedure; SubclassProc then finds the object for each
 * message, and WindowProc calls the mouse handlers, the message map and last the old procedure.
 * Detach undoes the swap.
 */
#include "ui/BaseButton.h"

QMC_MESSAGE_MAP(CBaseButton, CBaseDialog)

CBaseButton::~CBaseButton() { Detach(); }

void CBaseButton::Attach(HWND control)
{
    if (!control)
        return;
    // An object moved to another control first gives the former one its procedure back.
    Detach();
    m_hwnd = control;
    // Set before the procedure is swapped, because SubclassProc needs it from the first message
    // on.
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pOldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CBaseButton::SubclassProc)));
    // Without the notify style a static control lets mouse messages through to its parent.
    SetWindowLongW(control, GWL_STYLE, GetWindowLongW(control, GWL_STYLE) | kNotifyStyle);
}

void CBaseButton::Detach()
{
    HWND control = m_hwnd;
    WNDPROC old = m_pOldProc;
    // Cleared first, so a second Detach does nothing.
    m_hwnd = nullptr;
    m_pOldProc = nullptr;
    if (!control || !IsWindow(control))
        return;
    // Other user data means the control no longer belongs to this object, so its procedure is left
    // alone.
    if (GetWindowLongPtrW(control, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(this))
        return;
    SetWindowLongPtrW(control, GWLP_USERDATA, 0);
    if (old)
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
}

LRESULT CALLBACK CBaseButton::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* button = reinterpret_cast<CBaseButton*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!button)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    try {
        const LRESULT result = button->WindowProc(hwnd, msg, wParam, lParam);
        // Detach clears m_pOldProc, so it must wait until WindowProc has passed this last message
        // on.
        if (msg == WM_NCDESTROY)
            button->Detach(); // the control goes before its object
        return result;
    } catch (...) {
        // An exception must not escape into the Windows code that called this procedure.
        return 0;
    }
}

void CBaseButton::TrackMouse(int x, int y, WPARAM flags)
{
    RECT client{};
    GetClientRect(m_hwnd, &client);
    if (PtInRect(&client, POINT{x, y})) {
        if (m_bMouseOutside) {
            // Windows drops the tracking once the leave is reported, so it is requested anew at
            // each entry.
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hwnd, kHoverMs};
            TrackMouseEvent(&track);
            m_bMouseOutside = 0;
        }
    } else if (!m_bMouseOutside) {
        // Moves outside the client area arrive only while the mouse is captured.
        m_bMouseOutside = 1;
        OnMouseLeave();
    }
    OnMouseMove(static_cast<UINT>(flags), x, y);
}

LRESULT CBaseButton::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The cast to short keeps the sign: 0xFFFB is -5, a point left of the control.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    const UINT flags = static_cast<UINT>(wParam);
    switch (msg) {
    case WM_MOUSEMOVE:
        TrackMouse(x, y, wParam);
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, x, y);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, x, y);
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(flags, x, y);
        break;
    case WM_MOUSELEAVE:
        m_bMouseOutside = 1;
        OnMouseLeave();
        break;
    default:
        break;
    }
    // Zero from the map ends the message here, and the old procedure does not see it.
    if (DispatchMessageMap(msg, wParam, lParam) == 0)
        return 0;
    return m_pOldProc ? CallWindowProcW(m_pOldProc, hwnd, msg, wParam, lParam) : 0;
}
