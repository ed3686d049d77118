// The brightness meters of the automatic exposure: mean, weighted zones and
// the histogram with its group and segment analysis.

#include "imaging/CameraExposure.h"
#include "imaging/FrameHeadSize.h"

#include <algorithm>
#include <vector>

namespace {

// Luma weights in 1/256 (G, R, B).
constexpr uint64_t kWeightG = 150;
constexpr uint64_t kWeightR = 76;
constexpr uint64_t kWeightB = 29;
constexpr int kShift8 = 8;
constexpr int kShift12 = 12;
constexpr int kTwelveToEight = 4;
constexpr uint32_t kMaxBrightness = 255;
constexpr uint32_t kNeutralChannelGain = 128;
constexpr int kGainShift = 7;

// Zone grid 3x3 weighted 1 2 1 / 2 4 2 / 1 2 1 (sum 16).
constexpr int kZoneGrid = 3;
constexpr int kZoneWeights[kZoneGrid][kZoneGrid] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
constexpr int kZoneWeightShift = 4;

// Histogram groups: group 0 = bins 0..3, group k = bins 3k+1..3k+3.
constexpr int kGroups = 85;
constexpr int kGroupBins = 3;
constexpr uint64_t kSignificantDivisor = 200; // 0.5 %
constexpr uint64_t kSegmentDivisor = 20;      // 5 %
constexpr int kGapClosesSegment = 4;

// A raw frame the meters can walk.
struct RawFrame {
    const uint8_t* data;
    uint32_t width, height;
    bool bayer;
    bool twelveBit;

    uint32_t At(uint32_t x, uint32_t y) const
    {
        const uint64_t i = static_cast<uint64_t>(y) * width + x;
        if (!twelveBit)
            return data[i];
        return data[2 * i] | (static_cast<uint32_t>(data[2 * i + 1]) << 8);
    }
    uint32_t At8(uint32_t x, uint32_t y) const
    {
        const uint32_t v = At(x, y);
        return twelveBit ? v >> kTwelveToEight : v;
    }
    int Shift() const { return twelveBit ? kShift12 : kShift8; }
};

enum class FrameKind { Usable, UnknownFormat, Unusable };

// Checks format, size and buffer length: the head's byte size must cover
// every pixel the meters read.
FrameKind Describe(const CameraFrameHead& head, const uint8_t* image, RawFrame& f)
{
    if (!image)
        return FrameKind::Unusable;
    switch (head.mediaType) {
    case CAMERA_MEDIA_TYPE_BAYGR8: f.bayer = true; f.twelveBit = false; break;
    case CAMERA_MEDIA_TYPE_BAYGR12: f.bayer = true; f.twelveBit = true; break;
    case CAMERA_MEDIA_TYPE_MONO8: f.bayer = false; f.twelveBit = false; break;
    case CAMERA_MEDIA_TYPE_MONO12: f.bayer = false; f.twelveBit = true; break;
    default: return FrameKind::UnknownFormat;
    }
    if (head.width == 0 || head.height == 0 || !qmc::HeadHoldsImage(head))
        return FrameKind::Unusable;
    f.data = image;
    f.width = head.width;
    f.height = head.height;
    return FrameKind::Usable;
}

uint8_t Cap(uint64_t v)
{
    return static_cast<uint8_t>(std::min<uint64_t>(v, kMaxBrightness));
}

uint64_t Luma(uint64_t g, uint64_t r, uint64_t b, int shift)
{
    return (g * kWeightG + r * kWeightR + b * kWeightB) >> shift;
}

// Mean over one zone of a Bayer frame in 2x2 cells.
uint64_t BayerZone(const RawFrame& f, uint32_t cx0, uint32_t cy0, uint32_t cw, uint32_t ch)
{
    uint64_t g = 0, r = 0, b = 0;
    for (uint32_t cy = cy0; cy < cy0 + ch; ++cy) {
        for (uint32_t cx = cx0; cx < cx0 + cw; ++cx) {
            const uint32_t x = 2 * cx, y = 2 * cy;
            g += f.At(x, y) + f.At(x + 1, y + 1);
            r += f.At(x + 1, y);
            b += f.At(x, y + 1);
        }
    }
    const uint64_t n = static_cast<uint64_t>(cw) * ch;
    return Luma(g / (2 * n), r / n, b / n, f.Shift());
}

uint64_t MonoZone(const RawFrame& f, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h)
{
    uint64_t sum = 0;
    for (uint32_t y = y0; y < y0 + h; ++y)
        for (uint32_t x = x0; x < x0 + w; ++x)
            sum += f.At(x, y);
    const uint64_t mean = sum / (static_cast<uint64_t>(w) * h);
    return f.twelveBit ? mean >> kTwelveToEight : mean;
}

// Runs a meter on a usable frame; a format no meter knows measures 0.
template <typename Meter>
bool MeterFrame(const CameraFrameHead& head, const uint8_t* image, uint8_t& out, Meter meter)
{
    RawFrame f{};
    switch (Describe(head, image, f)) {
    case FrameKind::Unusable: return false;
    case FrameKind::UnknownFormat: out = 0; return true;
    case FrameKind::Usable: break;
    }
    return meter(f);
}

} // namespace

bool CameraExposure::MeterMean(const CameraFrameHead& head, const uint8_t* image, uint8_t& out)
{
    return MeterFrame(head, image, out, [&out](const RawFrame& f) {
        const uint64_t n = static_cast<uint64_t>(f.width) * f.height;
        if (!f.bayer) {
            uint64_t sum = 0;
            for (uint32_t y = 0; y < f.height; ++y)
                for (uint32_t x = 0; x < f.width; ++x)
                    sum += f.At(x, y);
            out = Cap(f.twelveBit ? (sum / n) >> kTwelveToEight : sum / n);
            return true;
        }
        uint64_t g = 0, r = 0, b = 0;
        for (uint32_t y = 0; y < f.height; ++y) {
            for (uint32_t x = 0; x + 1 < f.width; x += 2) {
                if ((y & 1) == 0) {
                    g += f.At(x, y);
                    r += f.At(x + 1, y);
                } else {
                    b += f.At(x, y);
                    g += f.At(x + 1, y);
                }
            }
        }
        out = Cap(Luma(2 * g / n, 4 * r / n, 4 * b / n, f.Shift()));
        return true;
    });
}

bool CameraExposure::MeterZones(const CameraFrameHead& head, const uint8_t* image, uint8_t& out)
{
    return MeterFrame(head, image, out, [&out](const RawFrame& f) {
        // Bayer zones count 2x2 cells, mono zones pixels.
        const uint32_t units = f.bayer ? 2 : 1;
        const uint32_t across = f.width / units, down = f.height / units;
        const uint32_t zw = across / kZoneGrid, zh = down / kZoneGrid;
        if (zw == 0 || zh == 0)
            return false; // too small for a zone of its own
        const uint32_t ox = (across % kZoneGrid) / 2, oy = (down % kZoneGrid) / 2;
        uint64_t weighted = 0;
        for (int zy = 0; zy < kZoneGrid; ++zy) {
            for (int zx = 0; zx < kZoneGrid; ++zx) {
                const uint32_t x0 = ox + zx * zw, y0 = oy + zy * zh;
                const uint64_t zone = f.bayer ? BayerZone(f, x0, y0, zw, zh) : MonoZone(f, x0, y0, zw, zh);
                weighted += kZoneWeights[zy][zx] * zone;
            }
        }
        out = Cap(weighted >> kZoneWeightShift);
        return true;
    });
}

uint8_t CameraExposure::AnalyzeHistogram(const AeHistogram& histogram, uint64_t pixels)
{
    if (pixels == 0)
        return 0;
    // One extra empty group closes a segment that runs to the end.
    std::array<uint64_t, kGroups + 1> groups{};
    groups[0] = histogram[0] + histogram[1] + histogram[2] + histogram[3];
    for (int k = 1; k < kGroups; ++k)
        for (int b = kGroupBins * k + 1; b <= kGroupBins * k + kGroupBins; ++b)
            groups[k] += histogram[b];
    auto centre = [](int k) { return static_cast<uint64_t>(kGroupBins * k + 1); };

    const uint64_t significant = pixels / kSignificantDivisor;
    const uint64_t enough = pixels / kSegmentDivisor;
    // Every segment counts: a scene of many separate tones (a chart, a
    // window in a dark room) is rated by all of them, not by three.
    std::vector<std::pair<int, int>> segments;
    int start = -1;
    uint64_t sum = 0;
    int gap = 0;
    for (int k = 0; k < kGroups; ++k) {
        if (groups[k] > significant) {
            gap = 0;
            if (start < 0)
                start = k;
            sum += groups[k];
        } else if (++gap >= kGapClosesSegment && start >= 0) {
            gap = 0;
            if (sum > enough)
                segments.emplace_back(start, k - (kGapClosesSegment - 1));
            start = -1;
            sum = 0;
        }
        if (k == kGroups - 1 && start >= 0)
            segments.emplace_back(start, kGroups);
    }

    // The segments' means weighted by their pixels: what the analysis
    // leaves out (scattered tones, small isolated patches) is left out of
    // the rating too, instead of counting as black.
    uint64_t weighted = 0, counted = 0;
    for (const auto& [first, last] : segments) {
        uint64_t segSum = 0, moment = 0;
        for (int k = first; k <= last; ++k) {
            segSum += groups[k];
            moment += groups[k] * centre(k);
        }
        if (segSum == 0)
            continue;
        weighted += segSum * (moment / segSum);
        counted += segSum;
    }
    return counted ? Cap(weighted / counted) : 0;
}

bool CameraExposure::MeterHistogram(const CameraFrameHead& head, const uint8_t* image, uint8_t& out)
{
    return MeterHistogramArea(head, image, Area{0, 0, head.width, head.height}, out);
}

bool CameraExposure::MeterHistogramWindow(const CameraFrameHead& head, const uint8_t* image, uint8_t& out)
{
    const int64_t left = std::max<int64_t>(0, mCurrent.window[0]);
    const int64_t top = std::max<int64_t>(0, mCurrent.window[1]);
    if (left >= head.width || top >= head.height)
        return MeterHistogram(head, image, out);
    int64_t right = std::min<int64_t>(static_cast<int64_t>(mCurrent.window[0]) + mCurrent.window[2], head.width);
    int64_t bottom = std::min<int64_t>(static_cast<int64_t>(mCurrent.window[1]) + mCurrent.window[3], head.height);
    if (right <= left || bottom <= top)
        return false;
    Area area{static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(right),
              static_cast<uint32_t>(bottom)};
    if (IsBayer(head.mediaType))
        area = WholeCells(area, head);
    return MeterHistogramArea(head, image, area, out);
}

bool CameraExposure::IsBayer(uint32_t mediaType)
{
    return mediaType == CAMERA_MEDIA_TYPE_BAYGR8 || mediaType == CAMERA_MEDIA_TYPE_BAYGR12;
}

// A Bayer window is measured on the whole 2x2 cells it touches, so that
// even a window of one row or column sees every channel.
CameraExposure::Area CameraExposure::WholeCells(const Area& area, const CameraFrameHead& head)
{
    constexpr uint32_t kCell = 2;
    const uint32_t frameRight = head.width & ~(kCell - 1), frameBottom = head.height & ~(kCell - 1);
    auto up = [](uint32_t v) { return v + (v & (kCell - 1)); };
    return Area{area.left & ~(kCell - 1), area.top & ~(kCell - 1), std::min(up(area.right), frameRight),
                std::min(up(area.bottom), frameBottom)};
}

bool CameraExposure::MeterHistogramArea(const CameraFrameHead& head, const uint8_t* image, const Area& area,
                                        uint8_t& out)
{
    RawFrame f{};
    if (Describe(head, image, f) != FrameKind::Usable)
        return false;

    if (!f.bayer) {
        AeHistogram h{};
        for (uint32_t y = area.top; y < area.bottom; ++y)
            for (uint32_t x = area.left; x < area.right; ++x)
                ++h[f.At8(x, y)];
        const uint64_t n = static_cast<uint64_t>(area.right - area.left) * (area.bottom - area.top);
        if (n == 0)
            return false;
        out = AnalyzeHistogram(h, n);
        mChannel.fill(out);
        return true;
    }

    // Channel of a pixel by its absolute row and column: G1 R / B G2.
    static constexpr AeChannel kPhase[2][2] = {{kAeChannelG1, kAeChannelR}, {kAeChannelB, kAeChannelG2}};
    const uint32_t gainOf[kAeChannels] = {mGains[0], mGains[1], mGains[1], mGains[1], mGains[2]};
    std::array<AeHistogram, kAeChannels> h{};
    std::array<uint64_t, kAeChannels> n{};
    for (uint32_t y = area.top; y < area.bottom; ++y) {
        for (uint32_t x = area.left; x < area.right; ++x) {
            const AeChannel c = kPhase[y & 1][x & 1];
            uint64_t v = f.At8(x, y);
            if (gainOf[c] != kNeutralChannelGain)
                v = (v * gainOf[c]) >> kGainShift;
            ++h[c][std::min<uint64_t>(v, kMaxBrightness)];
            ++n[c];
        }
    }
    // Only cells actually measured count; an area without every channel is no measurement.
    if (n[kAeChannelR] == 0 || n[kAeChannelG1] == 0 || n[kAeChannelG2] == 0 || n[kAeChannelB] == 0)
        return false;
    const uint64_t bR = AnalyzeHistogram(h[kAeChannelR], n[kAeChannelR]);
    const uint64_t bG1 = AnalyzeHistogram(h[kAeChannelG1], n[kAeChannelG1]);
    const uint64_t bG2 = AnalyzeHistogram(h[kAeChannelG2], n[kAeChannelG2]);
    const uint64_t bB = AnalyzeHistogram(h[kAeChannelB], n[kAeChannelB]);
    const uint64_t bG = (bG1 + bG2) >> 1;
    mChannel[kAeChannelR] = static_cast<uint8_t>(bR);
    mChannel[kAeChannelG] = static_cast<uint8_t>(bG);
    mChannel[kAeChannelG1] = static_cast<uint8_t>(bG1);
    mChannel[kAeChannelG2] = static_cast<uint8_t>(bG2);
    mChannel[kAeChannelB] = static_cast<uint8_t>(bB);
    out = Cap(Luma(bG, bR, bB, kShift8));
    return true;
}
