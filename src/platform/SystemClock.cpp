/*
 * Milliseconds since system start, unaffected by changes to the wall clock.
 */
#include "platform/SystemClock.h"

#include <windows.h>

uint64_t CSystemClock::NowMs()
{
    return GetTickCount64();
}

void CSystemClock::SleepMs(uint32_t ms)
{
    Sleep(ms);
}
