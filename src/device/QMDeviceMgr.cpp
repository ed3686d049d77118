#include "device/QMDeviceMgr.h"

#include "device/QMDevice.h"
#include "QMCamera.h"

CQMDeviceMgr::CQMDeviceMgr()
{
    // The pool counts the processors itself; its workers take the streams'
    // completions from now on.
    CIOPoolMgr::Start();
    CIOPoolMgr::SetProcess(this);
}

CQMDeviceMgr::~CQMDeviceMgr()
{
    // Whatever order the bases go in: the keep-alive worker uses the lists
    // and the factory below, and the devices it closes may still have reads
    // on the pool, so it ends first and the pool last.
    EndWorkers(false);
}

bool CQMDeviceMgr::EndWorkers(bool bounded)
{
    const bool keepAliveEnded = EndKeepAliveWorkers(bounded, kUnloadKeepAliveWaitMs);
    {
        std::lock_guard lock(m_DeviceListLock);
        m_DeviceList.clear();
        if (keepAliveEnded)
            m_Candidates.clear();
    }
    // Inside the unload notification this wait always runs out, as no thread
    // can exit there; it only gives the workers time to take their stop
    // packets. A worker that is still waiting afterwards wakes on the closed
    // port and ends without touching the pool, so only the keep-alive worker
    // decides whether the manager may be freed.
    CIOPoolMgr::Stop(bounded ? kUnloadPoolWaitMs : INFINITE);
    return keepAliveEnded;
}

void CQMDeviceMgr::ReleaseAtUnload(std::unique_ptr<CQMDeviceMgr> manager, bool processExiting)
{
    if (!manager)
        return;
    if (processExiting || !manager->EndWorkers(true)) {
        manager.release(); // see the header: left to the process, never freed under a worker
        return;
    }
    manager.reset();
}

int CQMDeviceMgr::RefreshDeviceList()
{
    std::lock_guard lock(m_DeviceListLock);
    m_DeviceList.clear();
    m_Factory.EnumerateAll(m_DeviceList);
    return CAMERA_STATUS_SUCCESS;
}

int CQMDeviceMgr::RefreshFromOpenedDevList(uint32_t, uint32_t, uint32_t, uint32_t)
{
    std::lock_guard lock(m_DeviceListLock);
    m_DeviceList.clear();
    return CAMERA_STATUS_SUCCESS;
}

uint32_t CQMDeviceMgr::DeviceCount()
{
    std::lock_guard lock(m_DeviceListLock);
    return static_cast<uint32_t>(m_DeviceList.size());
}

std::shared_ptr<CQMDevice> CQMDeviceMgr::DeviceAt(uint32_t index)
{
    return index < m_DeviceList.size() ? m_DeviceList[index] : nullptr;
}

int CQMDeviceMgr::GetDevice(uint32_t index, std::shared_ptr<CQMDevice>& out)
{
    std::lock_guard lock(m_DeviceListLock);
    const auto device = DeviceAt(index);
    if (!device)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (device->IsInUse())
        return CAMERA_STATUS_DEVICE_IN_USE;
    out = device;
    return CAMERA_STATUS_SUCCESS;
}

int CQMDeviceMgr::GetDeviceInfo(uint32_t index, CameraDeviceInfo* info, uint32_t)
{
    std::lock_guard lock(m_DeviceListLock);
    const auto device = DeviceAt(index);
    return device ? device->GetDeviceInfo(info, nullptr) : CAMERA_STATUS_INVALID_ARGUMENT;
}

bool CQMDeviceMgr::IsDeviceInUse(uint32_t index)
{
    std::lock_guard lock(m_DeviceListLock);
    const auto device = DeviceAt(index);
    return device && device->IsInUse();
}

int CQMDeviceMgr::GigeGetIp(uint32_t index, GigeNetInfo* info)
{
    std::lock_guard lock(m_DeviceListLock);
    const auto device = DeviceAt(index);
    return device ? device->GigeGetIp(info) : CAMERA_STATUS_INVALID_ARGUMENT;
}

int CQMDeviceMgr::GigeSetIp(uint32_t index, const GigeNetInfo* info)
{
    std::lock_guard lock(m_DeviceListLock);
    const auto device = DeviceAt(index);
    return device ? device->GigeSetIp(info) : CAMERA_STATUS_INVALID_ARGUMENT;
}

int CQMDeviceMgr::OnThreadStart()
{
    std::vector<std::shared_ptr<CQMDevice>> present;
    m_Factory.EnumerateAll(present);
    for (auto& device : present)
        if (device->IsConnected())
            m_Candidates.push_back(std::move(device));
    return CAMERA_STATUS_SUCCESS;
}

int CQMDeviceMgr::CollectDevices(std::list<std::shared_ptr<CQMDevice>>* out)
{
    m_Candidates.remove_if([](const std::shared_ptr<CQMDevice>& device) { return !device->IsConnected(); });
    m_Factory.EnumerateNew(m_Candidates);
    for (const auto& device : m_Candidates) {
        LinkInfo link{};
        if (device->GetLinkInfo(&link) == CAMERA_STATUS_SUCCESS && link.inUse == 0)
            out->push_back(device);
    }
    return CAMERA_STATUS_SUCCESS;
}

int CQMDeviceMgr::OnThreadStop()
{
    m_Candidates.clear();
    return CAMERA_STATUS_SUCCESS;
}
