/*
 * Turns the run-time mono flag into the compile-time neighbour distance that the kernels' constant
 * byte shifts need.
 */
#include "imaging/HotPixel.h"
#include "imaging/HotPixel_sse41.h"

namespace qmc {
namespace {

template <typename T>
void PairAt(T* pos, const CameraFrameHead& head, bool mono)
{
    // In mono the lower block sees the upper block's replacements as its upper neighbours; in
    // Bayer those lie two rows up, outside the pair.
    if (mono)
        sse::HotPixelsPair<kMonoSameColourDistance>(pos, head.width);
    else
        sse::HotPixelsPair<kBayerSameColourDistance>(pos, head.width);
}

} // namespace

int RemoveHotPixels8Sse(uint8_t* pos, const CameraFrameHead& head, bool mono)
{
    PairAt(pos, head, mono);
    return 0;
}

int RemoveHotPixels12Sse(uint16_t* pos, const CameraFrameHead& head, bool mono)
{
    PairAt(pos, head, mono);
    return 0;
}

} // namespace qmc
