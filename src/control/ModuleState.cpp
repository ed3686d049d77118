/*
 * Reads the log switch from the ini file beside the module on attach and keeps the module handle
 * for later. The switch is read before the attach message is logged, so that message already
 * follows it.
 */
#include "control/ModuleState.h"

#include "control/DebugLog.h"

#include <cwchar>
#include <iterator>

namespace qmc {
namespace {
HINSTANCE g_module = nullptr;
constexpr DWORD kValueChars = 32;
} // namespace

void ReadLogSwitchBeside(const wchar_t* modulePath)
{
    SetLogOn(false);
    if (!modulePath)
        return;
    const wchar_t* slash = std::wcsrchr(modulePath, L'\\');
    if (!slash)
        return;
    const size_t dirChars = static_cast<size_t>(slash - modulePath);
    const size_t nameChars = std::wcslen(kIniFileName);
    wchar_t iniPath[kModulePathChars + 1] = {};
    // The name has 13 characters: a folder of 247 fits the 261 with its terminator, one of 248
    // does not.
    if (dirChars + nameChars >= std::size(iniPath))
        return; // the ini path would not fit: skip it rather than cut it
    std::wmemcpy(iniPath, modulePath, dirChars);
    std::wmemcpy(iniPath + dirChars, kIniFileName, nameChars + 1);

    wchar_t value[kValueChars] = {};
    if (GetPrivateProfileStringW(L"log", L"LogOn", L"0", value, kValueChars, iniPath) == 0)
        return;
    SetLogOn(std::wcstol(value, nullptr, 10) != 0);
}

void OnProcessAttach(HINSTANCE module)
{
    wchar_t path[kModulePathChars + 1] = {};
    const DWORD got = GetModuleFileNameW(module, path, kModulePathChars);
    // A result of 260 means the path was cut and may name another folder.
    if (got > 0 && got < kModulePathChars)
        ReadLogSwitchBeside(path);
    DebugLog(L"QMCamera DLL ATTACH\n");
    g_module = module;
}

void OnProcessDetach() { DebugLog(L"QMCamera DLL DETACH\n"); }

HINSTANCE GetModuleInstance() { return g_module ? g_module : GetModuleHandleW(nullptr); }

} // namespace qmc
