/*
 * Turns one raw frame into output pixels in whole-frame passes: hot-pixel repair, reduction to 8
 * bits, green balancing, colour front end, sharpening, then interpolation with contrast, mirroring
 * and packing. Each pass finishes before the next starts, and Run is the only entry. The vector
 * flag selects different rounding, thresholds and column ranges in many steps, so plain and vector
 * results differ on purpose and neither branch can stand in for the other.
 */
#pragma once
// A straightforward whole-frame model of the Bayer colour pipelines' rules,
// plain and vector, written without rings, blocks or shared code, so that
// the pipelines can be compared with it bit for bit.

#include "QMCamera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The defaults are neutral: gains of 128 and matrix entries of 256 mean one, saturation 128 leaves
// the matrix alone, and contrast 50 and sharpness 0 skip their steps.
struct BayerModelSettings {
    uint32_t outType = CAMERA_MEDIA_TYPE_RGB8;
    int sharpness = 0;
    int saturation = 128;
    int contrast = 50;
    bool mirrorH = false;
    bool mirrorV = false;
    bool monochrome = false;
    bool monoSensor = false;
    int blackLevel = 0;
    std::array<int, 9> matrix{256, 0, 0, 0, 256, 0, 0, 0, 256};
    int gamma = 100;
    uint32_t gainR = 128, gainG = 128, gainB = 128;
    int levelR = 128, levelGr = 128, levelGb = 128, levelB = 128;
};

// Works on 2x2 blocks laid out G R over B G, so width and height must be even; an odd size would
// index past the frame.
class BayerModel {
public:
    // raw: one value per site (8-bit or 12-bit levels); tone: the three channel
    // tables (null when the tone stage is off).
    BayerModel(const BayerModelSettings& s, int w, int h, bool bits12, bool vector,
               const std::array<const uint16_t*, 3>& tone)
        : s_(s), w_(w), h_(h), bits12_(bits12), vector_(vector), tone_(tone)
    {
    }

    // Runs the frame; raw is changed by hot-pixel removal as the pipelines change it.
    std::vector<uint8_t> Run(std::vector<int>& raw) const
    {
        // Runs on the raw levels before the shift, so its threshold of 30 counts raw units, also
        // for 12-bit data.
        HotPixels(raw);
        std::vector<int> fe(raw.size());
        for (size_t i = 0; i < raw.size(); ++i)
            fe[i] = bits12_ ? std::min(raw[i] >> 4, 255) : raw[i];
        // BalanceGreens decides from this untouched copy while writing to fe, so a pair already
        // balanced cannot influence the next one.
        const std::vector<int> levels = fe;
        if (vector_ && !s_.monoSensor)
            BalanceGreens(levels, fe);
        FrontEnd(fe);
        const std::vector<int> sh = Sharpen(fe);
        return Output(fe, sh);
    }

private:
    // Distance to the nearest site of the same colour: two on a Bayer sensor, one on a monochrome
    // one.
    int d() const { return s_.monoSensor ? 1 : 2; }
    int at(const std::vector<int>& v, int y, int x) const { return v[static_cast<size_t>(y) * w_ + x]; }
    static int clamp8(int v) { return std::clamp(v, 0, 255); }

    void HotPixels(std::vector<int>& raw) const
    {
        // A pixel is hot when it and its excess over all four neighbours reach the threshold. It
        // then takes the smaller of the two directional maxima: 100 with left 10, right 20, up 40,
        // down 15 becomes min(20, 40) = 20. An excess of exactly 30 counts in plain mode but not
        // in vector mode.
        const int d = this->d();
        auto hotAt = [&](int y, int x, bool strict) {
            const int p = at(raw, y, x), up = at(raw, y - d, x), dn = at(raw, y + d, x), l = at(raw, y, x - d),
                      r = at(raw, y, x + d);
            const int t = 30;
            const bool hot = strict ? (p > t && p - up > t && p - dn > t && p - l > t && p - r > t)
                                    : (p >= t && p - up >= t && p - dn >= t && p - l >= t && p - r >= t);
            return hot ? std::min(std::max(l, r), std::max(up, dn)) : p;
        };
        for (int r = 2; r + 2 < h_; r += 2) {
            for (int y = r; y < r + 2; ++y) {
                if (!vector_) {
                    // Repairs in place, so the next pixels compare against values already repaired
                    // to the left and above.
                    for (int x = 2; x + 2 < w_; ++x)
                        raw[static_cast<size_t>(y) * w_ + x] = hotAt(y, x, false);
                    continue;
                }
                // The first and the last whole block of eight are left alone: at width 64, columns
                // 8 to 55 are treated.
                const int lastWhole = (w_ / 8) * 8 - 8;
                for (int x0 = 8; x0 < lastWhole; x0 += 8) {
                    // Eight results are computed before any is stored, so pixels within a block do
                    // not see each other's repairs, unlike in the plain loop.
                    int next[8];
                    for (int i = 0; i < 8; ++i)
                        next[i] = hotAt(y, x0 + i, true);
                    for (int i = 0; i < 8; ++i)
                        raw[static_cast<size_t>(y) * w_ + x0 + i] = next[i];
                }
            }
        }
    }

    void BalanceGreens(const std::vector<int>& lv, std::vector<int>& fe) const
    {
        for (int r = 0; r < h_; r += 2) {
            for (int x0 = 0; x0 < w_; x0 += 8) {
                const int x1 = std::min(x0 + 8, w_);
                // One red and diagonal blue closer than 10 marks the whole block as neutral. The
                // block's last red is compared with the first blue of the next block, hence the
                // width check.
                bool neutral = false;
                for (int c = x0 + 1; c < x1; c += 2)
                    if (c + 1 < w_ && std::abs(at(lv, r, c) - at(lv, r + 1, c + 1)) < 10)
                        neutral = true;
                for (int c = x0; c < x1; c += 2) {
                    const int gr = at(lv, r, c), rr = at(lv, r, c + 1), bl = at(lv, r + 1, c), gb = at(lv, r + 1, c + 1);
                    const int diff = std::abs(gr - gb);
                    bool q = diff < 10 || diff < (gr >> 3) || (bl > 200 && rr > 200 && (gr > 200 || gb > 200));
                    if (!q && neutral && c + 2 < w_) {
                        // Second chance in a neutral block: greens 100 and 120 differ too much,
                        // but red 110 and next blue 112 give m = 111, within 10 of 120, so both
                        // greens become 110.
                        const int m = (rr + at(lv, r + 1, c + 2) + 1) >> 1;
                        q = std::abs(gr - m) <= 10 || std::abs(gb - m) <= 10;
                    }
                    if (q) {
                        const int g = (gr + gb + 1) >> 1;
                        fe[static_cast<size_t>(r) * w_ + c] = g;
                        fe[static_cast<size_t>(r + 1) * w_ + c + 1] = g;
                    }
                }
            }
        }
    }

    bool colourSensor() const { return !s_.monoSensor; }
    // Bits 16 to 23 of the type hold the bits per pixel; the result is in bytes.
    int bpp() const { return static_cast<int>((s_.outType >> 16) & 0xFF) / 8; }
    int order() const
    {
        const int o = s_.outType & 0xFF;
        return o == 0x14 || o == 0x15 ? o : 0;
    }
    // When false, the matrix stays at identity and Output writes grey.
    bool colourOut() const
    {
        return !s_.monochrome && colourSensor() && s_.saturation != 0 && bpp() > 1 && order() != 0;
    }

    void FrontEnd(std::vector<int>& fe) const
    {
        std::array<int, 9> m{256, 0, 0, 0, 256, 0, 0, 0, 256};
        if (colourOut()) {
            const int sat = s_.saturation - 128;
            // The diagonal gains what the other two entries lose, which keeps grey grey:
            // saturation 192 gives sat 64, so an identity row becomes 320, -32, -32, still summing
            // to 256.
            for (int i = 0; i < 9; ++i)
                m[i] = s_.matrix[i] + (i % 4 == 0 ? sat : -(sat / 2));
        }
        const uint32_t gr = std::min(s_.gainR, 65280u), gg = std::min(s_.gainG, 65280u), gbn = std::min(s_.gainB, 65280u);
        // Weighted gain, 255 * 128 = 32640 when neutral. Lower gains are made up for afterwards:
        // with all three at 64, y is 16320, k is 150 and e is 192, both a factor of 1.5. Higher
        // gains leave the brightness alone.
        const double y = 150.0 * gg + 76.0 * gr + 29.0 * gbn;
        const int k = 100 - static_cast<int>(std::trunc((y - 32640.0) * 100 / 32640.0));
        const int rise = static_cast<int>(std::trunc((32640.0 - y) * 128 / 32640.0));
        const int e = std::min(255, 128 + rise);
        auto bright = [&](int v) {
            // Vector mode clamps before scaling and ignores a rise of 1; plain mode scales the
            // unclamped value.
            if (vector_)
                return rise > 1 ? clamp8((clamp8(v) * e) >> 7) : clamp8(v);
            if (k > 100)
                v = v * k / 100;
            return clamp8(v);
        };
        for (int r = 0; r < h_; r += 2) {
            for (int c = 0; c < w_; c += 2) {
                int* A = &fe[static_cast<size_t>(r) * w_];
                int* B = &fe[static_cast<size_t>(r + 1) * w_];
                int vGr = A[c], vR = A[c + 1], vB = B[c], vGb = B[c + 1];
                // Subtracted before the gains, so that the offset is not amplified.
                if (s_.blackLevel) {
                    vGr = clamp8(vGr - s_.blackLevel);
                    vR = clamp8(vR - s_.blackLevel);
                    vB = clamp8(vB - s_.blackLevel);
                    vGb = clamp8(vGb - s_.blackLevel);
                }
                if (colourSensor()) {
                    const int r1 = static_cast<int>(vR * gr >> 7), g1 = static_cast<int>(vGr * gg >> 7),
                              g2 = static_cast<int>(vGb * gg >> 7), b1 = static_cast<int>(vB * gbn >> 7);
                    const int rc = std::min(r1, 255), g1c = std::min(g1, 255), g2c = std::min(g2, 255),
                              bc = std::min(b1, 255);
                    // Plain averages the unclipped greens, vector the clipped ones with rounding
                    // up: 300 and 100 give 200 and 178. Only red and blue use this mean; each
                    // green site keeps its own green below.
                    const int g = vector_ ? (g1c + g2c + 1) >> 1 : std::min((g1 + g2) >> 1, 255);
                    vR = bright((m[0] * rc + m[1] * g + m[2] * bc) >> 8);
                    vGr = bright((m[3] * rc + m[4] * g1c + m[5] * bc) >> 8);
                    vGb = bright((m[3] * rc + m[4] * g2c + m[5] * bc) >> 8);
                    vB = bright((m[6] * rc + m[7] * g + m[8] * bc) >> 8);
                }
                // The values index the tables, so they must already lie in 0 to 255. Both greens
                // share table 1.
                if (tone_[0]) {
                    vR = std::min<int>(tone_[0][vR], 255);
                    vGr = std::min<int>(tone_[1][vGr], 255);
                    vGb = std::min<int>(tone_[1][vGb], 255);
                    vB = std::min<int>(tone_[2][vB], 255);
                }
                A[c] = vGr;
                A[c + 1] = vR;
                B[c] = vB;
                B[c + 1] = vGb;
            }
        }
    }

    std::vector<int> Sharpen(const std::vector<int>& fe) const
    {
        // Neighbours are read from fe and results go to this copy, so sharpened values never feed
        // back. Sites skipped below keep their input.
        std::vector<int> out = fe;
        if (s_.sharpness == 0)
            return out;
        const int d = this->d();
        // Sharpness 25 gives 128, which is a factor of 1.28 in plain mode (/ 100) and exactly 1 in
        // vector mode (>> 7).
        const int S = s_.sharpness * 128 / 25;
        for (int y = 2; y + 2 < h_; ++y) {
            for (int j = 0; j < w_; ++j) {
                const int v = at(fe, y, j);
                int res = v;
                if (!vector_) {
                    if (j < d || j >= w_ - d)
                        continue;
                    int sum = 0;
                    for (int dy = -d; dy <= d; dy += d)
                        for (int dx = -d; dx <= d; dx += d)
                            sum += at(fe, y + dy, j + dx);
                    res = v + ((v - sum / 9) * S) / 100;
                } else {
                    // Only whole blocks of eight, starting 2 * d in, are sharpened: columns 4 to
                    // 59 for a Bayer frame 64 wide.
                    const int wholeEnd = w_ > 2 * d ? 2 * d + (w_ - 2 * d) / 8 * 8 : 0;
                    if (j < 2 * d || j >= wholeEnd || j + 2 * d >= w_)
                        continue;
                    // The centre counts twice, making 15 samples into 16 for the shift. For 100
                    // among 90s at sharpness 25 the mean is 91 in both modes, but vector gives 109
                    // and plain 111.
                    int sum = v;
                    for (int dy = -d; dy <= d; dy += d)
                        for (int dx = -2 * d; dx <= 2 * d; dx += d)
                            sum += at(fe, y + dy, j + dx);
                    const int diff = std::clamp(v - (sum >> 4), -255, 255);
                    res = v + ((diff * S) >> 7);
                }
                out[static_cast<size_t>(y) * w_ + j] = clamp8(res);
            }
        }
        return out;
    }

    int contrastOf(int v, int centre, bool side, bool roundIt) const
    {
        // The three formulas below scale the distance from centre alike but round differently, and
        // must stay separate for bit equality. Contrast 55, v 105 and centre 128 give 102.7: 102
        // where truncated, 103 where rounded.
        if (s_.contrast == 50)
            return v;
        const float fs = static_cast<float>(2 * s_.contrast) / 100.0f;
        if (side)
            return clamp8(static_cast<int>((v - centre) * static_cast<double>(fs) + centre));
        if (roundIt)
            return clamp8(static_cast<int>(std::nearbyint(static_cast<float>(v - centre) * fs + static_cast<float>(centre))));
        return clamp8(static_cast<int>((v - centre) * (2.0 * s_.contrast / 100) + centre));
    }

    std::vector<uint8_t> Output(const std::vector<int>& fe, const std::vector<int>& sh) const
    {
        const int levelG = (s_.levelGr + s_.levelGb) / 2;
        const int P = h_ / 2;
        std::vector<std::array<int, 3>> px(static_cast<size_t>(w_) * h_);
        auto put = [&](int y, int x, int r, int g, int b, bool side) {
            px[static_cast<size_t>(y) * w_ + x] = {contrastOf(r, s_.levelR, side, vector_),
                                                   contrastOf(g, levelG, side, vector_),
                                                   contrastOf(b, s_.levelB, side, vector_)};
        };
        for (int p = 0; p < P; ++p) {
            const int r = 2 * p;
            const bool edge = p == 0 || p == P - 1;
            const std::vector<int>& src = edge ? fe : sh;
            auto A = [&](int x) { return at(src, r, x); };
            auto B = [&](int x) { return at(src, r + 1, x); };
            for (int c = 0; c < w_; c += 2) {
                const bool side = c == 0 || c == w_ - 2;
                if (s_.monoSensor) {
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            int centre = s_.levelR;
                            // Plain mode picks the centre by Bayer position even though the sensor
                            // has no colours; the side columns and vector mode use levelR
                            // throughout.
                            if (!side && !vector_)
                                centre = (dy == dx) ? levelG : (dy == 0 ? s_.levelR : s_.levelB);
                            const int v = contrastOf(at(src, r + dy, c + dx), centre, side, vector_);
                            px[static_cast<size_t>(r + dy) * w_ + c + dx] = {v, v, v};
                        }
                    continue;
                }
                if (edge || side) {
                    // Border blocks lack neighbours, so their four pixels share the block's own
                    // red and blue. Vector mode gives each row its own green away from the sides;
                    // otherwise the two sites without a green take the mean.
                    const int gr = A(c), rr = A(c + 1), bl = B(c), gb = B(c + 1), mix = (gr + gb) >> 1;
                    const bool own = vector_ && !side;
                    put(r, c, rr, gr, bl, side);
                    put(r, c + 1, rr, own ? gr : mix, bl, side);
                    put(r + 1, c, rr, own ? gb : mix, bl, side);
                    put(r + 1, c + 1, rr, gb, bl, side);
                    continue;
                }
                // Bp is the blue-green row above the block and An the green-red row below it; the
                // border test above guarantees that both exist, as do columns c - 1 and c + 2.
                auto Bp = [&](int x) { return at(sh, r - 1, x); };
                auto An = [&](int x) { return at(p + 1 == P - 1 ? fe : sh, r + 2, x); };
                auto BpE = [&](int x) { return p - 1 == 0 ? at(fe, r - 1, x) : Bp(x); };
                const int dA = BpE(c - 1) + BpE(c + 1) + B(c - 1) + B(c + 1);
                const int dB = A(c) + A(c + 2) + An(c) + An(c + 2);
                // Green sites are smoothed with their four diagonal greens. With 100 amid four
                // 120s, vector gives (120 + 100) >> 1 = 110 and plain 580 / 5 = 116.
                put(r, c, (A(c - 1) + A(c + 1)) >> 1, vector_ ? ((dA >> 2) + A(c)) >> 1 : (A(c) + dA) / 5,
                    (BpE(c) + B(c)) >> 1, false);
                // The halves are truncated one by one; merging them into a single sum would change
                // low bits.
                put(r, c + 1, A(c + 1), (((BpE(c + 1) + B(c + 1)) >> 1) + ((A(c) + A(c + 2)) >> 1)) >> 1,
                    (BpE(c) + BpE(c + 2) + B(c) + B(c + 2)) >> 2, false);
                put(r + 1, c, (A(c - 1) + A(c + 1) + An(c - 1) + An(c + 1)) >> 2,
                    (((A(c) + An(c)) >> 1) + ((B(c - 1) + B(c + 1)) >> 1)) >> 1, B(c), false);
                put(r + 1, c + 1, (A(c + 1) + An(c + 1)) >> 1, vector_ ? ((dB >> 2) + B(c + 1)) >> 1 : (B(c + 1) + dB) / 5,
                    (B(c) + B(c + 2)) >> 1, false);
            }
        }
        const int n = bpp();
        std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * n);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const auto& q = px[static_cast<size_t>(y) * w_ + x];
                // Only the destination is mirrored, so interpolation does not depend on
                // orientation.
                const int oy = s_.mirrorV ? h_ - 1 - y : y, ox = s_.mirrorH ? w_ - 1 - x : x;
                uint8_t* o = &out[(static_cast<size_t>(oy) * w_ + ox) * n];
                if (colourOut()) {
                    o[0] = static_cast<uint8_t>(order() == 0x14 ? q[0] : q[2]);
                    o[1] = static_cast<uint8_t>(q[1]);
                    o[2] = static_cast<uint8_t>(order() == 0x14 ? q[2] : q[0]);
                } else {
                    // The weights add up to 255, so full white comes out as 254. A monochrome
                    // sensor has three equal channels and skips this.
                    const int v = s_.monoSensor ? q[0] : (150 * q[1] + 76 * q[0] + 29 * q[2]) >> 8;
                    for (int i = 0; i < std::min(n, 3); ++i)
                        o[i] = static_cast<uint8_t>(v);
                }
                if (n == 4)
                    o[3] = 255;
            }
        return out;
    }

    BayerModelSettings s_;
    int w_, h_;
    bool bits12_, vector_;
    // Borrowed pointers: the caller keeps the tables alive while the model runs. Only the first is
    // tested for null, so set all three or none.
    std::array<const uint16_t*, 3> tone_;
};
