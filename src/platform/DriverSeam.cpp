#include "platform/DriverSeam.h"

#include "control/DebugLog.h"
#include "platform/Win32DriverSeam.h"
#include "simulator/SimCameraConfig.h"
#include "simulator/SimulatorSeam.h"

#include <mutex>

namespace {

constexpr DWORD kMaxVariableChars = 4096;

std::mutex g_SeamLock;
std::shared_ptr<CDriverSeam> g_Seam;

// The simulator when the variable is set, the system's driver otherwise. A
// value that cannot be read gives a simulator without cameras rather than
// reaching for real hardware the user did not ask for.
std::shared_ptr<CDriverSeam> ChooseSeam()
{
    char value[kMaxVariableChars];
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableA(kSimulatorVariable, value, sizeof(value));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return std::make_shared<CWin32DriverSeam>();
    if (length >= sizeof(value)) {
        DebugLogA("%s is too long\r\n", kSimulatorVariable);
        return std::make_shared<CSimulatorSeam>();
    }
    const std::string description(value, length);
    if (auto simulator = CSimulatorSeam::FromDescription(description))
        return simulator;
    std::vector<SimCameraConfig> unused;
    std::string fault;
    ParseSimulatorValue(description, unused, &fault);
    DebugLogA("%s: cannot read \"%s\": %s\r\n", kSimulatorVariable, value, fault.c_str());
    return std::make_shared<CSimulatorSeam>();
}

} // namespace

std::shared_ptr<CDriverSeam> CDriverSeam::Get()
{
    std::lock_guard lock(g_SeamLock);
    if (!g_Seam)
        g_Seam = ChooseSeam();
    return g_Seam;
}

std::shared_ptr<CDriverSeam> CDriverSeam::Install(std::shared_ptr<CDriverSeam> seam)
{
    std::lock_guard lock(g_SeamLock);
    std::swap(g_Seam, seam);
    return seam;
}
