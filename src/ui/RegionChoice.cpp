#include "ui/RegionChoice.h"

#include "control/CameraControl.h"
#include "ui/SelectAreaDialog.h"

#include <mutex>

namespace qmc::ui {

RegionChoice ChooseImageRegion(CBaseDialog& page, CameraControl& camera, RECT& rect)
{
    CameraResolution current{};
    {
        std::lock_guard api(camera.ApiMutex()); // streams restart on other threads
        current = camera.CurResolution();
    }
    CSelectAreaDialog dialog(page.Hwnd(), &camera);
    dialog.SetResolution(current);
    dialog.SetStartRect(rect);
    INT_PTR result = 0;
    if (!page.DoModalWhileAlive(dialog, &result))
        return RegionChoice::WindowGone;
    if (result != IDOK)
        return RegionChoice::Cancelled;
    rect = dialog.GetRect();
    return RegionChoice::Chosen;
}

} // namespace qmc::ui
