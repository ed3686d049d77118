#include "control/ModuleState.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    try {
        if (reason == DLL_PROCESS_ATTACH)
            qmc::OnProcessAttach(module);
        else if (reason == DLL_PROCESS_DETACH)
            qmc::OnProcessDetach();
    } catch (...) {
    }
    return TRUE;
}
