// Exports of the processed-frame calls: a raw frame through automatic
// exposure, white balance and the image pipeline.
#include "api/ApiForms.h"
#include "control/CameraControl.h"

using namespace qmc::api;

extern "C" CameraStatus QMC_API CameraGetOutImageBuffer(CameraHandle handle, CameraFrameHead* head, uint8_t* raw,
                                                        uint8_t* out)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetOutImageBuffer(head, raw, out); });
}

extern "C" uint8_t* QMC_API CameraGetImageBufferEx(CameraHandle handle, CameraFrameHead* head, uint32_t timeoutMs)
{
    return PointerCall<uint8_t>(handle, [&](CameraControl& c) { return c.GetImageBufferEx(head, timeoutMs); });
}

extern "C" CameraStatus QMC_API CameraGetImageBufferEx1(CameraHandle handle, uint8_t* out, CameraFrameHead* head,
                                                        uint32_t timeoutMs)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetImageBufferEx1(out, head, timeoutMs); });
}

extern "C" CameraStatus QMC_API CameraGetImageBufferEx2(CameraHandle handle, uint8_t* out, CameraFrameHead* head,
                                                        uint64_t* timestamp, uint32_t timeoutMs)
{
    return CameraCall(handle,
                      [&](CameraControl& c) { return c.GetImageBufferEx2(out, head, timestamp, timeoutMs); });
}
