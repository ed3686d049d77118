#pragma once
// The region a page's window button asks the user for, on a still image of
// the camera, before the page stores it as a measuring window.
#include <windows.h>

class CBaseDialog;
class CameraControl;

namespace qmc::ui {

enum class RegionChoice {
    Chosen,     // rect holds the chosen region
    Cancelled,  // rect is as it was
    WindowGone, // the page's window went during the dialog: touch nothing
};

// Runs the area dialog over page's window for camera, starting at rect
// {left, top, right, bottom} in image pixels.
RegionChoice ChooseImageRegion(CBaseDialog& page, CameraControl& camera, RECT& rect);

} // namespace qmc::ui
