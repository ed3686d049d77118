#include "control/BayerResize.h"

#include <vector>

namespace qmc {

namespace {

constexpr uint32_t kWeightOne = 4096; // weights are 12-bit fixed point
constexpr int kWeightShift = 24;      // two weights multiplied

// Where target cell i of n takes its two source cells from, and how much of the first.
struct CellTap {
    uint32_t first;
    uint32_t second;
    uint32_t weight;
};

std::vector<CellTap> Taps(uint32_t source, uint32_t target)
{
    std::vector<CellTap> taps(target / 2);
    const uint32_t lastCell = source >= 2 ? (source - 2) / 2 : 0;
    for (uint32_t i = 0; i < taps.size(); ++i) {
        const double x = static_cast<double>(i) * source / target;
        uint32_t p = static_cast<uint32_t>(x);
        double f = x - p;
        if (x < 0) {
            p = 0;
            f = 0;
        }
        if (p >= lastCell) {
            p = lastCell;
            f = 0;
        }
        const uint32_t a = static_cast<uint32_t>((1.0 - f) * kWeightOne);
        // The last cell of a row has no neighbour: its own cell, weighted 0.
        const uint32_t next = (p + 1) * 2 + 1 < source ? p + 1 : p;
        taps[i] = {p, next, a};
    }
    return taps;
}

template <class Sample>
void Resize(const Sample* src, uint32_t W, uint32_t H, Sample* dst, uint32_t w, uint32_t h)
{
    if (!src || !dst || h < 2 || w < 2 || W < 2 || H < 2)
        return;
    const std::vector<CellTap> cols = Taps(W, w);
    const std::vector<CellTap> rows = Taps(H, h);
    for (uint32_t j = 0; j < rows.size(); ++j) {
        const CellTap& r = rows[j];
        const uint64_t b = r.weight;
        for (uint32_t dy = 0; dy < 2; ++dy) {
            const Sample* top = src + static_cast<size_t>(r.first * 2 + dy) * W;
            const Sample* bottom = src + static_cast<size_t>(r.second * 2 + dy) * W;
            Sample* out = dst + static_cast<size_t>(j * 2 + dy) * w;
            for (uint32_t i = 0; i < cols.size(); ++i) {
                const CellTap& c = cols[i];
                const uint64_t a = c.weight;
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    const uint64_t L = top[c.first * 2 + dx], R = top[c.second * 2 + dx];
                    const uint64_t L2 = bottom[c.first * 2 + dx], R2 = bottom[c.second * 2 + dx];
                    const uint64_t left = L * b + L2 * (kWeightOne - b);
                    const uint64_t right = R * b + R2 * (kWeightOne - b);
                    out[i * 2 + dx] = static_cast<Sample>((left * a + right * (kWeightOne - a)) >> kWeightShift);
                }
            }
        }
    }
}

} // namespace

void BayerResize(const uint8_t* src, uint32_t W, uint32_t H, uint8_t* dst, uint32_t w, uint32_t h)
{
    Resize(src, W, H, dst, w, h);
}

void BayerResize(const uint16_t* src, uint32_t W, uint32_t H, uint16_t* dst, uint32_t w, uint32_t h)
{
    Resize(src, W, H, dst, w, h);
}

} // namespace qmc
