#pragma once
// What a host does before it shows the library's windows: registers the
// common controls, through comctl32 loaded at run time (the DLL suites link
// nothing of it).
#include <windows.h>
#include <commctrl.h>

inline bool RegisterHostCommonControls()
{
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    if (!comctl)
        return false;
    auto init = reinterpret_cast<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>(
        reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")));
    if (!init)
        return false;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_INTERNET_CLASSES};
    return init(&icc) != FALSE;
}
