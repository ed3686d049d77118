/*
 * Colour-corrects a Bayer GRBG frame without demosaicing it: each 2x2 cell yields one R, one B and
 * two G values, which go back to the same four sites. The four public functions differ only in the
 * depths they pass to RunBayerRaw, which checks the output format, gathers the settings once and
 * walks the cells. A cell is read, with sharpening where its neighbours exist, then passes through
 * CorrectCell and is stored by WriteSite. All arithmetic runs on the input depth's scale;
 * conversion to the output depth comes last.
 */
#include "imaging/BayerRawPipeline.h"

#include <algorithm>
#include <cmath>

namespace {

enum class Depth { Bits8, Bits12 };

constexpr int kMaxLevel8 = 255;
constexpr int kMaxLevel12 = 4095;
constexpr int kContrastCentre8 = 128;
constexpr int kContrastCentre12 = 2048;
constexpr uint32_t kRawMask12 = 0x0FFF; // a 12-bit sample in its 16-bit word
constexpr int kDepthShift = 4;          // 12-bit to 8-bit levels
constexpr uint32_t kLowBitsMask12 = (1u << kDepthShift) - 1;
constexpr int kGainShift = 7;           // gains: 128 = 1.0
constexpr int kMatrixShift = 8;         // matrix: 256 = 1.0
constexpr int kSharpenShift = 7;
constexpr int kSameColourStep = 2;      // same-colour neighbours in a mosaic
constexpr int kSharpenMeanShift = 3;    // mean of eight neighbours
constexpr int kPercent = 100;

// A site of a raw Bayer GRBG frame.
struct RawFrame {
    const uint8_t* data;
    int width;
    Depth depth;

    int64_t At(int row, int col) const
    {
        // Rows are taken as tightly packed, with no padding. The row is widened to size_t before
        // multiplying, so the product isn't formed in int. In 12-bit frames the index counts
        // samples, hence the doubled byte offset, low byte first.
        const size_t i = static_cast<size_t>(row) * width + col;
        if (depth == Depth::Bits8)
            return data[i];
        // Bits above 12 would index past the tables.
        return (data[2 * i] | (data[2 * i + 1] << 8)) & kRawMask12;
    }
};

// Per-frame constants on the input depth's scale, filled once by RunBayerRaw so that the cell loop
// doesn't query the ISP. The table pointers refer to the ISP's own tables, which must stay
// unchanged while the frame runs.
struct CellSettings {
    int maxLevel;
    int contrastCentre;
    int sharpen;       // S; 0 = off
    bool tone;
    bool contrastOn;
    double contrastFactor;
    int brightness;    // k, 100 = unchanged
    std::array<int32_t, 9> matrix;
    uint32_t gainR, gainG, gainB;
    const ChannelLut* lutR;
    const ChannelLut* lutG;
    const ChannelLut* lutB;
};

// v + ((v - mean) x S) >> 7 over the eight same-colour neighbours, floored at 0.
int64_t SharpenSite(const RawFrame& raw, int row, int col, int strength)
{
    const int64_t v = raw.At(row, col);
    int64_t sum = 0;
    for (int dr = -kSameColourStep; dr <= kSameColourStep; dr += kSameColourStep)
        for (int dc = -kSameColourStep; dc <= kSameColourStep; dc += kSameColourStep)
            if (dr != 0 || dc != 0)
                sum += raw.At(row + dr, col + dc);
    const int64_t mean = sum >> kSharpenMeanShift;
    // With v = 100, mean = 80 and S = 64 the result is 100 + (20 * 64 >> 7) = 110. There is no
    // upper limit here; CorrectCell caps the value after the gains.
    return std::max<int64_t>(0, v + (((v - mean) * strength) >> kSharpenShift));
}

// Saturated at the working scale's maximum: a custom curve may hold entries
// above 4095, whose table values would wrap in the output's bits.
int64_t ToneSite(int64_t v, const ChannelLut& lut, Depth depth, int64_t maxLevel)
{
    // v must already lie in 0..maxLevel, because it indexes the table; CorrectCell clamps before
    // calling. In 12 bits, v = 1447 splits into index 90 and low bits 7, so an entry of 100 gives
    // 100 * 16 + 7 = 1607.
    if (depth == Depth::Bits8)
        return std::min<int64_t>(lut[static_cast<size_t>(v)], maxLevel);
    // The curve acts on the top 8 bits; the low 4 pass through.
    return std::min<int64_t>((static_cast<int64_t>(lut[static_cast<size_t>(v >> kDepthShift)]) << kDepthShift) +
                                 (v & kLowBitsMask12),
                             maxLevel);
}

// Stretches the distance from the centre: in 8 bits, v = 100 with factor 1.5 gives -28 * 1.5 + 128
// = 86. The clamp is done in double, before the cast, so a large factor can't produce a value
// outside the integer's range.
int64_t ContrastSite(int64_t v, const CellSettings& s)
{
    const double c = s.contrastCentre;
    const double x = std::trunc((static_cast<double>(v) - c) * s.contrastFactor + c);
    return static_cast<int64_t>(std::clamp(x, 0.0, static_cast<double>(s.maxLevel)));
}

// Gr, R, B, Gb of one cell through gains, matrix, brightness, tone and contrast.
void CorrectCell(int64_t (&cell)[4], const CellSettings& s, Depth depth)
{
    // This order must match the rows and cols arrays in RunBayerRaw, which fill the cell and write
    // it back.
    enum { Gr, R, B, Gb };
    const int64_t L = s.maxLevel;
    // The gained greens are kept unclipped for the average below. With L = 255, greens of 300 and
    // 200 average to 250; clipping them first would give 227.
    const int64_t grGained = cell[Gr] * s.gainG >> kGainShift;
    const int64_t gbGained = cell[Gb] * s.gainG >> kGainShift;
    const int64_t r = std::min(cell[R] * s.gainR >> kGainShift, L);
    const int64_t b = std::min(cell[B] * s.gainB >> kGainShift, L);
    const int64_t gr = std::min(grGained, L);
    const int64_t gb = std::min(gbGained, L);
    const int64_t g = std::min((grGained + gbGained) >> 1, L);
    const auto& m = s.matrix;
    int64_t out[4];
    // R and B sites use the averaged green, while each green site uses its own value, so detail
    // between the two greens survives. Matrix sums may be negative or exceed L, which the clamp
    // below corrects.
    out[R] = (m[0] * r + m[1] * g + m[2] * b) >> kMatrixShift;
    out[Gr] = (m[3] * r + m[4] * gr + m[5] * b) >> kMatrixShift;
    out[Gb] = (m[3] * r + m[4] * gb + m[5] * b) >> kMatrixShift;
    out[B] = (m[6] * r + m[7] * g + m[8] * b) >> kMatrixShift;
    for (int64_t& v : out) {
        // Only factors above 100 have an effect. At 120, v = 200 becomes 240, and v = 230 becomes
        // 276, which the clamp cuts to 255 in 8 bits. The clamp must stay ahead of the tone step,
        // which uses v as a table index.
        if (s.brightness > kPercent)
            v = v * s.brightness / kPercent;
        v = std::clamp<int64_t>(v, 0, L);
    }
    if (s.tone) {
        out[Gr] = ToneSite(out[Gr], *s.lutG, depth, L);
        out[R] = ToneSite(out[R], *s.lutR, depth, L);
        out[B] = ToneSite(out[B], *s.lutB, depth, L);
        out[Gb] = ToneSite(out[Gb], *s.lutG, depth, L);
    }
    for (int i = 0; i < 4; ++i)
        cell[i] = s.contrastOn ? ContrastSite(out[i], s) : out[i];
}

// Converts by shifting four bits, so 8-bit 255 becomes 4080 and 12-bit 4095 becomes 255. A 12-bit
// result takes two bytes, low byte first, the layout RawFrame::At reads. index counts samples, not
// bytes.
void WriteSite(uint8_t* out, size_t index, int64_t v, Depth work, Depth outDepth)
{
    uint32_t level = static_cast<uint32_t>(v);
    if (work == Depth::Bits8 && outDepth == Depth::Bits12)
        level <<= kDepthShift;
    else if (work == Depth::Bits12 && outDepth == Depth::Bits8)
        level >>= kDepthShift;
    if (outDepth == Depth::Bits8) {
        out[index] = static_cast<uint8_t>(level);
    } else {
        out[2 * index] = static_cast<uint8_t>(level & 0xFF);
        out[2 * index + 1] = static_cast<uint8_t>(level >> 8);
    }
}

int RunBayerRaw(CameraISP& isp, const CameraFrameHead& inHead, const uint8_t* in, CameraFrameHead& outHead,
                uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB, Depth inDepth, Depth outDepth)
{
    int bytesPerPixel = 0, order = 0;
    // The head is built in a local, so a refused format leaves the caller's outHead untouched.
    CameraFrameHead head{};
    if (isp.GetOutFrameHead(bytesPerPixel, order, inHead, head) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_NOT_SUPPORTED;
    // Only the mosaic of the matching depth fits the buffer sized from the head.
    const int wanted = outDepth == Depth::Bits8 ? kPixelOrderBayer8 : kPixelOrderBayer12;
    if (order != wanted)
        return CAMERA_STATUS_NOT_SUPPORTED;
    outHead = head;
    isp.SetLevelG((isp.LevelGr() + isp.LevelGb()) / 2);

    CellSettings s{};
    s.maxLevel = inDepth == Depth::Bits8 ? kMaxLevel8 : kMaxLevel12;
    s.contrastCentre = inDepth == Depth::Bits8 ? kContrastCentre8 : kContrastCentre12;
    s.sharpen = isp.SharpenStrength();
    s.tone = isp.ToneStageOn();
    s.contrastOn = isp.Current().contrast != kNeutralContrast;
    s.contrastFactor = isp.ContrastFactor();
    s.brightness = CameraISP::BrightnessFactor(gainR, gainG, gainB);
    s.matrix = isp.CorrectionMatrix(isp.ColourCorrectionOn());
    s.gainR = gainR;
    s.gainG = gainG;
    s.gainB = gainB;
    s.lutR = &isp.ChannelTable(kChannelR);
    s.lutG = &isp.ChannelTable(kChannelG);
    s.lutB = &isp.ChannelTable(kChannelB);

    const int w = static_cast<int>(inHead.width);
    const int h = static_cast<int>(inHead.height);
    const RawFrame raw{in, w, inDepth};
    const int sharpenLast = 2 * kSameColourStep; // cells up to h - 4 and w - 4
    // Only whole cells are processed: with an odd width or height, the last column or row is not
    // written.
    for (int r = 0; r + 1 < h; r += 2) {
        for (int c = 0; c + 1 < w; c += 2) {
            const int rows[4] = {r, r, r + 1, r + 1};
            const int cols[4] = {c, c + 1, c, c + 1}; // Gr, R, B, Gb
            // The last site of a cell is at r + 1 and its farthest neighbour at r + 3, so r <= h -
            // 4 keeps reads inside the frame; columns work alike. Border cells are corrected
            // without sharpening. Neighbours come from the input, so cells already corrected don't
            // influence later ones.
            const bool sharpen = s.sharpen > 0 && r >= kSameColourStep && r <= h - sharpenLast &&
                                 c >= kSameColourStep && c <= w - sharpenLast;
            int64_t cell[4];
            for (int i = 0; i < 4; ++i)
                cell[i] = sharpen ? SharpenSite(raw, rows[i], cols[i], s.sharpen) : raw.At(rows[i], cols[i]);
            CorrectCell(cell, s, inDepth);
            for (int i = 0; i < 4; ++i)
                WriteSite(out, static_cast<size_t>(rows[i]) * w + cols[i], cell[i], inDepth, outDepth);
        }
    }
    return CAMERA_STATUS_SUCCESS;
}

} // namespace

int ProcessBayer8Raw(CameraISP& isp, const CameraFrameHead& inHead, const uint8_t* in, CameraFrameHead& outHead,
                     uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    return RunBayerRaw(isp, inHead, in, outHead, out, gainR, gainG, gainB, Depth::Bits8, Depth::Bits8);
}

int ProcessBayer8To12Raw(CameraISP& isp, const CameraFrameHead& inHead, const uint8_t* in,
                         CameraFrameHead& outHead, uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    return RunBayerRaw(isp, inHead, in, outHead, out, gainR, gainG, gainB, Depth::Bits8, Depth::Bits12);
}

int ProcessBayer12Raw(CameraISP& isp, const CameraFrameHead& inHead, const uint8_t* in, CameraFrameHead& outHead,
                      uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    return RunBayerRaw(isp, inHead, in, outHead, out, gainR, gainG, gainB, Depth::Bits12, Depth::Bits12);
}

int ProcessBayer12To8Raw(CameraISP& isp, const CameraFrameHead& inHead, const uint8_t* in,
                         CameraFrameHead& outHead, uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB)
{
    return RunBayerRaw(isp, inHead, in, outHead, out, gainR, gainG, gainB, Depth::Bits12, Depth::Bits8);
}
