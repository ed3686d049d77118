#pragma once
// Every call the device layer makes to the world outside the library goes
// through one process-wide seam: the system's driver stack in production,
// simulated cameras when QMCAMERA_SIMULATOR is set or a test installs them.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One present interface of a device-interface class; the system may fail to
// give any of its parts.
struct DeviceInterfaceEntry {
    std::optional<std::wstring> path;
    std::optional<std::wstring> description;
    std::optional<uint64_t> driverVersion; // packed as the system's DriverVersion
};

class CDriverSeam {
public:
    virtual ~CDriverSeam() = default;

    virtual std::vector<DeviceInterfaceEntry> ListInterfaces(const GUID& interfaceClass) = 0;
    virtual HANDLE CreateFileA(const char* path, DWORD access, DWORD share, DWORD creation,
                               DWORD flags) = 0;
    virtual BOOL CloseHandle(HANDLE handle) = 0;
    virtual BOOL DeviceIoControl(HANDLE handle, DWORD code, const void* in, DWORD inBytes,
                                 void* out, DWORD outBytes, DWORD* returned,
                                 OVERLAPPED* overlapped) = 0;
    virtual BOOL ReadFile(HANDLE handle, void* buffer, DWORD bytes, DWORD* read,
                          OVERLAPPED* overlapped) = 0;
    virtual BOOL CancelIo(HANDLE handle) = 0;
    virtual BOOL CancelIoEx(HANDLE handle, OVERLAPPED* overlapped) = 0;
    // Completions of the handle's overlapped reads arrive on the port with
    // the key; false when the association failed.
    virtual bool AssociateWithCompletionPort(HANDLE handle, HANDLE port, ULONG_PTR key,
                                             DWORD concurrency) = 0;
    // True only for the system's driver stack: cameras behind any other seam
    // are simulated, and only those may be given stand-in FPGA images.
    virtual bool ReachesHardware() const { return false; }

    // The seam in force; the first call chooses it from the environment.
    static std::shared_ptr<CDriverSeam> Get();
    // Puts a seam in force and returns the previous one; null makes the next
    // Get choose again.
    static std::shared_ptr<CDriverSeam> Install(std::shared_ptr<CDriverSeam> seam);
};

inline constexpr char kSimulatorVariable[] = "QMCAMERA_SIMULATOR";
