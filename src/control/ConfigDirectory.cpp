#include "control/ConfigDirectory.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <mutex>
#include <string>

namespace qmc {
namespace {

constexpr wchar_t kConfigFolder[] = L"\\JXConfig";

std::mutex& OverrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& Override()
{
    static std::string dir;
    return dir;
}

// The ANSI form of path, or empty when a character has none: a replacement
// character would name another folder.
void ToAnsi(const wchar_t* path, char (&out)[kConfigDirBytes])
{
    BOOL usedDefault = FALSE;
    const int got = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, out,
                                        static_cast<int>(kConfigDirBytes), nullptr, &usedDefault);
    if (got <= 0 || usedDefault)
        out[0] = '\0';
}

} // namespace

void SetConfigDirectoryOverride(const char* dir)
{
    std::lock_guard lock(OverrideMutex());
    Override() = dir ? dir : "";
}

void GetConfigDirectory(char (&out)[kConfigDirBytes])
{
    out[0] = '\0';
    {
        std::lock_guard lock(OverrideMutex());
        if (!Override().empty()) {
            if (Override().size() < kConfigDirBytes) {
                std::snprintf(out, kConfigDirBytes, "%s", Override().c_str());
                CreateDirectoryA(out, nullptr);
            }
            return;
        }
    }
    wchar_t path[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE) || path[0] == L'\0')
        return;
    if (std::wcslen(path) + std::wcslen(kConfigFolder) >= MAX_PATH)
        return;
    std::wcscat(path, kConfigFolder);
    CreateDirectoryW(path, nullptr);
    ToAnsi(path, out);
}

} // namespace qmc
