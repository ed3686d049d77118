#pragma once
// One frame of the Bayer colour pipelines: the values fixed before the first
// row, the row rings, and the plain-code stages that both the plain and the
// vector pipelines use (the vector ones for their borders and row ends).
// Rows of the rings hold 8-bit-scale levels in 16 bits; the demosaic writes
// three planes (R, G, B, contrast applied) of the pair's two rows, and
// packing turns a plane row into the output row. The mono pipelines' frame
// builds on it, so grey rows share its sharpening and packing.

#include "imaging/CameraISP.h"
#include "imaging/HotPixelLog.h"
#include "imaging/RowBands.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qmc {

// How the grey or colour bytes of an output pixel come from the planes.
enum class BayerPackMode { Colour, Luma, Own };

struct BayerColorFrame {
    static constexpr int kLevelMax = 255;
    static constexpr int kFeRingPairs = 4;
    static constexpr int kSharpRingPairs = 3;

    // Geometry and format.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pairs = 0;
    int bytesPerPixel = 0;
    int pixelOrder = 0;
    BayerPackMode pack = BayerPackMode::Colour;
    bool bits12 = false;
    bool vector = false; // the rules of the vector pipelines
    bool monoSensor = false;
    int d = 2;           // same-colour distance
    bool mirrorH = false;
    bool mirrorV = false;

    // Front end.
    int blackLevel = 0;
    uint32_t gainR = kNeutralGain, gainG = kNeutralGain, gainB = kNeutralGain;
    std::array<int32_t, 9> m{};
    int k = 100;          // plain brightness factor, percent
    int e = 128;          // vector brightness factor, 128 = 1.0
    bool eOn = false;
    bool correctionNeutral = false; // identity matrix, neutral gains, no brightening: a no-op
    bool toneOn = false;
    std::array<const uint16_t*, 3> lut{};
    // The channel tables as the planes take them: clamped to 8 bits.
    std::array<std::array<uint8_t, kChannelLutEntries>, 3> lut8{};

    // Sharpening and contrast.
    bool sharpenOn = false;
    int strength = 0;
    bool contrastOn = false;
    double f = 1.0;
    float fSingle = 1.0f;
    int contrastFixed = -1; // vector rules: a 16-bit factor that gives the same levels (bayer::FixedContrast), or -1
    int levelR = 0, levelG = 0, levelB = 0;

    // Buffers.
    CameraFrameHead inHead{};
    uint8_t* raw = nullptr;
    uint8_t* out = nullptr;
    uint16_t* feRing = nullptr;
    uint16_t* sharpRing = nullptr;
    std::array<uint8_t*, 3> planes{}; // each two rows of width bytes

    // Row band: hot-pixel removal of the rows [bandRow0, bandRow1) takes the
    // d rows just outside them from rowsAbove and rowsBelow (as they were
    // before any band ran) where these are set, and tells hotLog what it
    // overwrites; the frame's own rows otherwise.
    uint32_t bandRow0 = 0;
    uint32_t bandRow1 = 0;
    const uint8_t* rowsAbove = nullptr;
    const uint8_t* rowsBelow = nullptr;
    HotPixelLog* hotLog = nullptr;

    // Fixes every per-frame value from the object's current settings and the
    // gains, and takes the work buffers; -4 (nothing written) when the output
    // format or the frame size cannot be processed.
    int Setup(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead, uint8_t* outBuf,
              uint32_t r, uint32_t g, uint32_t b, bool twelveBit, bool vectorRules);
    // The rings and planes: the object's own, or those of a row band.
    void TakeWorkBuffers(CameraISP& isp, RowBandWork* band);
    // lut8 from lut, once the tone stage is known to be on.
    void TakeByteTables();

    size_t RowBytes() const { return static_cast<size_t>(width) * (bits12 ? 2 : 1); }
    // The same-colour rows d above and d below row y, for hot-pixel removal.
    const uint8_t* HotUpRow(uint32_t y) const
    {
        if (rowsAbove != nullptr && y < bandRow0 + d)
            return rowsAbove + (y - bandRow0) * RowBytes();
        return raw + (y - d) * RowBytes();
    }
    const uint8_t* HotDownRow(uint32_t y) const
    {
        if (rowsBelow != nullptr && y + d >= bandRow1)
            return rowsBelow + (y + d - bandRow1) * RowBytes();
        return raw + (y + d) * RowBytes();
    }

    // The output head, the buffers, geometry and rules of the frame; -4 from
    // GetOutFrameHead, -6 for a missing buffer.
    int TakeFrame(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                  uint8_t* outBuf, bool twelveBit, bool vectorRules, bool mono);
    // The sharpening and contrast values of the object's current settings
    // (with contrastFixed under the vector rules); stores the green contrast
    // centre back into it.
    void TakeSharpenAndContrast(CameraISP& isp);

    uint8_t* RawRow8(uint32_t row) const { return raw + static_cast<size_t>(row) * width; }
    uint16_t* RawRow16(uint32_t row) const
    {
        return reinterpret_cast<uint16_t*>(raw) + static_cast<size_t>(row) * width;
    }
    uint16_t* FeRow(uint32_t pair, int row) const
    {
        return feRing + ((pair % kFeRingPairs) * 2 + row) * static_cast<size_t>(width);
    }
    uint16_t* SharpRow(uint32_t pair, int row) const
    {
        return sharpRing + ((pair % kSharpRingPairs) * 2 + row) * static_cast<size_t>(width);
    }
    // The rows the demosaic reads: sharpened for every pair but the first and last.
    const uint16_t* DemosaicRow(uint32_t pair, int row) const
    {
        return sharpenOn && pair > 0 && pair + 1 < pairs ? SharpRow(pair, row) : FeRow(pair, row);
    }
    uint8_t* PlaneRow(int channel, int row) const { return planes[channel] + static_cast<size_t>(row) * width; }
    uint8_t* OutRow(uint32_t row) const
    {
        const uint32_t y = mirrorV ? height - 1 - row : row;
        return out + static_cast<size_t>(y) * width * bytesPerPixel;
    }
};

// The stages of one pipeline. Each takes whole rows; the frame says which rules.
struct BayerColorKernels {
    // Hot-pixel removal of a row pair in the raw buffer.
    void (*hotPixels)(const BayerColorFrame& f, uint32_t pair);
    // Front-end levels of a row pair into its two ring rows.
    void (*frontEnd)(const BayerColorFrame& f, uint32_t pair, uint16_t* a, uint16_t* b);
    // One row sharpened from its same-colour rows above and below.
    void (*sharpen)(const BayerColorFrame& f, const uint16_t* up, const uint16_t* row, const uint16_t* down,
                    uint16_t* out);
    // The interior cells (2 <= c < w - 2) of an interior row pair into the planes.
    void (*demosaic)(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                     const uint16_t* an);
    // A plane row (0 or 1) into an output row.
    void (*pack)(const BayerColorFrame& f, int planeRow, uint8_t* outRow);
    // Optional: the interior cells (2 <= c < w - 2) of an interior row pair,
    // from column 2 up to the column it returns straight into the two output
    // rows, the rest into the planes; null: demosaic and pack instead.
    uint32_t (*demosaicPack)(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                             const uint16_t* an, uint8_t* outRowA, uint8_t* outRowB);
};

// Runs a whole frame through the kernels. The status of Setup, else 0.
int RunBayerColorPipeline(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                          uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB, bool twelveBit,
                          bool vectorRules, const BayerColorKernels& kernels);

// Plain-code stages, on ranges so the vector kernels can hand over their row ends.
namespace bayer {

// Grey from colour: Y = (150 G + 76 R + 29 B) >> 8.
constexpr int kLumaG = 150;
constexpr int kLumaR = 76;
constexpr int kLumaB = 29;
constexpr int kLumaShift = 8;
constexpr uint8_t kOpaque = 255; // fourth byte of four-byte pixels

// Plain hot-pixel removal of a row pair, in scan order.
void HotPixelsPlain(const BayerColorFrame& f, uint32_t pair);
// Front end of the sites [x0, x1) (even bounds; x0 a multiple of 8 under the vector rules).
void FrontEndSites(const BayerColorFrame& f, uint32_t pair, uint32_t x0, uint32_t x1, uint16_t* a, uint16_t* b);
// Sharpening of positions [j0, j1), each of which has its whole window in the row.
void SharpenSites(const BayerColorFrame& f, const uint16_t* up, const uint16_t* row, const uint16_t* down,
                  uint16_t* out, uint32_t j0, uint32_t j1);
// Interior demosaic of the cells in [x0, x1) (even bounds, within [2, w - 2)).
void DemosaicCells(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                   const uint16_t* an, uint32_t x0, uint32_t x1);
// Packing of the pixels [x0, x1) of a plane row.
void PackPixels(const BayerColorFrame& f, int planeRow, uint8_t* outRow, uint32_t x0, uint32_t x1);

// Whole-row plain kernels.
void FrontEndPlain(const BayerColorFrame& f, uint32_t pair, uint16_t* a, uint16_t* b);
void SharpenPlain(const BayerColorFrame& f, const uint16_t* up, const uint16_t* row, const uint16_t* down,
                  uint16_t* out);
void DemosaicPlain(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                   const uint16_t* an);
void PackPlain(const BayerColorFrame& f, int planeRow, uint8_t* outRow);

// Contrast of one level as the plain stages truncate it (double precision).
int ContrastTruncated(const BayerColorFrame& f, int v, int centre);
// Contrast of one level as the vector interior rounds it (single precision, ties to even).
int ContrastRounded(const BayerColorFrame& f, int v, int centre);

// The same in 16-bit fixed point, as pmulhrsw computes it:
// ((4 (v - centre) x factor + 2^14) >> 15) + centre, clamped to a level.
constexpr int kFixedContrastScale = 4;  // v - centre times this fits 16 bits
constexpr int kFixedContrastBits = 15;
int FixedContrast(int v, int centre, int factor);
// A factor with which FixedContrast gives ContrastRounded for every level
// and centre of the frame, or -1 when none near f does.
int FixedContrastFactor(const BayerColorFrame& f);

// Whole-row vector kernels (SSE4.1: only on the vector paths).
void SharpenVector(const BayerColorFrame& f, const uint16_t* up, const uint16_t* row, const uint16_t* down,
                   uint16_t* out);
void PackVector(const BayerColorFrame& f, int planeRow, uint8_t* outRow);

} // namespace bayer
} // namespace qmc
