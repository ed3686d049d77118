#include "imaging/HotPixel.h"
#include "imaging/HotPixel_sse41.h"

namespace qmc {

int RemoveHotPixels8Sse(uint8_t* pos, const CameraFrameHead& head, bool mono)
{
    sse::HotPixelsPair(pos, head.width, SameColourDistance(mono));
    return 0;
}

int RemoveHotPixels12Sse(uint16_t* pos, const CameraFrameHead& head, bool mono)
{
    sse::HotPixelsPair(pos, head.width, SameColourDistance(mono));
    return 0;
}

} // namespace qmc
