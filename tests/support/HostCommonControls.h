#pragma once
// What a host application does before it shows the library's windows:
// registers the common-control classes (tabs, trackbars, address fields).
// The tests of the DLL do not link comctl32 themselves.
#include <windows.h>
#include <commctrl.h>

inline bool RegisterHostCommonControls()
{
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    if (!comctl)
        return false;
    auto init = reinterpret_cast<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>(
        reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")));
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_INTERNET_CLASSES};
    return init && init(&icc);
}
