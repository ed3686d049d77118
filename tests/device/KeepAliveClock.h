#pragma once
// The library clock for keep-alive tests: sleeps are recorded and move the
// clock at once, with a real millisecond given back so that a spinning
// worker leaves the test room; and a real-time wait for a condition.
#include "platform/Clock.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

inline constexpr DWORD kWaitMs = 10000;

template <typename Pred> bool WaitFor(Pred pred)
{
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    while (!pred()) {
        if (GetTickCount64() > end)
            return false;
        Sleep(1);
    }
    return true;
}

// Records the library's sleeps and moves its time without waiting for it,
// but yields real time so a spinning worker leaves the test room.
class PassClock : public CClock {
public:
    uint64_t NowMs() override { return m_Now.load(); }
    void SleepMs(uint32_t ms) override
    {
        {
            std::lock_guard lock(m_Lock);
            m_Sleeps.push_back(ms);
        }
        m_Now += ms;
        Sleep(1);
    }
    std::vector<uint32_t> Sleeps()
    {
        std::lock_guard lock(m_Lock);
        return m_Sleeps;
    }

private:
    std::atomic<uint64_t> m_Now{0};
    std::mutex m_Lock;
    std::vector<uint32_t> m_Sleeps;
};

class ClockScope {
public:
    ClockScope() : m_Clock(std::make_shared<PassClock>()), m_Previous(CClock::Install(m_Clock)) {}
    ~ClockScope() { CClock::Install(m_Previous); }
    PassClock* operator->() { return m_Clock.get(); }

private:
    std::shared_ptr<PassClock> m_Clock;
    std::shared_ptr<CClock> m_Previous;
};

