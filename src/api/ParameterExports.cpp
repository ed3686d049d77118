// Parameter-group exports.
#include "api/ApiForms.h"
#include "control/CameraControl.h"

using qmc::api::CameraCall;
using qmc::api::FieldRead;

// Chooses, saves and loads parameter groups, by group number or through a file, and reports the
// current device information. The work is done in CameraControl under a camera lease, and the two
// FieldRead getters copy the naming mode and the group number from the image settings.
extern "C" CameraStatus QMC_API CameraSetParameterMode(CameraHandle handle, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) {
        // SetParameterMode runs with the API mutex already held by this export; the lock is
        // released as the lambda returns.
        std::lock_guard api(c.ApiMutex());
        return c.SetParameterMode(mode);
    });
}

extern "C" CameraStatus QMC_API CameraGetParameterMode(CameraHandle handle, int* mode)
{
    return FieldRead(handle, mode, [](CameraControl& c, int& out) { out = static_cast<int>(c.Parameter().image.paramNameMode); });
}

extern "C" CameraStatus QMC_API CameraSaveParameter(CameraHandle handle, int group)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SaveParameter(group); });
}

// The path goes to CameraControl as given, null included; its status tells the caller whether the
// file was written.
extern "C" CameraStatus QMC_API CameraSaveParameterToFile(CameraHandle handle, const char* path)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SaveParameterToFile(path); });
}

extern "C" CameraStatus QMC_API CameraReadParameterFromFile(CameraHandle handle, const char* path)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.ReadParameterFromFile(path); });
}

extern "C" CameraStatus QMC_API CameraLoadParameter(CameraHandle handle, int group)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.LoadParameter(group); });
}

// Copies the group number from the record, without loading or saving anything.
extern "C" CameraStatus QMC_API CameraGetCurrentParameterGroup(CameraHandle handle, int* group)
{
    return FieldRead(handle, group, [](CameraControl& c, int& out) { out = static_cast<int>(c.Parameter().image.paramGroup); });
}

extern "C" CameraStatus QMC_API CameraGetCurDevInfo(CameraHandle handle, CameraCurDevInfo* info)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetCurDevInfo(info); });
}
