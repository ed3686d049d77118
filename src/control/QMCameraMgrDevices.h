#pragma once
// What the camera manager needs of the device manager beneath it: the
// enumeration, the device list by index and the keep-alive registration.
#include "control/IDeviceProvider.h"

#include "QMCamera.h"

#include <cstdint>
#include <memory>

class IQMDeviceList : public IDeviceProvider {
public:
    // Enumerates again; the list then holds the present devices.
    virtual int RefreshDeviceList() = 0;
    // Empties the list; the four values are not read.
    virtual int RefreshFromOpenedDevList(uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
    virtual uint32_t DeviceCount() = 0;
    // -6 for a bad index, else the device's description body.
    virtual int GetDeviceInfo(uint32_t index, CameraDeviceInfo* out) = 0;
    virtual bool IsDeviceInUse(uint32_t index) = 0;
    // 0 for a bad index, else the device's answer (-4 on USB devices).
    virtual int GigeGetIp(uint32_t index, GigeNetInfo* out) = 0;
    virtual int GigeSetIp(uint32_t index, const GigeNetInfo* info) = 0;
    // Lets go of the device manager from the module's unload notification
    // without joining its threads there; nothing may be called afterwards.
    virtual void ReleaseAtUnload(bool /*processExiting*/) {}
};

// The process's device manager, made when the camera manager is first needed.
std::unique_ptr<IQMDeviceList> MakeProcessDeviceList();
