/*
 * Fits the process's CQMDeviceMgr to the interface the camera manager works with. The adapter owns
 * the device manager and hands calls on to it, keeping no list or state of its own.
 */
#include "control/QMCameraMgrDevices.h"

#include "device/QMDevice.h"
#include "device/QMDeviceMgr.h"

namespace {

// The camera manager's view of the process's device manager.
class ProcessDeviceList final : public IQMDeviceList {
public:
    ProcessDeviceList() : m_pMgr(std::make_unique<CQMDeviceMgr>()) {}
    // Ends the device manager through the same routine as an unload, with processExiting false,
    // instead of plainly deleting it.
    ~ProcessDeviceList() override { CQMDeviceMgr::ReleaseAtUnload(std::move(m_pMgr), false); }

    int GetDevice(uint32_t index, std::shared_ptr<CQMDevice>& out) override { return m_pMgr->GetDevice(index, out); }
    int KLive_RegisterDev(CDevKeepAliveObj* obj) override { return m_pMgr->KLive_RegisterDev(obj); }
    int KLive_UnregisterDev(CDevKeepAliveObj* obj) override { return m_pMgr->KLive_UnregisterDev(obj); }
    int RefreshDeviceList() override { return m_pMgr->RefreshDeviceList(); }
    int RefreshFromOpenedDevList(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override
    {
        return m_pMgr->RefreshFromOpenedDevList(a, b, c, d);
    }
    uint32_t DeviceCount() override { return m_pMgr->DeviceCount(); }
    // The interface has no counterpart for the third argument, so it is fixed at 0 here.
    int GetDeviceInfo(uint32_t index, CameraDeviceInfo* out) override { return m_pMgr->GetDeviceInfo(index, out, 0); }
    bool IsDeviceInUse(uint32_t index) override { return m_pMgr->IsDeviceInUse(index); }
    int GigeGetIp(uint32_t index, GigeNetInfo* out) override { return m_pMgr->GigeGetIp(index, out); }
    int GigeSetIp(uint32_t index, const GigeNetInfo* info) override { return m_pMgr->GigeSetIp(index, info); }
    void ReleaseAtUnload(bool processExiting) override
    {
        // Gives the device manager away; the methods above all work through it, so none of them
        // may follow this call.
        CQMDeviceMgr::ReleaseAtUnload(std::move(m_pMgr), processExiting);
    }

private:
    std::unique_ptr<CQMDeviceMgr> m_pMgr;
};

} // namespace

std::unique_ptr<IQMDeviceList> MakeProcessDeviceList() { return std::make_unique<ProcessDeviceList>(); }
