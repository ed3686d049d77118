#include "device/IOObject.h"
#include "device/IOPoolMgr.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace {

class CountingObject final : public CIOObject {
public:
    void OnIOComplete(uint32_t bytes, OVERLAPPED* overlapped) override
    {
        std::lock_guard lock(m_Lock);
        total += bytes;
        ++calls;
        threads.insert(GetCurrentThreadId());
        last = overlapped;
    }
    std::mutex m_Lock;
    uint64_t total = 0;
    int calls = 0;
    std::set<DWORD> threads;
    OVERLAPPED* last = nullptr;
};

using SetIoCompletionFn = LONG(WINAPI*)(HANDLE, ULONG_PTR, PVOID, LONG, ULONG_PTR);

// Queues a packet with a status, as the system does for a finished read.
void QueueStatus(HANDLE port, ULONG_PTR key, OVERLAPPED* overlapped, LONG status)
{
    const auto setIoCompletion = reinterpret_cast<SetIoCompletionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtSetIoCompletion")));
    ASSERT_NE(setIoCompletion, nullptr);
    setIoCompletion(port, key, overlapped, status, 0);
}

bool WaitCalls(CountingObject& object, int calls, int limitMs = 5000)
{
    for (int i = 0; i < limitMs; ++i) {
        {
            std::lock_guard lock(object.m_Lock);
            if (object.calls >= calls)
                return true;
        }
        Sleep(1);
    }
    return false;
}

} // namespace

TEST(IOPool, WorkersDispatchToTheKeyedObjectAndStopPacketsEndThem)
{
    CIOPoolMgr pool(3);
    ASSERT_NE(pool.Port(), nullptr);
    ASSERT_EQ(pool.Start(), 0);
    CountingObject object;
    OVERLAPPED overlapped{};
    for (int i = 1; i <= 100; ++i)
        PostQueuedCompletionStatus(pool.Port(), i, reinterpret_cast<ULONG_PTR>(&object), &overlapped);
    ASSERT_TRUE(WaitCalls(object, 100));
    EXPECT_EQ(object.total, 5050u);
    EXPECT_EQ(object.last, &overlapped);
    EXPECT_EQ(pool.Stop(2000), 0);
    EXPECT_EQ(pool.Stop(), 0); // a second stop has nothing to do
}

TEST(IOPool, FailedCompletionWithOverlappedStillReachesTheObject)
{
    CIOPoolMgr pool(1);
    pool.Start();
    CountingObject object;
    OVERLAPPED overlapped{};
    constexpr LONG kStatusCancelled = static_cast<LONG>(0xC0000120);
    QueueStatus(pool.Port(), reinterpret_cast<ULONG_PTR>(&object), &overlapped, kStatusCancelled);
    ASSERT_TRUE(WaitCalls(object, 1));
    EXPECT_EQ(object.last, &overlapped);
    EXPECT_EQ(pool.Stop(2000), 0);
}

// A dequeue that fails without a packet must not cost the pool its worker;
// each one pauses it, so that a lasting failure cannot spin.
TEST(IOPool, FailuresWithoutOverlappedPauseTheWorkerAndItCarriesOn)
{
    ManualClockScope clock;
    CIOPoolMgr pool(1);
    pool.Start();
    constexpr LONG kStatusUnsuccessful = static_cast<LONG>(0xC0000001);
    constexpr int kFailures = 3;
    for (int i = 0; i < kFailures; ++i)
        QueueStatus(pool.Port(), 0, nullptr, kStatusUnsuccessful);
    CountingObject object;
    OVERLAPPED overlapped{};
    PostQueuedCompletionStatus(pool.Port(), 1, reinterpret_cast<ULONG_PTR>(&object), &overlapped);
    ASSERT_TRUE(WaitCalls(object, 1)); // the only worker is still there
    EXPECT_EQ(object.last, &overlapped);
    EXPECT_EQ(clock->Sleeps(), std::vector<uint32_t>(kFailures, 10));
    EXPECT_EQ(pool.Stop(2000), 0);
}

TEST(IOPool, WorkerCountIsCappedAtTheWaitLimit)
{
    CIOPoolMgr pool(200);
    EXPECT_EQ(pool.ThreadCount(), CIOPoolMgr::kMaxWorkers);
    ASSERT_EQ(pool.Start(), 0);
    EXPECT_EQ(pool.Stop(5000), 0); // one wait covers every worker
}

TEST(IOPool, DefaultIsOneWorkerPerProcessor)
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    CIOPoolMgr pool;
    EXPECT_EQ(pool.ThreadCount(), std::min<uint32_t>(info.dwNumberOfProcessors, CIOPoolMgr::kMaxWorkers));
}
