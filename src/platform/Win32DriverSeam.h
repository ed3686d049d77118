#pragma once
// The production side of the seam: SetupAPI and kernel32, unchanged.
#include "platform/DriverSeam.h"

class CWin32DriverSeam final : public CDriverSeam {
public:
    std::vector<DeviceInterfaceEntry> ListInterfaces(const GUID& interfaceClass) override;
    HANDLE CreateFileA(const char* path, DWORD access, DWORD share, DWORD creation,
                       DWORD flags) override;
    BOOL CloseHandle(HANDLE handle) override;
    BOOL DeviceIoControl(HANDLE handle, DWORD code, const void* in, DWORD inBytes, void* out,
                         DWORD outBytes, DWORD* returned, OVERLAPPED* overlapped) override;
    BOOL ReadFile(HANDLE handle, void* buffer, DWORD bytes, DWORD* read,
                  OVERLAPPED* overlapped) override;
    BOOL CancelIo(HANDLE handle) override;
    BOOL CancelIoEx(HANDLE handle, OVERLAPPED* overlapped) override;
    bool AssociateWithCompletionPort(HANDLE handle, HANDLE port, ULONG_PTR key,
                                     DWORD concurrency) override;
    bool ReachesHardware() const override { return true; }
};
