/*
 * Draws the marks in image coordinates through GDI, with one pen width worked out from how far the
 * image will be shrunk afterwards. The window outlines go first and the cross lines after them, so
 * a line covers an outline where they meet. Each helper selects its object, draws, and selects the
 * old one back before the wrapper deletes its own.
 */
#include "output/DisplayOverlay.h"

#include <algorithm>

namespace qmc {
namespace {

constexpr double kMaxPenWidth = 1 << 16; // keeps the width an int for any image

// A GDI object deleted when it goes out of scope.
template <class Handle>
struct GdiObject {
    Handle handle;
    explicit GdiObject(Handle h) : handle(h) {}
    ~GdiObject()
    {
        if (handle)
            DeleteObject(handle);
    }
    // A copy would delete the same handle twice.
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
};

void DrawWindow(HDC dc, const OverlayWindow& w, uint32_t colour, int penWidth, int64_t width, int64_t height)
{
    if (!w.visible)
        return;
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, penWidth, colour));
    HGDIOBJ old = SelectObject(dc, pen.handle);
    Rectangle(dc, w.left, w.top, int(WindowRight(w, width)), int(WindowBottom(w, height)));
    // The old pen must go back before the wrapper's destructor runs, since a pen should not be
    // deleted while it is selected into a device context.
    SelectObject(dc, old);
}

void DrawWindows(HDC dc, const CameraDisplayInfo& info, const OverlayMarks& marks, int penWidth)
{
    if (!marks.ae.visible && !marks.wb.visible)
        return;
    LOGBRUSH hollow{BS_HOLLOW, 0, 0};
    GdiObject<HBRUSH> brush(CreateBrushIndirect(&hollow));
    HGDIOBJ oldBrush = SelectObject(dc, brush.handle);
    DrawWindow(dc, marks.ae, kAeWindowColour, penWidth, info.width, info.height);
    DrawWindow(dc, marks.wb, kWbWindowColour, penWidth, info.width, info.height);
    SelectObject(dc, oldBrush);
}

void DrawCrossLine(HDC dc, const CameraDisplayInfo& info, const CameraCrossLine& line, int penWidth)
{
    // The top byte of a COLORREF selects palette forms of a colour; the mask leaves plain RGB.
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, penWidth, line.color & kColourMask));
    HGDIOBJ old = SelectObject(dc, pen.handle);
    if (CrossLineShown(line, info.width, info.height)) {
        MoveToEx(dc, 0, line.y, nullptr);
        // LineTo leaves out its end point, so ending at the width still reaches the last column.
        LineTo(dc, info.width, line.y);
        MoveToEx(dc, line.x, 0, nullptr);
        LineTo(dc, line.x, info.height);
    }
    SelectObject(dc, old);
}

} // namespace

int OverlayPenWidth(const CameraDisplayInfo& info)
{
    const double dw = double(info.destination.right) - info.destination.left;
    const double dh = double(info.destination.bottom) - info.destination.top;
    if (dw <= 0 || dh <= 0)
        return 1;
    // The axis that shrinks more decides. A 4000 x 3000 image shown at 1000 x 750 gives r = 4 and
    // a pen of 9, a little over 2 pixels on screen.
    const double r = std::max(info.width / dw, info.height / dh);
    // The cap is applied while the value is still a double, because converting one too large for
    // an int is undefined.
    return std::max(1, int(std::min(2 * r + 1, kMaxPenWidth)));
}

void DrawDisplayOverlay(HDC dc, const CameraDisplayInfo& info, const OverlayMarks& marks)
{
    const int penWidth = OverlayPenWidth(info);
    DrawWindows(dc, info, marks, penWidth);
    for (const CameraCrossLine& line : marks.lines)
        if (line.visible)
            DrawCrossLine(dc, info, line, penWidth);
}

} // namespace qmc
