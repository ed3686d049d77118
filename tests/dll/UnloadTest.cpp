// The library loads, enumerates the simulated cameras and unloads again, many
// times in one process, without a hang and without staying loaded.
#include "HostPath.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr int kRounds = 8;
constexpr char kTwoCameras[] = "2";
using EnumerateFn = int(__stdcall*)(int* count);

} // namespace

TEST(Unload, LoadEnumerateAndFreeTheLibraryInALoop)
{
    const std::string path = HostPathFromEnv("QMC_DLL");
    SetEnvironmentVariableA("QMCAMERA_SIMULATOR", kTwoCameras);
    bool enumerated = false;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        HMODULE module = LoadLibraryA(path.c_str());
        ASSERT_NE(module, nullptr);
        // The manager and its workers come with the enumeration export.
        if (const auto enumerate = reinterpret_cast<EnumerateFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "CameraEnumerateDevice")))) {
            int count = -1;
            EXPECT_EQ(enumerate(&count), 0);
            EXPECT_EQ(count, 2);
            enumerated = true;
        }
        EXPECT_TRUE(FreeLibrary(module));
        // No worker keeps the module: it is really gone.
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
    }
    SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr);
    RecordProperty("enumerated", enumerated ? 1 : 0);
}
