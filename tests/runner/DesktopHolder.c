/* Keeps a test run's Wine desktop in use from before CTest starts until the
 * run ends. Wine starts its desktop process from the first program that
 * needs a window and ends it soon after no program uses the desktop: started
 * from a suite, that process inherits the suite's output pipes and CTest
 * reports the suite only when the process ends, with the time of the run.
 * Started here, with its output in a log, the one desktop process lives
 * through the whole run. scripts/test.sh starts this and the run's end stops
 * it (wineserver -k). */
#include <stdio.h>
#include <windows.h>

int main(void)
{
    /* Starts the desktop process and waits until its window exists. */
    if (!GetDesktopWindow())
        return 1;
    printf("desktop ready\n");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
