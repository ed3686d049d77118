/*
 * Applies the plain hot-pixel rule in place to one pixel, with one template for both sample
 * widths.
 */
#include "imaging/HotPixel.h"

namespace qmc {
namespace {

template <typename T>
void RemoveHotPixelAt(T* frame, size_t stride, size_t rowOffset, uint32_t column, bool mono)
{
    const ptrdiff_t d = SameColourDistance(mono);
    // Signed, so that negating it reaches the row above.
    const ptrdiff_t dRow = d * static_cast<ptrdiff_t>(stride);
    T* p = frame + rowOffset + column;
    const int v = p[0];
    // For example, 100 with 20 above, 40 below, 30 left and 35 right is hot and becomes 35, the
    // smaller of the two pair maxima.
    const int replaced = HotPixelValue(v, p[-dRow], p[dRow], p[-d], p[d]);
    if (replaced != v)
        p[0] = static_cast<T>(replaced);
}

} // namespace

int RemoveHotPixel8(uint8_t* frame, const CameraFrameHead& head, size_t rowOffset, uint32_t column, bool mono)
{
    RemoveHotPixelAt(frame, head.width, rowOffset, column, mono);
    return 0;
}

int RemoveHotPixel12(uint16_t* frame, const CameraFrameHead& head, size_t rowOffset, uint32_t column, bool mono)
{
    RemoveHotPixelAt(frame, head.width, rowOffset, column, mono);
    return 0;
}

} // namespace qmc
