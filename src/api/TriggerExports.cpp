// Trigger, strobe and IO exports.
#include "api/ApiForms.h"
#include "control/CameraControl.h"

using qmc::api::CameraCall;
using qmc::api::FieldRead;

extern "C" CameraStatus QMC_API CameraSetTriggerMode(CameraHandle handle, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetTriggerMode(mode); });
}

extern "C" CameraStatus QMC_API CameraGetTriggerMode(CameraHandle handle, int* mode)
{
    return FieldRead(handle, mode, [](CameraControl& c, int& out) { out = static_cast<int>(c.Parameter().image.triggerMode); });
}

extern "C" CameraStatus QMC_API CameraSoftTrigger(CameraHandle handle)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SoftTrigger(); });
}

extern "C" CameraStatus QMC_API CameraSetTriggerFrameCount(CameraHandle handle, int count)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetTriggerFrameCount(count); });
}

extern "C" CameraStatus QMC_API CameraGetTriggerFrameCount(CameraHandle handle, int* count)
{
    return CameraCall(handle, [&](CameraControl& c) {
        if (!count)
            return int(CAMERA_STATUS_INVALID_ARGUMENT);
        *count = static_cast<int>(c.Parameter().triggerFrameCount);
        return int(CAMERA_STATUS_SUCCESS);
    });
}

extern "C" CameraStatus QMC_API CameraSetTriggerDelayTime(CameraHandle handle, uint32_t delay)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetTriggerDelayTime(delay); });
}

extern "C" CameraStatus QMC_API CameraGetTriggerDelayTime(CameraHandle handle, uint32_t* delay)
{
    return CameraCall(handle, [&](CameraControl& c) {
        if (!delay)
            return int(CAMERA_STATUS_INVALID_ARGUMENT);
        *delay = c.Parameter().triggerDelay;
        return int(CAMERA_STATUS_SUCCESS);
    });
}

extern "C" CameraStatus QMC_API CameraSetTriggerJitterTime(CameraHandle handle, int input, uint32_t time)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetTriggerJitterTime(input, time); });
}

extern "C" CameraStatus QMC_API CameraGetTriggerJitterTime(CameraHandle handle, int input, uint32_t* time)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetTriggerJitterTime(input, time); });
}

extern "C" CameraStatus QMC_API CameraSetTriggerSignalType(CameraHandle handle, int input, int type)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetTriggerSignalType(input, type); });
}

extern "C" CameraStatus QMC_API CameraGetTriggerSignalType(CameraHandle handle, int input, int* type)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetTriggerSignalType(input, type); });
}

extern "C" CameraStatus QMC_API CameraSetStrobeMode(CameraHandle handle, int output, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetStrobeMode(output, mode); });
}

extern "C" CameraStatus QMC_API CameraGetStrobeMode(CameraHandle handle, int output, int* mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetStrobeMode(output, mode); });
}

extern "C" CameraStatus QMC_API CameraSetStrobeDelayTime(CameraHandle handle, int output, uint32_t delay)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetStrobeDelayTime(output, delay); });
}

extern "C" CameraStatus QMC_API CameraGetStrobeDelayTime(CameraHandle handle, int output, uint32_t* delay)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetStrobeDelayTime(output, delay); });
}

extern "C" CameraStatus QMC_API CameraSetStrobePulseWidth(CameraHandle handle, int output, uint32_t width)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetStrobePulseWidth(output, width); });
}

extern "C" CameraStatus QMC_API CameraGetStrobePulseWidth(CameraHandle handle, int output, uint32_t* width)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetStrobePulseWidth(output, width); });
}

extern "C" CameraStatus QMC_API CameraSetStrobePolarity(CameraHandle handle, int output, int polarity)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetStrobePolarity(output, polarity); });
}

extern "C" CameraStatus QMC_API CameraGetStrobePolarity(CameraHandle handle, int output, int* polarity)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetStrobePolarity(output, polarity); });
}

extern "C" CameraStatus QMC_API CameraSetOutputIOMode(CameraHandle handle, int output, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetOutputIOMode(output, mode); });
}

extern "C" CameraStatus QMC_API CameraGetOutputIOMode(CameraHandle handle, int output, int* mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetOutputIOMode(output, mode); });
}

extern "C" CameraStatus QMC_API CameraSetInputIOMode(CameraHandle handle, int input, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetInputIOMode(input, mode); });
}

extern "C" CameraStatus QMC_API CameraGetInputIOMode(CameraHandle handle, int input, int* mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetInputIOMode(input, mode); });
}

extern "C" CameraStatus QMC_API CameraSetOutputIOState(CameraHandle handle, int output, int state)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetOutputIOState(output, state); });
}

extern "C" CameraStatus QMC_API CameraGetOutputIOState(CameraHandle handle, int output, int* state)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetOutputIOState(output, state); });
}

extern "C" CameraStatus QMC_API CameraSetOutputIOPWM(CameraHandle handle, int output, uint32_t period, uint32_t high)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetOutputIOPWM(output, period, high); });
}

extern "C" CameraStatus QMC_API CameraGetOutputIOPWM(CameraHandle handle, int output, uint32_t* period, uint32_t* high)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetOutputIOPWM(output, period, high); });
}

extern "C" CameraStatus QMC_API CameraGetInputIOState(CameraHandle handle, int input, int* state)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetInputIOState(input, state); });
}
