// The preview display: binding a window, and each shown frame converted,
// marked, handed to the application's callback and blitted.
#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "imaging/FrameHeadSize.h"
#include "output/Display.h"
#include "output/DisplayBuffer.h"

namespace {

// Converts each frame into a buffer the camera owns, copies it to the display's surface, lets the
// overlay and the callback draw on it, and then presents it. DisplayInit has to succeed first,
// since every other public call here is refused while no display exists. The stored mode outlives
// the display object and is applied again once a new one has its window. A failure to show a frame
// is not reported to the caller; depending on the step, the frame is dropped or the display is
// rebuilt.
constexpr int kApiFitMode = 0;   // CameraSetDisplayMode: 0 fit, 1 scale
constexpr int kApiScaleMode = 1;
constexpr uint8_t kStoredFit = 1; // the stored mode is the display's fit flag

CameraRect ToCameraRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

} // namespace

int CameraControl::DisplayInit(CameraWindowHandle window)
{
    std::lock_guard api(m_ApiMutex);
    if (!m_bInit)
        return CAMERA_STATUS_NOT_INITIALIZED;
    const CameraResolution& res = m_CurResolution;
    // Each resize dimension replaces the sensor's when it is not zero: 2592 wide with a resize
    // width of 1296 binds at 1296.
    const int width = int(res.resizeWidth != 0 ? res.resizeWidth : res.width);
    const int height = int(res.resizeHeight != 0 ? res.resizeHeight : res.height);
    // The old display goes before the new one is tried, so a failed call leaves none and later
    // calls are refused instead of drawing into the previous window.
    m_pDisplay.reset();
    m_bDisplayInit = false;
    auto display = std::make_unique<Display>();
    if (display->Init() != 0 || display->SetWindow(static_cast<HWND>(window), width, height) != 0)
        return CAMERA_STATUS_FAILED;
    m_pDisplay = std::move(display);
    m_hDisplayWnd = window;
    m_bDisplayInit = true;
    m_pDisplay->SetMode(m_nDisplayMode);
    return CAMERA_STATUS_SUCCESS;
}

// Called with the API mutex held. The new object is kept even if binding fails, so m_pDisplay
// stays non-null and the next frame tries SetWindow again.
void CameraControl::RebuildDisplay(int width, int height)
{
    DebugLog(L" !!!!!!DisplayFrame err!!!\n");
    m_pDisplay = std::make_unique<Display>();
    if (m_pDisplay->Init() == 0 && m_pDisplay->SetWindow(static_cast<HWND>(m_hDisplayWnd), width, height) == 0)
        m_pDisplay->SetMode(m_nDisplayMode);
}

int CameraControl::DisplayImage(uint8_t* image, CameraFrameHead* head)
{
    if (!image || !head || !qmc::HeadHoldsImage(*head))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard api(m_ApiMutex);
    if (!m_bInit || !m_pDisplay)
        return CAMERA_STATUS_NOT_INITIALIZED;
    // A format that cannot be shown is refused, never shown from what the
    // buffer held before.
    if (!qmc::DisplaySourceOf(head->mediaType))
        return CAMERA_STATUS_NOT_SUPPORTED;
    const auto bytes = qmc::DisplayBufferBytes(head->width, head->height);
    if (!bytes || *bytes == 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The buffer only grows: a 640x480 frame after a 1280x960 one reuses the larger allocation.
    if (m_nDisplayBufferBytes < *bytes) {
        m_pDisplayBuffer.reset();
        m_pDisplayBuffer = std::make_unique<uint8_t[]>(*bytes);
        m_nDisplayBufferBytes = uint32_t(*bytes);
    }
    const bool sse = mIsp.SseLevel() >= kSseLevelSse41;
    qmc::ConvertToDisplayBuffer(m_pDisplayBuffer.get(), m_nDisplayBufferBytes, image, *head, sse);

    const int width = int(head->width), height = int(head->height);
    // The window is bound again for every frame, so the frame size may change between calls.
    if (m_pDisplay->SetWindow(static_cast<HWND>(m_hDisplayWnd), width, height) != 0) {
        DebugLog(L"DisplayFrame 1 err\n");
        RebuildDisplay(width, height);
        return CAMERA_STATUS_SUCCESS;
    }
    // The second argument is the row stride; converted rows follow each other without padding.
    if (m_pDisplay->CopyToSurface(m_pDisplayBuffer.get(), width * int(qmc::kDisplayBytesPerPixel)) != 0)
        return CAMERA_STATUS_SUCCESS;
    HDC dc = nullptr;
    // Without a device context the frame is still presented, just unmarked. The callback draws
    // after the overlay, hence on top of it, and runs with the API mutex held, so other threads'
    // API calls wait for it. The context is given back before the frame is presented.
    if (m_pDisplay->GetSurfaceDC(&dc) == 0) {
        CameraDisplayInfo info{width, height, ToCameraRect(m_pDisplay->Destination()),
                               ToCameraRect(m_pDisplay->Source())};
        DrawDisplayOverlay(dc, &info);
        if (m_pfnDisplayCallback)
            m_pfnDisplayCallback(this, dc, &info, m_pDisplayContext);
        m_pDisplay->ReleaseSurfaceDC(dc);
    }
    if (m_pDisplay->DisplayFrame() != 0) {
        DebugLog(L"DisplayFrame 0 err\n");
        RebuildDisplay(width, height);
    }
    return CAMERA_STATUS_SUCCESS;
}

// Scale and offset: refused while the display fits the window.
template <class Fn>
int CameraControl::ScaleModeCall(Fn fn)
{
    std::lock_guard api(m_ApiMutex);
    if (!m_bDisplayInit || !m_pDisplay)
        return CAMERA_STATUS_NOT_INITIALIZED;
    if (m_nDisplayMode == kStoredFit)
        return CAMERA_STATUS_FAILED;
    // fn runs under the mutex and after both checks, so the setters built on this need none of
    // their own.
    return fn(*m_pDisplay);
}

// The stored flag is the reverse of the API value: 0 (fit) is stored as 1, and 1 (scale) as 0. Any
// other value keeps the stored mode, which is simply applied again.
int CameraControl::SetDisplayMode(int mode)
{
    std::lock_guard api(m_ApiMutex);
    if (!m_bDisplayInit || !m_pDisplay)
        return CAMERA_STATUS_NOT_INITIALIZED;
    if (mode == kApiScaleMode)
        m_nDisplayMode = 0;
    else if (mode == kApiFitMode)
        m_nDisplayMode = kStoredFit;
    m_pDisplay->SetMode(m_nDisplayMode);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetDisplayScale(int percent)
{
    return ScaleModeCall([&](Display& d) { return d.SetScale(percent); });
}

int CameraControl::SetDisplayOffset(int x, int y)
{
    return ScaleModeCall([&](Display& d) { return d.SetOffset(x, y); });
}

int CameraControl::SetDisplaySize(int width, int height)
{
    std::lock_guard api(m_ApiMutex);
    if (!m_bDisplayInit || !m_pDisplay)
        return CAMERA_STATUS_NOT_INITIALIZED;
    // The limit is a rectangle from the origin. Unlike scale and offset, it is accepted in fit
    // mode too.
    const RECT limit{0, 0, width, height};
    return m_pDisplay->SetDisplaySize(&limit);
}

int CameraControl::SetDisplayCallback(CameraDisplayCallback cb, void* context, CameraDisplayCallback* oldOut)
{
    std::lock_guard api(m_ApiMutex);
    // A null callback is refused, so a callback can be replaced here but not removed.
    if (!cb || !m_pDisplay)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (oldOut)
        *oldOut = m_pfnDisplayCallback;
    m_pfnDisplayCallback = cb;
    m_pDisplayContext = context;
    return CAMERA_STATUS_SUCCESS;
}
