#pragma once
// One simulated camera behind the seam: its identity towards enumeration,
// its controller, its link information and whether it is plugged in.
#include "simulator/SimCameraConfig.h"
#include "simulator/SimController.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include "platform/Mutexes.h"

class CSimCamera {
public:
    CSimCamera(const SimCameraConfig& config, std::string path);
    ~CSimCamera();
    CSimCamera(const CSimCamera&) = delete;
    CSimCamera& operator=(const CSimCamera&) = delete;

    const SimCameraConfig& Config() const { return m_Config; }
    const std::string& Path() const { return m_Path; }
    uint32_t DeviceType() const;

    // Every later call on a handle opened before fails; the camera leaves
    // the enumeration.
    void Unplug();
    // Also false once the configured unplug schedule has pulled the cable.
    bool IsPlugged() const;
    // Whether the schedule pulled the cable and its time out is over: the
    // camera is to come back as a new instance (PluggedAgain).
    bool ScheduledBackIn() const;
    // A new instance of this camera at path, with the same memory, a blank
    // FPGA and registers at reset, and what is left of the unplug schedule.
    std::shared_ptr<CSimCamera> PluggedAgain(const std::string& path);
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
    // Input 0 as the process's named line drives it (a camera with a live
    // scene has one, see SimInputLine.h); none for other cameras.
    std::optional<uint8_t> InputLine() const;

private:
    bool LinkInfo(void* out, DWORD outBytes, DWORD* returned) const;
    bool PluggedLocked() const; // m_Lock held

    const SimCameraConfig m_Config;
    const std::string m_Path;
    mutable qmc::Mutex m_Lock;
    CSimController m_Controller;
    mutable bool m_Plugged = true;
    bool m_InUse;
    const uint64_t m_PluggedAtMs;
    mutable uint64_t m_UnpluggedAtMs = 0;
    mutable bool m_ScheduledOut = false;
    uint32_t m_UnplugsLeft; // of the schedule; 0 with unplugTimes 0: for ever
    uint32_t m_SystemResets = 0;
    HANDLE m_hInputLine = nullptr;
};
