// The device manager on simulated cameras: the device list and its
// operations by index, the pool it installs, and its keep-alive hooks with
// cameras that are in use, unplugged or newly present.
#include "EnumerationFixture.h"
#include "KeepAliveClock.h"
#include "device/QMDevice.h"
#include "device/QMDeviceMgr.h"
#include "platform/Win32DriverSeam.h"
#include "simulator/SimHotPlug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace {

class DeviceMgr : public ::testing::Test {
protected:
    SimulatorScope sim;
    ClockScope clock;
};

// Remembers the serial numbers of each pass's offer.
class RecordingCamera : public CDevKeepAliveObj {
public:
    int OnReconnect(std::list<std::shared_ptr<CQMDevice>>* present) override
    {
        std::set<std::string> serials;
        for (const auto& device : *present) {
            char sn[32] = {};
            device->GetSN(sn);
            serials.insert(std::string(sn, strnlen(sn, sizeof(sn))));
        }
        std::lock_guard lock(m_Lock);
        m_Last = serials;
        ++m_Passes;
        return 0;
    }
    std::set<std::string> Last()
    {
        std::lock_guard lock(m_Lock);
        return m_Last;
    }
    int Passes()
    {
        std::lock_guard lock(m_Lock);
        return m_Passes;
    }
    // True once a pass after now offered exactly these serial numbers.
    bool Offers(const std::set<std::string>& serials)
    {
        const int from = Passes();
        return WaitFor([&] { return Passes() > from + 1 && Last() == serials; });
    }

private:
    std::mutex m_Lock;
    std::set<std::string> m_Last;
    int m_Passes = 0;
};

} // namespace

TEST(DeviceMgrOnTheSystem, NoCameraUnderWineGivesAnEmptyListAndMinus6)
{
    const auto previous = CDriverSeam::Install(std::make_shared<CWin32DriverSeam>());
    {
        CQMDeviceMgr mgr;
        EXPECT_EQ(mgr.RefreshDeviceList(), 0);
        EXPECT_EQ(mgr.DeviceCount(), 0u);
        std::shared_ptr<CQMDevice> device;
        EXPECT_EQ(mgr.GetDevice(0, device), -6);
        EXPECT_FALSE(device);
    }
    CDriverSeam::Install(previous);
}

TEST_F(DeviceMgr, InstallsItsPoolForTheStreamsAndRemovesItAgain)
{
    {
        CQMDeviceMgr mgr;
        EXPECT_EQ(CIOPoolMgr::Process(), static_cast<CIOPoolMgr*>(&mgr));
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        EXPECT_EQ(mgr.ThreadCount(), std::min<uint32_t>(info.dwNumberOfProcessors, CIOPoolMgr::kMaxWorkers));
        EXPECT_NE(mgr.Port(), nullptr);
    }
    EXPECT_EQ(CIOPoolMgr::Process(), nullptr);
}

TEST_F(DeviceMgr, OperationsByIndexAnswerForTheListedDevicesAndMinus6Beyond)
{
    const auto free = AddFilledCamera(*sim);
    SimCameraConfig held;
    held.inUse = true;
    const auto heldCamera = AddFilledCamera(*sim, held);
    CQMDeviceMgr mgr;
    ASSERT_EQ(mgr.RefreshDeviceList(), 0);
    ASSERT_EQ(mgr.DeviceCount(), 2u);

    std::shared_ptr<CQMDevice> device;
    EXPECT_EQ(mgr.GetDevice(0, device), 0);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsSameSN(free->Config().serialNumber.c_str()));

    std::shared_ptr<CQMDevice> taken;
    EXPECT_EQ(mgr.GetDevice(1, taken), -18);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(mgr.IsDeviceInUse(1));
    EXPECT_FALSE(mgr.IsDeviceInUse(0));
    EXPECT_FALSE(mgr.IsDeviceInUse(2));
    EXPECT_EQ(mgr.GetDevice(2, taken), -6);

    CameraDeviceInfo info{};
    EXPECT_EQ(mgr.GetDeviceInfo(1, &info, 0), 0);
    EXPECT_STREQ(info.serialNumber, heldCamera->Config().serialNumber.c_str());
    EXPECT_EQ(info.inUse, 0); // the in-use byte is the caller's to add
    EXPECT_EQ(mgr.GetDeviceInfo(2, &info, 0), -6);
    EXPECT_EQ(mgr.GetDeviceInfo(0, nullptr, 0), -6);

    const struct {
        uint32_t index;
        int result;
    } network[] = {{0, -4}, {1, -4}, {2, -6}, {0xFFFFFFFF, -6}};
    for (const auto& row : network) {
        EXPECT_EQ(mgr.GigeGetIp(row.index, nullptr), row.result) << row.index;
        EXPECT_EQ(mgr.GigeSetIp(row.index, nullptr), row.result) << row.index;
    }
}

TEST_F(DeviceMgr, HandedOutDeviceOutlivesARefreshThatEmptiesTheList)
{
    AddFilledCamera(*sim);
    CQMDeviceMgr mgr;
    mgr.RefreshDeviceList();
    std::shared_ptr<CQMDevice> device;
    ASSERT_EQ(mgr.GetDevice(0, device), 0);
    EXPECT_EQ(mgr.RefreshFromOpenedDevList(1, 2, 3, 4), 0);
    EXPECT_EQ(mgr.DeviceCount(), 0u);
    EXPECT_EQ(mgr.GetDevice(0, device), -6);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsConnected());
    // Its handle, opened without sharing, keeps a second object of the same
    // camera from opening: only once it is let go does enumeration list it.
    EXPECT_EQ(mgr.RefreshDeviceList(), 0);
    EXPECT_EQ(mgr.DeviceCount(), 0u);
    device.reset();
    EXPECT_EQ(mgr.RefreshDeviceList(), 0);
    EXPECT_EQ(mgr.DeviceCount(), 1u);
}

TEST_F(DeviceMgr, KeepAliveOffersPresentIdleDevicesOnly)
{
    const auto firstCamera = AddFilledCamera(*sim);
    const std::string first = firstCamera->Config().serialNumber;
    SimCameraConfig held;
    held.inUse = true;
    const auto heldCamera = AddFilledCamera(*sim, held);
    CQMDeviceMgr mgr;
    RecordingCamera camera;
    IDeviceProvider& provider = mgr; // as the cameras see it
    ASSERT_EQ(provider.KLive_RegisterDev(&camera), 0);
    EXPECT_TRUE(camera.Offers({first}));

    // The other client lets go, a new camera appears, the first is pulled.
    heldCamera->SetInUse(false);
    const std::string added = AddFilledCamera(*sim)->Config().serialNumber;
    EXPECT_TRUE(camera.Offers({first, heldCamera->Config().serialNumber, added}));
    firstCamera->Unplug();
    EXPECT_TRUE(camera.Offers({heldCamera->Config().serialNumber, added}));

    for (uint32_t ms : clock->Sleeps())
        EXPECT_EQ(ms, CDevKeepAliveMgr::kIntervalMs);
    EXPECT_EQ(provider.KLive_UnregisterDev(&camera), 0);
}

TEST_F(DeviceMgr, DestroyingTheManagerDuringPassesEndsTheWorkerFirst)
{
    AddFilledCamera(*sim);
    RecordingCamera camera;
    for (int round = 0; round < 5; ++round) {
        CQMDeviceMgr mgr;
        mgr.KLive_RegisterDev(&camera);
        WaitFor([&] { return camera.Passes() > round; });
    }
    EXPECT_EQ(sim->OpenHandleCount(), 0u);
}

TEST_F(DeviceMgr, UnloadByFreeLibraryEndsTheWorkersAndFreesTheManager)
{
    AddFilledCamera(*sim);
    auto mgr = std::make_unique<CQMDeviceMgr>();
    mgr->RefreshDeviceList();
    RecordingCamera camera;
    mgr->KLive_RegisterDev(&camera);
    WaitFor([&] { return camera.Passes() > 0; });
    CQMDeviceMgr::ReleaseAtUnload(std::move(mgr), false);
    EXPECT_EQ(sim->OpenHandleCount(), 0u);
    EXPECT_EQ(CIOPoolMgr::Process(), nullptr);
}

TEST_F(DeviceMgr, LostCameraIsOfferedAgainAfterAReplugAndASilentOneIsDropped)
{
    const auto camera = AddFilledCamera(*sim);
    const auto silent = AddFilledCamera(*sim);
    const std::string sn = camera->Config().serialNumber;
    CQMDeviceMgr mgr;
    RecordingCamera waiting;
    mgr.KLive_RegisterDev(&waiting);
    EXPECT_TRUE(waiting.Offers({sn, silent->Config().serialNumber}));

    CSimHotPlug plug(*sim);
    plug.FailAliveCheck(silent); // opened already, stops answering
    plug.Unplug(camera);
    EXPECT_TRUE(waiting.Offers({}));
    plug.Replug(camera, false);
    EXPECT_TRUE(waiting.Offers({sn}));
    mgr.KLive_UnregisterDev(&waiting);
}

namespace {

// A lost camera as the camera control is one: it takes the offered device
// with its serial number and leaves the keep-alive list.
class ReconnectingCamera : public CDevKeepAliveObj {
public:
    ReconnectingCamera(IDeviceProvider& owner, std::string sn) : m_Owner(owner), m_Sn(std::move(sn)) {}
    int OnReconnect(std::list<std::shared_ptr<CQMDevice>>* present) override
    {
        ++passes;
        for (const auto& device : *present) {
            if (device->IsSameSN(m_Sn.c_str())) {
                std::lock_guard lock(m_Lock);
                m_Device = device;
                m_Owner.KLive_UnregisterDev(this);
                return 0;
            }
        }
        return -1;
    }
    std::shared_ptr<CQMDevice> Device()
    {
        std::lock_guard lock(m_Lock);
        return m_Device;
    }
    std::atomic<int> passes{0};

private:
    IDeviceProvider& m_Owner;
    const std::string m_Sn;
    std::mutex m_Lock;
    std::shared_ptr<CQMDevice> m_Device;
};

} // namespace

TEST_F(DeviceMgr, LostCameraTakesItsRepluggedDeviceBackAndTheWorkerEnds)
{
    const auto original = AddFilledCamera(*sim);
    AddFilledCamera(*sim); // another camera, never taken
    CQMDeviceMgr mgr;
    CSimHotPlug plug(*sim);
    plug.Unplug(original);
    ReconnectingCamera lost(mgr, original->Config().serialNumber);
    ASSERT_EQ(mgr.KLive_RegisterDev(&lost), 0);
    ASSERT_TRUE(WaitFor([&] { return lost.passes >= 3; }));
    EXPECT_FALSE(lost.Device());

    const auto fresh = plug.Replug(original, false);
    ASSERT_TRUE(WaitFor([&] { return lost.Device() != nullptr; }));
    EXPECT_FALSE(mgr.IsRegistered(&lost));
    EXPECT_TRUE(lost.Device()->IsSamePath(fresh->Path().c_str()));
    EXPECT_TRUE(lost.Device()->IsConnected());
    // The worker ended and let go of its candidates: only the taken device
    // is still open.
    EXPECT_TRUE(WaitFor([&] { return sim->OpenHandleCount() == 1; }));
    const int passes = lost.passes;
    Sleep(20);
    EXPECT_EQ(lost.passes, passes);
}

namespace {

// Holds the loader lock as the module's unload notification does, so that
// no thread can exit while it is held.
class LoaderLockHeld {
public:
    LoaderLockHeld()
    {
        const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        m_Lock = reinterpret_cast<LockFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrLockLoaderLock")));
        m_Unlock = reinterpret_cast<UnlockFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrUnlockLoaderLock")));
        m_Held = m_Lock && m_Unlock && m_Lock(0, nullptr, &m_Cookie) == 0;
    }
    ~LoaderLockHeld()
    {
        if (m_Held)
            m_Unlock(0, m_Cookie);
    }
    bool Held() const { return m_Held; }

private:
    using LockFn = LONG(NTAPI*)(ULONG flags, ULONG* state, ULONG_PTR* cookie);
    using UnlockFn = LONG(NTAPI*)(ULONG flags, ULONG_PTR cookie);
    LockFn m_Lock = nullptr;
    UnlockFn m_Unlock = nullptr;
    ULONG_PTR m_Cookie = 0;
    bool m_Held = false;
};

} // namespace

TEST_F(DeviceMgr, UnloadUnderTheLoaderLockEndsWithoutWaitingForThreadsToExit)
{
    AddFilledCamera(*sim);
    auto mgr = std::make_unique<CQMDeviceMgr>();
    RecordingCamera camera;
    mgr->KLive_RegisterDev(&camera);
    ASSERT_TRUE(WaitFor([&] { return camera.Passes() > 0; }));
    {
        LoaderLockHeld unloading;
        ASSERT_TRUE(unloading.Held());
        CQMDeviceMgr::ReleaseAtUnload(std::move(mgr), false); // a join here would never return
        EXPECT_EQ(CIOPoolMgr::Process(), nullptr);             // freed: the worker had left
    }
    EXPECT_EQ(sim->OpenHandleCount(), 0u);
}
