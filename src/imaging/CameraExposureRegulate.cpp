// Regulation of the automatic exposure: the dead band and ratio, the
// brighter and darker steps, and the exposure and gain handed to the sensor.

#include "imaging/CameraExposure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kDeadBand = 10;
constexpr double kMaxRatio = 2.0;
constexpr double kNoLimit = -1.0;
constexpr uint32_t kExposureModeFrameTime = 1;
constexpr uint32_t kUnityGain = 1000;
constexpr uint32_t kCorrectingCounter = 1;

uint32_t Trunc(double v)
{
    return v <= 0.0 ? 0u : static_cast<uint32_t>(v);
}

} // namespace

uint32_t CameraExposure::MaxLines() const
{
    const double upper = (mCurrent.exposureMode == kExposureModeFrameTime || mCurrent.exposureMax == kNoLimit)
                             ? mCurrent.maxExposure
                             : mCurrent.exposureMax;
    return Trunc(upper / mLineTime + 0.5);
}

uint32_t CameraExposure::MinLines() const
{
    if (mCurrent.exposureMode == kExposureModeFrameTime || mCurrent.exposureMin == kNoLimit ||
        !(mCurrent.exposureMin > mLineTime))
        return 1;
    return Trunc(mCurrent.exposureMin / mLineTime + 0.5);
}

bool CameraExposure::AntiFlickerActive() const
{
    return mCurrent.antiFlicker == 1 && mCurrent.lightFrequency != 0;
}

bool CameraExposure::Overshoots(int64_t exposureTimesGain, int64_t nowTimesGain) const
{
    if (nowTimesGain <= 0)
        return false;
    const double predicted = static_cast<double>(mBrightness) * exposureTimesGain / nowTimesGain;
    return predicted > mCurrent.target + kDeadBand;
}

void CameraExposure::Regulate()
{
    if (mBrightness == 0)
        mBrightness = 1;
    const int y = mBrightness;
    const int d = static_cast<int>(mCurrent.target) - y;
    const double ratio = std::min(kMaxRatio, static_cast<double>(std::abs(d)) / y);
    if (d > kDeadBand) {
        mFrameCounter = kCorrectingCounter;
        mHistoryCount = 0;
        StepUp(ratio);
    } else if (d < -kDeadBand) {
        mFrameCounter = kCorrectingCounter;
        mHistoryCount = 0;
        StepDown(ratio);
    } else {
        SetTargets(mCurrent.lines, mCurrent.gain);
        mFrameCounter = 0;
    }
}

void CameraExposure::StepUp(double r)
{
    const int64_t L = mCurrent.lines;
    const double G = mCurrent.gain;
    const double t = mLineTime;
    const double P = mFlickerPeriod;
    const int64_t maxLines = MaxLines();
    const bool flicker = AntiFlickerActive();

    double newLines = static_cast<double>(L);
    double left = r; // ratio left for the gain
    if (L < maxLines) {
        const int64_t c = static_cast<int64_t>(L + std::max(1.0, L * r));
        if (c <= maxLines && !(flicker && c * t > P)) {
            SetTargets(static_cast<uint32_t>(c), mCurrent.gain);
            return;
        }
        int64_t cNew = c;
        if (flicker) {
            const int64_t k = static_cast<int64_t>(c * t / P);
            if (k != 0)
                cNew = static_cast<int64_t>(k * P / t);
        } else {
            cNew = std::min(c, maxLines);
        }
        left = r - r * static_cast<double>(cNew - L) / static_cast<double>(c - L);
        newLines = static_cast<double>(cNew);
    }
    const double newGain = left > 0.0 ? G + G * left : G;
    SetTargets(Trunc(newLines), Trunc(newGain));
}

void CameraExposure::StepDown(double r)
{
    const int64_t L = mCurrent.lines;
    const double G = mCurrent.gain;
    if (r <= 0.0) {
        SetTargets(mCurrent.lines, mCurrent.gain);
        return;
    }
    const double g = std::max(0.0, G - G * r);
    const double gainMin = mCurrent.gainMin;
    if (!(g < gainMin)) {
        SetTargets(mCurrent.lines, Trunc(g));
        return;
    }
    // A gain that is already at nothing leaves the whole ratio to the exposure.
    const double left = G > g ? r - r * (G - gainMin) / (G - g) : r;
    const double t = mLineTime;
    const double P = mFlickerPeriod;
    const bool flicker = AntiFlickerActive();
    const int64_t minLines = MinLines();
    int64_t lines = L;
    if (left > 0.0) {
        if (L <= minLines) {
            lines = minLines;
        } else {
            int64_t c = static_cast<int64_t>(L - L * left);
            if (c < minLines || (flicker && c * t > P)) {
                if (flicker) {
                    const int64_t k = static_cast<int64_t>(t * c / P);
                    if (k != 0)
                        c = static_cast<int64_t>(k * P / t);
                }
                c = std::max(c, minLines);
            }
            lines = c;
        }
    }
    SetTargets(static_cast<uint32_t>(std::max<int64_t>(0, lines)), mCurrent.gainMin);
}

void CameraExposure::ApplyExposure(uint32_t& outLines, uint32_t& outGain)
{
    const CameraExposureParam targets = Pending();
    int64_t T = targets.lines;
    int64_t Q = targets.gain;
    const int64_t L = mCurrent.lines;
    const int64_t G = mCurrent.gain;
    const double t = mLineTime;
    const double P = mFlickerPeriod;
    const bool flicker = AntiFlickerActive();
    const int64_t maxLines = MaxLines();

    // 1. The limit fell below the exposure in use: come down to it, keep the gain.
    if (L > maxLines) {
        int64_t lines = maxLines;
        if (mCurrent.antiFlicker == 1 && mCurrent.lightFrequency != 0 && mCurrent.maxExposure > P) {
            const int64_t k = static_cast<int64_t>(maxLines * t / P);
            if (k != 0)
                lines = static_cast<int64_t>(k * P / t + 0.5);
        }
        mCurrent.lines = static_cast<uint32_t>(lines);
        outLines = mCurrent.lines;
        return;
    }

    // 2. Usable maximum: whole flicker periods under anti-flicker.
    int64_t M = maxLines;
    if (flicker && maxLines * t > P) {
        const int64_t k = static_cast<int64_t>(maxLines * t / P);
        M = static_cast<int64_t>(k * P / t);
    }

    // 3. Gain-to-exposure transfer. Under anti-flicker it jumps by whole
    // periods: it is not taken when the exposure and gain it leads to would
    // carry the brightness above the dead band, else the loop would cycle
    // between the shorter period with gain and the longer one without.
    bool transfer = false;
    if (L < M && G > kUnityGain) {
        int64_t toLines = T, toGain = kUnityGain;
        const int64_t Gi = G / kUnityGain;
        const int64_t E = static_cast<int64_t>(L * Gi + L + 0.5);
        if (E > M) {
            toLines = M;
            const double q = (Gi - static_cast<double>(M - L) / L) * kUnityGain;
            toGain = std::max<int64_t>(kUnityGain, static_cast<int64_t>(q));
        } else if (E > T) {
            toLines = E;
        }
        if (!flicker || !Overshoots(toLines * toGain, L * G)) {
            transfer = true;
            T = toLines;
            Q = toGain;
        }
    }
    if (!transfer)
        T = std::min(T, M);

    // 4. Gain: halfway there unless the last step is under one thousandth.
    // A sensor with coarse gain steps may not take a halfway gain at all:
    // when the frame still has the gain the last step started from, the
    // step goes to the target at once, else the loop would stall short of it.
    const int64_t gainMax = mCurrent.gainMax;
    if (G != Q) {
        const bool notTaken = mAskedGain != 0 && mAskedGain != G && mAskedFromGain == G;
        int64_t gain;
        if (transfer || notTaken) {
            gain = std::min(Q, gainMax);
        } else {
            const double x = G + (Q - G) / 2.0;
            gain = static_cast<int64_t>(x) == G ? std::min(Q, gainMax)
                                                 : static_cast<int64_t>(std::min<double>(gainMax, x));
        }
        mCurrent.gain = static_cast<uint32_t>(std::max<int64_t>(0, gain));
        outGain = mCurrent.gain;
        mAskedFromGain = static_cast<uint32_t>(G);
        mAskedGain = mCurrent.gain;
    }

    // 5. Lines: halfway while the gain is settled, then whole periods.
    if (L == T && !(mCurrent.antiFlicker == 1 && T * t > P))
        return;
    const int64_t h = (T - L) / 2;
    int64_t lines = (h != 0 && mCurrent.gain == Q && !transfer) ? L + h : T;
    if (flicker && lines * t > P) {
        // Whole periods only; a halfway value goes to the period on the
        // target's side so that the step still makes progress.
        const int64_t k = static_cast<int64_t>(lines * t / P);
        const int64_t below = static_cast<int64_t>(k * P / t + 0.5);
        const int64_t above = static_cast<int64_t>((k + 1) * P / t + 0.5);
        const bool whole = lines * t - k * P < t;
        if (!whole) {
            const int64_t s = (T > L && above <= std::min(T, M)) ? above : below;
            if (s <= M)
                lines = s;
        }
    }
    mCurrent.lines = static_cast<uint32_t>(std::max<int64_t>(0, lines));
    outLines = mCurrent.lines;
}
