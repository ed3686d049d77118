#include "imaging/MonoFrame.h"

#include "imaging/HotPixel.h"

#include <algorithm>

namespace qmc {
namespace {

constexpr int kShift12To8 = 4;

inline int Clamp8(int v) { return std::clamp(v, 0, BayerColorFrame::kLevelMax); }

// Sharpens the row from the front-end rows above and below it, or hands the
// front-end row on: the first and last rows are never sharpened.
const uint16_t* SharpenedRow(const MonoFrame& f, const MonoKernels& kernels, uint32_t y)
{
    if (!f.sharpenOn || y == 0 || y + 1 >= f.height)
        return f.RingRow(y);
    kernels.sharpen(f, f.RingRow(y - 1), f.RingRow(y), f.RingRow(y + 1), f.sharpRow);
    return f.sharpRow;
}

void EmitRow(const MonoFrame& f, const MonoKernels& kernels, uint32_t y)
{
    kernels.contrast(f, y, SharpenedRow(f, kernels, y));
    kernels.pack(f, 0, f.OutRow(y));
}

} // namespace

int MonoFrame::Setup(CameraISP& isp, const CameraFrameHead& head, uint8_t* in, CameraFrameHead& outHead,
                     uint8_t* outBuf, bool twelveBit, bool vectorRules)
{
    // A grey frame holds no mosaic: Bayer output is refused before the head is touched.
    int size = 0, order = 0;
    if (IspOutputLayout(isp.Current().outMediaType, size, order) != CAMERA_STATUS_SUCCESS ||
        order == kPixelOrderBayer8 || order == kPixelOrderBayer12 || head.width == 0 || head.height == 0)
        return CAMERA_STATUS_NOT_SUPPORTED;
    // Every pixel is grey at its own value, its neighbours one pixel away.
    const int status = TakeFrame(isp, head, in, outHead, outBuf, twelveBit, vectorRules, true);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    pack = BayerPackMode::Own;
    blackLevel = isp.Current().blackLevel;
    toneOn = isp.ToneStageOn();
    // Grey levels go through the R table.
    lut.fill(isp.ChannelTable(kChannelR).data());
    TakeByteTables();

    TakeSharpenAndContrast(isp);

    feRing = isp.WorkBuffer16(0, kRingRows * static_cast<size_t>(width));
    sharpRow = sharpenOn ? isp.WorkBuffer16(1, width) : nullptr;
    // One grey plane: every channel reads it.
    planes.fill(isp.WorkBuffer8(0, width));
    return CAMERA_STATUS_SUCCESS;
}

int RunMonoPipeline(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                    uint8_t* out, bool twelveBit, bool vectorRules, const MonoKernels& kernels)
{
    MonoFrame f;
    const int status = f.Setup(isp, inHead, in, outHead, out, twelveBit, vectorRules);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    // Each raw row is cleaned and read once, one row ahead of its sharpening and output.
    for (uint32_t y = 0; y < f.height; ++y) {
        kernels.hotPixels(f, y);
        kernels.frontEnd(f, y, f.RingRow(y));
        if (y > 0)
            EmitRow(f, kernels, y - 1);
    }
    EmitRow(f, kernels, f.height - 1);
    return CAMERA_STATUS_SUCCESS;
}

namespace mono {

void HotPixelsPlain(const MonoFrame& f, uint32_t y)
{
    if (y == 0 || y + 1 >= f.height)
        return;
    const size_t offset = static_cast<size_t>(y) * f.width;
    for (uint32_t x = 1; x + 1 < f.width; ++x) {
        if (f.bits12)
            RemoveHotPixel12(reinterpret_cast<uint16_t*>(f.raw), f.inHead, offset, x, true);
        else
            RemoveHotPixel8(f.raw, f.inHead, offset, x, true);
    }
}

void FrontEndPixels(const MonoFrame& f, uint32_t y, uint32_t x0, uint32_t x1, uint16_t* dst)
{
    const uint8_t* raw8 = f.RawRow8(y);
    const uint16_t* raw16 = f.RawRow16(y);
    for (uint32_t x = x0; x < x1; ++x) {
        // 12-bit words with stray high bits count as white.
        int v = f.bits12 ? std::min(raw16[x] >> kShift12To8, BayerColorFrame::kLevelMax) : raw8[x];
        if (f.blackLevel != 0)
            v = Clamp8(v - f.blackLevel); // a negative black level must not lift a level past the table
        if (f.toneOn)
            v = std::min<int>(f.lut[kChannelR][v], BayerColorFrame::kLevelMax);
        dst[x] = static_cast<uint16_t>(v);
    }
}

void FrontEndPlain(const MonoFrame& f, uint32_t y, uint16_t* dst) { FrontEndPixels(f, y, 0, f.width, dst); }

void ContrastPixels(const MonoFrame& f, uint32_t y, const uint16_t* src, uint32_t x0, uint32_t x1)
{
    uint8_t* dst = f.PlaneRow(0, 0);
    const bool rounded = f.RoundedRow(y);
    for (uint32_t x = x0; x < x1; ++x) {
        int v = src[x];
        if (f.contrastOn)
            v = rounded ? bayer::ContrastRounded(f, v, f.levelR) : bayer::ContrastTruncated(f, v, f.levelG);
        dst[x] = static_cast<uint8_t>(v);
    }
}

void ContrastPlain(const MonoFrame& f, uint32_t y, const uint16_t* src) { ContrastPixels(f, y, src, 0, f.width); }

} // namespace mono
} // namespace qmc
