#pragma once
// The process's device manager: the devices of the last enumeration, handed
// out by enumeration index; the completion pool of every stream; and the
// keep-alive search for lost cameras. The camera manager derives from it
// and owns the one instance.
//
// Unloading: a thread cannot finish while the module's unload notification
// runs (it needs the loader lock to exit), so the manager is never joined
// there. ReleaseAtUnload does nothing at process exit (the other threads are
// gone already and the memory goes with the process); on FreeLibrary it
// tells the workers to stop, waits a bounded time for each to leave its loop
// (not to exit), and frees the manager only when the keep-alive worker has
// left; one that did not is let go with the manager's memory, never with
// memory freed under it. The unload notification must call it with its
// reserved argument (atexit cannot tell process exit from FreeLibrary).
#include "control/IDeviceProvider.h"
#include "device/DevKeepAliveMgr.h"
#include "device/IOPoolMgr.h"
#include "device/UsbCameraFactory.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class CQMDevice;
struct CameraDeviceInfo;
struct GigeNetInfo;

class CQMDeviceMgr : public CDevKeepAliveMgr, public CIOPoolMgr, public IDeviceProvider {
public:
    // How long an unload waits for the keep-alive worker (one interval and a
    // pass) and for the completion workers to take their stop packets.
    static constexpr DWORD kUnloadKeepAliveWaitMs = 2000;
    static constexpr DWORD kUnloadPoolWaitMs = 200;

    CQMDeviceMgr();
    ~CQMDeviceMgr() override;

    int CollectDevices(std::list<std::shared_ptr<CQMDevice>>* out) override;
    int OnThreadStart() override;
    int OnThreadStop() override;

    int RefreshDeviceList();
    int RefreshFromOpenedDevList(uint32_t, uint32_t, uint32_t, uint32_t);
    // -6 for an index outside the list, -18 for a device another client uses.
    int GetDevice(uint32_t index, std::shared_ptr<CQMDevice>& out) override;
    int KLive_RegisterDev(CDevKeepAliveObj* obj) override { return CDevKeepAliveMgr::KLive_RegisterDev(obj); }
    int KLive_UnregisterDev(CDevKeepAliveObj* obj) override { return CDevKeepAliveMgr::KLive_UnregisterDev(obj); }
    int GetDeviceInfo(uint32_t index, CameraDeviceInfo* info, uint32_t);
    bool IsDeviceInUse(uint32_t index);
    // -6 for a bad index; -4 on every USB device.
    int GigeGetIp(uint32_t index, GigeNetInfo* info);
    int GigeSetIp(uint32_t index, const GigeNetInfo* info);
    uint32_t DeviceCount();

    // Ends the process-wide manager from the module's unload notification;
    // processExiting is the notification's reserved argument being set.
    static void ReleaseAtUnload(std::unique_ptr<CQMDeviceMgr> manager, bool processExiting);

private:
    // The device of the index under the lock, or null.
    std::shared_ptr<CQMDevice> DeviceAt(uint32_t index);
    // Every worker told to stop; true when the keep-alive worker left in time.
    bool EndWorkers(bool bounded);

    std::vector<std::shared_ptr<CQMDevice>> m_DeviceList;
    std::list<std::shared_ptr<CQMDevice>> m_Candidates; // only the keep-alive worker's
    CUsbCameraFactory m_Factory;
    std::recursive_mutex m_DeviceListLock;
};
