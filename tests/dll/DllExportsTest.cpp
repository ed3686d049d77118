/*
 * Loads the built DLL and holds it against what it promises: the names of the .def file, the DLLs
 * it may import, its machine type, version string, attach message and the record layout seen from
 * C. The header tests read the mapped image directly, so addresses stored in it are offsets to add
 * to the module base. LoadCopyWithIni loads a private copy and gathers its debug output through
 * g_debugText, which CatchDebugPrint fills while the handler is installed.
 */
#include "DllUnderTest.h"
#include "HostPath.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern "C" void FillRecordsFromC(CameraFrameHead* head, CameraResolution* res, CameraImageSettings* settings);

namespace {

// The exported names of the .def file: the word before '=' on each line of
// the EXPORTS section.
std::vector<std::string> DefExports()
{
    // A file that cannot be opened gives an empty list, not an error, so a caller has to check for
    // one.
    std::ifstream def(HostPathFromEnv("QMC_DEF"));
    std::vector<std::string> names;
    bool inExports = false;
    std::string line;
    while (std::getline(def, line)) {
        // Without a ';' find returns npos and substr keeps the whole line; a line that is all
        // comment becomes empty and is skipped below.
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
            continue;
        if (first == "EXPORTS") {
            inExports = true;
            continue;
        }
        // Lines before EXPORTS, such as a LIBRARY line, are dropped; after it the first word of
        // every line counts as a name.
        if (inExports)
            names.push_back(first);
    }
    return names;
}

// Names of the DLLs the image imports, read from its import directory.
std::vector<std::string> ImportedDlls(HMODULE image)
{
    auto* base = reinterpret_cast<const uint8_t*>(image);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> dlls;
    // The descriptor array carries no count: an entry whose Name is zero ends it.
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d)
        dlls.push_back(reinterpret_cast<const char*>(base + d->Name));
    return dlls;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST(DllExports, EveryNameOfTheDefFileResolves)
{
    DllUnderTest dll;
    ASSERT_NE(dll.Module(), nullptr) << dll.Path();
    const auto names = DefExports();
    ASSERT_FALSE(names.empty());
    for (const auto& name : names)
        EXPECT_NE(GetProcAddress(dll.Module(), name.c_str()), nullptr) << name;
}

TEST(DllExports, ExportTableHoldsExactlyTheDefNames)
{
    DllUnderTest dll;
    ASSERT_NE(dll.Module(), nullptr);
    auto* base = reinterpret_cast<const uint8_t*>(dll.Module());
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    // AddressOfNames leads to a table of offsets, one per named export; an export with only an
    // ordinal has no entry here.
    auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::set<std::string> exported;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        exported.insert(reinterpret_cast<const char*>(base + nameRvas[i]));
    const auto names = DefExports();
    // Sets ignore order and repeats, so this fails only when a name is missing from one side.
    EXPECT_EQ(exported, std::set<std::string>(names.begin(), names.end()));
}

TEST(DllImports, OnlyWindowsSystemDlls)
{
    // Kept in lower case because each import is lowered before the lookup: "KERNEL32.dll" is found
    // as "kernel32.dll".
    const std::set<std::string> allowed = {
        "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "setupapi.dll", "shell32.dll",
        "shlwapi.dll", "ole32.dll", "oleaut32.dll", "comctl32.dll", "comdlg32.dll", "ddraw.dll",
        "ws2_32.dll", "msvcrt.dll", "winmm.dll", "version.dll"};
    DllUnderTest dll;
    ASSERT_NE(dll.Module(), nullptr);
    const auto dlls = ImportedDlls(dll.Module());
    ASSERT_FALSE(dlls.empty());
    for (const auto& name : dlls)
        EXPECT_TRUE(allowed.count(Lower(name))) << "imports " << name;
}

TEST(DllImports, IsA32BitDll)
{
    DllUnderTest dll;
    ASSERT_NE(dll.Module(), nullptr);
    auto* base = reinterpret_cast<const uint8_t*>(dll.Module());
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL);
}

TEST(DllExports, VersionStringThroughTheDll)
{
    DllUnderTest dll;
    auto getVersion = dll.Get<CameraStatus(QMC_API*)(char*)>("CameraSdkGetVersionString");
    ASSERT_NE(getVersion, nullptr);
    char out[32] = {};
    EXPECT_EQ(getVersion(out), 0);
    EXPECT_STREQ(out, "V1.6.2.1");
    EXPECT_EQ(getVersion(nullptr), 0);
}

// OutputDebugStringA raises DBG_PRINTEXCEPTION_C before it reaches a
// debugger; a vectored handler sees the text of the real module entry.
std::string* g_debugText = nullptr;
LONG CALLBACK CatchDebugPrint(EXCEPTION_POINTERS* info)
{
    // The second exception argument is the address of the text. Prints outside LoadCopyWithIni
    // find g_debugText null and are ignored.
    if (info->ExceptionRecord->ExceptionCode == DBG_PRINTEXCEPTION_C && g_debugText &&
        info->ExceptionRecord->NumberParameters >= 2)
        g_debugText->append(reinterpret_cast<const char*>(info->ExceptionRecord->ExceptionInformation[1]));
    return EXCEPTION_CONTINUE_SEARCH;
}

std::string LoadCopyWithIni(const char* ini)
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // Both LogOn texts are 16 characters long, so they share a folder name ending in _ini16, while
    // no ini gives _none0. Sharing works because the calls run one after another and each removes
    // its files and folder.
    const std::string dir = std::string(temp) + "qmc_dll_" + std::to_string(GetCurrentProcessId()) +
                            (ini ? "_ini" : "_none") + std::to_string(ini ? std::strlen(ini) : 0);
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string copy = dir + "\\QMCamera.dll";
    EXPECT_TRUE(CopyFileA(HostPathFromEnv("QMC_DLL").c_str(), copy.c_str(), FALSE));
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // DLL loads.
    if (ini)
        std::ofstream(dir + "\\JXConfig.ini") << ini;

    std::string text;
    g_debugText = &text;
    // The 1 puts this handler first in the chain. It is removed before g_debugText is cleared and
    // before the local string it points at goes away.
    void* handler = AddVectoredExceptionHandler(1, CatchDebugPrint);
    HMODULE module = LoadLibraryA(copy.c_str());
    EXPECT_NE(module, nullptr);
    // Unloading while the handler is installed catches detach output too, and has to come before
    // the copy can be deleted.
    if (module)
        FreeLibrary(module);
    RemoveVectoredExceptionHandler(handler);
    g_debugText = nullptr;
    DeleteFileA(copy.c_str());
    DeleteFileA((dir + "\\JXConfig.ini").c_str());
    RemoveDirectoryA(dir.c_str());
    return text;
}

TEST(DllMainLog, AttachMessageOnlyWhenLogOnIsSet)
{
    EXPECT_NE(LoadCopyWithIni("[log]\r\nLogOn=1\r\n").find("QMCamera DLL ATTACH"), std::string::npos);
    // The shorter search text makes other messages with this prefix fail as well, not just the
    // attach line.
    EXPECT_EQ(LoadCopyWithIni("[log]\r\nLogOn=0\r\n").find("QMCamera DLL"), std::string::npos);
    EXPECT_EQ(LoadCopyWithIni(nullptr).find("QMCamera DLL"), std::string::npos);
}

TEST(PublicHeader, CompilesAsCWithTheAssertedLayout)
{
    CameraFrameHead head{};
    CameraResolution res{};
    CameraImageSettings settings{};
    FillRecordsFromC(&head, &res, &settings);
    auto word = [](const void* rec, size_t offset) {
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(rec) + offset, 4);
        return v;
    };
    auto real = [](const void* rec, size_t offset) {
        double v;
        std::memcpy(&v, static_cast<const uint8_t*>(rec) + offset, 8);
        return v;
    };
    // The values 1 to 11 all differ, so swapped fields show up. Offsets written as products count
    // 4-byte words: 17 * 4 is byte 68 and 22 * 4 is byte 88.
    EXPECT_EQ(word(&head, 0), 1u);
    EXPECT_EQ(word(&head, 12), 2u);
    EXPECT_EQ(real(&head, 16), 3.0);
    EXPECT_EQ(word(&head, 32), 4u);
    EXPECT_EQ(word(&res, 0), 5u);
    EXPECT_EQ(word(&res, 17 * 4), 6u);
    EXPECT_EQ(word(&res, 22 * 4), 7u);
    EXPECT_EQ(real(&settings, 8), 8.0);
    EXPECT_EQ(word(&settings, 92), 9u);
    EXPECT_EQ(word(&settings, 144), 10u);
    EXPECT_EQ(word(&settings, 232), 11u);
}

} // namespace
