// Acquisition: playing, raw frames, the capture callback, the snap and the
// frame statistics.
#include "api/ApiForms.h"
#include "control/CameraControl.h"
#include "control/FrameBuffer.h"

using qmc::api::CameraCall;
using qmc::api::FieldRead;
using qmc::api::PointerCall;

namespace {

CFrameBuffer* FrameOf(CameraFrameHandle frame) { return static_cast<CFrameBuffer*>(frame); }

} // namespace

extern "C" CameraStatus QMC_API CameraPlay(CameraHandle handle)
{
    return CameraCall(handle, [](CameraControl& c) { return c.Play(); });
}

extern "C" CameraStatus QMC_API CameraPause(CameraHandle handle)
{
    return CameraCall(handle, [](CameraControl& c) { return c.Pause(); });
}

extern "C" CameraStatus QMC_API CameraSetCallbackFunction(CameraHandle handle, CameraCaptureCallback callback,
                                                          void* context, CameraCaptureCallback* oldCallback)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetCallbackFunction(callback, context, oldCallback); });
}

extern "C" CameraStatus QMC_API CameraGetRawImageBuffer(CameraHandle handle, CameraFrameHandle* frame, uint32_t timeoutMs)
{
    return CameraCall(handle, [&](CameraControl& c) {
        if (!frame)
            return CAMERA_STATUS_INVALID_ARGUMENT;
        CFrameBuffer* got = nullptr;
        const int status = c.GetRawImageBuffer(&got, timeoutMs);
        *frame = got;
        return status;
    });
}

extern "C" uint8_t* QMC_API CameraGetImageInfo(CameraHandle handle, CameraFrameHandle frame, CameraFrameHead* head)
{
    return PointerCall<uint8_t>(handle, [&](CameraControl& c) { return c.GetImageInfo(FrameOf(frame), head); });
}

extern "C" CameraStatus QMC_API CameraGetImageTimestamp(CameraHandle handle, CameraFrameHandle frame, uint64_t* timestamp)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetImageTimestamp(FrameOf(frame), timestamp); });
}

extern "C" CameraStatus QMC_API CameraReleaseFrameHandle(CameraHandle handle, CameraFrameHandle frame)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.ReleaseFrame(FrameOf(frame)); });
}

extern "C" CameraStatus QMC_API CameraSnapToBuffer(CameraHandle handle, CameraFrameHandle* frame, CameraFrameHead* head,
                                                   uint8_t** raw, uint32_t timeoutMs)
{
    return CameraCall(handle, [&](CameraControl& c) {
        if (!frame)
            return CAMERA_STATUS_INVALID_ARGUMENT;
        CFrameBuffer* got = nullptr;
        const int status = c.SnapToBuffer(&got, head, raw, timeoutMs);
        *frame = got;
        return status;
    });
}

extern "C" CameraStatus QMC_API CameraSetResolutionForSnap(CameraHandle handle, CameraResolution* resolution)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetResolutionForSnap(resolution); });
}

extern "C" CameraStatus QMC_API CameraGetResolutionForSnap(CameraHandle handle, CameraResolution* resolution)
{
    return FieldRead(handle, resolution, [](CameraControl& c, CameraResolution& out) { c.GetResolutionForSnap(out); });
}

extern "C" CameraStatus QMC_API CameraRequestTransferImage(CameraHandle handle)
{
    return CameraCall(handle, [](CameraControl& c) { return c.RequestTransferImage(); });
}

extern "C" CameraStatus QMC_API CameraGetFrameStatistic(CameraHandle handle, uint32_t stats[3])
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetFrameStatistic(stats); });
}

extern "C" CameraStatus QMC_API CameraResetTimestamp(CameraHandle handle)
{
    return CameraCall(handle, [](CameraControl& c) {
        c.ResetTimestamp();
        return CAMERA_STATUS_SUCCESS;
    });
}
