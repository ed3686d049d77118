#pragma once
// The marks a camera draws over its images (cross lines and the outlines of
// the measuring windows) and their drawing straight into pixel buffers.

#include "QMCamera.h"

#include <cstdint>

namespace qmc {

// COLORREF values: red in the low byte.
constexpr uint32_t kAeWindowColour = 0x0000FFFF; // yellow
constexpr uint32_t kWbWindowColour = 0x00FFFF00; // cyan
constexpr uint32_t kColourMask = 0x00FFFFFF;

// A measuring window in image pixels.
struct OverlayWindow {
    bool visible = false;
    int left = 0, top = 0, width = 0, height = 0;
};

struct OverlayMarks {
    CameraCrossLine lines[CAMERA_CROSS_LINE_COUNT] = {};
    OverlayWindow ae, wb;
};

// A cross line is drawn only through an inner point: the first row and
// column are not allowed.
inline bool CrossLineShown(const CameraCrossLine& line, int64_t width, int64_t height)
{
    return line.visible && line.x >= 1 && line.x < width && line.y >= 1 && line.y < height;
}

// The window's right and bottom edges, kept inside the image.
inline int64_t WindowRight(const OverlayWindow& w, int64_t width)
{
    return w.left + int64_t(w.width) < width - 1 ? w.left + int64_t(w.width) : width - 1;
}
inline int64_t WindowBottom(const OverlayWindow& w, int64_t height)
{
    return w.top + int64_t(w.height) < height - 1 ? w.top + int64_t(w.height) : height - 1;
}

// Rows of every shown cross line, then their columns, then the AE outline
// and the WB outline over it, one pixel wide. 0; -6 for a head whose byte
// size cannot hold its image, -4 for a format other than RGB8, BGR8, RGBA8
// and BGRA8 (image untouched either way).
int DrawImageOverlay(uint8_t* image, const CameraFrameHead& head, const OverlayMarks& marks);

// Writes colour pixels of a colour image of 3 or 4 bytes per pixel, in the
// channel order of its format; the fourth byte is never touched.
class PixelPainter {
public:
    // 0; -6 for a null image or a head whose byte size cannot hold its
    // image, -4 for a format that cannot be painted.
    int Init(uint8_t* image, const CameraFrameHead& head);
    void SetColour(uint32_t colour);
    // Out-of-image points are skipped.
    void Put(int64_t x, int64_t y) const;
    int64_t Width() const { return m_Width; }
    int64_t Height() const { return m_Height; }

private:
    uint8_t* m_Image = nullptr;
    int64_t m_Width = 0, m_Height = 0;
    uint32_t m_BytesPerPixel = 0;
    uint8_t m_Red = 0, m_Blue = 0; // byte offsets in a pixel
    uint8_t m_Colour[3] = {};      // R, G, B
};

} // namespace qmc
