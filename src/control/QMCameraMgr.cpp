/*
 * Opens, finds and closes cameras for the whole process through one manager object made on first
 * use. An open takes a device from the device list by index, notes it as being opened, initialises
 * a camera object on it and moves that object into the camera list; the object's address is the
 * handle the caller gets. Opening by friendly name or serial number first turns the text into an
 * index and then follows the same path. One recursive lock guards the camera list and the list of
 * devices being opened. Closing unlinks the camera under that lock first and destroys it later, so
 * a handle can be closed only once.
 */
#include "control/QMCameraMgr.h"

#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "control/OpenCameraSet.h"
#include "device/QMDevice.h"
#include "imaging/IspThreadPool.h"
#include "imaging/SseLevel.h"

#include <atomic>
#include <cstring>

namespace {

// Byte position inside CameraDeviceInfo at which GetEnumIndexInfo writes the in-use flag, 1 or 0.
constexpr std::size_t kInUseOffset = 596;
constexpr std::size_t kTextBytes = 32; // friendly name and serial-number fields

// The singleton and the lock of its creation; the exit routine runs when the
// library is unloaded.
std::atomic<QMCameraMgr*> g_pManager{nullptr};

// Whichever comes first, the unload notification or this destructor, takes the manager; the other
// then finds a null pointer and does nothing.
struct ManagerLifetime {
    std::mutex createMutex;
    // Outside a library unload (a program linking the core): end it as an unload would.
    ~ManagerLifetime() { QMCameraMgr::ReleaseAtUnload(false); }
};

ManagerLifetime& Lifetime()
{
    // Built on the first call, so Instance() has its lock even if a static initialiser elsewhere
    // asks before this file's own statics are set up.
    static ManagerLifetime lifetime;
    return lifetime;
}

// Made at load time, so that the creation lock exists before any thread asks.
[[maybe_unused]] const ManagerLifetime& g_LifetimeAtLoad = Lifetime();

// Two of these statuses report a defect yet leave the camera open, so a caller may receive a
// status other than success together with a handle that it must close.
bool CountsAsOpened(int status)
{
    return status == CAMERA_STATUS_SUCCESS || status == CAMERA_STATUS_DEVICE_DATA_MISSING ||
           status == CAMERA_STATUS_PROPERTY_INVALID;
}

// Byte for byte over the field, which need not be terminated.
bool SameText(const char (&field)[kTextBytes], const char* text)
{
    // Looks at most one byte past the field size: a text of 32 characters gives 32 and is
    // compared, a longer one gives 33 and is refused.
    const std::size_t n = strnlen(text, kTextBytes + 1);
    if (n > kTextBytes)
        return false;
    // A text of 32 characters has to fill the field; a shorter one needs the terminator right
    // behind it, so "Cam" does not match a field that holds "Cam2".
    return std::memcmp(field, text, n) == 0 && (n == kTextBytes || field[n] == '\0');
}

} // namespace

QMCameraMgr* QMCameraMgr::Instance()
{
    if (QMCameraMgr* mgr = g_pManager.load())
        return mgr;
    // The pointer is looked at again under the lock, because two threads may both have seen null
    // above and each would otherwise make a manager.
    std::lock_guard lock(Lifetime().createMutex);
    if (!g_pManager.load())
        g_pManager.store(new QMCameraMgr(MakeProcessDeviceList()));
    return g_pManager.load();
}

void QMCameraMgr::ReleaseAtUnload(bool processExiting)
{
    // The atomic exchange gives the manager to one caller only; a repeated call gets null and
    // returns.
    std::unique_ptr<QMCameraMgr> mgr(g_pManager.exchange(nullptr));
    if (!mgr)
        return;
    mgr->ClearCameraList();
    mgr->m_pDevices->ReleaseAtUnload(processExiting);
    // On process exit the manager is let go undeleted, so neither its destructor nor that of the
    // device list runs. Otherwise the unique_ptr deletes it on return.
    if (processExiting) {
        static_cast<void>(mgr.release()); // the process takes its memory
        return;
    }
}

QMCameraMgr::QMCameraMgr(std::unique_ptr<IQMDeviceList> devices) : m_pDevices(std::move(devices))
{
    m_nSseLevel = static_cast<uint32_t>(DetectSseLevel());
    DebugLog(L"SSE type %d\n", static_cast<int>(m_nSseLevel));
}

QMCameraMgr::~QMCameraMgr() { ClearCameraList(); }

void QMCameraMgr::ClearCameraList()
{
    std::lock_guard lock(m_ListMutex);
    // Cameras not closed by CameraUnInit are abandoned, not destroyed.
    for (auto& camera : m_Cameras)
        static_cast<void>(camera.release());
    m_Cameras.clear();
    COpenCameraSet::Process().Clear();
}

// Compares addresses and never follows the handle, so it can be asked about a camera that is
// already gone.
bool QMCameraMgr::IsOpen(CameraHandle handle)
{
    std::lock_guard lock(m_ListMutex);
    for (const auto& camera : m_Cameras)
        if (camera.get() == handle)
            return true;
    return false;
}

int QMCameraMgr::EnumerateDevice(int* count)
{
    if (!count)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The result rests on the count alone: an empty list gives CAMERA_STATUS_NO_CAMERA, with
    // *count already set to 0.
    std::lock_guard lock(m_ListMutex);
    m_pDevices->RefreshDeviceList();
    *count = static_cast<int>(m_pDevices->DeviceCount());
    if (*count == 0) {
        DebugLog(L"No camera was found!!!!");
        return CAMERA_STATUS_NO_CAMERA;
    }
    return CAMERA_STATUS_SUCCESS;
}

int QMCameraMgr::EnumerateDeviceFromOpenedDevList(int* count, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    if (!count)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard lock(m_ListMutex);
    m_pDevices->RefreshFromOpenedDevList(a, b, c, d);
    *count = static_cast<int>(m_pDevices->DeviceCount());
    if (*count == 0) {
        DebugLog(L"No camera was found!!!!");
        return CAMERA_STATUS_NO_CAMERA;
    }
    return CAMERA_STATUS_SUCCESS;
}

int QMCameraMgr::GetEnumIndexInfo(int index, CameraDeviceInfo* info)
{
    std::lock_guard lock(m_ListMutex);
    if (!info || index < 0 || static_cast<uint32_t>(index) >= m_pDevices->DeviceCount())
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::memset(info, 0, sizeof(*info));
    const int status = m_pDevices->GetDeviceInfo(static_cast<uint32_t>(index), info);
    // Written after GetDeviceInfo, which is handed the whole record and could overwrite it, and
    // written whatever status that call gave.
    reinterpret_cast<uint8_t*>(info)[kInUseOffset] = m_pDevices->IsDeviceInUse(static_cast<uint32_t>(index)) ? 1 : 0;
    return status;
}

// Works in three steps: reserve the device under the list lock, initialise the camera, enter it in
// the lists. With ListLock::Released the lock is dropped for the middle step only, so other
// threads can use the manager while Init runs. *out is written only when the status counts as
// opened.
int QMCameraMgr::OpenIndex(CameraHandle* out, int index, int paramMode, int group, ListLock held,
                           const wchar_t* logFormat)
{
    std::unique_lock lock(m_ListMutex);
    std::shared_ptr<CQMDevice> device;
    const int got = index < 0 ? CAMERA_STATUS_INVALID_ARGUMENT : m_pDevices->GetDevice(static_cast<uint32_t>(index), device);
    if (got != CAMERA_STATUS_SUCCESS)
        return got;
    // Opening it again would take the device from under the open camera.
    if (IsHeld(*device))
        return CAMERA_STATUS_DEVICE_IN_USE;
    // device is moved into Init below, so its address is kept here; it serves only for comparing
    // and removing.
    CQMDevice* const opening = device.get();
    // Covers the time in which no listed camera holds the device yet: a second open of it while
    // the lock is released finds it here through IsHeld and gets CAMERA_STATUS_DEVICE_IN_USE.
    m_Opening.push_back(opening);
    auto camera = std::make_unique<CameraControl>(m_pDevices.get(), CameraControl::StandardProcessors());
    if (held == ListLock::Released)
        lock.unlock();
    const int status = camera->Init(std::move(device), paramMode, group);
    if (held == ListLock::Released)
        lock.lock();
    // Comes before the status is judged, so that a failed open does not leave the device marked as
    // being opened for good.
    m_Opening.remove(opening);
    if (!CountsAsOpened(status))
        return status;
    *out = camera.get();
    if (logFormat)
        DebugLog(logFormat, static_cast<void*>(camera.get()));
    COpenCameraSet::Process().Add(camera.get());
    // Moving the unique_ptr does not move the camera, so the address already given out in *out
    // remains its handle.
    m_Cameras.push_back(std::move(camera));
    return status;
}

bool QMCameraMgr::IsHeld(CQMDevice& device)
{
    for (const CQMDevice* opening : m_Opening)
        if (opening == &device)
            return true;
    for (const auto& camera : m_Cameras)
        if (camera->HoldsDevice(device))
            return true;
    return false;
}

int QMCameraMgr::Init(CameraHandle* out, int index)
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Unlike the other three ways to open, this one keeps the list lock through the whole
    // initialisation; other threads that need the lock wait until it ends.
    return OpenIndex(out, index, kModeFromSave, kModeFromSave, ListLock::Held, L"CameraInit, camera control:%p\n");
}

int QMCameraMgr::InitEx(CameraHandle* out, int index, int paramMode, int group)
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return OpenIndex(out, index, paramMode, group, ListLock::Released, L"CameraInitEx, camera control:%p\n");
}

int QMCameraMgr::FindIndex(const char* text, bool bySerial)
{
    // GetEnumIndexInfo takes the same lock again on this thread, which works only because the
    // mutex is recursive.
    std::lock_guard lock(m_ListMutex);
    const uint32_t count = m_pDevices->DeviceCount();
    for (uint32_t i = 0; i < count; ++i) {
        CameraDeviceInfo info{};
        // A device whose description cannot be read is passed over, so it does not hide the ones
        // behind it.
        if (GetEnumIndexInfo(static_cast<int>(i), &info) != CAMERA_STATUS_SUCCESS)
            continue;
        if (SameText(bySerial ? info.serialNumber : info.friendlyName, text))
            return static_cast<int>(i);
    }
    return -1;
}

int QMCameraMgr::InitEx2(CameraHandle* out, const char* friendlyName)
{
    if (!out || !friendlyName)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const int index = FindIndex(friendlyName, false);
    if (index < 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return OpenIndex(out, index, kModeFromSave, kModeFromSave, ListLock::Released, nullptr);
}

int QMCameraMgr::InitEx3(CameraHandle* out, const char* serialNumber)
{
    if (!out || !serialNumber)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const int index = FindIndex(serialNumber, true);
    if (index < 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return OpenIndex(out, index, kModeFromSave, kModeFromSave, ListLock::Released, nullptr);
}

int QMCameraMgr::CameraDevUnInit(CameraHandle handle)
{
    // Declared outside the locked block so that the camera outlives it and is destroyed further
    // down.
    std::unique_ptr<CameraControl> closing;
    {
        std::lock_guard lock(m_ListMutex);
        DebugLogA("CameraDevUnInit %p\r\n", handle);
        if (!handle)
            return CAMERA_STATUS_INVALID_ARGUMENT;
        for (auto it = m_Cameras.begin(); it != m_Cameras.end(); ++it) {
            if (it->get() == handle) {
                // From here on IsOpen denies the handle, and a second close of it gets
                // CAMERA_STATUS_INVALID_ARGUMENT.
                closing = std::move(*it);
                m_Cameras.erase(it);
                break;
            }
        }
        if (!closing)
            return CAMERA_STATUS_INVALID_ARGUMENT;
    }
    // The settings window may live on another thread, which may itself be
    // waiting for this lock: it is closed with the lock released.
    closing->CloseSettingPage();
    // Calls still running on the camera end before it goes: frame waits are
    // woken, and no new call gets in.
    closing->WakeFrameWaiters();
    COpenCameraSet::Process().Remove(handle);
    // Held over both the destruction and the look at the list, so no camera can be entered between
    // the two.
    std::lock_guard lock(m_ListMutex);
    closing.reset();
    // The row-band workers serve open cameras only; ended with the last one,
    // none is left waiting in the library's code when the application unloads it.
    if (m_Cameras.empty())
        qmc::IspThreadPool::EndShared();
    return CAMERA_STATUS_SUCCESS;
}

int QMCameraMgr::GigeGetIp(const char* serialNumber, GigeNetInfo* out)
{
    if (!serialNumber || !out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The device list knows devices by index only, so the serial number is looked up first; an
    // unknown one is an invalid argument, and any other result is the device list's own answer.
    const int index = FindIndex(serialNumber, true);
    if (index < 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return m_pDevices->GigeGetIp(static_cast<uint32_t>(index), out);
}

int QMCameraMgr::GigeSetIp(const char* serialNumber, const GigeNetInfo* info)
{
    if (!serialNumber || !info)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const int index = FindIndex(serialNumber, true);
    if (index < 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return m_pDevices->GigeSetIp(static_cast<uint32_t>(index), info);
}
