// Exposure and white-balance settings of the camera: exposure time and
// analog gain go to the sensor, manual gains into the record (the white
// balance reads them every frame), the rest is posted to the automatic
// exposure or white balance for the next frame.
#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "control/SettingRules.h"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace {

// Checks each setting, passes it on and keeps the accepted value in m_Parameter.image. Two
// switches in that record decide what is allowed: aeOn closes manual gain and exposure time and
// opens the automatic ranges and exposure mode, while awbOn closes manual colour gains and the
// one-shot white balance. The record is written after the checks and any sensor write have passed,
// so a refused call leaves the earlier value. mExposure and mWb may be null; the record is updated
// all the same.
constexpr uint32_t kLow16 = 0xFFFF;
constexpr uint32_t kGainUnity = 128;   // record gains: 128 = 1.0
constexpr uint32_t kPercentUnity = 100;
constexpr int kGainChannels = 3;
constexpr int kOneShotFeatureWord = 1;
constexpr uint32_t kFeatureOn = 1;     // the white balance enables only on exactly 1
constexpr auto kOnceWbWait = std::chrono::milliseconds(1000);
constexpr int kLight50Hz = 1;
constexpr int kLight60Hz = 2;
constexpr int kExposureModeFrameTime = 1; // 0 is the stored range, 1 up to the frame time

// The sensor's value, or fallback when it cannot be read.
template <class T, class Read>
T ValueOr(Read read, T fallback)
{
    T value = fallback;
    // A failed read may already have written to value, so the fallback is put back.
    if (read(&value) != CAMERA_STATUS_SUCCESS)
        value = fallback;
    return value;
}

} // namespace

// Tells a camera that was never initialized from one that is initialized but has no valid device.
// Setters that need the sensor or its limits call this first; the gain and time getters do not, as
// they can answer from the record.
int CameraControl::ExposureReady() const
{
    if (!m_bInit)
        return CAMERA_STATUS_NOT_INITIALIZED;
    if (!m_bDevValid)
        return CAMERA_STATUS_FAILED;
    return CAMERA_STATUS_SUCCESS;
}

// Needs no valid device, so the switch can be set at any time. The other methods test the recorded
// aeOn, not the state of mExposure.
int CameraControl::SetAeState(bool on)
{
    if (mExposure)
        mExposure->CE_PostAeState(on);
    m_Parameter.image.aeOn = on ? 1 : 0;
    DebugLog(L"CameraSetAeState  %d\n", int(on));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetAeTarget(int target)
{
    const int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    const SensorCapability& sensor = m_Capability.sensorCap.sensor;
    // The rule's result, not the raw argument, is both posted and recorded, so the two agree. A
    // negative target reaches the rule as a large unsigned number: -1 becomes 4294967295.
    const uint16_t value = qmc::rules::AeTarget(static_cast<uint32_t>(target), sensor);
    if (mExposure)
        mExposure->CE_CameraSetAeTarget(value);
    m_Parameter.image.aeTarget = value;
    DebugLog(L"CameraSetAeTarget  %d\n", int(value));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSetAnalogGain(int gain)
{
    int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    const SensorCapability& sensor = m_Capability.sensorCap.sensor;
    const uint32_t value = qmc::rules::AnalogGain(gain, sensor);
    if (m_Parameter.image.aeOn)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    r = SetAnalogGain(value);
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    // The gain read back is recorded, since the sensor may settle on another value than the one
    // sent. If it cannot be read, the value sent is kept.
    m_Parameter.image.analogGain = ValueOr([&](uint32_t* g) { return GetAnalogGain(g); }, value);
    if (mExposure)
        mExposure->CE_ResetFrameCount();
    DebugLog(L"CameraSetAnalogGain:%d\n", int(value));
    return CAMERA_STATUS_SUCCESS;
}

// Succeeds even when the sensor cannot be read; the caller then gets the last recorded gain.
int CameraControl::CameraGetAnalogGain(int* gain)
{
    if (!gain)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *gain = static_cast<int>(ValueOr([&](uint32_t* g) { return GetAnalogGain(g); }, m_Parameter.image.analogGain));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSetExposureTime(double us)
{
    int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    // While automatic exposure is on it owns the exposure time, so a manual one is refused and not
    // queued for later.
    if (m_Parameter.image.aeOn)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The sensor turns the time into lines; it cannot take these.
    if (!std::isfinite(us) || us < 0.0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    r = SetExposureTime(us);
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    // The sensor counts in lines, so the time in effect can differ from the time asked for; the
    // record takes what is read back, or us if that fails.
    m_Parameter.image.exposureUs = ValueOr([&](double* t) { return GetExposureTime(t); }, us);
    if (mExposure)
        mExposure->CE_ResetFrameCount();
    DebugLog(L"CameraSetExposureTime:%f\n", us);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraGetExposureTime(double* us)
{
    if (!us)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *us = ValueOr([&](double* t) { return GetExposureTime(t); }, m_Parameter.image.exposureUs);
    return CAMERA_STATUS_SUCCESS;
}

// Not a pure getter: it also keeps the automatic exposure's upper limit in step with the frame
// time. A null us is allowed and leaves just that effect.
int CameraControl::CameraGetFrameTime(double* us)
{
    double frameTime = 0.0;
    const int r = GetFrameTime(&frameTime);
    // A frame time that was not read must not become the exposure limit.
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    if (us)
        *us = frameTime;
    // Posted only on a change, so polling the frame time does not queue the same limit over and
    // over.
    if (mExposure && frameTime != mExposure->CE_GetMaxExposure())
        mExposure->CE_PostMaxExposure(frameTime);
    DebugLog(L"==CameraGetFrame==%f\n", frameTime);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetAntiFlick(bool on)
{
    if (mExposure)
        mExposure->CE_PostAntiFlick(on);
    m_Parameter.image.antiFlicker = on ? 1 : 0;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetLightFrequency(int frequency)
{
    // The argument is a code, not a frequency in hertz: 1 means 50 Hz and 2 means 60 Hz, so
    // passing 50 is refused.
    if (frequency != kLight50Hz && frequency != kLight60Hz)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (mExposure)
        mExposure->CE_PostLightFrequency(static_cast<uint8_t>(frequency));
    m_Parameter.image.lightFrequency = static_cast<uint32_t>(frequency);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetAeExposureMode(int mode)
{
    const int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    // The mode belongs to automatic exposure and is refused while that is off, as is any value but
    // 0 and 1.
    if (!m_Parameter.image.aeOn || mode < 0 || mode > kExposureModeFrameTime)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (mExposure)
        mExposure->CE_CameraSetAeExposureMode(static_cast<uint32_t>(mode));
    m_Parameter.image.aeExposureMode = static_cast<uint32_t>(mode);
    DebugLog(L"CameraSetAeExposureMode  mode:%d\n", mode);
    return CAMERA_STATUS_SUCCESS;
}

// Both ends must be finite as well as ordered: NaN compares false with everything, so the order
// test alone would let it through.
int CameraControl::SetAeExposureRange(double minUs, double maxUs)
{
    int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    // No exposure is shorter than nothing: a negative minimum is refused
    // rather than kept below the sensor's.
    if (!m_Parameter.image.aeOn || !std::isfinite(minUs) || !std::isfinite(maxUs) || minUs < 0.0 || minUs > maxUs)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The sensor's limits are held in lines and the arguments are in microseconds, so nothing can
    // be compared without the line time. A failed read ends the call before anything is changed.
    double lineTime = 0.0;
    r = GetExposureLineTime(&lineTime);
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    const SensorCapability& sensor = m_Capability.sensorCap.sensor;
    // The limits are cut to whole microseconds: 2000 lines of 14.8 us give 29600, and a minimum of
    // 1 line gives 14.
    const double allowedMax = std::trunc(sensor.exposureLinesMax * lineTime);
    const double allowedMin = std::trunc(sensor.exposureLinesMin * lineTime);
    // A request that does not overlap the sensor's range at all is refused; moving its ends would
    // give a range the caller never asked for.
    if (allowedMin > maxUs || minUs > allowedMax)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (maxUs > allowedMax)
        maxUs = allowedMax;
    else if (minUs < allowedMin)
        minUs = allowedMin;
    if (mExposure)
        mExposure->CE_CameraSetAeExposureRange(minUs, maxUs);
    m_Parameter.image.aeExposureMin = minUs;
    m_Parameter.image.aeExposureMax = maxUs;
    DebugLog(L"CameraSetAeExposureRange  min:%f,max:%f\n", minUs, maxUs);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetAeAnalogGainRange(int minGain, int maxGain)
{
    const int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    // A negative gain would be stored as a huge unsigned one.
    if (minGain > maxGain || minGain < 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const SensorCapability& sensor = m_Capability.sensorCap.sensor;
    // 64 bits hold both the signed arguments and the unsigned sensor limits, so they compare by
    // value. With a sensor range of 8 to 64, a request of 100 to 200 gets hi = 64 while lo stays
    // 100, and 1 to 2 gets lo = 8 while hi stays 2; both end up inverted and are refused below.
    int64_t lo = minGain, hi = maxGain;
    if (hi > int64_t(sensor.analogGainMax))
        hi = sensor.analogGainMax;
    else if (lo < int64_t(sensor.analogGainMin))
        lo = sensor.analogGainMin;
    // A minimum above the sensor's maximum would leave the range inverted.
    if (lo > hi || !m_Parameter.image.aeOn)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (mExposure)
        mExposure->CE_CameraSetAeAnalogGainRange(uint32_t(lo), uint32_t(hi));
    m_Parameter.image.aeGainMin = uint32_t(lo);
    m_Parameter.image.aeGainMax = uint32_t(hi);
    DebugLog(L"CameraSetAeAnalogGainRange  min:%d,max:%d\n", int(lo), int(hi));
    return CAMERA_STATUS_SUCCESS;
}

// Turning the automatic mode on does not clear the manual gains in the record; it only stops
// SetGain and SetGainChannel from changing them.
int CameraControl::SetWbMode(bool automatic)
{
    if (mWb)
        mWb->CWB_CameraSetWbMode(automatic ? 1 : 0);
    m_Parameter.image.awbOn = automatic ? 1 : 0;
    DebugLog(L"CameraSetWbMode  %d\n", int(automatic));
    return CAMERA_STATUS_SUCCESS;
}

// Takes percentages, 100 being unity. The one check comes before the loop, so either all three
// channels are stored or none.
int CameraControl::SetGain(int r, int g, int b)
{
    if (m_Parameter.image.awbOn)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const int percent[kGainChannels] = {r, g, b};
    for (int c = 0; c < kGainChannels; ++c)
        StoreGain(c, percent[c]);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetGainChannel(int channel, int percent)
{
    // Channels 0, 1 and 2 are red, green and blue, in the order SetGain uses. StoreGain indexes
    // its arrays unchecked, so the range has to be tested here.
    if (m_Parameter.image.awbOn || channel < 0 || channel >= kGainChannels)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    StoreGain(channel, percent);
    return CAMERA_STATUS_SUCCESS;
}

void CameraControl::StoreGain(int channel, int percent)
{
    const uint32_t* limits = m_Capability.wbGainLimits; // min, max per channel
    // Only the low 16 bits of percent count: -1 becomes 65535 and 65636 becomes 100 before the
    // limits apply. Channel 1 finds its limits at entries 2 and 3.
    const int64_t v = qmc::rules::Limit(uint32_t(percent) & kLow16, limits[2 * channel], limits[2 * channel + 1]);
    // The limits are in percent, so scaling comes after them. Multiplying first keeps the
    // fraction: 150 gives 192, and 101 gives 129, cut from 129.28.
    m_Parameter.image.wbGain[channel] = static_cast<uint16_t>(v * kGainUnity / kPercentUnity);
}

// Asks for a single white-balance pass and blocks the caller for up to a second while a frame is
// processed. The outcome of the wait is not returned, so success means the request was made, not
// that new gains are in place.
int CameraControl::SetOnceWB()
{
    if (m_ImageFeatures[kOneShotFeatureWord] != kFeatureOn)
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (m_Parameter.image.awbOn)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (mWb)
        mWb->CWB_CameraSetOnceWB();
    // The frame path signals after each exposure and white-balance pass.
    WaitForProcessedFrame(static_cast<uint32_t>(kOnceWbWait.count()));
    return CAMERA_STATUS_SUCCESS;
}
