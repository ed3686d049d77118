#pragma once
// A device manager for camera-control tests: a fixed device list and a
// keep-alive registry that records registrations. Like the real one it holds
// its lock while it offers devices, so an unregistration waits out a pass.
#include "control/DevKeepAliveObj.h"
#include "control/IDeviceProvider.h"
#include "device/QMDevice.h"

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class FakeDeviceProvider : public IDeviceProvider {
public:
    std::vector<std::shared_ptr<CQMDevice>> devices;

    int GetDevice(uint32_t index, std::shared_ptr<CQMDevice>& out) override
    {
        if (index >= devices.size())
            return CAMERA_STATUS_INVALID_ARGUMENT;
        out = devices[index];
        return CAMERA_STATUS_SUCCESS;
    }
    int KLive_RegisterDev(CDevKeepAliveObj* obj) override
    {
        if (!obj)
            return CAMERA_STATUS_FAILED;
        std::lock_guard lock(m_Lock);
        ++registrations;
        if (std::find(m_Registered.begin(), m_Registered.end(), obj) == m_Registered.end())
            m_Registered.push_back(obj);
        return CAMERA_STATUS_SUCCESS;
    }
    int KLive_UnregisterDev(CDevKeepAliveObj* obj) override
    {
        std::lock_guard lock(m_Lock);
        ++unregistrations;
        if (onUnregister)
            onUnregister();
        const auto before = m_Registered.size();
        m_Registered.remove(obj);
        return m_Registered.size() == before ? CAMERA_STATUS_FAILED : CAMERA_STATUS_SUCCESS;
    }
    bool IsRegistered(CDevKeepAliveObj* obj)
    {
        std::lock_guard lock(m_Lock);
        return std::find(m_Registered.begin(), m_Registered.end(), obj) != m_Registered.end();
    }
    // One keep-alive pass over the registered cameras with these devices.
    void Pass(std::list<std::shared_ptr<CQMDevice>> present)
    {
        std::lock_guard lock(m_Lock);
        for (auto it = m_Registered.begin(); it != m_Registered.end();) {
            CDevKeepAliveObj* obj = *it++;
            lastReconnectResult = obj->OnReconnect(&present);
        }
    }

    // Runs inside each unregistration, before the entry goes.
    std::function<void()> onUnregister;
    int registrations = 0;
    int unregistrations = 0;
    int lastReconnectResult = 0;

private:
    std::recursive_mutex m_Lock;
    std::list<CDevKeepAliveObj*> m_Registered;
};
