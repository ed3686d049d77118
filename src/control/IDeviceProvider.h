#pragma once
// What a camera needs of the device manager that created it: the devices of
// the last enumeration and the keep-alive registration of a lost camera.
#include <cstdint>
#include <memory>

class CDevKeepAliveObj;
class CQMDevice;

class IDeviceProvider {
public:
    virtual ~IDeviceProvider() = default;

    // -6 for an index outside the device list, -18 for a device in use.
    virtual int GetDevice(uint32_t index, std::shared_ptr<CQMDevice>& out) = 0;

    // 0, or -1 for a null object. Registering twice keeps one entry.
    virtual int KLive_RegisterDev(CDevKeepAliveObj* obj) = 0;
    // 0 when obj was registered, -1 when not. Called from another thread it
    // returns only once no OnReconnect of obj runs any more, so obj may be
    // destroyed afterwards; obj's own OnReconnect may call it too.
    virtual int KLive_UnregisterDev(CDevKeepAliveObj* obj) = 0;
};
