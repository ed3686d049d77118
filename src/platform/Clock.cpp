/*
 * Keeps the process-wide clock behind a lock, creating the system clock at the first Get that
 * finds none. Callers share ownership, so a clock replaced during use stays alive until they let
 * go.
 */
#include "platform/Clock.h"

#include "platform/SystemClock.h"

#include <mutex>

namespace {

std::mutex g_ClockLock;
std::shared_ptr<CClock> g_Clock;

} // namespace

std::shared_ptr<CClock> CClock::Get()
{
    std::lock_guard lock(g_ClockLock);
    if (!g_Clock)
        g_Clock = std::make_shared<CSystemClock>();
    return g_Clock;
}

std::shared_ptr<CClock> CClock::Install(std::shared_ptr<CClock> clock)
{
    std::lock_guard lock(g_ClockLock);
    std::swap(g_Clock, clock);
    return clock;
}
