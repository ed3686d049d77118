/*
 * Stands in for the driver's side of a program: cameras held in memory are enumerated, opened,
 * controlled, read and closed through the usual Windows-style calls. ListInterfaces gives out
 * paths, CreateFileA turns a path into a made-up handle, and that handle is filed either as a
 * camera handle or as a stream pipe handle. Later calls look the handle up and forward to its
 * camera or stream. One non-recursive mutex, m_Lock, guards the lists and maps; the lookups take
 * it themselves and release it before control, read and cancel calls are forwarded.
 */
#include "simulator/SimulatorSeam.h"

#include "simulator/SimMemoryImages.h"

#include "platform/DriverInterface.h"

#include <cstdio>
#include <cstring>

namespace {

// Handles of the simulator never collide with null or INVALID_HANDLE_VALUE.
constexpr uintptr_t kFirstHandle = 0x51A00000;
// Camera and pipe handles draw on the same counter, which only goes up: the first is 0x51A00000,
// the second 0x51A00004. A value is therefore in one handle map at most, and a closed one is not
// given out again.
constexpr uintptr_t kHandleStep = 4;
// The number is padded to two digits, so camera 1 gets "camera&01" and camera 12 gets "camera&12".
// It is what makes the path of each added camera its own.
constexpr char kPathFormat[] = "\\\\?\\qmsim#camera&%02u#{805510a6-54dc-4d9e-8f93-929a4bab6670}";
constexpr char kSerialFormat[] = "SIM%05u";
constexpr char kNameFormat[] = "Simulated Camera %u";

// Takes each byte as one wide character without a code page, so ASCII comes through unchanged and
// multi-byte text is not decoded.
std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

bool EndsWith(const std::string& text, const char* suffix)
{
    // The size test comes first: without it a text shorter than the suffix would make the pointer
    // start before the text. Case is ignored.
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && _stricmp(text.c_str() + text.size() - n, suffix) == 0;
}

} // namespace

std::shared_ptr<CSimulatorSeam> CSimulatorSeam::FromDescription(const std::string& value)
{
    std::vector<SimCameraConfig> cameras;
    if (!ParseSimulatorValue(value, cameras))
        return nullptr;
    auto seam = std::make_shared<CSimulatorSeam>();
    // Described cameras are what a program under the simulator finds: they
    // come with the persistent data their configuration names, a live scene
    // and frames at the rate their sensor is programmed to.
    for (auto& config : cameras) {
        // These fields must be set before AddCamera, which takes its configuration by value and
        // builds the camera from that copy.
        config.liveScene = true;
        config.sensorPaced = true;
        config.requestLogLimit = SimCameraConfig::kLiveRequestLog;
        auto camera = seam->AddCamera(config);
        camera->WithController([&](CSimController& c) {
            // The camera's own configuration is read here, not the loop's config: a serial number
            // or name that AddCamera fills in exists only in its copy.
            qmc::sim::FillSimMemories(camera->Config(), c.Eeprom(), c.Flash());
        });
    }
    return seam;
}

std::shared_ptr<CSimCamera> CSimulatorSeam::AddCamera(SimCameraConfig config)
{
    std::lock_guard lock(m_Lock);
    // The first camera is number 1. Entries are replaced but not removed, so the count does not
    // fall back and a number is not made twice.
    const unsigned number = static_cast<unsigned>(m_Cameras.size() + 1);
    char text[64];
    if (config.serialNumber.empty()) {
        // The buffer is ample: the longest default name, with a ten-digit number, takes 27
        // characters and the terminator.
        std::snprintf(text, sizeof(text), kSerialFormat, number);
        config.serialNumber = text;
    }
    if (config.friendlyName.empty()) {
        std::snprintf(text, sizeof(text), kNameFormat, number);
        config.friendlyName = text;
    }
    char path[128];
    std::snprintf(path, sizeof(path), kPathFormat, number);
    auto camera = std::make_shared<CSimCamera>(config, path);
    m_Cameras.push_back(camera);
    return camera;
}

void CSimulatorSeam::Plug(std::shared_ptr<CSimCamera> camera)
{
    std::lock_guard lock(m_Lock);
    // Goes to the end of the list under the path it already has. An older entry with that path
    // stays where it is.
    m_Cameras.push_back(std::move(camera));
}

std::shared_ptr<CSimCamera> CSimulatorSeam::Camera(std::size_t index) const
{
    std::lock_guard lock(m_Lock);
    return index < m_Cameras.size() ? m_Cameras[index] : nullptr;
}

std::size_t CSimulatorSeam::CameraCount() const
{
    std::lock_guard lock(m_Lock);
    return m_Cameras.size();
}

std::size_t CSimulatorSeam::OpenHandleCount() const
{
    std::lock_guard lock(m_Lock);
    // A camera opened once together with its stream pipe counts as two.
    return m_Handles.size() + m_StreamHandles.size();
}

// Cameras that an unplug schedule pulled come back, each as a new instance
// in its old place, once their time out is over. m_Lock held.
void CSimulatorSeam::ReplugScheduledLocked()
{
    for (auto& camera : m_Cameras) {
        if (!camera->ScheduledBackIn())
            continue;
        auto fresh = camera->PluggedAgain(camera->Path());
        // m_Streams is keyed by the camera's address, so the entry has to go while camera still
        // points to the old instance. Left behind, it could be found by a later camera created at
        // the same address. Handles still open keep the old camera and stream alive through their
        // own shared pointers.
        m_Streams.erase(camera.get());
        camera = std::move(fresh);
    }
}

std::vector<DeviceInterfaceEntry> CSimulatorSeam::ListInterfaces(const GUID& interfaceClass)
{
    std::vector<DeviceInterfaceEntry> entries;
    // Another interface class is no error, it just has no cameras: the list comes back empty.
    if (!IsEqualGUID(interfaceClass, kCameraInterfaceClass))
        return entries;
    std::lock_guard lock(m_Lock);
    // Scheduled cameras return only here, so a program has to enumerate again to get the new
    // instance. Done before the loop, so that the instance is listed in this same call.
    ReplugScheduledLocked();
    for (const auto& camera : m_Cameras) {
        if (!camera->IsPlugged())
            continue;
        DeviceInterfaceEntry entry;
        entry.path = Widen(camera->Path());
        if (camera->Config().description)
            entry.description = Widen(*camera->Config().description);
        entry.driverVersion = camera->Config().driverVersion;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Opens either a camera, by its exact path, or its stream pipe, by that path plus
// kStreamPipeSuffix. Access, creation and flags are ignored; only the share mode has an effect,
// and only for the camera itself.
HANDLE CSimulatorSeam::CreateFileA(const char* path, DWORD, DWORD share, DWORD, DWORD)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard lock(m_Lock);
    for (const auto& camera : m_Cameras) {
        // Passing over an unplugged entry lets a later one with the same path, such as a camera
        // added through Plug, still match.
        if (!camera->IsPlugged())
            continue;
        const std::string& own = camera->Path();
        if (_stricmp(path, own.c_str()) == 0) {
            // The driver's device object shares as its opener asks: a handle
            // opened without sharing keeps every other one out, and the other way round.
            for (const auto& [open, owner] : m_Handles) {
                // Owners are compared by instance, so a handle left open on a replaced camera does
                // not block its successor. The share entry is sure to exist, because m_Handles and
                // m_HandleShare are filled and erased together.
                if (owner == camera && (share == 0 || m_HandleShare[open] == 0)) {
                    SetLastError(ERROR_SHARING_VIOLATION);
                    return INVALID_HANDLE_VALUE;
                }
            }
            HANDLE handle = reinterpret_cast<HANDLE>(kFirstHandle + kHandleStep * m_NextHandle++);
            m_Handles[handle] = camera;
            m_HandleShare[handle] = share;
            return handle;
        }
        // Start, end and total length are all tested, so the path must be the camera's path
        // followed directly by the suffix, with nothing between them.
        if (_strnicmp(path, own.c_str(), own.size()) == 0 && EndsWith(path, kStreamPipeSuffix) &&
            std::strlen(path) == own.size() + std::strlen(kStreamPipeSuffix)) {
            // StreamOfCamera creates the stream when there is none yet, which is why the lookup in
            // m_Streams below finds one.
            if (!StreamOfCamera(camera)->Open()) {
                SetLastError(ERROR_ACCESS_DENIED); // one client at a time
                return INVALID_HANDLE_VALUE;
            }
            HANDLE handle = reinterpret_cast<HANDLE>(kFirstHandle + kHandleStep * m_NextHandle++);
            m_StreamHandles[handle] = m_Streams[camera.get()];
            return handle;
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

// Null for an unknown handle and for a pipe's. The returned pointer keeps the camera alive after
// the lock is released. Must not be called with m_Lock held, as the mutex cannot be taken twice by
// one thread; the same goes for StreamOf.
std::shared_ptr<CSimCamera> CSimulatorSeam::CameraOf(HANDLE handle) const
{
    std::lock_guard lock(m_Lock);
    const auto it = m_Handles.find(handle);
    return it == m_Handles.end() ? nullptr : it->second;
}

std::shared_ptr<CSimStream> CSimulatorSeam::StreamOf(HANDLE handle) const
{
    std::lock_guard lock(m_Lock);
    const auto it = m_StreamHandles.find(handle);
    return it == m_StreamHandles.end() ? nullptr : it->second;
}

std::shared_ptr<CSimStream> CSimulatorSeam::StreamOfCamera(const std::shared_ptr<CSimCamera>& camera)
{
    // The reference stays valid while the map grows, so assigning to it below stores the new
    // stream in the map.
    auto& stream = m_Streams[camera.get()];
    if (!stream) {
        stream = std::make_shared<CSimStream>(camera);
        // Zero means no interval was set, and the stream keeps the one it was built with.
        if (m_nFrameIntervalUs)
            stream->SetFrameInterval(m_nFrameIntervalUs);
    }
    return stream;
}

void CSimulatorSeam::SetFrameInterval(uint32_t us)
{
    std::lock_guard lock(m_Lock);
    m_nFrameIntervalUs = us;
}

std::shared_ptr<CSimStream> CSimulatorSeam::Stream(std::size_t index)
{
    std::lock_guard lock(m_Lock);
    // Creates the stream if need be, so it can be had before a client opens the pipe.
    return index < m_Cameras.size() ? StreamOfCamera(m_Cameras[index]) : nullptr;
}

BOOL CSimulatorSeam::CloseHandle(HANDLE handle)
{
    std::unique_lock lock(m_Lock);
    if (const auto it = m_StreamHandles.find(handle); it != m_StreamHandles.end()) {
        // This copy keeps the stream alive once its map entry is erased.
        const auto stream = it->second;
        m_StreamHandles.erase(it);
        // Released before Close, so that ending the reads does not hold up other calls, and code
        // run by it can call the seam without a deadlock.
        lock.unlock();
        stream->Close(); // closing the pipe cancels every read
        return TRUE;
    }
    // Nothing erased means the handle was never given out or is already closed, so a second close
    // fails here.
    if (m_Handles.erase(handle) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    m_HandleShare.erase(handle);
    return TRUE;
}

BOOL CSimulatorSeam::DeviceIoControl(HANDLE handle, DWORD code, const void* in, DWORD inBytes,
                                     void* out, DWORD outBytes, DWORD* returned,
                                     OVERLAPPED* overlapped)
{
    // Pipes are tried first. Their control codes return no data, so out and outBytes are not
    // passed on.
    if (const auto stream = StreamOf(handle))
        return !overlapped && stream->Control(code, in, inBytes, returned) ? TRUE : FALSE;
    const auto camera = CameraOf(handle);
    if (!camera) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (overlapped) {
        SetLastError(ERROR_NOT_SUPPORTED); // the driver's control codes are synchronous
        return FALSE;
    }
    return camera->Control(code, in, inBytes, out, outBytes, returned) ? TRUE : FALSE;
}

BOOL CSimulatorSeam::ReadFile(HANDLE handle, void* buffer, DWORD bytes, DWORD* read,
                              OVERLAPPED* overlapped)
{
    // stream->Read is not given this pointer, so the count stays 0 even when the read succeeds.
    if (read)
        *read = 0;
    if (const auto stream = StreamOf(handle))
        return stream->Read(buffer, bytes, overlapped);
    // The second lookup only picks the error: a camera's handle is valid but cannot be read, any
    // other is unknown. The cancel and completion port calls below do the same.
    SetLastError(CameraOf(handle) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL CSimulatorSeam::CancelIo(HANDLE handle)
{
    // Windows' CancelIo covers only the requests of the calling thread, unlike CancelIoEx, hence
    // the separate stream call.
    if (const auto stream = StreamOf(handle))
        return stream->CancelThreadReads();
    SetLastError(CameraOf(handle) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL CSimulatorSeam::CancelIoEx(HANDLE handle, OVERLAPPED* overlapped)
{
    if (const auto stream = StreamOf(handle))
        return stream->CancelReads(overlapped);
    SetLastError(CameraOf(handle) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
}

bool CSimulatorSeam::AssociateWithCompletionPort(HANDLE handle, HANDLE port, ULONG_PTR key, DWORD)
{
    if (const auto stream = StreamOf(handle))
        return stream->Associate(port, key);
    SetLastError(CameraOf(handle) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return false;
}
