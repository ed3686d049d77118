// R1 through the DLL: a simulated camera whose cable the simulator pulls and
// plugs back on a schedule, streamed through every cycle. Each cycle must
// end in a reconnection that frames resume after; nothing crashes or hangs,
// and the threads come back to their number at the start.
#include "dll/DllApi.h"
#include "dll/ThreadCount.h"


#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kCycles = 100;
constexpr uint32_t kRequestMs = 200;
constexpr DWORD kCycleLimitMs = 10000; // a cycle that takes longer is a hang
constexpr DWORD kQuietMs = 1500;       // no unplug for that long: the schedule is over

// Plugged 300 ms from each plug-in, out for 20 ms, 105 times: up to five
// may come while the camera opens and starts, before any frame; the counts
// below hold wherever they fall.
class UnplugCycles : public DllSimulatorTest {
protected:
    UnplugCycles() : DllSimulatorTest("unplug=300:20:105") {}
};

TEST_F(UnplugCycles, EveryUnplugEndsInAReconnectionAndTheThreadsComeBack)
{
    const DWORD start = GetTickCount();
    int count = 0;
    ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    // Without the settings another test stored the camera opens in its
    // factory settings, streaming without triggers: nothing needs setting
    // up, where a call could meet an unplug the library has not seen yet.
    const std::string save = SavedSettingsPath();
    ASSERT_FALSE(save.empty());
    DeleteFileA(save.c_str());
    const int threadsClosed = ThreadsOfThisProcess();
    CameraHandle h = nullptr;
    // The first unplug may come while the camera opens: try again.
    for (int i = 0; i < 20 && api.CameraInit(&h, 0) != CAMERA_STATUS_SUCCESS; ++i) {
        Sleep(100);
        api.CameraEnumerateDevice(&count);
    }
    ASSERT_NE(h, nullptr);
    int trigger = -1;
    ASSERT_EQ(api.CameraGetTriggerMode(h, &trigger), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(trigger, 0);
    // Playing a camera lost meanwhile starts its reconnection.
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);

    // A reconnection is a frame after a loss that followed frames.
    int reconnections = 0, losses = 0, frames = 0, threadsStreaming = -1;
    bool streaming = false;
    DWORD cycleStart = GetTickCount(), longestCycle = 0, lastLoss = GetTickCount();
    while (GetTickCount() - cycleStart < kCycleLimitMs && !(streaming && GetTickCount() - lastLoss > kQuietMs)) {
        CameraFrameHandle frame = nullptr;
        const int r = api.CameraGetRawImageBuffer(h, &frame, kRequestMs);
        if (r == CAMERA_STATUS_SUCCESS) {
            if (frames++ == 0)
                threadsStreaming = ThreadsOfThisProcess();
            if (!streaming && losses > 0) {
                ++reconnections;
                longestCycle = std::max(longestCycle, GetTickCount() - cycleStart);
                cycleStart = GetTickCount();
            }
            streaming = true;
            ASSERT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);
        } else {
            ASSERT_TRUE(r == CAMERA_STATUS_TIMEOUT || r == CAMERA_STATUS_DEVICE_LOST) << r;
            if (streaming) {
                ++losses;
                lastLoss = GetTickCount();
            }
            streaming = false;
        }
    }
    EXPECT_TRUE(streaming) << "a cycle took longer than " << kCycleLimitMs << " ms";
    EXPECT_GE(reconnections, kCycles);
    EXPECT_EQ(reconnections, losses);
    // Streaming again after the last cycle: the keep-alive worker has ended.
    const int threadsAfter = ThreadsOfThisProcess();
    EXPECT_EQ(threadsAfter, threadsStreaming);
    // The library's own count: every reconnection seen, and those while the
    // camera was being set up.
    using ReconnectCount = int(QMC_API*)(CameraHandle, uint32_t*);
    const auto counted = dll.Get<ReconnectCount>("_CameraGetReconnectCount@8");
    ASSERT_NE(counted, nullptr);
    uint32_t reported = 0;
    EXPECT_EQ(counted(h, &reported), CAMERA_STATUS_SUCCESS);
    EXPECT_GE(reported, static_cast<uint32_t>(reconnections));
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    const int threadsAtEnd = ThreadsOfThisProcess();
    EXPECT_LE(threadsAtEnd, threadsClosed);
    std::printf("R1: %d unplug/replug cycles while streaming, %d reconnections (frames resuming), "
                "%u reported by the library, %d frames, "
                "longest cycle %lu ms; threads: %d streaming at the start, %d after the last cycle, "
                "%d closed before, %d closed after; %lu ms in all\n",
                losses, reconnections, static_cast<unsigned>(reported), frames, static_cast<unsigned long>(longestCycle), threadsStreaming,
                threadsAfter, threadsClosed, threadsAtEnd, static_cast<unsigned long>(GetTickCount() - start));
}

} // namespace
