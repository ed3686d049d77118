#pragma once
// Row bands: a frame's rows split into contiguous runs that the shared pool
// processes at once, each band with buffers of its own. Rows come in units
// (a Bayer row pair, or a single row of a grey frame); a band reads the units
// next to it but writes only its own.
//
// Hot-pixel removal feeds each cleaned row into the next rows' judgement, so
// a band cannot know the final rows above it before the band above is done.
// Each band cleans its rows at once anyway, taking the rows just outside it
// as they were before any band ran and logging what it overwrites; then, top
// to bottom, a band whose rows above came out otherwise is put back and
// cleaned again. The frame ends up exactly as one pass in scan order leaves it.

#include "imaging/HotPixelLog.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CameraISP;

namespace qmc {

// Units [first, end) of a frame.
struct RowBand {
    uint32_t first = 0;
    uint32_t end = 0;
};

// One band's own buffers, kept between frames.
struct RowBandWork {
    static constexpr int kSlots = 4;
    std::array<std::vector<uint16_t>, kSlots> work16;
    std::array<std::vector<uint8_t>, kSlots> work8;
    std::vector<uint8_t> edgeRows; // the rows around the band's upper edge, as they were
    HotPixelLog hotLog;

    uint16_t* Work16(int slot, size_t entries);
    uint8_t* Work8(int slot, size_t bytes);
};

// Bands no smaller than this many units and sites, so that a band's overlap
// and its hand-over cost stay small against its own work.
constexpr uint32_t kMinBandUnits = 8;
constexpr size_t kMinBandSites = 16 * 1024;
// Several bands a thread: a thread slowed down by other work on the machine
// then holds up the frame by a small band, not by a whole share of it.
constexpr int kBandsPerThread = 2;

// How many bands a frame of units units of unitSites sites each gets on
// threads threads; 1 runs the frame on the caller's thread.
int BandCountFor(uint32_t units, size_t unitSites, int threads);

// count bands of nearly equal size over units.
std::vector<RowBand> SplitIntoBands(uint32_t units, int count);

// The hot-pixel side of one banded frame.
class BandedHotPixels {
public:
    // raw: the frame, rowBytes apart; d: the same-colour distance in rows.
    // Saves the rows around every inner band edge; call before any band cleans.
    BandedHotPixels(CameraISP& isp, uint8_t* raw, size_t rowBytes, int d, uint32_t unitRows,
                    const std::vector<RowBand>& bands);

    // The d rows before band b's first row and after its last row, as they
    // were; null at the frame's own top and bottom.
    const uint8_t* RowsAbove(int b) const;
    const uint8_t* RowsBelow(int b) const;
    HotPixelLog* Log(int b) const;

    // After every band cleaned its rows: top to bottom, each band whose rows
    // above changed is put back and handed to cleanAgain, which cleans it
    // reading the rows above from the frame.
    void Settle(const std::function<void(int b)>& cleanAgain);

private:
    uint8_t* mRaw;
    size_t mRowBytes;
    size_t mEdgeBytes; // d rows
    uint32_t mUnitRows;
    std::vector<RowBand> mBands;
    std::vector<RowBandWork*> mWork;
};

} // namespace qmc
