// R3 through the DLL: 200 open/close cycles (each also playing and taking
// a frame) leave the library's live heap blocks and the thread count where
// they were; streaming with automatic exposure holds no more memory per
// frame.
#include "DllApi.h"
#include "HeapCount.h"
#include "ThreadCount.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWarmUpCycles = 10; // caches, the manager's lists and the request log fill up
constexpr int kCycles = 200;
constexpr uint32_t kFrameWaitMs = 3000;
// What may differ between two ends of a cycle: blocks a cycle makes and
// frees at another moment (a worker thread's, the log's turnover).
constexpr int64_t kBlockSlack = 64;

class Cycles : public DllSimulatorTest {
protected:
    bool OpenPlayFrameClose()
    {
        CameraHandle h = OpenFirst();
        if (!h)
            return false;
        CameraFrameHandle frame = nullptr;
        const bool framed = api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs) == CAMERA_STATUS_SUCCESS &&
                            api.CameraReleaseFrameHandle(h, frame) == CAMERA_STATUS_SUCCESS;
        return api.CameraUnInit(h) == CAMERA_STATUS_SUCCESS && framed;
    }
};

TEST_F(Cycles, TwoHundredOpensAndClosesLeaveHeapBlocksAndThreadsFlat)
{
    HeapCount heap(dll.Module());
    ASSERT_TRUE(heap.Hooked());
    for (int i = 0; i < kWarmUpCycles; ++i)
        ASSERT_TRUE(OpenPlayFrameClose()) << i;
    const int64_t blocks = HeapCount::Blocks(), bytes = HeapCount::Bytes();
    const int threads = ThreadsOfThisProcess();
    int64_t most = 0;
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(OpenPlayFrameClose()) << i;
        most = std::max(most, HeapCount::Blocks() - blocks);
    }
    const int64_t grownBlocks = HeapCount::Blocks() - blocks, grownBytes = HeapCount::Bytes() - bytes;
    const int threadsAfter = ThreadsOfThisProcess();
    std::printf("R3: %d open/close cycles: live heap blocks of the library %+lld (%+lld bytes), at most %+lld "
                "after a cycle; threads %d before and %d after\n",
                kCycles, static_cast<long long>(grownBlocks), static_cast<long long>(grownBytes),
                static_cast<long long>(most), threads, threadsAfter);
    EXPECT_LE(grownBlocks, kBlockSlack);
    EXPECT_LE(most, kBlockSlack);
    EXPECT_EQ(threadsAfter, threads);
}

TEST_F(Cycles, StreamingWithAutomaticExposureHoldsNoMoreMemoryPerFrame)
{
    HeapCount heap(dll.Module());
    ASSERT_TRUE(heap.Hooked());
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(api.CameraSetAeState(h, 1), CAMERA_STATUS_SUCCESS);
    CameraFrameHead head{};
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            if (!api.CameraGetImageBufferEx(h, &head, kFrameWaitMs))
                return false;
        return true;
    };
    ASSERT_TRUE(frames(20));
    const int64_t blocks = HeapCount::Blocks(), bytes = HeapCount::Bytes();
    constexpr int kFrames = 150;
    ASSERT_TRUE(frames(kFrames));
    const int64_t grownBlocks = HeapCount::Blocks() - blocks, grownBytes = HeapCount::Bytes() - bytes;
    std::printf("%d frames with automatic exposure: live heap %+lld blocks, %+lld bytes\n", kFrames,
                static_cast<long long>(grownBlocks), static_cast<long long>(grownBytes));
    EXPECT_LE(grownBlocks, kBlockSlack);
    EXPECT_LT(grownBytes, kFrames * 4) << "memory held per frame";
    ASSERT_EQ(api.CameraSetAeState(h, 0), CAMERA_STATUS_SUCCESS); // the "SAVE" file keeps it
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
