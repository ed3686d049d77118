/*
 * Checks a resolution record against the sensor's limits without changing it. ResolutionFits tests
 * mode, sizes, crop and window, then leaves the resize to ResizeFits.
 */
#include "control/ResolutionBounds.h"

#include <cstdint>

namespace qmc {
namespace {

constexpr uint32_t kWidthStep = 4;
constexpr uint32_t kHeightStep = 2;
constexpr uint32_t kMaskBits = 32;

bool Within(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

} // namespace

bool ResizeFits(const CameraResolution& res, const SensorCapability& sensor)
{
    if (res.resizeWidth == 0 && res.resizeHeight == 0)
        return true;
    // One size of 0 beside a non-zero one is refused; only both together mean no resize.
    return res.resizeWidth != 0 && res.resizeHeight != 0 && res.resizeWidth % kWidthStep == 0 &&
           res.resizeHeight % kHeightStep == 0 && Within(res.resizeWidth, sensor.widthMin, sensor.widthMax) &&
           Within(res.resizeHeight, sensor.heightMin, sensor.heightMax);
}

bool ResolutionFits(const CameraResolution& res, const SensorCapability& sensor)
{
    const uint32_t mode = res.skipBinMode;
    // Mode 0 needs no mask bit; mode n needs bit n - 1, so mode 3 looks at bit 2. The upper bound
    // is tested first because a shift by 32 or more is undefined.
    if (mode > 0 && (mode > kMaskBits || !(sensor.skipBinMask >> (mode - 1) & 1u)))
        return false;
    // 64 bits keep the products from wrapping. Mode 1 gives scale 2, so a width of 640 needs a
    // crop of 1280.
    const uint64_t scale = uint64_t(mode) + 1;
    return res.width != 0 && res.height != 0 && res.width % kWidthStep == 0 && res.height % kHeightStep == 0 &&
           res.cropWidth == res.width * scale && res.cropHeight == res.height * scale &&
           Within(res.width, sensor.widthMin, sensor.widthMax) &&
           Within(res.cropWidth, sensor.widthMin, sensor.widthMax) &&
           Within(res.height, sensor.heightMin, sensor.heightMax) &&
           Within(res.cropHeight, sensor.heightMin, sensor.heightMax) &&
           uint64_t(res.offsetX) + res.cropWidth <= sensor.widthMax &&
           uint64_t(res.offsetY) + res.cropHeight <= sensor.heightMax && ResizeFits(res, sensor);
}

} // namespace qmc
