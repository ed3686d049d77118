#pragma once
// The window start rule several chips share: the stored offsets made even,
// and the chip's row and column start registers a fixed distance from them.
#include <cstdint>

namespace sensors {

struct StartWindow {
    uint16_t xStart, yStart;       // even
    uint16_t rowStart, columnStart;
    uint32_t lineLength;           // pixel clocks
    uint32_t frameLength;          // lines
};

struct StartRequest {
    uint32_t offsetX, offsetY;
    uint16_t rowOffset, columnOffset; // where the chip's image area starts
    uint32_t lineLength, frameLength;
};

constexpr StartWindow ComputeStartWindow(const StartRequest& r)
{
    constexpr uint32_t kEvenMask = ~1u;
    StartWindow w{};
    w.xStart = uint16_t(r.offsetX & kEvenMask);
    w.yStart = uint16_t(r.offsetY & kEvenMask);
    w.rowStart = uint16_t(w.yStart + r.rowOffset);
    w.columnStart = uint16_t(w.xStart + r.columnOffset);
    w.lineLength = r.lineLength;
    w.frameLength = r.frameLength;
    return w;
}

} // namespace sensors
