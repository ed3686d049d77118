// Measuring windows between the user's image and the raw frame, and the
// exposure range as the user sees it.
#include "control/CameraControl.h"
#include "control/DebugLog.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr double kDerived = -1.0;    // a range end taken from the sensor
constexpr int32_t kWholeImage = -1;  // a window width or height covering the image
constexpr uint32_t kExposureModeFrameTime = 1;
// No sensor comes near this; it keeps every step of the conversion in int.
constexpr int64_t kMaxWindowExtent = int64_t(1) << 20;

bool WindowFits(int left, int top, int width, int height)
{
    // A negative size would reach the meters as a negative cell count.
    if (left < 0 || top < 0 || width < 0 || height < 0)
        return false;
    return int64_t(left) + width <= kMaxWindowExtent && int64_t(top) + height <= kMaxWindowExtent;
}

} // namespace

RawWindow CameraControl::ConvertWindow(const int32_t (&window)[4], const CameraWindowReference& from,
                                       const CameraResolution& to) const
{
    const int64_t left = window[0], top = window[1], width = window[2], height = window[3];
    if (width == 0 || height == 0)
        return {0, 0, 0, 0};
    const CameraResolution& src = from.resolution;
    const int64_t s = int64_t(src.skipBinMode) + 1;
    int64_t x = s * left + src.offsetX;
    int64_t y = s * top + src.offsetY;
    int64_t h = s * height;
    // The output mirrors its own crop, wherever that lies on the sensor.
    if (from.mirrorH)
        x = int64_t(src.offsetX) + src.cropWidth - (left + width) * s;
    if (from.mirrorV)
        y = int64_t(src.offsetY) + src.cropHeight - s * top - h;
    x = std::max<int64_t>(x, 0);
    y = std::max<int64_t>(y, 0);
    int64_t w = s * width;

    const int64_t toX = to.offsetX, toY = to.offsetY, toW = to.cropWidth, toH = to.cropHeight;
    auto adjustY = [&] {
        if (y < toY) {
            h += y - toY;
            y = toY;
            if (h < 0)
                h = toH - toY;
        }
    };
    if (x < toX) {
        w += x - toX;
        x = toX;
        if (w < 0)
            w = toW - toX;
        adjustY();
    } else if (!(y >= toY && x + w <= toX + toW && y + h <= toY + toH)) {
        adjustY();
    }
    const int64_t u = int64_t(to.skipBinMode) + 1;
    const int64_t l = (x - toX) / u;
    const int64_t t = (y - toY) / u;
    // A window from a larger image may reach past this one: what the meters
    // and the user get stays inside the frame, never with a negative size.
    const int64_t outW = to.width, outH = to.height;
    const int64_t cl = std::clamp<int64_t>(l, 0, outW), ct = std::clamp<int64_t>(t, 0, outH);
    return {int(cl), int(ct), int(std::clamp<int64_t>(w / u + l, cl, outW)),
            int(std::clamp<int64_t>(h / u + t, ct, outH))};
}

int CameraControl::GetWindow(const int32_t (&stored)[4], const CameraWindowReference& ref, int* left, int* top,
                             int* width, int* height)
{
    const int64_t outW = m_CurResolution.width, outH = m_CurResolution.height;
    int64_t x = 0, y = 0, w = outW, h = outH;
    if (stored[2] != kWholeImage && stored[3] != kWholeImage) {
        const RawWindow r = ConvertWindow(stored, ref, m_CurResolution);
        x = r.l;
        y = r.t;
        w = int64_t(r.r) - r.l;
        h = int64_t(r.b) - r.t;
        if (m_Parameter.image.mirrorH)
            x = outW - w - x;
        if (m_Parameter.image.mirrorV)
            y = outH - h - y;
        x = std::max<int64_t>(x, 0);
        y = std::max<int64_t>(y, 0);
        w = std::min(w, outW - x);
        h = std::min(h, outH - y);
    }
    if (left)
        *left = int(x);
    if (top)
        *top = int(y);
    if (width)
        *width = int(w);
    if (height)
        *height = int(h);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::StoreWindow(int32_t (&stored)[4], CameraWindowReference& ref, int left, int top, int width,
                               int height, const wchar_t* logFormat, RawWindow* raw)
{
    if (!WindowFits(left, top, width, height))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    width &= ~1;
    stored[0] = left;
    stored[1] = top;
    stored[2] = width;
    stored[3] = height;
    ref.resolution = m_CurResolution;
    ref.mirrorH = m_Parameter.image.mirrorH;
    ref.mirrorV = m_Parameter.image.mirrorV;
    *raw = ConvertWindow(stored, ref, m_CurResolution);
    DebugLog(logFormat, left, top, width, height);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetAeWindow(int left, int top, int width, int height)
{
    RawWindow w{};
    const int r = StoreWindow(m_Parameter.image.aeWindow, m_Parameter.aeWindowRef, left, top, width, height,
                              L"CameraSetAeWindow  left:%d,top:%d,width:%d,height:%d\n", &w);
    if (r == CAMERA_STATUS_SUCCESS && mExposure)
        mExposure->CE_CameraSetAeWindow(w.l, w.t, w.r - w.l, w.b - w.t);
    return r;
}

int CameraControl::SetWbWindow(int left, int top, int width, int height)
{
    RawWindow w{};
    const int r = StoreWindow(m_Parameter.image.wbWindow, m_Parameter.wbWindowRef, left, top, width, height,
                              L"CameraSetWbWindow  left:%d,top:%d,width:%d,height:%d\n", &w);
    if (r == CAMERA_STATUS_SUCCESS && mWb)
        mWb->CWB_CameraSetWbWindow(w.l, w.t, w.r - w.l, w.b - w.t);
    return r;
}

int CameraControl::SetAeWinVisible(bool visible)
{
    if (!m_bDisplayInit)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    m_Parameter.m_bAeWinVisible = visible ? 1 : 0;
    DebugLog(L"CameraSetAeWinVisible  %d\n", int(m_Parameter.m_bAeWinVisible));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetWbWinVisible(bool visible)
{
    if (!m_bDisplayInit)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    m_Parameter.m_bWbWinVisible = visible ? 1 : 0;
    DebugLog(L"CameraSetWbWinVisible  %d\n", int(m_Parameter.m_bWbWinVisible));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::GetAeWindow(int* left, int* top, int* width, int* height)
{
    return GetWindow(m_Parameter.image.aeWindow, m_Parameter.aeWindowRef, left, top, width, height);
}

int CameraControl::GetWbWindow(int* left, int* top, int* width, int* height)
{
    return GetWindow(m_Parameter.image.wbWindow, m_Parameter.wbWindowRef, left, top, width, height);
}

int CameraControl::GetAeExposureRange(double* minUs, double* maxUs)
{
    const CameraImageSettings& image = m_Parameter.image;
    double lo = image.aeExposureMin;
    double hi = image.aeExposureMax;
    double lineTime = 0.0;
    double frameTime = 0.0;
    GetExposureLineTime(&lineTime);
    GetFrameTime(&frameTime);
    if (lo == kDerived)
        lo = m_Capability.sensorCap.sensor.exposureLinesMin * lineTime;
    if (hi == kDerived)
        hi = frameTime;
    if (image.aeExposureMode == kExposureModeFrameTime) {
        lo = lineTime;
        hi = frameTime;
    }
    if (minUs)
        *minUs = lo;
    if (maxUs)
        *maxUs = hi;
    return CAMERA_STATUS_SUCCESS;
}
