#pragma once
// One simulated camera behind the seam: its identity towards enumeration,
// its controller, its link information and whether it is plugged in.
#include "simulator/SimCameraConfig.h"
#include "simulator/SimController.h"

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>

class CSimCamera {
public:
    CSimCamera(const SimCameraConfig& config, std::string path);

    const SimCameraConfig& Config() const { return m_Config; }
    const std::string& Path() const { return m_Path; }
    uint32_t DeviceType() const;

    // Every later call on a handle opened before fails; the camera leaves
    // the enumeration.
    void Unplug();
    bool IsPlugged() const;
    void SetInUse(bool inUse);

    // The device-handle control codes the driver answers.
    bool Control(DWORD code, const void* in, DWORD inBytes, void* out, DWORD outBytes,
                 DWORD* returned);

    // Runs f on the controller under the camera's lock; tests reach the
    // registers, memories, faults and request log through it.
    template <typename F> decltype(auto) WithController(F f)
    {
        std::lock_guard lock(m_Lock);
        return f(m_Controller);
    }
    uint32_t SystemResets() const;

private:
    bool LinkInfo(void* out, DWORD outBytes, DWORD* returned) const;

    const SimCameraConfig m_Config;
    const std::string m_Path;
    mutable std::mutex m_Lock;
    CSimController m_Controller;
    bool m_Plugged = true;
    bool m_InUse;
    uint32_t m_SystemResets = 0;
};
