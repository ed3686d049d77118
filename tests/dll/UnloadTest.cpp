// The library loads, enumerates the simulated cameras and unloads again, many
// times in one process, without a hang and without staying loaded; after a
// camera streamed, no thread of the library outlives the unload.
#include "HostPath.h"
#include "QMCamera.h"
#include "ThreadCount.h"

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

namespace {

constexpr int kStreamRounds = 2;
constexpr int kBandedFrames = 5;
constexpr uint32_t kFrameWaitMs = 3000;
constexpr int kFactorySettings = 255;
// Enough threads for a full frame to be split into row bands.
constexpr char kBandThreads[] = "4";
// Threads that got their stop when the library unloaded finish ending once
// the unload has returned; how long that takes is the system's affair. A
// count is settled when it stays the same over several polls.
constexpr int kEndPolls = 500;
constexpr int kSettledPolls = 5;
constexpr DWORD kEndPollMs = 10;

template <class Fn>
Fn Export(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

int ThreadsOnceEnded(int expected)
{
    int threads = ThreadsOfThisProcess();
    for (int i = 0; i < kEndPolls && threads > expected; ++i) {
        Sleep(kEndPollMs);
        threads = ThreadsOfThisProcess();
    }
    return threads;
}

// The count once threads of earlier loads have finished ending.
int SettledThreads()
{
    int threads = ThreadsOfThisProcess();
    for (int i = 0, same = 0; i < kEndPolls && same < kSettledPolls; ++i) {
        Sleep(kEndPollMs);
        const int now = ThreadsOfThisProcess();
        same = now == threads ? same + 1 : 0;
        threads = now;
    }
    return threads;
}

} // namespace

TEST(Unload, StreamingWithRowBandsThenUnloadingLeavesNoThreadBehindTwice)
{
    const std::string path = HostPathFromEnv("QMC_DLL");
    SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "1");
    SetEnvironmentVariableA("QMCAMERA_ISP_THREADS", kBandThreads);
    for (int round = 0; round < kStreamRounds; ++round) {
        SCOPED_TRACE(round);
        const int threadsBefore = SettledThreads();
        HMODULE module = LoadLibraryA(path.c_str());
        ASSERT_NE(module, nullptr);
        const auto enumerate = Export<decltype(&CameraEnumerateDevice)>(module, "CameraEnumerateDevice");
        const auto init = Export<decltype(&CameraInit)>(module, "CameraInit");
        const auto load = Export<decltype(&CameraLoadParameter)>(module, "CameraLoadParameter");
        const auto play = Export<decltype(&CameraPlay)>(module, "CameraPlay");
        const auto frame = Export<decltype(&CameraGetImageBufferEx)>(module, "CameraGetImageBufferEx");
        const auto uninit = Export<decltype(&CameraUnInit)>(module, "CameraUnInit");
        ASSERT_TRUE(enumerate && init && load && play && frame && uninit);

        int count = 0;
        ASSERT_EQ(enumerate(&count), CAMERA_STATUS_SUCCESS);
        const int threadsEnumerated = ThreadsOfThisProcess();
        CameraHandle h = nullptr;
        ASSERT_EQ(init(&h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(load(h, kFactorySettings), CAMERA_STATUS_SUCCESS); // colour output: the banded pipeline
        ASSERT_EQ(play(h), CAMERA_STATUS_SUCCESS);
        for (int i = 0; i < kBandedFrames; ++i) {
            CameraFrameHead head{};
            ASSERT_NE(frame(h, &head, kFrameWaitMs), nullptr) << i;
        }
        const int threadsStreaming = ThreadsOfThisProcess();
        ASSERT_EQ(uninit(h), CAMERA_STATUS_SUCCESS);
        // Joined with the last camera, before the application unloads anything.
        EXPECT_EQ(ThreadsOfThisProcess(), threadsEnumerated) << "streaming: " << threadsStreaming;

        EXPECT_TRUE(FreeLibrary(module));
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
        EXPECT_LE(ThreadsOnceEnded(threadsBefore), threadsBefore);
    }
    SetEnvironmentVariableA("QMCAMERA_ISP_THREADS", nullptr);
    SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr);
}
