/*
 * Paints a push button as a plain rectangle of one colour and varies its outline with the mouse
 * state. State and colour changes draw nothing themselves: they store the value and invalidate the
 * button's area in the parent, and a later WM_PAINT reads both fields and draws. Mouse button
 * messages still go on to the base procedure, while WM_PAINT ends here.
 */
#include "ui/ColorButton.h"

QMC_MESSAGE_MAP(CColorButton, CBaseButton)

void CColorButton::SetColor(COLORREF colour)
{
    m_Color = colour;
    Repaint();
}

LRESULT CColorButton::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        Paint();
        // The base procedure does not see WM_PAINT, so it cannot paint over the swatch.
        return 0;
    case WM_LBUTTONDOWN:
        m_nState = kPressed;
        Repaint();
        break;
    case WM_LBUTTONUP:
        m_nState = kNormal;
        Repaint();
        break;
    default:
        break;
    }
    return CBaseButton::WindowProc(hwnd, msg, wParam, lParam);
}

void CColorButton::OnMouseHover(UINT, int, int)
{
    m_nState = kHover;
    Repaint();
}

void CColorButton::OnMouseLeave()
{
    m_nState = kNormal;
    Repaint();
}

// The button's rectangle in its parent's window coordinates, erased there.
void CColorButton::Repaint()
{
    if (!m_hwnd)
        return;
    HWND parent = GetParent(m_hwnd);
    if (!parent)
        return;
    RECT button{}, frame{};
    GetWindowRect(m_hwnd, &button);
    GetWindowRect(parent, &frame);
    OffsetRect(&button, -frame.left, -frame.top);
    InvalidateRect(parent, &button, TRUE);
}

void CColorButton::Paint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (!dc)
        return;
    RECT r{};
    GetClientRect(m_hwnd, &r);
    HBRUSH fill = CreateSolidBrush(m_Color);
    switch (m_nState) {
    case kHover:
        // A client area of 20 by 10 is filled from (2,2) up to (19,9), which is 17 by 7.
        r.left += 2;
        r.top += 2;
        r.right -= 1;
        r.bottom -= 1;
        FillRect(dc, &r, fill);
        break;
    case kPressed: {
        InflateRect(&r, -1, -1);
        HBRUSH grey = CreateSolidBrush(kFrameGrey);
        FrameRect(dc, &r, grey);
        DeleteObject(grey);
        // FrameRect draws a border one unit wide, so the second step inwards keeps the fill off
        // it: in a 20 by 10 area the frame spans (1,1) to (19,9) and the fill (2,2) to (18,8).
        InflateRect(&r, -1, -1);
        FillRect(dc, &r, fill);
        break;
    }
    default:
        FillRect(dc, &r, fill);
        break;
    }
    DeleteObject(fill);
    EndPaint(m_hwnd, &ps);
}
