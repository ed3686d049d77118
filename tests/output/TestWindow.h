#pragma once
// A borderless window of a known client size on the test display, and what
// the screen shows in it, read back from its device context. Without a
// window manager, destroying a top-level window waits two seconds for one:
// each test window is a child of one screen-sized top-level window that
// lives as long as the process.
#include <windows.h>

#include <cstdint>

class TestWindow {
public:
    TestWindow(int x, int y, int width, int height)
    {
        m_hwnd = CreateWindowExW(0, ClassName(), L"display test", WS_CHILD | WS_VISIBLE, x, y, width, height, Host(),
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        Pump();
    }
    ~TestWindow()
    {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
        Pump();
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // How far a shown channel may be from the frame's: a desktop of fewer
    // than 24 bits keeps 5 or 6 bits a channel.
    static int Tolerance()
    {
        HDC screen = GetDC(nullptr);
        const int bits = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        return bits < 24 ? 8 : 0;
    }
    // COLORREF of a client pixel as shown.
    uint32_t Pixel(int x, int y) const
    {
        HDC dc = GetDC(m_hwnd);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(m_hwnd, dc);
        return c;
    }

private:
    static const wchar_t* ClassName()
    {
        static const wchar_t* name = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"QmcTestWindow";
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            RegisterClassW(&wc);
            return wc.lpszClassName;
        }();
        return name;
    }
    // At the screen's origin, so that client and screen coordinates agree.
    static HWND Host()
    {
        static HWND host = CreateWindowExW(0, ClassName(), L"display tests", WS_POPUP | WS_VISIBLE, 0, 0,
                                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                           nullptr, GetModuleHandleW(nullptr), nullptr);
        return host;
    }

    HWND m_hwnd = nullptr;
};
