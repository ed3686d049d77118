#include "control/ModuleState.h"
#include "control/QMCameraMgr.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    try {
        if (reason == DLL_PROCESS_ATTACH)
            qmc::OnProcessAttach(module);
        else if (reason == DLL_PROCESS_DETACH) {
            qmc::OnProcessDetach();
            // A reserved argument means the process is exiting, not FreeLibrary.
            QMCameraMgr::ReleaseAtUnload(reserved != nullptr);
        }
    } catch (...) {
    }
    return TRUE;
}
