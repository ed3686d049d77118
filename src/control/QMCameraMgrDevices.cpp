#include "control/QMCameraMgrDevices.h"

#include "device/QMDevice.h"

#include <vector>

namespace {

// Stands in for the process's device manager until enumeration of the
// driver's devices is part of the library: it finds no camera.
class NoDeviceList final : public IQMDeviceList {
public:
    int GetDevice(uint32_t, std::shared_ptr<CQMDevice>&) override { return CAMERA_STATUS_INVALID_ARGUMENT; }
    int KLive_RegisterDev(CDevKeepAliveObj* obj) override { return obj ? CAMERA_STATUS_SUCCESS : CAMERA_STATUS_FAILED; }
    int KLive_UnregisterDev(CDevKeepAliveObj*) override { return CAMERA_STATUS_FAILED; }
    int RefreshDeviceList() override { return CAMERA_STATUS_SUCCESS; }
    int RefreshFromOpenedDevList(uint32_t, uint32_t, uint32_t, uint32_t) override { return CAMERA_STATUS_SUCCESS; }
    uint32_t DeviceCount() override { return 0; }
    int GetDeviceInfo(uint32_t, CameraDeviceInfo*) override { return CAMERA_STATUS_INVALID_ARGUMENT; }
    bool IsDeviceInUse(uint32_t) override { return false; }
    int GigeGetIp(uint32_t, GigeNetInfo*) override { return CAMERA_STATUS_SUCCESS; }
    int GigeSetIp(uint32_t, const GigeNetInfo*) override { return CAMERA_STATUS_SUCCESS; }
};

} // namespace

std::unique_ptr<IQMDeviceList> MakeProcessDeviceList() { return std::make_unique<NoDeviceList>(); }
