#include "output/Display.h"

#include "control/DebugLog.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kLockFlags = DDLOCK_WAIT | DDLOCK_NOSYSLOCK;
constexpr DWORD kDisplayBits = 32;
constexpr DWORD kRedMask = 0x00FF0000, kGreenMask = 0x0000FF00, kBlueMask = 0x000000FF;
constexpr DWORD kAllOnes = 0xFFFFFFFF;

static_assert(sizeof(DDCAPS) == 380);
static_assert(sizeof(DDSURFACEDESC) == 108);
static_assert(sizeof(DDBLTFX) == 100);

void LogFailure(const char* where, int line, HRESULT hr)
{
    DebugLogA("%s line:%d hr:%x\n", where, line, static_cast<unsigned>(hr));
}

template <class T>
void ReleaseCom(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// A surface as described, through its second interface; out stays null on failure.
HRESULT CreateSurface2(IDirectDraw2* dd, DDSURFACEDESC& desc, IDirectDrawSurface2** out)
{
    IDirectDrawSurface* first = nullptr;
    HRESULT hr = dd->CreateSurface(&desc, &first, nullptr);
    if (FAILED(hr))
        return hr;
    hr = first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(out));
    first->Release();
    if (FAILED(hr))
        *out = nullptr;
    return hr;
}

int64_t Width(const RECT& r) { return int64_t(r.right) - r.left; }
int64_t Height(const RECT& r) { return int64_t(r.bottom) - r.top; }

} // namespace

Display::Display()
{
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode))
        DebugLogA("m_Fmt: %d\n", int(mode.dmBitsPerPel));
}

Display::~Display()
{
    Release();
}

void Display::Release()
{
    std::lock_guard lock(m_Lock);
    ReleaseCom(m_pPrimary);
    ReleaseCom(m_pOffscreen);
    ReleaseCom(m_pClipper);
    ReleaseCom(m_pDD);
    m_hWnd = nullptr;
}

int Display::Init()
{
    std::lock_guard lock(m_Lock);
    if (m_pDD)
        return 0;
    IDirectDraw* first = nullptr;
    HRESULT hr = DirectDrawCreate(nullptr, &first, nullptr);
    if (FAILED(hr)) {
        LogFailure("Display::Init", __LINE__, hr);
        return -1;
    }
    hr = first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&m_pDD));
    first->Release();
    if (FAILED(hr)) {
        m_pDD = nullptr;
        LogFailure("Display::Init", __LINE__, hr);
        return -1;
    }
    DebugLogA("lpDD:%x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pDD)));
    hr = m_pDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDCAPS caps{};
    caps.dwSize = sizeof(caps);
    if (SUCCEEDED(hr))
        hr = m_pDD->GetCaps(&caps, nullptr);
    if (SUCCEEDED(hr)) {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        hr = CreateSurface2(m_pDD, desc, &m_pPrimary);
    }
    if (FAILED(hr)) {
        LogFailure("Display::Init", __LINE__, hr);
        Release();
        return -1;
    }
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    if (SUCCEEDED(m_pPrimary->GetPixelFormat(&format)) && (format.dwFlags & DDPF_RGB))
        m_nPrimaryBits = format.dwRGBBitCount;
    return 0;
}

int Display::CreateOffscreen(int width, int height)
{
    // Always 32 bits a pixel, whatever the desktop's depth: the frames are
    // converted to that, row for row.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = DWORD(width);
    desc.dwHeight = DWORD(height);
    desc.ddpfPixelFormat.dwSize = sizeof(desc.ddpfPixelFormat);
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = kDisplayBits;
    desc.ddpfPixelFormat.dwRBitMask = kRedMask;
    desc.ddpfPixelFormat.dwGBitMask = kGreenMask;
    desc.ddpfPixelFormat.dwBBitMask = kBlueMask;
    const HRESULT hr = CreateSurface2(m_pDD, desc, &m_pOffscreen);
    if (FAILED(hr)) {
        LogFailure("Display::SetWindow", __LINE__, hr);
        return -1;
    }
    return 0;
}

int Display::SetWindow(HWND window, int width, int height)
{
    std::lock_guard lock(m_Lock);
    if (!window) {
        ReleaseCom(m_pOffscreen);
        ReleaseCom(m_pClipper);
        m_hWnd = nullptr;
        return -1;
    }
    // A rebuild that failed leaves no DirectDraw to bind to.
    if (!m_pDD || !m_pPrimary || width <= 0 || height <= 0)
        return -1;
    if (window == m_hWnd && width == m_nWidth && height == m_nHeight && m_pOffscreen)
        return 0;
    ReleaseCom(m_pOffscreen);
    ReleaseCom(m_pClipper);
    m_hWnd = nullptr;
    HRESULT hr = m_pDD->CreateClipper(0, &m_pClipper, nullptr);
    if (SUCCEEDED(hr))
        hr = m_pClipper->SetHWnd(0, window);
    if (SUCCEEDED(hr))
        hr = m_pPrimary->SetClipper(m_pClipper);
    if (FAILED(hr)) {
        LogFailure("Display::SetWindow", __LINE__, hr);
        ReleaseCom(m_pClipper);
        return -1;
    }
    if (CreateOffscreen(width, height) != 0) {
        ReleaseCom(m_pClipper);
        return -1;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nOffsetX = m_nOffsetY = 0;
    m_nScale = kUnitScale;
    m_nPrevScale = -1;
    m_nViewWidth = m_nViewHeight = 0; // the view of another image size means nothing here
    m_hWnd = window;
    CalcDestRect(width, height, &m_rcDest);
    if (CalcScaleRect(m_nScale, &m_nOffsetX, &m_nOffsetY, width, height, &m_rcDest, &m_rcSrc, &m_bWholeImage) != 0)
        m_rcSrc = {0, 0, width, height};
    return 0;
}

RECT Display::ClientOnScreen() const
{
    RECT client{};
    if (!m_hWnd)
        return client;
    GetClientRect(m_hWnd, &client);
    POINT origin{0, 0};
    ClientToScreen(m_hWnd, &origin);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

int Display::CalcDestRect(int width, int height, RECT* out)
{
    std::lock_guard lock(m_Lock);
    const RECT client = ClientOnScreen();
    RECT extent = client;
    if (m_bLimitOn) {
        if (int64_t(client.left) + m_rcLimit.right <= client.right) {
            extent.left = client.left + m_rcLimit.left;
            extent.right = client.left + m_rcLimit.right;
        }
        if (int64_t(client.top) + m_rcLimit.bottom <= client.bottom) {
            extent.top = client.top + m_rcLimit.top;
            extent.bottom = client.top + m_rcLimit.bottom;
        }
    }
    if (m_bFit && width > 0 && height > 0) {
        const int64_t dw = Width(extent), dh = Height(extent);
        const int64_t fh = dw * height / width;
        int64_t hm = 0, vm = 0;
        if (fh > dh)
            hm = (dw - dh * width / height) >> 1;
        else
            vm = (dh - fh) >> 1;
        extent.left = LONG(extent.left + hm);
        extent.right = LONG(extent.right - hm);
        extent.top = LONG(extent.top + vm);
        extent.bottom = LONG(extent.bottom - vm);
    }
    if (out)
        *out = extent;
    return 0;
}

int Display::CalcScaleRect(int scale, int32_t* offsetX, int32_t* offsetY, int width, int height, RECT* destination,
                           RECT* source, int32_t* wholeImageOut)
{
    std::lock_guard lock(m_Lock);
    if (m_bFit) {
        *source = {0, 0, width, height};
        return -1;
    }
    // A scale of 0 or less has no view; nothing is changed.
    if (scale <= 0 || width <= 0 || height <= 0)
        return -1;
    const int64_t s = scale, W = width, H = height;
    int64_t ox = *offsetX, oy = *offsetY;
    int64_t vw = m_nViewWidth ? m_nViewWidth : W - ox;
    int64_t vh = m_nViewHeight ? m_nViewHeight : H - oy;
    const RECT client = ClientOnScreen();
    const int64_t cw = Width(client), ch = Height(client);
    RECT d = *destination;
    int32_t whole = wholeImageOut ? *wholeImageOut : m_bWholeImage;

    if (scale == m_nPrevScale) {
        if (s < kUnitScale) {
            if (W - ox < vw * kUnitScale / s || H - oy < vh * kUnitScale / s) {
                d = m_rcSavedDest;
                ox = std::min(ox, W - vw);
                oy = std::min(oy, H - vh);
            }
        } else {
            whole = 0;
        }
    } else {
        const int64_t nw = cw * kUnitScale / s, nh = ch * kUnitScale / s;
        if (W - ox < nw || H - oy < nh) {
            const bool short_x = W - ox < nw;
            bool wholeShown = false;
            if (nw < W && nh < H) {
                ox = W - nw;
                oy = H - nh;
                vw = nw;
                vh = nh;
            } else {
                ox = oy = 0;
                vw = W;
                vh = H;
                wholeShown = true;
            }
            const int64_t fitting = short_x ? cw * kUnitScale / vw : ch * kUnitScale / vh;
            const int64_t k = s - fitting + kUnitScale;
            if (wholeShown) {
                int64_t fw = Width(d), fh = Width(d) * vh / vw;
                if (Height(d) < fh) {
                    fw = Height(d) * vw / vh;
                    fh = Height(d);
                }
                d.right = LONG(d.left + k * fw / kUnitScale);
                d.bottom = LONG(d.top + k * fh / kUnitScale);
                // Nothing would ever be shown in an empty or inverted destination.
                if (d.right <= d.left || d.bottom <= d.top)
                    return -1;
            }
            whole = wholeShown ? 1 : 0;
            m_rcSavedDest = d;
        } else {
            if (nw < kMinView || nh < kMinView)
                return -1;
            whole = 0;
            vw = nw;
            vh = nh;
        }
        m_nViewWidth = int32_t(vw);
        m_nViewHeight = int32_t(vh);
        m_nPrevScale = scale;
    }
    *destination = d;
    *offsetX = int32_t(ox);
    *offsetY = int32_t(oy);
    if (wholeImageOut)
        *wholeImageOut = whole;
    *source = {LONG(ox), LONG(oy), LONG(ox + vw), LONG(oy + vh)};
    return 0;
}

int Display::SetScale(int scale)
{
    std::lock_guard lock(m_Lock);
    m_nPrevScale = m_nScale;
    CalcDestRect(m_nWidth, m_nHeight, &m_rcDest);
    const int r = CalcScaleRect(scale, &m_nOffsetX, &m_nOffsetY, m_nWidth, m_nHeight, &m_rcDest, &m_rcSrc,
                                &m_bWholeImage);
    if (r == 0)
        m_nScale = scale;
    return r;
}

int Display::SetOffset(int x, int y)
{
    std::lock_guard lock(m_Lock);
    if (m_bWholeImage)
        return -1;
    int32_t ox = x < 0 ? m_nOffsetX : x;
    int32_t oy = y < 0 ? m_nOffsetY : y;
    const int32_t askedX = ox, askedY = oy;
    RECT dest = m_rcDest, src = m_rcSrc;
    if (CalcScaleRect(m_nScale, &ox, &oy, m_nWidth, m_nHeight, &dest, &src, nullptr) != 0)
        return -1;
    // A view that leaves the image would only make the blit fail.
    if (ox != askedX || oy != askedY || src.right > m_nWidth || src.bottom > m_nHeight)
        return -1;
    m_nOffsetX = ox;
    m_nOffsetY = oy;
    m_rcDest = dest;
    m_rcSrc = src;
    return 0;
}

int Display::SetDisplaySize(const RECT* limit)
{
    std::lock_guard lock(m_Lock);
    if (limit)
        m_rcLimit = *limit;
    m_bLimitOn = limit ? 1 : 0;
    CalcDestRect(m_nWidth, m_nHeight, &m_rcDest);
    return 0;
}

void Display::SetMode(int fit)
{
    std::lock_guard lock(m_Lock);
    m_bFit = fit;
    CalcDestRect(m_nWidth, m_nHeight, &m_rcDest);
    CalcScaleRect(m_nScale, &m_nOffsetX, &m_nOffsetY, m_nWidth, m_nHeight, &m_rcDest, &m_rcSrc, nullptr);
}

int Display::DirectXLockSurface(IDirectDrawSurface2* surface, DDSURFACEDESC* out)
{
    std::memset(out, 0, sizeof(*out));
    out->dwSize = sizeof(*out);
    HRESULT hr = surface->Lock(nullptr, out, kLockFlags, nullptr);
    if (hr == E_INVALIDARG) {
        LogFailure("Display::DirectXLockSurface", __LINE__, hr);
        hr = surface->Lock(nullptr, out, DDLOCK_WAIT, nullptr);
    } else if (hr == DDERR_SURFACELOST) {
        if (FAILED(surface->Restore()))
            return -1;
        hr = surface->Lock(nullptr, out, DDLOCK_WAIT, nullptr);
    }
    return SUCCEEDED(hr) ? 0 : -1;
}

void Display::WaitForBlits(IDirectDrawSurface2* surface)
{
    while (surface->GetBltStatus(DDGBS_ISBLTDONE) == DDERR_WASSTILLDRAWING)
        Sleep(0);
}

int Display::CopyToSurface(const uint8_t* image, int rowBytes)
{
    std::lock_guard lock(m_Lock);
    if (!m_pPrimary || !m_pOffscreen || !image || rowBytes <= 0)
        return -1;
    WaitForBlits(m_pOffscreen);
    DDSURFACEDESC desc;
    if (DirectXLockSurface(m_pOffscreen, &desc) != 0)
        return -1;
    const int64_t pitch = desc.lPitch;
    const int64_t rows = std::min<int64_t>(desc.dwHeight, m_nHeight);
    if (pitch < rowBytes) {
        m_pOffscreen->Unlock(desc.lpSurface);
        DebugLogA("CopyToSurface pitch:%d row bytes:%d\n", int(pitch), rowBytes);
        return -1;
    }
    auto* dst = static_cast<uint8_t*>(desc.lpSurface);
    if (pitch == rowBytes) {
        std::memcpy(dst, image, size_t(rows * pitch));
    } else {
        for (int64_t y = 0; y < rows; ++y)
            std::memcpy(dst + y * pitch, image + y * rowBytes, size_t(rowBytes));
    }
    m_nCopiedRowBytes = rowBytes;
    m_pOffscreen->Unlock(desc.lpSurface);
    return 0;
}

int Display::GetSurfaceDC(HDC* out)
{
    std::lock_guard lock(m_Lock);
    if (!m_pOffscreen || !out)
        return -1;
    return SUCCEEDED(m_pOffscreen->GetDC(out)) ? 0 : -1;
}

int Display::ReleaseSurfaceDC(HDC dc)
{
    std::lock_guard lock(m_Lock);
    if (m_pOffscreen)
        m_pOffscreen->ReleaseDC(dc);
    return 0;
}

void Display::ClearWindow()
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = kAllOnes;
    if (SUCCEEDED(m_pPrimary->GetPixelFormat(&format)) && (format.dwFlags & DDPF_RGB))
        fx.dwFillColor = format.dwRBitMask | format.dwGBitMask | format.dwBBitMask;
    RECT client = ClientOnScreen();
    const HRESULT hr = m_pPrimary->Blt(&client, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    if (FAILED(hr))
        LogFailure("Display::DisplayFrame", __LINE__, hr);
}

int Display::BlitThroughGdi()
{
    HDC surface = nullptr;
    if (FAILED(m_pOffscreen->GetDC(&surface)))
        return -1;
    HDC window = GetDC(m_hWnd);
    POINT origin{0, 0};
    ClientToScreen(m_hWnd, &origin);
    SetStretchBltMode(window, COLORONCOLOR);
    const BOOL done = window && StretchBlt(window, m_rcDest.left - origin.x, m_rcDest.top - origin.y,
                                           int(Width(m_rcDest)), int(Height(m_rcDest)), surface, m_rcSrc.left,
                                           m_rcSrc.top, int(Width(m_rcSrc)), int(Height(m_rcSrc)), SRCCOPY);
    if (window)
        ReleaseDC(m_hWnd, window);
    m_pOffscreen->ReleaseDC(surface);
    if (!done)
        DebugLogA("blt to front surface err\n");
    return 0;
}

int Display::Blit(DDBLTFX* fx)
{
    if (m_nPrimaryBits != kDisplayBits)
        return BlitThroughGdi();
    HRESULT hr = m_pPrimary->Blt(&m_rcDest, m_pOffscreen, &m_rcSrc, DDBLT_ASYNC | DDBLT_DDFX, fx);
    if (SUCCEEDED(hr))
        return 0;
    LogFailure("Display::DisplayFrame", __LINE__, hr);
    if (hr == DDERR_INVALIDRECT || hr == DDERR_EXCEPTION) {
        DebugLogA("blt to front surface err\n");
        return 0;
    }
    if (FAILED(m_pPrimary->Restore())) {
        DebugLogA("IDirectDrawSurface2_Restore err\n");
        return -1;
    }
    m_pPrimary->Blt(&m_rcDest, m_pOffscreen, &m_rcSrc, DDBLT_ASYNC | DDBLT_DDFX, fx);
    return 0;
}

int Display::DisplayFrame()
{
    std::lock_guard lock(m_Lock);
    if (!m_pPrimary || !m_pOffscreen)
        return -1;
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwDDFX = DDBLTFX_NOTEARING;
    CalcDestRect(m_nWidth, m_nHeight, &m_rcDest);
    if (m_bWholeImage)
        CalcScaleRect(m_nScale, &m_nOffsetX, &m_nOffsetY, m_nWidth, m_nHeight, &m_rcDest, &m_rcSrc, &m_bWholeImage);
    if (!EqualRect(&m_rcDest, &m_rcLastDest)) {
        const bool resized = Width(m_rcDest) != Width(m_rcLastDest) || Height(m_rcDest) != Height(m_rcLastDest);
        m_rcLastDest = m_rcDest;
        // The frame stays in the offscreen surface: only the window is
        // painted white, so no stale margin is left beside the new size.
        if (resized)
            ClearWindow();
    }
    return Blit(&fx);
}
