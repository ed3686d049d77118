/*
 * Starts the area dialog at the camera's current resolution and writes rect back after OK alone,
 * so a cancel or a vanished page leaves it unchanged.
 */
#include "ui/RegionChoice.h"

#include "control/CameraControl.h"
#include "ui/SelectAreaDialog.h"

namespace qmc::ui {

RegionChoice ChooseImageRegion(CBaseDialog& page, CameraControl& camera, RECT& rect)
{
    CSelectAreaDialog dialog(page.Hwnd(), &camera);
    dialog.SetResolution(camera.ReadCurResolution());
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
