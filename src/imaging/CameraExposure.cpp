/*
 * Runs the per-frame exposure control: settings posted under the lock collect in mPending, and
 * CE_Process moves them into mCurrent before it looks at the frame. The frame's head then supplies
 * the gain and lines really in use, and when a measurement is due the image is metered into
 * mBrightness. With AE on, that brightness drives the regulation, whose result goes out as lines
 * and gain. CE_Init must run first, since it brings the sensor limits that the setters clamp to.
 */
#include "imaging/CameraExposure.h"

namespace {

constexpr double kInitialMaxExposureUs = 200000.0;
// The counter value at which the next frame is measured.
constexpr uint32_t kMeasureDue = 2;

} // namespace

uint32_t CameraExposure::FrameLines(const CameraFrameHead& head)
{
    // The negated test also catches NaN, so the division only sees a positive line time. Adding
    // 0.5 rounds to the nearest line: 1000 us at 15 us per line is 66.67, giving 67.
    if (!(head.lineTimeUs > 0.0))
        return 0;
    return static_cast<uint32_t>(head.exposureUs / head.lineTimeUs + 0.5);
}

double CameraExposure::PeriodForFrequency(uint8_t frequency) const
{
    // Any value other than 60 Hz gets the 50 Hz period.
    return frequency == kLight60Hz ? kFlickerPeriod60HzUs : kFlickerPeriod50HzUs;
}

int CameraExposure::CE_Init(const SensorCapability& sensor, const CameraImageSettings& s)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mTargetMin = sensor.aeTargetMin;
    mTargetMax = sensor.aeTargetMax;
    mGainLimitMin = sensor.analogGainMin;
    mGainLimitMax = sensor.analogGainMax;

    CameraExposureParam p;
    p.aeOn = s.aeOn;
    p.target = s.aeTarget;
    p.gain = s.analogGain;
    // The line count is unknown until the first frame head arrives.
    p.lines = 0;
    p.exposureMode = s.aeExposureMode;
    p.exposureMin = s.aeExposureMin;
    p.exposureMax = s.aeExposureMax;
    p.antiFlicker = s.antiFlicker;
    p.lightFrequency = static_cast<uint8_t>(s.lightFrequency);
    if (s.lightFrequency != kLight50Hz && s.lightFrequency != kLight60Hz)
        p.lightFrequency = kLight50Hz;
    for (int i = 0; i < 4; ++i)
        p.window[i] = s.aeWindow[i];
    p.windowEnabled = (s.aeWindow[2] > 0 && s.aeWindow[3] > 0) ? 1 : 0;
    p.windowPosted = 0;
    p.gainMin = sensor.analogGainMin;
    p.gainMax = sensor.analogGainMax;
    p.maxExposure = kInitialMaxExposureUs;
    mCurrent = p;
    if (p.antiFlicker == 1)
        mFlickerPeriod = PeriodForFrequency(p.lightFrequency);

    mHistoryCount = 0;
    mAskedGain = mAskedFromGain = 0;
    mBrightness = kAeNeutralBrightness;
    // Starting at the due value makes the very first frame get measured.
    mFrameCounter = kMeasureDue;
    mGains = {128, 128, 128};
    mChannel.fill(kAeNeutralBrightness);
    // Both copies must start equal: ApplyPending copies nearly all fields whichever one was
    // posted, so a stale mPending would overwrite the settings just loaded.
    mPending = mCurrent;
    mChangeCode = kAeChangeNone;
    return 0;
}

int CameraExposure::CE_CameraSetAeTarget(uint32_t target)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Only the low 16 bits count, and they are then held to the sensor's range: with limits 10 and
    // 200, a request of 250 becomes 200.
    uint32_t t = target & 0xFFFFu;
    if (t > mTargetMax)
        t = mTargetMax;
    else if (t < mTargetMin)
        t = mTargetMin;
    mPending.target = static_cast<uint16_t>(t);
    mChangeCode = kAeChangeTarget;
    return 0;
}

int CameraExposure::CE_CameraSetAeWindow(int left, int top, int width, int height)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mPending.windowPosted = 1;
    // A width of 0 switches the window off, and ApplyPending then keeps the old rectangle. Odd
    // widths are rounded down, 641 to 640.
    mPending.windowEnabled = width != 0 ? 1 : 0;
    mPending.window = {left, top, width & ~1, height};
    mChangeCode = kAeChangeWindow;
    return 0;
}

int CameraExposure::CE_CameraSetAeExposureMode(uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mPending.exposureMode = mode;
    mChangeCode = kAeChangeExposureMode;
    return 0;
}

int CameraExposure::CE_CameraSetAeExposureRange(double minUs, double maxUs)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mPending.exposureMin = minUs;
    mPending.exposureMax = maxUs;
    mChangeCode = kAeChangeExposureRange;
    return 0;
}

int CameraExposure::CE_CameraSetAeAnalogGainRange(uint32_t minGain, uint32_t maxGain)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (maxGain > mGainLimitMax)
        maxGain = mGainLimitMax;
    else if (minGain < mGainLimitMin)
        minGain = mGainLimitMin;
    mPending.gainMin = minGain;
    mPending.gainMax = maxGain;
    mChangeCode = kAeChangeGainRange;
    return 0;
}

void CameraExposure::CE_PostAeState(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mPending.aeOn = on ? 1 : 0;
    mChangeCode = kAeChangeState;
}

void CameraExposure::CE_PostAntiFlick(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mPending.antiFlicker = on ? 1 : 0;
    mChangeCode = kAeChangeAntiFlicker;
}

void CameraExposure::CE_PostLightFrequency(uint8_t frequency)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mPending.lightFrequency = frequency;
    mChangeCode = kAeChangeLightFrequency;
}

void CameraExposure::CE_PostMaxExposure(double frameTimeUs)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mPending.maxExposure = frameTimeUs;
    mChangeCode = kAeChangeMaxExposure;
}

double CameraExposure::CE_GetMaxExposure()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Returns the value in force, so a posted frame time shows up here only after the next
    // CE_Process.
    return mCurrent.maxExposure;
}

void CameraExposure::CE_ResetFrameCount()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Takes effect at once instead of being posted: the next two frames find the counter at 0 and
    // 1 and are skipped.
    mFrameCounter = 0;
}

void CameraExposure::SetChannelGains(uint32_t r, uint32_t g, uint32_t b)
{
    mGains = {r, g, b};
}

CameraExposureParam CameraExposure::Pending()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mPending;
}

uint16_t CameraExposure::ChangeCode()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mChangeCode;
}

void CameraExposure::SetTargets(uint32_t lines, uint32_t gain)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // No change code is set, because these targets are not settings: ApplyPending doesn't copy
    // them, and mCurrent takes its lines and gain from the frame head.
    mPending.lines = lines;
    mPending.gain = gain;
}

void CameraExposure::ApplyPending()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // The code only tells that something was posted. It holds just the latest change, so the
    // fields below are handled whatever its value; a target and a window posted between two frames
    // both take effect.
    if (mChangeCode == kAeChangeNone)
        return;
    CameraExposureParam& p = mPending;
    CameraExposureParam& c = mCurrent;
    if (p.aeOn != c.aeOn) {
        c.aeOn = p.aeOn;
        // Switching AE either way makes the frame now being processed due for measurement.
        mFrameCounter = kMeasureDue;
    }
    c.target = p.target;
    if (p.windowPosted == 1) {
        c.windowEnabled = p.windowEnabled;
        if (p.windowEnabled == 1)
            c.window = p.window;
        p.windowPosted = 0;
    }
    if (p.antiFlicker != c.antiFlicker) {
        if (c.aeOn) {
            c.antiFlicker = p.antiFlicker;
            if (c.antiFlicker == 1)
                mFlickerPeriod = PeriodForFrequency(c.lightFrequency);
        } else {
            // With AE off the request is dropped, not deferred; otherwise it would come into force
            // when AE is next switched on. As aeOn was copied above, posting AE and anti-flicker
            // together works.
            p.antiFlicker = c.antiFlicker;
        }
    }
    if (p.lightFrequency != c.lightFrequency) {
        c.lightFrequency = p.lightFrequency;
        // Runs after the anti-flicker step, so if both were posted, the period chosen there from
        // the old frequency is replaced. An unknown frequency is stored but leaves the period
        // alone.
        if (c.lightFrequency == kLight50Hz || c.lightFrequency == kLight60Hz)
            mFlickerPeriod = PeriodForFrequency(c.lightFrequency);
    }
    c.maxExposure = p.maxExposure;
    c.gainMin = p.gainMin;
    c.gainMax = p.gainMax;
    c.exposureMin = p.exposureMin;
    c.exposureMax = p.exposureMax;
    c.exposureMode = p.exposureMode;
    mChangeCode = kAeChangeNone;
}

int CameraExposure::CE_Process(const CameraFrameHead* head, const uint8_t* image, uint32_t meteringMode,
                               uint32_t* outLines, uint32_t* outGain)
{
    // Must come first, so that this frame is metered and regulated under the new settings.
    ApplyPending();
    if (head) {
        mCurrent.gain = head->analogGain;
        mLineTime = head->lineTimeUs;
        mCurrent.lines = FrameLines(*head);
    }
    // Defaults for the outputs: without regulation the caller gets back the frame's own values, or
    // the last known ones when head is null.
    uint32_t lines = mCurrent.lines;
    uint32_t gain = mCurrent.gain;

    const uint32_t old = mFrameCounter++;
    if (head && old >= kMeasureDue) {
        const bool measured = Measure(*head, image, meteringMode);
        if (!mCurrent.aeOn) {
            // With AE off, the reset means every third frame is measured: counts 0 and 1 pass, 2
            // measures. With AE on the counter keeps rising, so each frame with a head is
            // measured, and a failed measurement is tried again on the next.
            mFrameCounter = 0;
        } else if (measured && mLineTime > 0.0) {
            // Without a measurement the last brightness says nothing about
            // this frame, and without a line time no line count can be
            // worked out: exposure and gain stay as they are.
            Regulate();
            ApplyExposure(lines, gain);
        }
    }
    if (outLines)
        *outLines = lines;
    if (outGain)
        *outGain = gain;
    return 0;
}

bool CameraExposure::Measure(const CameraFrameHead& head, const uint8_t* image, uint32_t meteringMode)
{
    uint8_t value = 0;
    bool measured = true;
    switch (meteringMode) {
    case kAeMeterMean:
        measured = MeterMean(head, image, value);
        break;
    case kAeMeterZones:
        measured = MeterZones(head, image, value);
        break;
    case kAeMeterHistogram:
        // The window matters in histogram mode only; the other two meters are static and don't see
        // it.
        measured = mCurrent.windowEnabled ? MeterHistogramWindow(head, image, value)
                                          : MeterHistogram(head, image, value);
        break;
    default:
        break;
    }
    // mBrightness and the history stay as they were, and the false result keeps CE_Process from
    // regulating.
    if (!measured)
        return false;
    // Smoothing serves the regulation; with AE off the raw reading is reported and does not enter
    // the history.
    mBrightness = mCurrent.aeOn ? SmoothBrightness(value) : value;
    return true;
}

// Mean of up to four latest samples. Until the history is full it divides by the number present,
// so 100 and 120 give 110. After 100, 120, 140 and 160, a sample of 180 pushes out the 100 and
// gives 150. The sample is stored before the division, so the count is at least 1.
uint8_t CameraExposure::SmoothBrightness(uint8_t sample)
{
    if (mHistoryCount < kAeHistoryLength) {
        mHistory[mHistoryCount++] = sample;
    } else {
        for (int i = 1; i < kAeHistoryLength; ++i)
            mHistory[i - 1] = mHistory[i];
        mHistory[kAeHistoryLength - 1] = sample;
    }
    unsigned sum = 0;
    for (int i = 0; i < mHistoryCount; ++i)
        sum += mHistory[i];
    return static_cast<uint8_t>(sum / mHistoryCount);
}
