/*
 * Turns raw GRBG frames into white-balance gains for red, green and blue. The CWB_CameraSet
 * methods only post a change under the lock; CWB_Process applies it at the start of a frame, then
 * either tracks continuously or makes one search. A search measures every 2x2 cell of an area,
 * keeps near-neutral cells as candidates, averages the brightest of them and derives target gains
 * from that average. Those targets live in mPending.gains: continuous mode moves mCurrent.gains
 * towards them frame by frame in Smooth, while a one-shot search writes them out at once. CWB_Init
 * must run before the first frame.
 */
#include "imaging/CameraWhiteBalance.h"

#include "control/DebugLog.h"
#include "imaging/FrameHeadSize.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr int kCellEntries = 3;           // Y, D1, D2
constexpr int kCellY = 0;
constexpr int kCellD1 = 1;
constexpr int kCellD2 = 2;
// Lies below 0, the lowest threshold BrightnessThreshold can return, so SumBrightest skips a
// rejected cell even when there are no candidates.
constexpr int32_t kNotCandidate = -1;     // below every brightness threshold
constexpr int kTwelveBitShift = 4;        // 12-bit samples to the 8-bit scale
constexpr int kFrameMinY = 21;            // darker cells are no white dots (whole frame)
constexpr int kWindowMinY = 0;            // the window search takes dark cells too
constexpr int kMaxY = 199;                // brighter cells may be clipped
// Bin 200 stays empty because candidates end at kMaxY; the walk starts just above the range.
constexpr int kThresholdStartY = 200;
constexpr int kHistogramBins = 256;
constexpr double kMinColourLimit = 3.0;
constexpr double kColourLimitFactor = 1.5;
constexpr double kBrightestShare = 0.1;   // the brightest tenth of the candidates is averaged
constexpr std::size_t kMinCandidateShare = 20; // more than 1/20 of the cells must be candidates
constexpr uint32_t kPercent = 100;
constexpr int kLimitMin = 0;
constexpr int kLimitMax = 1;

// Odd values go up by one and even ones stay: 5 becomes 6, -3 becomes -2. The upper clamp is
// INT32_MAX - 1 because that is the largest even int.
int RoundUpEven(int64_t v)
{
    const int64_t r = v + (v & 1);
    return static_cast<int>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX - 1));
}

int64_t Sign(int64_t v)
{
    return (v > 0) - (v < 0);
}

// Mean of one colour difference and the mean distance of the cells that differ from it.
struct Spread {
    int64_t mean = 0;
    int64_t deviation = 0;
    double limit = kMinColourLimit;
    int64_t reference = 0;
};

// Needs count above 0, which Search ensures by returning early on an empty area. The sum comes
// from MeasureCells, so only the distances need another pass.
Spread MeasureSpread(const std::vector<int32_t>& cells, std::size_t count, int entry, int64_t sum)
{
    Spread s;
    s.mean = sum / static_cast<int64_t>(count);
    int64_t distance = 0;
    int64_t deviating = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t d = std::llabs(cells[i * kCellEntries + entry] - s.mean);
        distance += d;
        deviating += d != 0;
    }
    // Cells equal to the mean are left out of the divisor, so a large uniform area does not shrink
    // the deviation. If all cells are equal it is 0 and the minimum limit applies.
    s.deviation = deviating ? distance / deviating : 0;
    s.limit = std::max(kMinColourLimit, kColourLimitFactor * static_cast<double>(s.deviation));
    // The centre of acceptance is pushed away from zero by one deviation. With mean 6 and
    // deviation 4 the reference is 10 and the limit 6, so Near accepts 5 to 15.
    s.reference = s.mean + Sign(s.mean) * s.deviation;
    return s;
}

bool Near(int32_t value, const Spread& s)
{
    return static_cast<double>(std::llabs(value - s.reference)) < s.limit;
}

// Walking down from the top of the candidate range, the first brightness at
// which the brighter candidates exceed their share; 0 without candidates.
int BrightnessThreshold(const std::array<uint32_t, kHistogramBins>& histogram, std::size_t candidates)
{
    uint64_t accumulated = 0;
    for (int y = kThresholdStartY; y >= 0; --y) {
        accumulated += histogram[static_cast<std::size_t>(y)];
        if (static_cast<double>(accumulated) > kBrightestShare * static_cast<double>(candidates))
            return y;
    }
    return 0;
}

// Calls fn(index, r, g, b) for each 2x2 GRBG cell of the area, in row order.
template <typename Sample, typename Fn>
void ForEachCell(const Sample* raw, std::size_t stride, int shift, int left, int top, int right, int bottom, Fn&& fn)
{
    std::size_t index = 0;
    for (int y = top; y < bottom; y += 2) {
        const Sample* row0 = raw + static_cast<std::size_t>(y) * stride;
        const Sample* row1 = row0 + stride;
        for (int x = left; x < right; x += 2, ++index) {
            const int g1 = row0[x] >> shift;
            const int r = row0[x + 1] >> shift;
            const int b = row1[x] >> shift;
            const int g2 = row1[x + 1] >> shift;
            fn(index, r, (g1 + g2) / 2, b);
        }
    }
}

} // namespace

// Running totals of one search, filled in turn by MeasureCells, SelectCandidates and SumBrightest,
// then read by ChooseTargets.
struct CameraWhiteBalance::Sums {
    std::size_t cells = 0;
    int64_t d1 = 0;
    int64_t d2 = 0;
    std::size_t candidates = 0;
    Spread spread1;
    Spread spread2;
    std::array<int64_t, kChannels> rgb{};
    int threshold = 0;
    int64_t averaged = 0;
};

int CameraWhiteBalance::CWB_Init(const CameraImageSettings& settings, const uint32_t (&gainLimits)[kGainLimitWords],
                                 uint32_t continuousAvailable, uint32_t oneShotAvailable)
{
    std::lock_guard lock(mLock);
    mCurrent = CameraWbParam{};
    mCurrent.wbMode = settings.awbOn;
    for (int c = 0; c < kChannels; ++c) {
        mCurrent.gains[c] = static_cast<uint16_t>(settings.wbGain[c]);
        mPreviousGains[c] = mCurrent.gains[c];
    }
    for (int i = 0; i < 4; ++i)
        mCurrent.window[i] = settings.wbWindow[i];
    // A window counts as enabled at start only when both its width and height are positive.
    mCurrent.windowEnabled = settings.wbWindow[2] > 0 && settings.wbWindow[3] > 0;
    std::copy(std::begin(gainLimits), std::end(gainLimits), mGainLimits);
    mContinuousAvailable = continuousAvailable;
    mOneShotAvailable = oneShotAvailable;
    mStep = 1;
    // Copied once mCurrent is complete, so no setting differs and the gain targets equal the
    // starting gains; Smooth then has nothing to move.
    mPending = mCurrent;
    mChangeCode = kWbChangeNone;
    // Makes the next CWB_Process take its starting gains from the caller.
    mOwnsGains = false;
    return 0;
}

int CameraWhiteBalance::CWB_CameraSetOnceWB()
{
    std::lock_guard lock(mLock);
    // Only a request: ApplyPending accepts it in manual mode and drops it otherwise.
    mPending.oneShot = 1;
    mChangeCode = kWbChangeOnceWb;
    return 0;
}

int CameraWhiteBalance::CWB_CameraSetWbMode(uint32_t mode)
{
    std::lock_guard lock(mLock);
    mPending.wbMode = mode;
    mChangeCode = kWbChangeMode;
    return 0;
}

int CameraWhiteBalance::CWB_CameraSetWbWindow(int left, int top, int width, int height)
{
    std::lock_guard lock(mLock);
    mPending.windowPosted = 1;
    // Width 0 switches the window off.
    mPending.windowEnabled = width != 0;
    mPending.window[0] = left;
    mPending.window[1] = top;
    // Sizes lose an odd last pixel, 101 becoming 100, so the window spans whole cells.
    mPending.window[2] = width - width % 2;
    mPending.window[3] = height - height % 2;
    mChangeCode = kWbChangeWindow;
    return 0;
}

void CameraWhiteBalance::ApplyPending()
{
    std::lock_guard lock(mLock);
    if (mChangeCode == kWbChangeNone)
        return;
    // The mode goes first because the one-shot test below depends on it: a switch to manual and a
    // one-shot request posted before the same frame both take effect.
    mCurrent.wbMode = mPending.wbMode;
    if (mPending.oneShot != mCurrent.oneShot) {
        if (mCurrent.wbMode == kWbModeManual) {
            mCurrent.oneShot = mPending.oneShot;
            mPending.oneShot = 0; // consumed: a later post of another setting must not repeat it
        } else {
            mPending.oneShot = mCurrent.oneShot; // refused in automatic mode
        }
    }
    if (mPending.windowPosted == 1) {
        mCurrent.windowEnabled = mPending.windowEnabled;
        // Switching the window off leaves the old rectangle in mCurrent.
        if (mCurrent.windowEnabled == 1)
            std::copy(std::begin(mPending.window), std::end(mPending.window), mCurrent.window);
        mPending.windowPosted = 0;
    }
    mChangeCode = kWbChangeNone;
}

// Setting current, previous and target gains alike leaves no unfinished move from earlier values
// for Smooth to continue. Each gain is narrowed to 16 bits.
void CameraWhiteBalance::AdoptRecordGains(uint32_t* const (&gains)[kChannels])
{
    for (int c = 0; c < kChannels; ++c) {
        const auto g = static_cast<uint16_t>(*gains[c]);
        mCurrent.gains[c] = g;
        mPreviousGains[c] = g;
        mPending.gains[c] = g;
    }
}

int CameraWhiteBalance::CWB_Process(const uint8_t* raw, const CameraFrameHead* head, uint32_t* gainR,
                                    uint32_t* gainG, uint32_t* gainB, uint32_t searchMode)
{
    // Comes before the null check, so posted settings are applied even on a call without gain
    // pointers. Only this step holds the lock; the searches later write mPending.gains, which the
    // posting setters do not touch.
    ApplyPending();
    if (!gainR || !gainG || !gainB)
        return 0;
    uint32_t* const outputs[kChannels] = {gainR, gainG, gainB};
    const bool continuous = mCurrent.wbMode == kWbModeAuto && mContinuousAvailable == kWbFeatureOn;
    // Gains set by hand while this object did not own them are where it starts from.
    if (!mOwnsGains)
        AdoptRecordGains(outputs);
    // In continuous mode the caller's gains are thus read on the first frame only; later frames
    // overwrite them. In other modes they are adopted again on following frames.
    mOwnsGains = continuous;

    if (continuous) {
        const uint32_t frame = mFrameCounter++;
        // One continuous frame in kSearchEvery searches. The counter restarts even if the search
        // mode or a null buffer prevents the search.
        if (frame >= kSearchEvery - 1) {
            mFrameCounter = 0;
            if (searchMode == kWbSearchModeWhiteDots && raw && head) {
                if (mCurrent.windowEnabled)
                    FindWhiteDotsInWindow(raw, *head);
                else
                    FindWhiteDots(raw, *head);
            }
        }
        // Runs on every continuous frame, not just those that search, so the gains keep moving
        // between searches.
        Smooth();
        for (int c = 0; c < kChannels; ++c)
            *outputs[c] = mCurrent.gains[c];
    } else if (mCurrent.oneShot == 1 && mOneShotAvailable == kWbFeatureOn) {
        // A one-shot search covers the whole frame, even with a window enabled.
        const SearchResult result = raw && head ? FindWhiteDots(raw, *head) : SearchResult::NotRun;
        // Cleared whatever the result, so a request gets a single attempt.
        mCurrent.oneShot = 0;
        // Without white dots the gains stay as they are (they may have been set by hand).
        if (result == SearchResult::Found) {
            for (int c = 0; c < kChannels; ++c) {
                mCurrent.gains[c] = mPending.gains[c];
                mPreviousGains[c] = mPending.gains[c];
                *outputs[c] = mPending.gains[c];
            }
        }
    }
    return 0;
}

// Moves each gain by mStep / kSmoothingSteps of the distance still left. The fraction grows with
// each frame and reaches 1 at the last step, which lands on the target. A new search result sets
// mStep back to 1.
void CameraWhiteBalance::Smooth()
{
    for (int c = 0; c < kChannels; ++c)
        mPreviousGains[c] = mCurrent.gains[c];
    for (int c = 0; c < kChannels; ++c) {
        const int gain = mCurrent.gains[c];
        const int target = mPending.gains[c];
        if (gain == target)
            continue;
        const double x = gain + static_cast<double>(target - gain) * mStep / static_cast<double>(kSmoothingSteps);
        int next = static_cast<int>(std::trunc(x));
        // Truncation could stall a small rise: from 128 to 130 at a fraction of 1/4, x is 128.5
        // and truncates to 128, so the gain goes straight to 130.
        if (next == gain)
            next = target;
        mCurrent.gains[c] = static_cast<uint16_t>(next);
    }
    mStep = std::min(mStep + 1, kSmoothingSteps);
}

CameraWhiteBalance::SearchResult CameraWhiteBalance::FindWhiteDots(const uint8_t* raw, const CameraFrameHead& head)
{
    const Area area{0, 0, static_cast<int>(head.width & ~1u), static_cast<int>(head.height & ~1u)};
    return Search(raw, head, area, kFrameMinY);
}

CameraWhiteBalance::SearchResult CameraWhiteBalance::FindWhiteDotsInWindow(const uint8_t* raw,
                                                                           const CameraFrameHead& head)
{
    // Even edges keep the GRBG order. Left 5 with width 100 gives 6 to 106. The sums are made in
    // 64 bits, so a window near the integer limit cannot overflow.
    const int64_t left = RoundUpEven(mCurrent.window[0]);
    const int64_t top = RoundUpEven(mCurrent.window[1]);
    const int64_t right = RoundUpEven(left + mCurrent.window[2]);
    const int64_t bottom = RoundUpEven(top + mCurrent.window[3]);
    // Only the part of the window inside the frame is searched; whole cells only.
    const Area area{static_cast<int>(std::max<int64_t>(left, 0)), static_cast<int>(std::max<int64_t>(top, 0)),
                    static_cast<int>(std::min<int64_t>(right, head.width & ~1u)),
                    static_cast<int>(std::min<int64_t>(bottom, head.height & ~1u))};
    return Search(raw, head, area, kWindowMinY);
}

// NotRun leaves the targets and mStep untouched, whereas NoWhite, from ChooseTargets, resets them.
CameraWhiteBalance::SearchResult CameraWhiteBalance::Search(const uint8_t* raw, const CameraFrameHead& head,
                                                            const Area& area, int minY)
{
    if (area.right <= area.left || area.bottom <= area.top)
        return SearchResult::NotRun; // nothing of the area lies in the frame
    if (!qmc::HeadHoldsImage(head))
        return SearchResult::NotRun;
    // The full width, even if odd: the area drops the last column, but the rows in memory still
    // contain it.
    const auto stride = static_cast<std::size_t>(head.width);
    Sums sums;
    sums.cells = static_cast<std::size_t>((area.right - area.left) / 2) * ((area.bottom - area.top) / 2);
    // The buffer only grows and may hold old entries past sums.cells, so loops over it must stop
    // at the cell count, not at its size.
    if (mCells.size() < sums.cells * kCellEntries) {
        try {
            mCells.resize(sums.cells * kCellEntries);
        } catch (const std::bad_alloc&) {
            return SearchResult::NotRun;
        }
    }
    if (head.mediaType == CAMERA_MEDIA_TYPE_BAYGR8) {
        MeasureCells(raw, stride, 0, area, sums);
        SelectCandidates(sums, minY);
        SumBrightest(raw, stride, 0, area, sums);
    } else if (head.mediaType == CAMERA_MEDIA_TYPE_BAYGR12) {
        const auto* words = reinterpret_cast<const uint16_t*>(raw);
        MeasureCells(words, stride, kTwelveBitShift, area, sums);
        SelectCandidates(sums, minY);
        SumBrightest(words, stride, kTwelveBitShift, area, sums);
    } else {
        return SearchResult::NotRun;
    }
    return ChooseTargets(sums);
}

template <typename Sample>
void CameraWhiteBalance::MeasureCells(const Sample* raw, std::size_t stride, int shift, const Area& area, Sums& sums)
{
    int32_t* cells = mCells.data();
    ForEachCell(raw, stride, shift, area.left, area.top, area.right, area.bottom,
                [&](std::size_t i, int r, int g, int b) {
                    // The weights of each difference add up to 0, so grey gives 0 in both. For r
                    // 100, g 120, b 90: D1 is -2590 >> 8 = -11, D2 is -2360 >> 8 = -10 and Y is
                    // 28210 >> 8 = 110.
                    const int32_t d1 = ((3 * b - 2 * g - r) * 37) >> 8;
                    const int32_t d2 = (157 * r - 131 * g - 26 * b) >> 8;
                    cells[i * kCellEntries + kCellY] = (150 * g + 76 * r + 29 * b) >> 8;
                    cells[i * kCellEntries + kCellD1] = d1;
                    cells[i * kCellEntries + kCellD2] = d2;
                    sums.d1 += d1;
                    sums.d2 += d2;
                });
}

void CameraWhiteBalance::SelectCandidates(Sums& sums, int minY)
{
    // Both spreads cover all cells, including those too dark or too bright to become candidates.
    sums.spread1 = MeasureSpread(mCells, sums.cells, kCellD1, sums.d1);
    sums.spread2 = MeasureSpread(mCells, sums.cells, kCellD2, sums.d2);
    std::array<uint32_t, kHistogramBins> histogram{};
    for (std::size_t i = 0; i < sums.cells; ++i) {
        int32_t* cell = &mCells[i * kCellEntries];
        const int32_t y = cell[kCellY];
        // The brightness range also keeps the histogram index within its bins.
        if (y >= minY && y <= kMaxY && Near(cell[kCellD1], sums.spread1) && Near(cell[kCellD2], sums.spread2)) {
            ++histogram[static_cast<std::size_t>(y)];
            ++sums.candidates;
        } else {
            cell[kCellY] = kNotCandidate;
        }
    }
    sums.threshold = BrightnessThreshold(histogram, sums.candidates);
}

// Reads the raw samples a second time because mCells holds no colours. Cells exactly at the
// threshold count too, so the average may include more than a tenth of the candidates.
template <typename Sample>
void CameraWhiteBalance::SumBrightest(const Sample* raw, std::size_t stride, int shift, const Area& area, Sums& sums)
{
    const int32_t* cells = mCells.data();
    ForEachCell(raw, stride, shift, area.left, area.top, area.right, area.bottom,
                [&](std::size_t i, int r, int g, int b) {
                    if (cells[i * kCellEntries + kCellY] < sums.threshold)
                        return;
                    sums.rgb[0] += r;
                    sums.rgb[1] += g;
                    sums.rgb[2] += b;
                    ++sums.averaged;
                });
}

CameraWhiteBalance::SearchResult CameraWhiteBalance::ChooseTargets(const Sums& sums)
{
    // Of 1000 cells, 50 candidates are too few and 51 suffice.
    if (sums.candidates <= sums.cells / kMinCandidateShare || sums.averaged == 0) {
        KeepPreviousTargets();
        DebugLog(L"===NONE WhiteDot====   Dr:%d,Db:%d,rate:%d\n", static_cast<int>(sums.spread1.deviation),
                 static_cast<int>(sums.spread2.deviation), static_cast<int>(sums.candidates * kPercent / sums.cells));
        return SearchResult::NoWhite;
    }
    int64_t average[kChannels];
    // The floor of 1 prevents a division by zero below when a channel is black.
    for (int c = 0; c < kChannels; ++c)
        average[c] = std::max<int64_t>(sums.rgb[c] / sums.averaged, 1);
    // Green is the reference: averages of 120 for green and 80 for red give a red target of 1.5
    // times kWbGainOne, before clamping.
    mPending.gains[0] = ClampTarget(static_cast<uint32_t>(average[1] * kWbGainOne / average[0]), 0);
    mPending.gains[1] = kWbGainOne;
    mPending.gains[2] = ClampTarget(static_cast<uint32_t>(average[1] * kWbGainOne / average[2]), 2);
    mStep = 1;
    return SearchResult::Found;
}

// The targets become the gains from before the last Smooth step, which ends any move towards an
// earlier result. Gains that had settled stay put.
void CameraWhiteBalance::KeepPreviousTargets()
{
    for (int c = 0; c < kChannels; ++c)
        mPending.gains[c] = mPreviousGains[c];
    mStep = 1;
}

uint16_t CameraWhiteBalance::ClampTarget(uint32_t target, int channel) const
{
    // Limits are percentages stored as minimum and maximum per channel, so channel 2 uses words 4
    // and 5. A limit of 150 means 1.5 times kWbGainOne; 64-bit products cannot overflow here.
    const uint64_t minimum = uint64_t{mGainLimits[channel * 2 + kLimitMin]} * kWbGainOne / kPercent;
    const uint64_t maximum = uint64_t{mGainLimits[channel * 2 + kLimitMax]} * kWbGainOne / kPercent;
    uint64_t t = target;
    if (t > maximum)
        t = maximum;
    else if (t < minimum)
        t = minimum;
    // A limit beyond 16 bits saturates instead of wrapping to a small gain.
    return static_cast<uint16_t>(std::min<uint64_t>(t, UINT16_MAX));
}
