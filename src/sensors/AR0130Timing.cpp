#include "sensors/AR0130Timing.h"

#include <algorithm>

namespace ar0130 {

namespace {

constexpr uint32_t kEvenMask = ~1u;

} // namespace

Window ComputeWindow(const WindowRequest& r)
{
    Window w{};
    w.xStart = uint16_t(r.offsetX & kEvenMask);
    w.yStart = uint16_t(r.offsetY & kEvenMask);
    w.rowStart = uint16_t(w.yStart + kRowStartOffset);
    w.columnStart = w.xStart;
    w.width = r.width;
    w.height = r.height;
    w.cropWidth = r.cropWidth;
    w.cropHeight = r.cropHeight;
    w.lineLength = std::max(r.hBlank + r.width, kMinLineLength);
    w.frameLength = r.height + r.vBlank + kFrameLengthExtraLines;
    return w;
}

} // namespace ar0130
