#pragma once
// The seam's simulated side: a set of simulated cameras that enumerate as
// present interfaces of the camera class and answer the driver's calls on
// the handles opened to them, stream pipes included.
#include "platform/DriverSeam.h"
#include "simulator/SimCamera.h"
#include "simulator/SimStream.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class CSimulatorSeam final : public CDriverSeam {
public:
    CSimulatorSeam() = default;
    // The cameras that QMCAMERA_SIMULATOR's value describes; null when the
    // value cannot be read.
    static std::shared_ptr<CSimulatorSeam> FromDescription(const std::string& value);

    // Serial number and friendly name are made from the camera's number when
    // the configuration leaves them empty.
    std::shared_ptr<CSimCamera> AddCamera(SimCameraConfig config = {});
    // Plugs in a camera made elsewhere (a replugged one keeps its path).
    void Plug(std::shared_ptr<CSimCamera> camera);
    std::shared_ptr<CSimCamera> Camera(std::size_t index) const;
    std::size_t CameraCount() const;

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

    std::size_t OpenHandleCount() const;
    // The stream pipe of the camera; null for an unknown index.
    std::shared_ptr<CSimStream> Stream(std::size_t index);
    // Streams made from now on deliver a frame every us microseconds by
    // themselves (0: only when a test steps them).
    void SetFrameInterval(uint32_t us);
    // The pace of the cameras QMCAMERA_SIMULATOR describes: 30 frames a second.
    static constexpr uint32_t kDescribedFrameIntervalUs = 33333;

private:
    std::shared_ptr<CSimCamera> CameraOf(HANDLE handle) const;
    std::shared_ptr<CSimStream> StreamOf(HANDLE handle) const;
    std::shared_ptr<CSimStream> StreamOfCamera(const std::shared_ptr<CSimCamera>& camera); // m_Lock held
    void ReplugScheduledLocked();

    mutable std::mutex m_Lock;
    std::vector<std::shared_ptr<CSimCamera>> m_Cameras;
    std::map<HANDLE, std::shared_ptr<CSimCamera>> m_Handles;
    std::map<HANDLE, DWORD> m_HandleShare; // the share mode each was opened with
    std::map<const CSimCamera*, std::shared_ptr<CSimStream>> m_Streams;
    std::map<HANDLE, std::shared_ptr<CSimStream>> m_StreamHandles;
    uintptr_t m_NextHandle = 0;
    uint32_t m_nFrameIntervalUs = 0;
};
