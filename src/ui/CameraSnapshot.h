#pragma once
// What a page reads of its camera before it shows it: the camera's current
// device information and settings, taken under the camera's API lock.
#include "control/CameraControl.h"

#include <mutex>

namespace qmc::ui {

// False without a camera or when the camera gives no snapshot.
inline bool ReadCurDevInfo(CameraControl* camera, CameraCurDevInfo& info)
{
    if (!camera)
        return false;
    std::lock_guard api(camera->ApiMutex());
    return camera->GetCurDevInfo(&info) == CAMERA_STATUS_SUCCESS;
}

} // namespace qmc::ui
