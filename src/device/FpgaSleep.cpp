/*
 * Routes each pause to an installed function, or to Windows Sleep when none is set.
 */
#include "device/FpgaSleep.h"

#include <windows.h>

#include <atomic>

namespace qmc {

namespace {
std::atomic<FpgaSleeper> g_Sleeper{nullptr};
}

void SetFpgaSleeper(FpgaSleeper sleeper) { g_Sleeper = sleeper; }

void FpgaSleepMs(std::uint32_t milliseconds)
{
    // Read once, so a concurrent reset to null cannot slip between test and call.
    if (FpgaSleeper sleeper = g_Sleeper)
        sleeper(milliseconds);
    else
        Sleep(milliseconds);
}

} // namespace qmc
