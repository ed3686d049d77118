#pragma once
// A straightforward whole-frame model of the mono pipelines' rules, plain and
// vector, written without rings, blocks or shared code, so that the pipelines
// can be compared with it bit for bit.

#include "QMCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct MonoModelSettings {
    uint32_t outType = CAMERA_MEDIA_TYPE_MONO8;
    int sharpness = 0;
    int contrast = 50;
    bool mirrorH = false;
    bool mirrorV = false;
    int blackLevel = 0;
    int gamma = 100;
    int levelR = 128, levelGr = 128, levelGb = 128;
};

class MonoModel {
public:
    // tone: the R channel table, null when the tone stage is off.
    MonoModel(const MonoModelSettings& s, int w, int h, bool bits12, bool vector, const uint16_t* tone)
        : s_(s), w_(w), h_(h), bits12_(bits12), vector_(vector), tone_(tone)
    {
    }

    // Runs the frame; raw is changed by hot-pixel removal as the pipelines change it.
    std::vector<uint8_t> Run(std::vector<int>& raw) const
    {
        if (vector_)
            HotPixelsVector(raw);
        else
            HotPixelsPlain(raw);
        std::vector<int> fe(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            int v = bits12_ ? std::min(raw[i] >> 4, 255) : raw[i];
            if (s_.blackLevel != 0)
                v = clamp8(v - s_.blackLevel);
            if (tone_)
                v = std::min<int>(tone_[v], 255);
            fe[i] = v;
        }
        return Output(Sharpen(fe));
    }

private:
    static int clamp8(int v) { return std::clamp(v, 0, 255); }
    int& at(std::vector<int>& v, int y, int x) const { return v[static_cast<size_t>(y) * w_ + x]; }
    int at(const std::vector<int>& v, int y, int x) const { return v[static_cast<size_t>(y) * w_ + x]; }

    int Judged(const std::vector<int>& raw, int y, int x, bool strict) const
    {
        const int p = at(raw, y, x), up = at(raw, y - 1, x), dn = at(raw, y + 1, x), l = at(raw, y, x - 1),
                  r = at(raw, y, x + 1);
        const int t = 30;
        const bool hot = strict ? (p > t && p - up > t && p - dn > t && p - l > t && p - r > t)
                                : (p >= t && p - up >= t && p - dn >= t && p - l >= t && p - r >= t);
        return hot ? std::min(std::max(l, r), std::max(up, dn)) : p;
    }

    // Scan order, each pixel seeing those replaced before it.
    void HotPixelsPlain(std::vector<int>& raw) const
    {
        for (int y = 1; y + 1 < h_; ++y)
            for (int x = 1; x + 1 < w_; ++x)
                at(raw, y, x) = Judged(raw, y, x, false);
    }

    // Before each row r in [2, h - 3]: rows r and r + 1, blocks of eight from
    // column 8 up to the last whole block (excluded), each block judged as a whole.
    void HotPixelsVector(std::vector<int>& raw) const
    {
        const int lastWhole = (w_ / 8) * 8;
        for (int r = 2; r <= h_ - 3; ++r)
            for (int y = r; y < r + 2; ++y)
                for (int x0 = 8; x0 + 8 <= lastWhole - 8; x0 += 8) {
                    int next[8];
                    for (int i = 0; i < 8; ++i)
                        next[i] = Judged(raw, y, x0 + i, true);
                    for (int i = 0; i < 8; ++i)
                        at(raw, y, x0 + i) = next[i];
                }
    }

    std::vector<int> Sharpen(const std::vector<int>& fe) const
    {
        std::vector<int> out = fe;
        if (s_.sharpness == 0)
            return out;
        const int S = s_.sharpness * 128 / 25;
        for (int y = 1; y + 1 < h_; ++y)
            for (int j = 0; j < w_; ++j) {
                const int v = at(fe, y, j);
                int res = v;
                if (!vector_) {
                    if (j < 1 || j >= w_ - 1)
                        continue;
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            sum += at(fe, y + dy, j + dx);
                    res = v + ((v - sum / 9) * S) / 100;
                } else {
                    // Whole blocks of eight from column 2; a position counts only with its window in the row.
                    const int wholeEnd = w_ > 2 ? 2 + (w_ - 2) / 8 * 8 : 0;
                    if (j < 2 || j >= wholeEnd || j + 2 >= w_)
                        continue;
                    int sum = v;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -2; dx <= 2; ++dx)
                            sum += at(fe, y + dy, j + dx);
                    const int diff = std::clamp(v - (sum >> 4), -255, 255);
                    res = v + ((diff * S) >> 7);
                }
                out[static_cast<size_t>(y) * w_ + j] = clamp8(res);
            }
        return out;
    }

    int Contrast(int v, int y) const
    {
        if (s_.contrast == 50)
            return v;
        if (vector_ && y > 0 && y + 1 < h_) {
            const float f = static_cast<float>(2 * s_.contrast) / 100.0f;
            return clamp8(static_cast<int>(
                std::nearbyint(static_cast<float>(v - s_.levelR) * f + static_cast<float>(s_.levelR))));
        }
        const int levelG = (s_.levelGr + s_.levelGb) / 2;
        return clamp8(static_cast<int>((v - levelG) * (2.0 * s_.contrast / 100) + levelG));
    }

    std::vector<uint8_t> Output(const std::vector<int>& sh) const
    {
        const int n = static_cast<int>((s_.outType >> 16) & 0xFF) / 8;
        std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * n);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const int v = Contrast(at(sh, y, x), y);
                const int oy = s_.mirrorV ? h_ - 1 - y : y, ox = s_.mirrorH ? w_ - 1 - x : x;
                uint8_t* o = &out[(static_cast<size_t>(oy) * w_ + ox) * n];
                for (int i = 0; i < std::min(n, 3); ++i)
                    o[i] = static_cast<uint8_t>(v);
                if (n == 4)
                    o[3] = 255;
            }
        return out;
    }

    MonoModelSettings s_;
    int w_, h_;
    bool bits12_, vector_;
    const uint16_t* tone_;
};
