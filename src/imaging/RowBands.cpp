#include "imaging/RowBands.h"

#include "imaging/CameraISP.h"

#include <algorithm>
#include <cstring>

namespace qmc {

uint16_t* RowBandWork::Work16(int slot, size_t entries)
{
    if (work16[slot].size() < entries)
        work16[slot].resize(entries);
    return work16[slot].data();
}

uint8_t* RowBandWork::Work8(int slot, size_t bytes)
{
    if (work8[slot].size() < bytes)
        work8[slot].resize(bytes);
    return work8[slot].data();
}

int BandCountFor(uint32_t units, size_t unitSites, int threads)
{
    const size_t bySize = units * unitSites / kMinBandSites;
    const size_t byUnits = units / kMinBandUnits;
    if (threads <= 1)
        return 1;
    const size_t count = std::min({static_cast<size_t>(threads) * kBandsPerThread, bySize, byUnits});
    return static_cast<int>(std::max<size_t>(count, 1));
}

std::vector<RowBand> SplitIntoBands(uint32_t units, int count)
{
    std::vector<RowBand> bands(static_cast<size_t>(count));
    for (int b = 0; b < count; ++b) {
        bands[b].first = static_cast<uint32_t>(static_cast<uint64_t>(units) * b / count);
        bands[b].end = static_cast<uint32_t>(static_cast<uint64_t>(units) * (b + 1) / count);
    }
    return bands;
}

BandedHotPixels::BandedHotPixels(CameraISP& isp, uint8_t* raw, size_t rowBytes, int d, uint32_t unitRows,
                                 const std::vector<RowBand>& bands)
    : mRaw(raw), mRowBytes(rowBytes), mEdgeBytes(static_cast<size_t>(d) * rowBytes), mUnitRows(unitRows),
      mBands(bands)
{
    for (size_t b = 0; b < mBands.size(); ++b) {
        RowBandWork& work = isp.BandWork(static_cast<int>(b));
        work.hotLog.Clear();
        mWork.push_back(&work);
        if (b == 0)
            continue;
        // Rows [edge - d, edge + d): the band above's last rows, this band's first.
        const size_t edge = static_cast<size_t>(mBands[b].first) * mUnitRows;
        work.edgeRows.resize(2 * mEdgeBytes);
        std::memcpy(work.edgeRows.data(), mRaw + edge * mRowBytes - mEdgeBytes, 2 * mEdgeBytes);
    }
}

const uint8_t* BandedHotPixels::RowsAbove(int b) const
{
    return b == 0 ? nullptr : mWork[b]->edgeRows.data();
}

const uint8_t* BandedHotPixels::RowsBelow(int b) const
{
    return b + 1 == static_cast<int>(mBands.size()) ? nullptr : mWork[b + 1]->edgeRows.data() + mEdgeBytes;
}

HotPixelLog* BandedHotPixels::Log(int b) const { return &mWork[b]->hotLog; }

void BandedHotPixels::Settle(const std::function<void(int b)>& cleanAgain)
{
    for (size_t b = 1; b < mBands.size(); ++b) {
        const size_t edge = static_cast<size_t>(mBands[b].first) * mUnitRows;
        const uint8_t* now = mRaw + edge * mRowBytes - mEdgeBytes;
        if (std::memcmp(now, mWork[b]->edgeRows.data(), mEdgeBytes) == 0)
            continue;
        mWork[b]->hotLog.Undo(mRaw);
        cleanAgain(static_cast<int>(b));
    }
    for (RowBandWork* work : mWork)
        work->hotLog.Clear();
}

} // namespace qmc
