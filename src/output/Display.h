#pragma once
// One camera's preview on DirectDraw: frames are copied into an offscreen
// 32-bit surface and blitted into the application's window, fitted to it
// with the aspect ratio kept, or at a chosen scale and offset.

#include "platform/Mutexes.h"

#include <windows.h>

#include <ddraw.h>

#include <cstdint>
#include <mutex>

class Display {
public:
    static constexpr int kMinView = 32; // image pixels a scaled view keeps on each axis
    static constexpr int kUnitScale = 100;

    Display();
    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The DirectDraw object and primary surface; 0 at once when they exist.
    int Init();
    // Binds window and an image size (a new offscreen surface when either
    // changes); -1 for a null window, an empty size or without Init.
    int SetWindow(HWND window, int width, int height);
    // The client area (or the size limit in it), letterboxed in fit mode.
    int CalcDestRect(int width, int height, RECT* out);
    // View and source in scale mode; -1 in fit mode, for a view under
    // kMinView pixels and for a scale whose destination would be empty.
    int CalcScaleRect(int scale, int32_t* offsetX, int32_t* offsetY, int width, int height, RECT* destination,
                      RECT* source, int32_t* wholeImageOut);
    int SetScale(int scale);
    int SetOffset(int x, int y);
    // Null switches the limit off.
    int SetDisplaySize(const RECT* limit);
    void SetMode(int fit);
    // Copies rows of rowBytes into the surface; -1 without surfaces, when
    // locking fails or when a surface row cannot hold an image row.
    int CopyToSurface(const uint8_t* image, int rowBytes);
    int GetSurfaceDC(HDC* out);
    int ReleaseSurfaceDC(HDC dc);
    int DisplayFrame();
    void Release();

    RECT Destination() const { return m_rcDest; }
    RECT Source() const { return m_rcSrc; }
    bool WholeImage() const { return m_bWholeImage != 0; }
    int Scale() const { return m_nScale; }
    int ImageWidth() const { return m_nWidth; }
    int ImageHeight() const { return m_nHeight; }

private:
    int DirectXLockSurface(IDirectDrawSurface2* surface, DDSURFACEDESC* out);
    int CreateOffscreen(int width, int height);
    // The window's client rectangle in screen coordinates.
    RECT ClientOnScreen() const;
    // Paints the window area white without touching the frame.
    void ClearWindow();
    int Blit(DDBLTFX* fx);
    // DirectDraw blits no 32-bit surface onto a desktop of another depth:
    // GDI converts on the way into the window.
    int BlitThroughGdi();
    void WaitForBlits(IDirectDrawSurface2* surface);

    HWND m_hWnd = nullptr;
    int32_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_nOffsetX = 0, m_nOffsetY = 0;
    int32_t m_nScale = kUnitScale;
    int32_t m_nPrevScale = -1;
    int32_t m_nViewWidth = 0, m_nViewHeight = 0;
    qmc::RecursiveMutex m_Lock; // one is made at every init and rebuild: its system object must go with it
    RECT m_rcDest{}, m_rcSrc{};
    int32_t m_bWholeImage = 0;
    IDirectDraw2* m_pDD = nullptr;
    IDirectDrawSurface2* m_pPrimary = nullptr;
    IDirectDrawSurface2* m_pOffscreen = nullptr;
    IDirectDrawClipper* m_pClipper = nullptr;
    int32_t m_nCopiedRowBytes = 0;
    RECT m_rcLimit{};
    int32_t m_bLimitOn = 0;
    int32_t m_bFit = 0;
    RECT m_rcSavedDest{};
    RECT m_rcLastDest{};
    uint32_t m_nPrimaryBits = 0; // the desktop's bits per pixel, as the primary surface has them
};
