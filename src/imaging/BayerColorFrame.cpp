#include "imaging/BayerColorFrame.h"

#include "imaging/GreenBalance.h"
#include "imaging/HotPixel.h"
#include "imaging/IspThreadPool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

namespace qmc {
namespace {

constexpr int kGainShift = 7;
constexpr int kMatrixShift = 8;
constexpr int kPercent = 100;
constexpr double kNeutralLuma = 32640.0; // Y of neutral gains 128
constexpr int kVectorBrightnessOne = 128;
constexpr int kVectorBrightnessShift = 7;
constexpr int kVectorBrightnessMin = 1; // the factor applies only above this rise
constexpr int kSharpenShift = 7;
constexpr int kSharpenMeanShift = 4;    // 16 values: the 15 of the window and v again
constexpr int kPlainWindow = 9;
constexpr int kShift12To8 = 4;
// Any larger gain saturates every non-zero level and the green mean alike, so
// clamping to it keeps the results and the 32-bit products in range.
constexpr uint32_t kGainLimit = 2 * 255 * kNeutralGain;

inline int Clamp8(int v) { return std::clamp(v, 0, BayerColorFrame::kLevelMax); }

double LumaOf(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<double>(bayer::kLumaG) * g + static_cast<double>(bayer::kLumaR) * r +
           static_cast<double>(bayer::kLumaB) * b;
}

// Which arithmetic the contrast of a pixel follows.
enum class ContrastKind { Interior, SideBorder };

int ContrastOf(const BayerColorFrame& f, ContrastKind kind, int v, int centre)
{
    if (!f.contrastOn)
        return v;
    if (kind == ContrastKind::SideBorder)
        return Clamp8(static_cast<int>((v - centre) * static_cast<double>(f.fSingle) + centre));
    if (f.vector)
        return bayer::ContrastRounded(f, v, centre);
    return bayer::ContrastTruncated(f, v, centre);
}

void PutPixel(const BayerColorFrame& f, int row, uint32_t x, int r, int g, int b, ContrastKind kind)
{
    f.PlaneRow(0, row)[x] = static_cast<uint8_t>(ContrastOf(f, kind, r, f.levelR));
    f.PlaneRow(1, row)[x] = static_cast<uint8_t>(ContrastOf(f, kind, g, f.levelG));
    f.PlaneRow(2, row)[x] = static_cast<uint8_t>(ContrastOf(f, kind, b, f.levelB));
}

// A cell that takes its own values: the first and last pair, and the cells at
// columns 0 and w - 2.
void BorderCell(const BayerColorFrame& f, const uint16_t* a, const uint16_t* b, uint32_t c, bool sideCell)
{
    const int gr = a[c], r = a[c + 1], bl = b[c], gb = b[c + 1];
    const int mix = (gr + gb) >> 1;
    // The vector rules give the R and B sites of the first and last pair the green of their own row.
    const bool ownRow = f.vector && !sideCell;
    const ContrastKind kind = sideCell ? ContrastKind::SideBorder : ContrastKind::Interior;
    PutPixel(f, 0, c, r, gr, bl, kind);
    PutPixel(f, 0, c + 1, r, ownRow ? gr : mix, bl, kind);
    PutPixel(f, 1, c, r, ownRow ? gb : mix, bl, kind);
    PutPixel(f, 1, c + 1, r, gb, bl, kind);
}

bool SideCell(const BayerColorFrame& f, uint32_t c) { return c == 0 || c + 2 == f.width; }

// A monochrome sensor: every pixel is grey at its own value.
void MonoPair(const BayerColorFrame& f, uint32_t pair)
{
    for (int row = 0; row < 2; ++row) {
        const uint16_t* src = f.DemosaicRow(pair, row);
        uint8_t* dst = f.PlaneRow(0, row);
        for (uint32_t x = 0; x < f.width; ++x) {
            const bool side = SideCell(f, x & ~1u);
            int centre = f.levelR;
            if (!side && !f.vector) {
                const bool green = (row == 0) == ((x & 1) == 0);
                centre = green ? f.levelG : (row == 0 ? f.levelR : f.levelB);
            }
            dst[x] = static_cast<uint8_t>(
                ContrastOf(f, side ? ContrastKind::SideBorder : ContrastKind::Interior, src[x], centre));
        }
    }
}

void BorderPair(const BayerColorFrame& f, uint32_t pair)
{
    const uint16_t* a = f.FeRow(pair, 0);
    const uint16_t* b = f.FeRow(pair, 1);
    for (uint32_t c = 0; c + 1 < f.width; c += 2)
        BorderCell(f, a, b, c, SideCell(f, c));
}

// An interior pair whose cells from column 2 up to some column the kernel
// writes straight into the output rows; the rest goes through the planes.
void EmitInteriorDirect(const BayerColorFrame& f, const BayerColorKernels& kernels, uint32_t pair)
{
    const uint16_t* a = f.DemosaicRow(pair, 0);
    const uint16_t* b = f.DemosaicRow(pair, 1);
    uint8_t* outA = f.OutRow(2 * pair);
    uint8_t* outB = f.OutRow(2 * pair + 1);
    const uint32_t x = kernels.demosaicPack(f, f.DemosaicRow(pair - 1, 1), a, b, f.DemosaicRow(pair + 1, 0), outA, outB);
    BorderCell(f, a, b, 0, true);
    if (f.width > 2)
        BorderCell(f, a, b, f.width - 2, true);
    for (int row = 0; row < 2; ++row) {
        uint8_t* out = row == 0 ? outA : outB;
        bayer::PackPixels(f, row, out, 0, std::min<uint32_t>(2, f.width));
        bayer::PackPixels(f, row, out, std::max<uint32_t>(x, 2), f.width);
    }
}

void EmitPair(const BayerColorFrame& f, const BayerColorKernels& kernels, uint32_t pair)
{
    const bool interior = pair > 0 && pair + 1 < f.pairs;
    if (!f.monoSensor && interior && kernels.demosaicPack != nullptr) {
        EmitInteriorDirect(f, kernels, pair);
        return;
    }
    if (f.monoSensor) {
        MonoPair(f, pair);
    } else if (pair == 0 || pair + 1 == f.pairs) {
        BorderPair(f, pair);
    } else {
        const uint16_t* a = f.DemosaicRow(pair, 0);
        const uint16_t* b = f.DemosaicRow(pair, 1);
        kernels.demosaic(f, f.DemosaicRow(pair - 1, 1), a, b, f.DemosaicRow(pair + 1, 0));
        BorderCell(f, a, b, 0, true);
        if (f.width > 2)
            BorderCell(f, a, b, f.width - 2, true);
    }
    kernels.pack(f, 0, f.OutRow(2 * pair));
    kernels.pack(f, 1, f.OutRow(2 * pair + 1));
}

// Sharpens both rows of an interior pair from the front-end ring.
void SharpenPair(const BayerColorFrame& f, const BayerColorKernels& kernels, uint32_t pair)
{
    for (int row = 0; row < 2; ++row) {
        const uint16_t* up;
        const uint16_t* down;
        if (f.d == kBayerSameColourDistance) {
            up = f.FeRow(pair - 1, row);
            down = f.FeRow(pair + 1, row);
        } else {
            up = row == 0 ? f.FeRow(pair - 1, 1) : f.FeRow(pair, 0);
            down = row == 0 ? f.FeRow(pair, 1) : f.FeRow(pair + 1, 0);
        }
        kernels.sharpen(f, up, f.FeRow(pair, row), down, f.SharpRow(pair, row));
    }
}

} // namespace

int BayerColorFrame::Setup(CameraISP& isp, const CameraFrameHead& head, uint8_t* in, CameraFrameHead& outHead,
                           uint8_t* outBuf, uint32_t r, uint32_t g, uint32_t b, bool twelveBit, bool vectorRules)
{
    // Whole 2x2 cells only: a partial cell would be read past the frame.
    if (head.width < 2 || head.height < 2 || ((head.width | head.height) & 1u))
        return CAMERA_STATUS_NOT_SUPPORTED;
    const int status = TakeFrame(isp, head, in, outHead, outBuf, twelveBit, vectorRules, isp.MonoSensor());
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    const CameraIspParam& p = isp.Current();
    pairs = height / 2;

    const bool colourOrder = pixelOrder == kPixelOrderRgb || pixelOrder == kPixelOrderBgr;
    const bool colourOut = isp.ColourCorrectionOn() && bytesPerPixel > 1 && colourOrder;
    pack = monoSensor ? BayerPackMode::Own : (colourOut ? BayerPackMode::Colour : BayerPackMode::Luma);
    m = isp.CorrectionMatrix(colourOut);

    blackLevel = p.blackLevel;
    gainR = std::min(r, kGainLimit);
    gainG = std::min(g, kGainLimit);
    gainB = std::min(b, kGainLimit);
    k = CameraISP::BrightnessFactor(gainR, gainG, gainB);
    const int rise = static_cast<int>(
        std::trunc((kNeutralLuma - LumaOf(gainR, gainG, gainB)) * kVectorBrightnessOne / kNeutralLuma));
    eOn = rise > kVectorBrightnessMin;
    e = std::min(kLevelMax, kVectorBrightnessOne + rise);
    const std::array<int32_t, 9> identity{kMatrixOne, 0, 0, 0, kMatrixOne, 0, 0, 0, kMatrixOne};
    correctionNeutral = m == identity && gainR == kNeutralGain && gainG == kNeutralGain && gainB == kNeutralGain &&
                        (vector ? !eOn : k <= kPercent);
    toneOn = isp.ToneStageOn();
    for (int c = 0; c < kColourChannels; ++c)
        lut[c] = isp.ChannelTable(c).data();
    TakeByteTables();

    TakeSharpenAndContrast(isp);
    TakeWorkBuffers(isp, nullptr);
    return CAMERA_STATUS_SUCCESS;
}

void BayerColorFrame::TakeByteTables()
{
    if (!toneOn)
        return;
    // A custom curve may hold levels above 12 bits; the planes take 8.
    for (int c = 0; c < kColourChannels; ++c)
        for (int v = 0; v < kChannelLutEntries; ++v)
            lut8[c][v] = static_cast<uint8_t>(std::min<int>(lut[c][v], kLevelMax));
}

int BayerColorFrame::TakeFrame(CameraISP& isp, const CameraFrameHead& head, uint8_t* in, CameraFrameHead& outHead,
                               uint8_t* outBuf, bool twelveBit, bool vectorRules, bool mono)
{
    const int status = isp.GetOutFrameHead(bytesPerPixel, pixelOrder, head, outHead);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    if (in == nullptr || outBuf == nullptr)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const CameraIspParam& p = isp.Current();
    inHead = head;
    width = head.width;
    height = head.height;
    bits12 = twelveBit;
    vector = vectorRules;
    monoSensor = mono;
    d = SameColourDistance(monoSensor);
    mirrorH = p.mirrorH != 0;
    mirrorV = p.mirrorV != 0;
    raw = in;
    out = outBuf;
    return CAMERA_STATUS_SUCCESS;
}

void BayerColorFrame::TakeSharpenAndContrast(CameraISP& isp)
{
    const CameraIspParam& p = isp.Current();
    sharpenOn = p.sharpness != 0;
    strength = isp.SharpenStrength();
    contrastOn = p.contrast != kNeutralContrast;
    f = isp.ContrastFactor();
    fSingle = static_cast<float>(2 * p.contrast) / static_cast<float>(kPercent);
    levelR = isp.LevelR();
    levelG = (isp.LevelGr() + isp.LevelGb()) / 2;
    isp.SetLevelG(levelG);
    levelB = isp.LevelB();
    contrastFixed = vector && contrastOn ? bayer::FixedContrastFactor(*this) : -1;
}

void BayerColorFrame::TakeWorkBuffers(CameraISP& isp, RowBandWork* band)
{
    const size_t pairEntries = 2 * static_cast<size_t>(width);
    auto take16 = [&](int slot, size_t n) { return band ? band->Work16(slot, n) : isp.WorkBuffer16(slot, n); };
    feRing = take16(0, kFeRingPairs * pairEntries);
    // The sharpened ring is taken only once sharpening is on.
    sharpRing = sharpenOn ? take16(1, kSharpRingPairs * pairEntries) : nullptr;
    const size_t planeBytes = kColourChannels * pairEntries;
    uint8_t* planeBuf = band ? band->Work8(0, planeBytes) : isp.WorkBuffer8(0, planeBytes);
    for (int c = 0; c < kColourChannels; ++c)
        planes[c] = planeBuf + c * pairEntries;
}

namespace {

// Emits the pairs [first, end). Each pair's front end runs two pairs ahead of
// its output and one ahead of its sharpening, starting two pairs before first
// so that the pairs next to the range are at hand; with clean, each pair's raw
// rows are cleaned of hot pixels right before its front end reads them.
void RunPairs(const BayerColorFrame& f, const BayerColorKernels& kernels, uint32_t first, uint32_t end, bool clean)
{
    const uint32_t start = first >= 2 ? first - 2 : 0;
    for (uint32_t q = start; q <= end + 1; ++q) {
        if (q < f.pairs) {
            if (clean)
                kernels.hotPixels(f, q);
            kernels.frontEnd(f, q, f.FeRow(q, 0), f.FeRow(q, 1));
        }
        const uint32_t s = q - 1; // its neighbours' front end is done now
        if (f.sharpenOn && q > start && s > 0 && s + 1 < f.pairs)
            SharpenPair(f, kernels, s);
        if (q >= first + 2 && q - 2 < end)
            EmitPair(f, kernels, q - 2);
    }
}

// Row bands on the shared pool: every band cleans its rows of hot pixels, the
// bands are settled top to bottom, then every band emits its pairs.
void RunBands(CameraISP& isp, const BayerColorFrame& whole, const BayerColorKernels& kernels, int count)
{
    const std::vector<RowBand> bands = SplitIntoBands(whole.pairs, count);
    BandedHotPixels hot(isp, whole.raw, whole.RowBytes(), whole.d, 2, bands);
    std::vector<BayerColorFrame> frames(bands.size(), whole);
    for (size_t b = 0; b < bands.size(); ++b) {
        BayerColorFrame& f = frames[b];
        f.TakeWorkBuffers(isp, &isp.BandWork(static_cast<int>(b)));
        f.bandRow0 = 2 * bands[b].first;
        f.bandRow1 = 2 * bands[b].end;
        f.rowsAbove = hot.RowsAbove(static_cast<int>(b));
        f.rowsBelow = hot.RowsBelow(static_cast<int>(b));
        f.hotLog = hot.Log(static_cast<int>(b));
    }
    auto clean = [&](int b) {
        for (uint32_t p = bands[b].first; p < bands[b].end; ++p)
            kernels.hotPixels(frames[b], p);
    };
    const std::shared_ptr<IspThreadPool> pool = IspThreadPool::Shared();
    pool->Run(static_cast<int>(bands.size()), clean);
    hot.Settle([&](int b) {
        frames[b].rowsAbove = nullptr;
        frames[b].hotLog = nullptr;
        clean(b);
    });
    pool->Run(static_cast<int>(bands.size()),
              [&](int b) { RunPairs(frames[b], kernels, bands[b].first, bands[b].end, false); });
}

} // namespace

int RunBayerColorPipeline(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                          uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB, bool twelveBit,
                          bool vectorRules, const BayerColorKernels& kernels)
{
    BayerColorFrame f;
    const int status = f.Setup(isp, inHead, in, outHead, out, gainR, gainG, gainB, twelveBit, vectorRules);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    const int bands = BandCountFor(f.pairs, 2 * static_cast<size_t>(f.width), isp.BandThreads());
    if (bands > 1)
        RunBands(isp, f, kernels, bands);
    else
        RunPairs(f, kernels, 0, f.pairs, true);
    return CAMERA_STATUS_SUCCESS;
}

namespace bayer {

int ContrastTruncated(const BayerColorFrame& f, int v, int centre)
{
    return Clamp8(static_cast<int>((v - centre) * f.f + centre));
}

int ContrastRounded(const BayerColorFrame& f, int v, int centre)
{
    const float t = static_cast<float>(v - centre) * f.fSingle + static_cast<float>(centre);
    // The SSE conversion rounds as the vector code does (nearest, ties to even)
    // without the floating-point environment calls of nearbyint.
    return Clamp8(_mm_cvtss_si32(_mm_set_ss(t)));
}

namespace {

// One row in scan order: a pixel replaced is the left neighbour of the next ones.
template <typename T>
void HotRowPlain(const BayerColorFrame& f, uint32_t y)
{
    T* row = reinterpret_cast<T*>(f.raw + y * f.RowBytes());
    const T* up = reinterpret_cast<const T*>(f.HotUpRow(y));
    const T* down = reinterpret_cast<const T*>(f.HotDownRow(y));
    const int d = f.d;
    for (uint32_t x = 2; x + 2 < f.width; ++x) {
        const int v = row[x];
        const int replaced = HotPixelValue(v, up[x], down[x], row[x - d], row[x + d]);
        if (replaced == v)
            continue;
        if (f.hotLog != nullptr)
            f.hotLog->Record(f.raw, row + x, sizeof(T));
        row[x] = static_cast<T>(replaced);
    }
}

} // namespace

int FixedContrast(int v, int centre, int factor)
{
    const int scaled = (v - centre) * kFixedContrastScale * factor;
    return Clamp8(((scaled + (1 << (kFixedContrastBits - 1))) >> kFixedContrastBits) + centre);
}

int FixedContrastFactor(const BayerColorFrame& f)
{
    const int centres[] = {f.levelR, f.levelG, f.levelB};
    for (int centre : centres)
        if (centre < 0 || centre > BayerColorFrame::kLevelMax)
            return -1;
    // Factor 1.0 is 2^15 / 4; the nearest factors either side of f's.
    const double one = static_cast<double>(1 << kFixedContrastBits) / kFixedContrastScale;
    const int nearest = static_cast<int>(std::lround(static_cast<double>(f.fSingle) * one));
    for (int factor : {nearest, nearest - 1, nearest + 1}) {
        if (factor < 0 || factor > INT16_MAX)
            continue;
        bool same = true;
        for (int centre : centres)
            for (int v = 0; v <= BayerColorFrame::kLevelMax && same; ++v)
                same = FixedContrast(v, centre, factor) == ContrastRounded(f, v, centre);
        if (same)
            return factor;
    }
    return -1;
}

void HotPixelsPlain(const BayerColorFrame& f, uint32_t pair)
{
    const uint32_t r = 2 * pair;
    if (r == 0 || r + 2 >= f.height)
        return;
    for (uint32_t row = r; row < r + 2; ++row) {
        if (f.bits12)
            HotRowPlain<uint16_t>(f, row);
        else
            HotRowPlain<uint8_t>(f, row);
    }
}

namespace {

int GainOf(int v, uint32_t gain) { return static_cast<int>((static_cast<uint32_t>(v) * gain) >> kGainShift); }

int Brighten(const BayerColorFrame& f, int v)
{
    if (f.vector) {
        if (!f.eOn)
            return Clamp8(v);
        return Clamp8((Clamp8(v) * f.e) >> kVectorBrightnessShift);
    }
    if (f.k > kPercent)
        v = v * f.k / kPercent;
    return Clamp8(v);
}

// Gains, matrix and brightness of one cell.
void CorrectCell(const BayerColorFrame& f, int& gr, int& r, int& bl, int& gb)
{
    const int r1 = GainOf(r, f.gainR), gr1 = GainOf(gr, f.gainG), gb1 = GainOf(gb, f.gainG), b1 = GainOf(bl, f.gainB);
    const int rc = std::min(r1, BayerColorFrame::kLevelMax);
    const int grc = std::min(gr1, BayerColorFrame::kLevelMax);
    const int gbc = std::min(gb1, BayerColorFrame::kLevelMax);
    const int bc = std::min(b1, BayerColorFrame::kLevelMax);
    const int g = f.vector ? (grc + gbc + 1) >> 1 : std::min((gr1 + gb1) >> 1, BayerColorFrame::kLevelMax);
    const auto& m = f.m;
    r = Brighten(f, (m[0] * rc + m[1] * g + m[2] * bc) >> kMatrixShift);
    gr = Brighten(f, (m[3] * rc + m[4] * grc + m[5] * bc) >> kMatrixShift);
    gb = Brighten(f, (m[3] * rc + m[4] * gbc + m[5] * bc) >> kMatrixShift);
    bl = Brighten(f, (m[6] * rc + m[7] * g + m[8] * bc) >> kMatrixShift);
}

int Tone(const BayerColorFrame& f, int channel, int v)
{
    return f.lut8[channel][v];
}

} // namespace

void FrontEndSites(const BayerColorFrame& f, uint32_t pair, uint32_t x0, uint32_t x1, uint16_t* a, uint16_t* b)
{
    const uint32_t r = 2 * pair;
    if (f.bits12) {
        const uint16_t* ra = f.RawRow16(r);
        const uint16_t* rb = f.RawRow16(r + 1);
        for (uint32_t x = x0; x < x1; ++x) {
            a[x] = static_cast<uint16_t>(std::min(ra[x] >> kShift12To8, BayerColorFrame::kLevelMax));
            b[x] = static_cast<uint16_t>(std::min(rb[x] >> kShift12To8, BayerColorFrame::kLevelMax));
        }
        if (f.vector && !f.monoSensor)
            for (uint32_t x = x0; x < x1; x += kGreenBlockSites)
                BalanceGreenCells12(ra, f.width, x, std::min<uint32_t>(kGreenBlockSites, x1 - x), a + x, b + x);
    } else {
        const uint8_t* ra = f.RawRow8(r);
        const uint8_t* rb = f.RawRow8(r + 1);
        for (uint32_t x = x0; x < x1; ++x) {
            a[x] = ra[x];
            b[x] = rb[x];
        }
        if (f.vector && !f.monoSensor)
            for (uint32_t x = x0; x < x1; x += kGreenBlockSites)
                BalanceGreenCells8(ra, f.width, x, std::min<uint32_t>(kGreenBlockSites, x1 - x), a + x, b + x);
    }
    for (uint32_t c = x0; c + 1 < x1; c += 2) {
        int gr = a[c], rr = a[c + 1], bl = b[c], gb = b[c + 1];
        if (f.blackLevel != 0) {
            // Clamped on both sides: a negative black level must not lift a level past the tables.
            gr = Clamp8(gr - f.blackLevel);
            rr = Clamp8(rr - f.blackLevel);
            bl = Clamp8(bl - f.blackLevel);
            gb = Clamp8(gb - f.blackLevel);
        }
        if (!f.monoSensor && !f.correctionNeutral)
            CorrectCell(f, gr, rr, bl, gb);
        if (f.toneOn) {
            gr = Tone(f, kChannelG, gr);
            rr = Tone(f, kChannelR, rr);
            bl = Tone(f, kChannelB, bl);
            gb = Tone(f, kChannelG, gb);
        }
        a[c] = static_cast<uint16_t>(gr);
        a[c + 1] = static_cast<uint16_t>(rr);
        b[c] = static_cast<uint16_t>(bl);
        b[c + 1] = static_cast<uint16_t>(gb);
    }
}

void SharpenSites(const BayerColorFrame& f, const uint16_t* up, const uint16_t* row, const uint16_t* down,
                  uint16_t* out, uint32_t j0, uint32_t j1)
{
    const int d = f.d;
    const int s = f.strength;
    for (uint32_t j = j0; j < j1; ++j) {
        const int v = row[j];
        int result;
        if (f.vector) {
            int sum = v;
            for (int t = -2 * d; t <= 2 * d; t += d)
                sum += up[j + t] + row[j + t] + down[j + t];
            const int diff = std::clamp(v - (sum >> kSharpenMeanShift), -BayerColorFrame::kLevelMax,
                                        BayerColorFrame::kLevelMax);
            result = v + ((diff * s) >> kSharpenShift);
        } else {
            int sum = 0;
            for (int t = -d; t <= d; t += d)
                sum += up[j + t] + row[j + t] + down[j + t];
            result = v + ((v - sum / kPlainWindow) * s) / kPercent;
        }
        out[j] = static_cast<uint16_t>(Clamp8(result));
    }
}

void DemosaicCells(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                   const uint16_t* an, uint32_t x0, uint32_t x1)
{
    const ContrastKind kind = ContrastKind::Interior;
    for (uint32_t c = x0; c + 1 < x1; c += 2) {
        const int diagA = bp[c - 1] + bp[c + 1] + b[c - 1] + b[c + 1];
        const int diagB = a[c] + a[c + 2] + an[c] + an[c + 2];
        const int greenA = f.vector ? ((diagA >> 2) + a[c]) >> 1 : (a[c] + diagA) / 5;
        const int greenB = f.vector ? ((diagB >> 2) + b[c + 1]) >> 1 : (b[c + 1] + diagB) / 5;
        // Gr site, R site of the upper row.
        PutPixel(f, 0, c, (a[c - 1] + a[c + 1]) >> 1, greenA, (bp[c] + b[c]) >> 1, kind);
        PutPixel(f, 0, c + 1, a[c + 1], (((bp[c + 1] + b[c + 1]) >> 1) + ((a[c] + a[c + 2]) >> 1)) >> 1,
                 (bp[c] + bp[c + 2] + b[c] + b[c + 2]) >> 2, kind);
        // B site, Gb site of the lower row.
        PutPixel(f, 1, c, (a[c - 1] + a[c + 1] + an[c - 1] + an[c + 1]) >> 2,
                 (((a[c] + an[c]) >> 1) + ((b[c - 1] + b[c + 1]) >> 1)) >> 1, b[c], kind);
        PutPixel(f, 1, c + 1, (a[c + 1] + an[c + 1]) >> 1, greenB, (b[c] + b[c + 2]) >> 1, kind);
    }
}

void PackPixels(const BayerColorFrame& f, int planeRow, uint8_t* outRow, uint32_t x0, uint32_t x1)
{
    const uint8_t* pr = f.PlaneRow(0, planeRow);
    const uint8_t* pg = f.PlaneRow(1, planeRow);
    const uint8_t* pb = f.PlaneRow(2, planeRow);
    const int bpp = f.bytesPerPixel;
    const int colourBytes = std::min(bpp, 3);
    for (uint32_t x = x0; x < x1; ++x) {
        const uint32_t ox = f.mirrorH ? f.width - 1 - x : x;
        uint8_t* dst = outRow + static_cast<size_t>(ox) * bpp;
        if (f.pack == BayerPackMode::Colour) {
            const bool rgb = f.pixelOrder == kPixelOrderRgb;
            dst[0] = rgb ? pr[x] : pb[x];
            dst[1] = pg[x];
            dst[2] = rgb ? pb[x] : pr[x];
        } else {
            const uint8_t y = f.pack == BayerPackMode::Own
                                  ? pr[x]
                                  : static_cast<uint8_t>((kLumaG * pg[x] + kLumaR * pr[x] + kLumaB * pb[x]) >> kLumaShift);
            for (int i = 0; i < colourBytes; ++i)
                dst[i] = y;
        }
        if (bpp == 4)
            dst[3] = kOpaque;
    }
}

void FrontEndPlain(const BayerColorFrame& f, uint32_t pair, uint16_t* a, uint16_t* b)
{
    FrontEndSites(f, pair, 0, f.width, a, b);
}

void SharpenPlain(const BayerColorFrame& f, const uint16_t* up, const uint16_t* row, const uint16_t* down,
                  uint16_t* out)
{
    std::memcpy(out, row, f.width * sizeof(uint16_t));
    if (f.width > 2u * f.d)
        SharpenSites(f, up, row, down, out, f.d, f.width - f.d);
}

void DemosaicPlain(const BayerColorFrame& f, const uint16_t* bp, const uint16_t* a, const uint16_t* b,
                   const uint16_t* an)
{
    if (f.width > 4)
        DemosaicCells(f, bp, a, b, an, 2, f.width - 2);
}

void PackPlain(const BayerColorFrame& f, int planeRow, uint8_t* outRow)
{
    PackPixels(f, planeRow, outRow, 0, f.width);
}

} // namespace bayer
} // namespace qmc
