/*
 * Checks a camera before its snapshot is read, and picks out the trackbar messages that set a
 * value.
 */
#include "ui/PageControls.h"

#include "control/CameraControl.h"

#include <commctrl.h>

namespace qmc::ui {

bool ReadSnapshot(CameraControl* camera, CameraCurDevInfo& out)
{
    return camera && camera->IsInitialised() && camera->IsDevValid() &&
           camera->GetCurDevInfo(&out) == CAMERA_STATUS_SUCCESS;
}

int SettingTrackbar(WPARAM wParam, LPARAM lParam, uint32_t& thumbPosition)
{
    HWND bar = reinterpret_cast<HWND>(lParam);
    // A scroll bar of the window itself sends no handle; thumbPosition then keeps its value.
    if (!bar)
        return 0;
    const int code = LOWORD(wParam);
    thumbPosition = code == TB_THUMBPOSITION ? 1 : 0;
    if (code != TB_THUMBPOSITION && code != TB_THUMBTRACK && code != TB_ENDTRACK)
        return 0;
    return GetDlgCtrlID(bar);
}

} // namespace qmc::ui
