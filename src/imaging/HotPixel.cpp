#include "imaging/HotPixel.h"

#include <algorithm>

namespace qmc {
namespace {

template <typename T>
void RemoveHotPixelAt(T* frame, size_t stride, size_t rowOffset, uint32_t column, bool mono)
{
    const ptrdiff_t d = SameColourDistance(mono);
    const ptrdiff_t dRow = d * static_cast<ptrdiff_t>(stride);
    T* p = frame + rowOffset + column;
    const int v = p[0];
    const int up = p[-dRow];
    const int down = p[dRow];
    const int left = p[-d];
    const int right = p[d];
    if (v >= kHotPixelThreshold && v - up >= kHotPixelThreshold && v - down >= kHotPixelThreshold &&
        v - left >= kHotPixelThreshold && v - right >= kHotPixelThreshold)
        p[0] = static_cast<T>(std::min(std::max(left, right), std::max(up, down)));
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
