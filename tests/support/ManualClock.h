#pragma once
// A clock that moves only when the code under test sleeps on it; installed
// for the lifetime of the object.
#include "platform/Clock.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class ManualClock : public CClock {
public:
    uint64_t NowMs() override
    {
        std::lock_guard lock(m_Lock);
        return m_Now;
    }
    void SleepMs(uint32_t ms) override
    {
        std::function<void()> step;
        {
            std::lock_guard lock(m_Lock);
            m_Now += ms;
            m_Sleeps.push_back(ms);
            step = std::exchange(onFirstSleep, nullptr);
        }
        if (step)
            step();
    }
    // Runs once, on the first sleep after it is set: what happens meanwhile.
    std::function<void()> onFirstSleep;
    std::vector<uint32_t> Sleeps()
    {
        std::lock_guard lock(m_Lock);
        return m_Sleeps;
    }

private:
    std::mutex m_Lock;
    uint64_t m_Now = 0;
    std::vector<uint32_t> m_Sleeps;
};

// Installs a fresh ManualClock and puts the previous clock back.
class ManualClockScope {
public:
    ManualClockScope() : m_Clock(std::make_shared<ManualClock>()), m_Previous(CClock::Install(m_Clock)) {}
    ~ManualClockScope() { CClock::Install(m_Previous); }
    ManualClock& operator*() { return *m_Clock; }
    ManualClock* operator->() { return m_Clock.get(); }

private:
    std::shared_ptr<ManualClock> m_Clock;
    std::shared_ptr<CClock> m_Previous;
};
