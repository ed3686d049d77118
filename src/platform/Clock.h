#pragma once
// The one clock and sleep of the library: sensor pauses, pause rows and
// keep-alive intervals go through it, so tests can run them on a clock of
// their own instead of waiting real milliseconds.
#include <cstdint>
#include <memory>

class CClock {
public:
    virtual ~CClock() = default;

    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;

    // The clock in force: the system's unless a test installed another.
    static std::shared_ptr<CClock> Get();
    // Returns the previous clock; null puts the system clock back.
    static std::shared_ptr<CClock> Install(std::shared_ptr<CClock> clock);
};

// Shorthand for the callers that only pause.
inline void SleepMs(uint32_t ms)
{
    CClock::Get()->SleepMs(ms);
}
