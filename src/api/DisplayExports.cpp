// Preview display exports.
#include "api/ApiForms.h"
#include "control/CameraControl.h"

using qmc::api::CameraCall;

// Forwards preview display requests from the C interface to an open camera. Each export wraps one
// CameraControl method in CameraCall, which leases the camera for the length of the call, answers
// CAMERA_STATUS_INVALID_ARGUMENT for a handle that is not open and turns an exception into
// CAMERA_STATUS_FAILED. Arguments are passed on unchanged, so range and null handling belong to
// CameraControl, whose status goes back to the application as it is.
extern "C" CameraStatus QMC_API CameraDisplayInit(CameraHandle handle, CameraWindowHandle window)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.DisplayInit(window); });
}

extern "C" CameraStatus QMC_API CameraSetDisplayMode(CameraHandle handle, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetDisplayMode(mode); });
}

extern "C" CameraStatus QMC_API CameraSetDisplayScaleRadio(CameraHandle handle, int percent)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetDisplayScale(percent); });
}

extern "C" CameraStatus QMC_API CameraSetDisplayOffset(CameraHandle handle, int x, int y)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetDisplayOffset(x, y); });
}

extern "C" CameraStatus QMC_API CameraSetDisplaySize(CameraHandle handle, int width, int height)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetDisplaySize(width, height); });
}

extern "C" CameraStatus QMC_API CameraDisplay(CameraHandle handle, uint8_t* image, CameraFrameHead* head)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.DisplayImage(image, head); });
}

// A null callback, context or oldCallback is not filtered here; SetDisplayCallback receives the
// three together.
extern "C" CameraStatus QMC_API CameraSetDisplayCallbackFun(CameraHandle handle, CameraDisplayCallback callback,
                                                            void* context, CameraDisplayCallback* oldCallback)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetDisplayCallback(callback, context, oldCallback); });
}
