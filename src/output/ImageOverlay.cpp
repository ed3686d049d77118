/*
 * Paints the marks straight into a frame's pixels through a PixelPainter, which handles the
 * channel order and clips each point. Init must succeed before anything is drawn, and the colour
 * set last applies to all points until the next SetColour. Where marks cross, the later one
 * overwrites the earlier.
 */
#include "output/ImageOverlay.h"

#include "imaging/FrameHeadSize.h"
#include "output/ImageSamples.h"

#include <algorithm>

namespace qmc {

int PixelPainter::Init(uint8_t* image, const CameraFrameHead& head)
{
    if (!image || !HeadHoldsImage(head))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const WritableFormat* format = FindWritableFormat(head.mediaType);
    // Grey formats are in the shared table for the file writers, but they have no separate
    // channels to paint.
    if (!format || format->grey)
        return CAMERA_STATUS_NOT_SUPPORTED;
    m_Image = image;
    m_Width = head.width;
    m_Height = head.height;
    m_BytesPerPixel = format->bytesPerPixel;
    m_Red = format->red;
    m_Blue = format->blue;
    return CAMERA_STATUS_SUCCESS;
}

void PixelPainter::SetColour(uint32_t colour)
{
    // The top byte is dropped, so no mask is needed: 0x0000FFFF gives red 255, green 255, blue 0.
    m_Colour[0] = uint8_t(colour);
    m_Colour[1] = uint8_t(colour >> 8);
    m_Colour[2] = uint8_t(colour >> 16);
}

void PixelPainter::Put(int64_t x, int64_t y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    uint8_t* p = m_Image + (uint64_t(y) * uint64_t(m_Width) + uint64_t(x)) * m_BytesPerPixel;
    p[m_Red] = m_Colour[0];
    // Green is the middle byte in all four colour formats; only red and blue change places.
    p[1] = m_Colour[1];
    p[m_Blue] = m_Colour[2];
}

namespace {

void Outline(PixelPainter& painter, const OverlayWindow& w, uint32_t colour)
{
    if (!w.visible)
        return;
    painter.SetColour(colour);
    // Both edges are painted, so a window at left 10 with width 20 covers columns 10 to 30. In an
    // image 640 wide, an edge at 700 is drawn at 639.
    const int64_t right = WindowRight(w, painter.Width());
    const int64_t bottom = WindowBottom(w, painter.Height());
    const int64_t left = std::max<int64_t>(w.left, 0);
    const int64_t top = std::max<int64_t>(w.top, 0);
    for (int64_t x = left; x <= right; ++x) {
        painter.Put(x, top);
        painter.Put(x, bottom);
    }
    for (int64_t y = top; y <= bottom; ++y) {
        painter.Put(left, y);
        painter.Put(right, y);
    }
}

} // namespace

int DrawImageOverlay(uint8_t* image, const CameraFrameHead& head, const OverlayMarks& marks)
{
    PixelPainter painter;
    if (const int status = painter.Init(image, head); status != CAMERA_STATUS_SUCCESS)
        return status;
    const int64_t w = painter.Width(), h = painter.Height();
    for (const CameraCrossLine& line : marks.lines) {
        if (!CrossLineShown(line, w, h))
            continue;
        painter.SetColour(line.color);
        for (int64_t x = 0; x < w; ++x)
            painter.Put(x, line.y);
    }
    // The columns have a pass of their own, so at a crossing the column's colour wins even over
    // the row of a later line.
    for (const CameraCrossLine& line : marks.lines) {
        if (!CrossLineShown(line, w, h))
            continue;
        painter.SetColour(line.color);
        for (int64_t y = 0; y < h; ++y)
            painter.Put(line.x, y);
    }
    Outline(painter, marks.ae, kAeWindowColour);
    Outline(painter, marks.wb, kWbWindowColour);
    return CAMERA_STATUS_SUCCESS;
}

} // namespace qmc
