#pragma once
// The process-wide camera manager behind the functions without a camera
// handle: enumeration, opening and closing cameras, the GigE addresses. It
// keeps the list of open cameras and the processor's SSE level.
#include "control/QMCameraMgrDevices.h"

#include "QMCamera.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

class CameraControl;
class CQMDevice;

class QMCameraMgr {
public:
    static constexpr int kModeFromSave = -1; // CameraInit: mode and group as saved

    // The one manager, made on first use under a process-wide lock.
    static QMCameraMgr* Instance();
    // The exit routine, from the module's unload notification (processExiting
    // is its reserved argument being set): the cameras still open are
    // abandoned, the device manager ends without a join under the loader lock.
    static void ReleaseAtUnload(bool processExiting);

    explicit QMCameraMgr(std::unique_ptr<IQMDeviceList> devices);
    virtual ~QMCameraMgr();
    QMCameraMgr(const QMCameraMgr&) = delete;
    QMCameraMgr& operator=(const QMCameraMgr&) = delete;

    uint32_t SseLevel() const { return m_nSseLevel; }
    IQMDeviceList& Devices() { return *m_pDevices; }

    int EnumerateDevice(int* count);
    int EnumerateDeviceFromOpenedDevList(int* count, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    int GetEnumIndexInfo(int index, CameraDeviceInfo* info);
    int Init(CameraHandle* out, int index);
    int InitEx(CameraHandle* out, int index, int paramMode, int group);
    int InitEx2(CameraHandle* out, const char* friendlyName);
    int InitEx3(CameraHandle* out, const char* serialNumber);
    int CameraDevUnInit(CameraHandle handle);
    int GigeGetIp(const char* serialNumber, GigeNetInfo* out);
    int GigeSetIp(const char* serialNumber, const GigeNetInfo* info);
    // Forgets the open cameras without closing them.
    void ClearCameraList();
    bool IsOpen(CameraHandle handle);

private:
    enum class ListLock { Held, Released };
    // Opens index with mode and group; the camera-list lock is held around
    // the initialisation or only around the list change.
    int OpenIndex(CameraHandle* out, int index, int paramMode, int group, ListLock lock, const wchar_t* logFormat);
    // The first enumeration index whose description matches text, or -1.
    int FindIndex(const char* text, bool bySerial);
    // Whether an open camera, or one being opened, has the device; list lock held.
    bool IsHeld(CQMDevice& device);

    std::unique_ptr<IQMDeviceList> m_pDevices;
    uint32_t m_nSseLevel = 0;
    std::recursive_mutex m_ListMutex;
    std::list<std::unique_ptr<CameraControl>> m_Cameras;
    std::list<const CQMDevice*> m_Opening;
};
