// Trigger, strobe and IO settings of the camera: the stored values live in
// the parameter record (sent again at every stream opening); the device gets
// them now only where they are in force.
#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "control/ParameterRecord.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kNoSoftwareTrigger = CAMERA_STATUS_NOT_SUPPORTED;
constexpr uint32_t kModeBits = 32;
constexpr uint32_t kInputSettingsBit = 1u << CameraControl::kTriggerHardware;

// The record keeps input modes and output states in a byte each.
bool FitsByte(int value) { return value >= 0 && value <= UINT8_MAX; }

int Lines(uint32_t count, int most) { return static_cast<int>(std::min<uint32_t>(count, static_cast<uint32_t>(most))); }

} // namespace

bool CameraControl::BadInput(int input) const
{
    return input < 0 || input >= Lines(m_Capability.inputCount, kMaxInputs);
}

bool CameraControl::BadOutput(int output) const
{
    return output < 0 || output >= Lines(m_Capability.outputCount, kMaxOutputs);
}

void CameraControl::SendTriggerInputs()
{
    const int inputs = Lines(m_Capability.inputCount, kMaxInputs);
    for (int i = 0; i < inputs; ++i) {
        const CameraTriggerInput& in = m_Parameter.inputs[i];
        if (in.mode != qmc::kInputModeTrigger)
            continue;
        SetTriggerJitterTime(i, in.jitterTime);
        SetTriggerSignalType(i, static_cast<int>(in.signalType));
    }
}

bool CameraControl::HasInputSettings() const { return (m_PropertyConfig.triggerModeMask & kInputSettingsBit) != 0; }

int CameraControl::CameraSetTriggerMode(int mode)
{
    std::lock_guard lock(m_ApiMutex);
    const int ready = ExposureReady();
    if (ready != CAMERA_STATUS_SUCCESS)
        return ready;
    const auto m = static_cast<uint32_t>(mode);
    if (m > kTriggerHardware || (m_PropertyConfig.triggerModeMask & (1u << (m % kModeBits))) == 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;

    // Puts the sensor and the transfer into one mode; the sensor's answer.
    auto apply = [&](uint32_t to) {
        m_Parameter.image.triggerMode = to;
        if (m_bPlaying)
            Img_Disable();
        StopTransfer();
        SensorInitParam param = StreamParam();
        InitSensor(&param);
        m_bOutputOn = false; // set up afresh, the sensor's output is off
        const int answer = SetTriggerMode(to);
        SetExposureTime(m_Parameter.image.exposureUs);
        SetAnalogGain(m_Parameter.image.analogGain);
        SetBlackLevel(m_Parameter.image.blackLevel);
        if (to != kTriggerContinuous) {
            SetTriggerFrameCount(m_Parameter.triggerFrameCount);
            SetTriggerDelayTime(m_Parameter.triggerDelay);
        }
        if (to == kTriggerHardware)
            SendTriggerInputs();

        // Gating is decided anew at every change: a camera leaving gated mode
        // must not keep the flag or the triggers still pending from it.
        m_bTriggerGated = 0;
        m_nTriggerPending = 0;
        if (to == kTriggerSoftware && answer == kNoSoftwareTrigger) {
            m_bTriggerGated = 1;
        } else {
            StartTransfer();
            if (m_bPlaying) {
                Img_Enable();
                m_bOutputOn = true;
            }
        }
        return answer;
    };
    const uint32_t previous = m_Parameter.image.triggerMode;
    const int answer = apply(m);
    const bool gated = m == kTriggerSoftware && answer == kNoSoftwareTrigger;
    if (answer != CAMERA_STATUS_SUCCESS && !gated) {
        // The sensor refused the mode: the camera goes back to the one it had.
        apply(previous);
        return answer;
    }
    DebugLog(L"CameraSetTriggerMode  %d\n", mode);
    return answer;
}

int CameraControl::CameraSetTriggerFrameCount(int count)
{
    std::lock_guard lock(m_ApiMutex);
    const int r = SetTriggerFrameCount(static_cast<uint32_t>(count));
    if (r == CAMERA_STATUS_SUCCESS)
        m_Parameter.triggerFrameCount = static_cast<uint32_t>(count);
    return r;
}

int CameraControl::CameraSetTriggerDelayTime(uint32_t delay)
{
    std::lock_guard lock(m_ApiMutex);
    const int r = SetTriggerDelayTime(delay);
    if (r == CAMERA_STATUS_SUCCESS)
        m_Parameter.triggerDelay = delay;
    return r;
}

int CameraControl::CameraSetTriggerJitterTime(int input, uint32_t time)
{
    std::lock_guard lock(m_ApiMutex);
    if (BadInput(input))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!HasInputSettings())
        return CAMERA_STATUS_NOT_SUPPORTED;
    const int r = SetTriggerJitterTime(input, time);
    if (r == CAMERA_STATUS_SUCCESS)
        m_Parameter.inputs[input].jitterTime = time;
    return r;
}

int CameraControl::CameraGetTriggerJitterTime(int input, uint32_t* time)
{
    if (BadInput(input))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!HasInputSettings())
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (!time)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *time = m_Parameter.inputs[input].jitterTime;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSetTriggerSignalType(int input, int type)
{
    std::lock_guard lock(m_ApiMutex);
    if (BadInput(input))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!HasInputSettings())
        return CAMERA_STATUS_NOT_SUPPORTED;
    CameraTriggerInput& in = m_Parameter.inputs[input];
    if (m_Parameter.image.triggerMode == kTriggerHardware && in.mode == qmc::kInputModeTrigger) {
        const int r = SetTriggerSignalType(input, type);
        if (r != CAMERA_STATUS_SUCCESS)
            return r;
    }
    in.signalType = static_cast<uint32_t>(type);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraGetTriggerSignalType(int input, int* type)
{
    if (BadInput(input))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!HasInputSettings())
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (type)
        *type = static_cast<int>(m_Parameter.inputs[input].signalType);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetStrobeValue(int output, uint32_t value, uint32_t CameraOutputIo::*field,
                                  int (CQMCamObject::*send)(int, uint32_t))
{
    std::lock_guard lock(m_ApiMutex);
    if (BadOutput(output))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CameraOutputIo& out = m_Parameter.outputs[output];
    if (out.ioMode == qmc::kIoModeStrobe) {
        const int r = (this->*send)(output, value);
        if (r != CAMERA_STATUS_SUCCESS)
            return r;
    }
    out.*field = value;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::GetOutputValue(int output, uint32_t* value, uint32_t CameraOutputIo::*field) const
{
    if (BadOutput(output) || !value)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *value = m_Parameter.outputs[output].*field;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSetStrobeMode(int output, int mode)
{
    return SetStrobeValue(output, static_cast<uint32_t>(mode), &CameraOutputIo::strobeMode,
                          &CQMCamObject::SetStrobeMode);
}

int CameraControl::CameraSetStrobeDelayTime(int output, uint32_t delay)
{
    return SetStrobeValue(output, delay, &CameraOutputIo::strobeDelay, &CQMCamObject::SetStrobeDelayTime);
}

int CameraControl::CameraSetStrobePulseWidth(int output, uint32_t width)
{
    return SetStrobeValue(output, width, &CameraOutputIo::strobePulseWidth, &CQMCamObject::SetStrobePulseWidth);
}

int CameraControl::CameraSetStrobePolarity(int output, int polarity)
{
    return SetStrobeValue(output, static_cast<uint32_t>(polarity), &CameraOutputIo::strobePolarity,
                          &CQMCamObject::SetStrobePolarity);
}

int CameraControl::CameraGetStrobeMode(int output, int* mode) const
{
    if (BadOutput(output))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (mode)
        *mode = static_cast<int>(m_Parameter.outputs[output].strobeMode);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraGetStrobeDelayTime(int output, uint32_t* delay) const
{
    return GetOutputValue(output, delay, &CameraOutputIo::strobeDelay);
}

int CameraControl::CameraGetStrobePulseWidth(int output, uint32_t* width) const
{
    return GetOutputValue(output, width, &CameraOutputIo::strobePulseWidth);
}

int CameraControl::CameraGetStrobePolarity(int output, int* polarity) const
{
    uint32_t v = 0;
    const int r = GetOutputValue(output, polarity ? &v : nullptr, &CameraOutputIo::strobePolarity);
    if (r == CAMERA_STATUS_SUCCESS)
        *polarity = static_cast<int>(v);
    return r;
}

int CameraControl::CameraSetOutputIOMode(int output, int mode)
{
    std::lock_guard lock(m_ApiMutex);
    if (BadOutput(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    // Strobe, general output and PWM are all an output can be.
    if (mode != qmc::kIoModeStrobe && mode != qmc::kIoModeGeneralOutput && mode != kIoModePwm)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CameraOutputIo& out = m_Parameter.outputs[output];
    int r = CAMERA_STATUS_SUCCESS;
    if (static_cast<int>(out.ioMode) != mode) {
        r |= SetOutputIOMode(output, kOutputModeUnset);
        if (mode == qmc::kIoModeStrobe) {
            r |= SetStrobeMode(output, out.strobeMode);
            r |= SetStrobePolarity(output, out.strobePolarity);
            r |= SetStrobeDelayTime(output, out.strobeDelay);
            r |= SetStrobePulseWidth(output, out.strobePulseWidth);
        } else if (mode == qmc::kIoModeGeneralOutput) {
            r |= SetOutputIOState(output, out.outputState);
        } else {
            r |= SetOutputIOPWM(output, out.pwmPeriod, out.pwmHighTime);
        }
        r |= SetOutputIOMode(output, mode);
    }
    out.ioMode = static_cast<uint8_t>(mode);
    return r;
}

int CameraControl::CameraGetOutputIOMode(int output, int* mode) const
{
    if (BadOutput(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (mode)
        *mode = m_Parameter.outputs[output].ioMode;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSetInputIOMode(int input, int mode)
{
    std::lock_guard lock(m_ApiMutex);
    if (BadInput(input))
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (!FitsByte(mode))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const int r = SetInputIOMode(input, mode);
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    CameraTriggerInput& in = m_Parameter.inputs[input];
    if (mode == qmc::kInputModeTrigger && m_Parameter.image.triggerMode == kTriggerHardware) {
        SetTriggerSignalType(input, static_cast<int>(in.signalType));
        SetTriggerJitterTime(input, in.jitterTime);
    }
    in.mode = static_cast<uint8_t>(mode);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraGetInputIOMode(int input, int* mode) const
{
    if (BadInput(input))
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (mode)
        *mode = m_Parameter.inputs[input].mode;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSetOutputIOState(int output, int state)
{
    std::lock_guard lock(m_ApiMutex);
    if (BadOutput(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (!FitsByte(state))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CameraOutputIo& out = m_Parameter.outputs[output];
    if (out.ioMode == qmc::kIoModeGeneralOutput) {
        const int r = SetOutputIOState(output, state);
        if (r != CAMERA_STATUS_SUCCESS)
            return r;
    }
    out.outputState = static_cast<uint8_t>(state);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraGetOutputIOState(int output, int* state) const
{
    if (BadOutput(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (state)
        *state = m_Parameter.outputs[output].outputState;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSetOutputIOPWM(int output, uint32_t period, uint32_t high)
{
    std::lock_guard lock(m_ApiMutex);
    if (BadOutput(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (high > period)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CameraOutputIo& out = m_Parameter.outputs[output];
    if (out.ioMode == kIoModePwm) {
        const int r = SetOutputIOPWM(output, period, high);
        if (r != CAMERA_STATUS_SUCCESS)
            return r;
    }
    out.pwmPeriod = period;
    out.pwmHighTime = high;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraGetOutputIOPWM(int output, uint32_t* period, uint32_t* high) const
{
    if (BadOutput(output))
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (period)
        *period = m_Parameter.outputs[output].pwmPeriod;
    if (high)
        *high = m_Parameter.outputs[output].pwmHighTime;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraGetInputIOState(int input, int* state)
{
    if (!state)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (input < 0 || static_cast<uint32_t>(input) >= m_Capability.inputCount)
        return CAMERA_STATUS_NOT_SUPPORTED;
    return GetInputIOState(input, state);
}
