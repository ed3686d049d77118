#pragma once
// One frame of the mono pipelines. It carries the per-frame values of the
// Bayer colour pipelines (so their sharpening and packing kernels serve grey
// rows too), with a monochrome same-colour distance and every pixel packed
// as its own grey; the rows of its ring hold 8-bit-scale levels in 16 bits.

#include "imaging/BayerColorFrame.h"

#include <cstddef>
#include <cstdint>

namespace qmc {

struct MonoFrame : BayerColorFrame {
    // Front-end rows above, at and below the row being sharpened.
    static constexpr uint32_t kRingRows = 3;

    uint16_t* sharpRow = nullptr;

    // Fixes the per-frame values and takes the work buffers; -4 (nothing
    // written) for an output a grey frame cannot fill or an empty frame.
    int Setup(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* outBuf,
              bool twelveBit, bool vectorRules);

    uint16_t* RingRow(uint32_t y) const { return feRing + (y % kRingRows) * static_cast<size_t>(width); }
    // The vector rules round the contrast of every row but the first and the last.
    bool RoundedRow(uint32_t y) const { return vector && y > 0 && y + 1 < height; }
};

// The stages of one mono pipeline, each on a whole row.
struct MonoKernels {
    // Hot-pixel removal in the raw buffer, run before the front end of row y.
    void (*hotPixels)(const MonoFrame& f, uint32_t y);
    // Front-end levels of raw row y.
    void (*frontEnd)(const MonoFrame& f, uint32_t y, uint16_t* dst);
    // One row sharpened from the rows above and below.
    void (*sharpen)(const BayerColorFrame& f, const uint16_t* up, const uint16_t* row, const uint16_t* down,
                    uint16_t* out);
    // Contrast of row y into plane row 0.
    void (*contrast)(const MonoFrame& f, uint32_t y, const uint16_t* src);
    // Plane row 0 into an output row.
    void (*pack)(const BayerColorFrame& f, int planeRow, uint8_t* outRow);
};

// Runs a whole frame through the kernels. The status of Setup, else 0.
int RunMonoPipeline(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                    uint8_t* out, bool twelveBit, bool vectorRules, const MonoKernels& kernels);

// Plain-code stages, on ranges so the vector kernels can hand over their row ends.
namespace mono {

void HotPixelsPlain(const MonoFrame& f, uint32_t y);
// Front end of the pixels [x0, x1) of row y.
void FrontEndPixels(const MonoFrame& f, uint32_t y, uint32_t x0, uint32_t x1, uint16_t* dst);
void FrontEndPlain(const MonoFrame& f, uint32_t y, uint16_t* dst);
// Contrast of the pixels [x0, x1) of row y by that row's rule.
void ContrastPixels(const MonoFrame& f, uint32_t y, const uint16_t* src, uint32_t x0, uint32_t x1);
void ContrastPlain(const MonoFrame& f, uint32_t y, const uint16_t* src);

} // namespace mono
} // namespace qmc
