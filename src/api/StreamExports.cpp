// Stream-setting exports: each change of a setting reopens the stream.
#include "api/ApiForms.h"
#include "control/CameraControl.h"

using qmc::api::CameraCall;
using qmc::api::FieldRead;

extern "C" CameraStatus QMC_API CameraSetImageTransferMode(CameraHandle handle, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetImageTransferMode(mode); });
}

extern "C" CameraStatus QMC_API CameraGetImageTransferMode(CameraHandle handle, int* mode)
{
    return FieldRead(handle, mode, [](CameraControl& c, int& out) { out = static_cast<int>(c.Parameter().transferMode); });
}

extern "C" CameraStatus QMC_API CameraSetSensorOutPixelFormat(CameraHandle handle, uint32_t mediaType)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetSensorOutPixelFormat(mediaType); });
}

extern "C" CameraStatus QMC_API CameraGetSensorOutPixelFormat(CameraHandle handle, uint32_t* mediaType)
{
    if (handle && !mediaType)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return FieldRead(handle, mediaType, [](CameraControl& c, uint32_t& out) { out = c.Parameter().sensorMediaType; });
}

extern "C" CameraStatus QMC_API CameraGigeSetTransPacketSize(CameraHandle handle, int size)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GigeSetTransPacketSize(size); });
}

extern "C" CameraStatus QMC_API CameraGigeGetTransPacketSize(CameraHandle handle, int* size)
{
    if (handle && !size)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return FieldRead(handle, size, [](CameraControl& c, int& out) { out = static_cast<int>(c.Parameter().packetSize); });
}
