// The keep-alive worker on fake hooks and cameras: registration, the pass
// order, callbacks that change the list, the try-lock retry and the rule
// that at most one worker runs.
#include "device/DevKeepAliveMgr.h"
#include "platform/Clock.h"
#include "KeepAliveClock.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace {

class FakeKeepAliveMgr : public CDevKeepAliveMgr {
public:
    ~FakeKeepAliveMgr() override { EndKeepAliveWorkers(false, 0); }

    int CollectDevices(std::list<std::shared_ptr<CQMDevice>>* out) override
    {
        ++collects;
        out->resize(offered);
        if (collectDelayMs)
            Sleep(collectDelayMs);
        return collectStatus;
    }
    int OnThreadStart() override
    {
        const int now = ++running;
        int seen = maxRunning.load();
        while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
        }
        ++starts;
        return 0;
    }
    int OnThreadStop() override
    {
        --running;
        ++stops;
        return 0;
    }
    using CDevKeepAliveMgr::EndKeepAliveWorkers;
    using CDevKeepAliveMgr::KeepAliveLock;

    std::atomic<int> collects{0}, starts{0}, stops{0}, running{0}, maxRunning{0};
    std::atomic<int> collectStatus{0};
    std::atomic<DWORD> collectDelayMs{0};
    std::size_t offered = 2;
};

class FakeCamera : public CDevKeepAliveObj {
public:
    int OnReconnect(std::list<std::shared_ptr<CQMDevice>>* present) override
    {
        lastOffered = present->size();
        ++calls;
        if (onCall)
            onCall();
        return 0;
    }
    std::atomic<int> calls{0};
    std::atomic<std::size_t> lastOffered{0};
    std::function<void()> onCall;
};

class KeepAlive : public ::testing::Test {
protected:
    ClockScope clock;
    FakeKeepAliveMgr mgr;
};

} // namespace

TEST_F(KeepAlive, RegisterTwiceKeepsOneEntryAndUnregisterOnceEndsTheWorker)
{
    LogCapture log;
    FakeCamera camera;
    EXPECT_EQ(mgr.KLive_RegisterDev(&camera), 0);
    EXPECT_EQ(mgr.KLive_RegisterDev(&camera), 0);
    EXPECT_TRUE(mgr.IsRegistered(&camera));
    ASSERT_TRUE(WaitFor([&] { return camera.calls > 0; }));
    EXPECT_EQ(camera.lastOffered, 2u);

    EXPECT_EQ(mgr.KLive_UnregisterDev(&camera), 0);
    EXPECT_FALSE(mgr.IsRegistered(&camera));
    EXPECT_EQ(mgr.KLive_UnregisterDev(&camera), -1);
    ASSERT_TRUE(WaitFor([&] { return mgr.stops == 1; }));
    EXPECT_EQ(mgr.starts, 1);
    const int calls = camera.calls;
    Sleep(20);
    EXPECT_EQ(camera.calls, calls);

    int adds = 0;
    for (const auto& line : LogCapture::Snapshot())
        adds += line.rfind("KLive_RegisterDev:", 0) == 0;
    EXPECT_EQ(adds, 1);
    EXPECT_TRUE(LogCapture::Contains(",add:1\n"));
    EXPECT_TRUE(LogCapture::Contains("NO KLive_UnregisterDev:"));
    EXPECT_TRUE(LogCapture::Contains(",del:0\n"));
}

TEST_F(KeepAlive, NullOrUnknownObjectsAreRefusedAndStartNoWorker)
{
    FakeCamera camera;
    EXPECT_EQ(mgr.KLive_RegisterDev(nullptr), -1);
    EXPECT_EQ(mgr.KLive_UnregisterDev(&camera), -1);
    EXPECT_FALSE(mgr.IsRegistered(nullptr));
    Sleep(20);
    EXPECT_EQ(mgr.starts, 0);
}

TEST_F(KeepAlive, CallbackThatUnregistersItselfLeavesTheOthersTheirCall)
{
    FakeCamera first, second;
    std::atomic<int> secondCallsWhenFirstLeft{-1};
    first.onCall = [&] {
        secondCallsWhenFirstLeft = second.calls.load();
        EXPECT_EQ(mgr.KLive_UnregisterDev(&first), 0);
    };
    second.onCall = [&] { EXPECT_EQ(mgr.KLive_UnregisterDev(&second), 0); };
    mgr.KLive_RegisterDev(&first);
    mgr.KLive_RegisterDev(&second);
    ASSERT_TRUE(WaitFor([&] { return mgr.stops == 1; }));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(secondCallsWhenFirstLeft, 0); // list order
    EXPECT_EQ(mgr.collects, 1);            // the worker ended after that pass
}

TEST_F(KeepAlive, CallbackThatUnregistersAnotherCameraSkipsIt)
{
    FakeCamera first, second, third;
    first.onCall = [&] { mgr.KLive_UnregisterDev(&second); };
    mgr.KLive_RegisterDev(&first);
    mgr.KLive_RegisterDev(&second);
    mgr.KLive_RegisterDev(&third);
    ASSERT_TRUE(WaitFor([&] { return third.calls >= 2; }));
    EXPECT_EQ(second.calls, 0);
    EXPECT_GE(first.calls, 2);
}

TEST_F(KeepAlive, HeldLockMakesTheWorkerSleepTheIntervalAndTryAgain)
{
    FakeCamera camera;
    {
        std::lock_guard held(mgr.KeepAliveLock());
        mgr.KLive_RegisterDev(&camera);
        ASSERT_TRUE(WaitFor([&] { return clock->Sleeps().size() >= 3; }));
        EXPECT_EQ(camera.calls, 0);
        EXPECT_EQ(mgr.collects, 0);
        for (uint32_t ms : clock->Sleeps())
            EXPECT_EQ(ms, CDevKeepAliveMgr::kIntervalMs);
        EXPECT_GE(clock->NowMs(), 3u * CDevKeepAliveMgr::kIntervalMs);
    }
    EXPECT_TRUE(WaitFor([&] { return camera.calls > 0; }));
}

TEST_F(KeepAlive, FailedDeviceSearchSkipsThePass)
{
    FakeCamera camera;
    mgr.collectStatus = -13;
    mgr.KLive_RegisterDev(&camera);
    ASSERT_TRUE(WaitFor([&] { return mgr.collects >= 3; }));
    EXPECT_EQ(camera.calls, 0);
    mgr.collectStatus = 0;
    EXPECT_TRUE(WaitFor([&] { return camera.calls > 0; }));
}

TEST_F(KeepAlive, RegisteringRightAfterTheLastUnregisterNeverRunsTwoWorkers)
{
    FakeCamera camera;
    mgr.collectDelayMs = 2; // widen the pass that the old worker is still in
    for (int round = 0; round < 40; ++round) {
        mgr.KLive_RegisterDev(&camera);
        if (round % 2)
            WaitFor([&] { return mgr.collects > round; });
        mgr.KLive_UnregisterDev(&camera);
    }
    mgr.KLive_RegisterDev(&camera);
    const int before = camera.calls;
    EXPECT_TRUE(WaitFor([&] { return camera.calls > before; }));
    EXPECT_EQ(mgr.maxRunning, 1);
    mgr.KLive_UnregisterDev(&camera);
    EXPECT_TRUE(WaitFor([&] { return mgr.running == 0; }));
}

TEST_F(KeepAlive, CallbackThatLeavesAndComesBackKeepsTheSameWorker)
{
    FakeCamera camera;
    std::atomic<int> rounds{0};
    camera.onCall = [&] {
        mgr.KLive_UnregisterDev(&camera);
        if (++rounds < 3)
            mgr.KLive_RegisterDev(&camera);
    };
    mgr.KLive_RegisterDev(&camera);
    ASSERT_TRUE(WaitFor([&] { return mgr.stops == 1; }));
    EXPECT_EQ(camera.calls, 3);
    EXPECT_EQ(mgr.starts, 1);
}

TEST_F(KeepAlive, BoundedEndGivesUpOnAWorkerStuckInItsPass)
{
    FakeCamera camera;
    mgr.collectDelayMs = 300;
    mgr.KLive_RegisterDev(&camera);
    ASSERT_TRUE(WaitFor([&] { return mgr.collects > 0; }));
    EXPECT_FALSE(mgr.EndKeepAliveWorkers(true, 10));
    EXPECT_TRUE(WaitFor([&] { return mgr.stops == 1; }));
    Sleep(50); // the let-go worker still releases nothing but its own state
}
