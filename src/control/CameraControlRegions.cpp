// The region dialogs opened through the exports: modal on the calling
// thread, with no lock of the camera held across their loop.
#include "control/CameraControl.h"
#include "ui/SelectAreaDialog.h"
#include "ui/SelectResRectDialog.h"

namespace {
constexpr int kAeWindow = 0;
constexpr int kWbWindow = 1;
} // namespace

int CameraControl::CustomizeReferWin(int type, int* left, int* top, int* width, int* height)
{
    if (type != kAeWindow && type != kWbWindow)
        return CAMERA_STATUS_FAILED;
    int l = 0, t = 0, w = 0, h = 0;
    const int read = type == kWbWindow ? GetWbWindow(&l, &t, &w, &h) : GetAeWindow(&l, &t, &w, &h);
    if (read != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FAILED;
    CSelectAreaDialog dialog(reinterpret_cast<HWND>(m_hSettingParent), this);
    dialog.SetResolution(ReadCurResolution());
    dialog.SetStartRect(RECT{l, t, l + w - 1, t + h - 1});
    if (dialog.DoModal() != IDOK)
        return CAMERA_STATUS_FAILED;
    const RECT r = dialog.GetRect();
    if (left)
        *left = r.left;
    if (top)
        *top = r.top;
    if (width)
        *width = r.right - r.left + 1;
    if (height)
        *height = r.bottom - r.top + 1;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CustomizeResolution(CameraResolution* inOut)
{
    if (!inOut)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CSelectResRectDialog dialog(reinterpret_cast<HWND>(m_hSettingParent), this);
    dialog.SetRecord(*inOut);
    if (dialog.DoModal() != IDOK)
        return CAMERA_STATUS_FAILED;
    *inOut = dialog.Record();
    return CAMERA_STATUS_SUCCESS;
}

CameraResolution CameraControl::ReadCurResolution()
{
    std::lock_guard api(m_ApiMutex);
    return m_CurResolution;
}

void CameraControl::RestoreResolutionForSnap(const CameraResolution& saved)
{
    std::lock_guard api(m_ApiMutex);
    m_Parameter.snapResolution = saved;
}
