#pragma once
// Hot-pixel removal: an isolated bright raw pixel is replaced by a value from
// its same-colour neighbours, in the caller's buffer. The plain form handles
// one pixel (callers walk the frame in scan order, so replaced pixels feed
// later ones); the vector form judges eight pixels of a row on the values
// before any of them is replaced. Callers apply either only where all four
// neighbours at the same-colour distance lie inside the frame.

#include "QMCamera.h"

#include <cstddef>
#include <cstdint>

namespace qmc {

// A pixel is hot when it and its rise over each neighbour reach this.
constexpr int kHotPixelThreshold = 30;
// Same-colour distance: Bayer sites of one colour repeat every two pixels.
constexpr int kBayerSameColourDistance = 2;
constexpr int kMonoSameColourDistance = 1;

inline int SameColourDistance(bool mono) { return mono ? kMonoSameColourDistance : kBayerSameColourDistance; }

// The plain rule on one pixel of value v: its replacement, or v when it is not hot.
inline int HotPixelValue(int v, int up, int down, int left, int right)
{
    if (v >= kHotPixelThreshold && v - up >= kHotPixelThreshold && v - down >= kHotPixelThreshold &&
        v - left >= kHotPixelThreshold && v - right >= kHotPixelThreshold) {
        const int lr = left > right ? left : right;
        const int ud = up > down ? up : down;
        return lr < ud ? lr : ud;
    }
    return v;
}

// Plain form: the pixel at element rowOffset + column of a frame whose row
// stride is head.width elements.
int RemoveHotPixel8(uint8_t* frame, const CameraFrameHead& head, size_t rowOffset, uint32_t column, bool mono);
int RemoveHotPixel12(uint16_t* frame, const CameraFrameHead& head, size_t rowOffset, uint32_t column, bool mono);

// Vector form (SSE4.1): eight pixels from pos in its row, then the eight
// below them in the next row.
int RemoveHotPixels8Sse(uint8_t* pos, const CameraFrameHead& head, bool mono);
int RemoveHotPixels12Sse(uint16_t* pos, const CameraFrameHead& head, bool mono);

} // namespace qmc
