#pragma once
// Process-wide state set up by the module entry: the log switch read from
// JXConfig.ini beside the library, and the module handle used for resources.

#include <windows.h>

namespace qmc {

constexpr wchar_t kIniFileName[] = L"\\JXConfig.ini";
constexpr DWORD kModulePathChars = MAX_PATH; // 260

// Reads LogOn of section "log" from the ini file beside modulePath and sets
// the log switch. A path without a backslash, or one too long to take the
// file name, leaves the switch off.
void ReadLogSwitchBeside(const wchar_t* modulePath);

void OnProcessAttach(HINSTANCE module);
void OnProcessDetach();

HINSTANCE GetModuleInstance();

} // namespace qmc
