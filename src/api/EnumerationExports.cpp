// Enumeration and opening: the exports without a camera handle, all on the
// camera manager.
#include "api/ApiForms.h"
#include "control/QMCameraMgr.h"

#include <cstddef>

// Lists cameras, opens and closes them and reads or writes their network settings, through the
// single QMCameraMgr. Each export first checks the pointers it cannot do without, then calls the
// manager inside ManagerCall. Instance() is evaluated inside the lambda, so an exception from
// creating the manager also becomes CAMERA_STATUS_FAILED. The handle that an Init export yields is
// what the per-camera exports expect, until CameraUnInit closes it.
static_assert(sizeof(GigeNetInfo) == 172);
// Applications compiled separately address these fields by offset. Moving or resizing a member
// stops the build here instead of shifting what the caller reads.
static_assert(offsetof(GigeNetInfo, localAddress) == 64);
static_assert(offsetof(GigeNetInfo, persistentAddress) == 112);
static_assert(offsetof(GigeNetInfo, cameraAddress) == 116);
static_assert(offsetof(GigeNetInfo, mac) == 164);

using qmc::api::ManagerCall;

// Null arguments are refused before the manager (and its threads) is made.

extern "C" CameraStatus QMC_API CameraEnumerateDevice(int* count)
{
    if (!count)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->EnumerateDevice(count); });
}

extern "C" CameraStatus QMC_API CameraEnumerateDeviceFromOpenedDevList(int* count, uint32_t a, uint32_t b, uint32_t c,
                                                                       uint32_t d)
{
    if (!count)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->EnumerateDeviceFromOpenedDevList(count, a, b, c, d); });
}

extern "C" CameraStatus QMC_API CameraGetEnumIndexInfo(int index, CameraDeviceInfo* info)
{
    if (!info)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->GetEnumIndexInfo(index, info); });
}

extern "C" CameraStatus QMC_API CameraInit(CameraHandle* handle, int index)
{
    if (!handle)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->Init(handle, index); });
}

extern "C" CameraStatus QMC_API CameraInitEx(CameraHandle* handle, int index, int paramMode, int group)
{
    if (!handle)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->InitEx(handle, index, paramMode, group); });
}

// Only the handle pointer is checked here; the name reaches InitEx2 as given, null included.
extern "C" CameraStatus QMC_API CameraInitEx2(CameraHandle* handle, const char* friendlyName)
{
    if (!handle)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->InitEx2(handle, friendlyName); });
}

extern "C" CameraStatus QMC_API CameraInitEx3(CameraHandle* handle, const char* serialNumber)
{
    if (!handle)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->InitEx3(handle, serialNumber); });
}

// No lease is taken at this level, unlike the per-camera exports. A non-null handle that is not
// open therefore gets its status from CameraDevUnInit.
extern "C" CameraStatus QMC_API CameraUnInit(CameraHandle handle)
{
    if (!handle)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->CameraDevUnInit(handle); });
}

extern "C" CameraStatus QMC_API CameraGigeGetIp(const char* serialNumber, GigeNetInfo* info)
{
    if (!serialNumber || !info)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->GigeGetIp(serialNumber, info); });
}

// Both pointers are required, as in CameraGigeGetIp, and the contents of info are passed on
// without being checked here.
extern "C" CameraStatus QMC_API CameraGigeSetIp(const char* serialNumber, const GigeNetInfo* info)
{
    if (!serialNumber || !info)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ManagerCall([&] { return QMCameraMgr::Instance()->GigeSetIp(serialNumber, info); });
}
