// Settings-window exports.
#include "api/ApiForms.h"
#include "control/CameraControl.h"

using qmc::api::CameraCall;

extern "C" CameraStatus QMC_API CameraShowSettingPage(CameraHandle handle, int show)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.ShowSettingPage(show != 0); });
}

extern "C" CameraStatus QMC_API CameraSetActivePage(CameraHandle handle, uint32_t pageMask, int pageIndex)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetActivePage(pageMask, static_cast<uint32_t>(pageIndex)); });
}

extern "C" CameraStatus QMC_API CameraCreateSettingPageEx(CameraHandle handle)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CreateSettingPageEx(); });
}

extern "C" CameraStatus QMC_API CameraCustomizeResolution(CameraHandle handle, CameraResolution* resolution)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CustomizeResolution(resolution); });
}

extern "C" CameraStatus QMC_API CameraCustomizeReferWin(CameraHandle handle, int type, int* left, int* top, int* width,
                                                        int* height)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CustomizeReferWin(type, left, top, width, height); });
}
