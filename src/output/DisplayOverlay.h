#pragma once
// The overlay marks drawn with GDI onto the display surface before a blit.

#include "output/ImageOverlay.h"

#include <windows.h>

namespace qmc {

// The surface is stretched onto the destination afterwards: a pen of
// 2 x (image / destination) + 1 keeps the marks about as thick on screen at
// any scale. An empty destination gives 1.
int OverlayPenWidth(const CameraDisplayInfo& info);

// AE and WB outlines with a hollow brush, then every shown cross line.
void DrawDisplayOverlay(HDC dc, const CameraDisplayInfo& info, const OverlayMarks& marks);

} // namespace qmc
