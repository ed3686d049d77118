// Through the DLL on simulated cameras: frames an application holds stay
// intact, threads waiting together keep the stream going, a second open of
// an open camera is refused, and handles that are not open are refused.
#include "DllApi.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr uint32_t kHeaderBytes = 16; // the stream header in front of each image of type 1

// What a held frame shows: its header (timestamp and frame number as the
// camera sent them) and its image.
std::vector<uint8_t> Contents(const DllApi& api, CameraHandle h, CameraFrameHandle frame)
{
    CameraFrameHead head{};
    const uint8_t* raw = api.CameraGetImageInfo(h, frame, &head);
    if (!raw)
        return {};
    return std::vector<uint8_t>(raw - kHeaderBytes, raw + head.byteSize);
}

class Frames : public DllSimulatorTest {};

TEST_F(Frames, AHeldFrameStaysIntactWhileMoreAreRequested)
{
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    CameraFrameHandle kept = nullptr;
    ASSERT_EQ(api.CameraGetRawImageBuffer(h, &kept, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    const std::vector<uint8_t> before = Contents(api, h, kept);
    ASSERT_FALSE(before.empty());
    for (int i = 0; i < 8; ++i) {
        CameraFrameHandle next = nullptr;
        ASSERT_EQ(api.CameraGetRawImageBuffer(h, &next, kFrameWaitMs), CAMERA_STATUS_SUCCESS) << i;
        EXPECT_NE(next, kept);
        EXPECT_EQ(api.CameraReleaseFrameHandle(h, next), CAMERA_STATUS_SUCCESS);
    }
    EXPECT_TRUE(Contents(api, h, kept) == before) << "the held frame was overwritten";
    EXPECT_EQ(api.CameraReleaseFrameHandle(h, kept), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraReleaseFrameHandle(h, kept), CAMERA_STATUS_INVALID_ARGUMENT) << "given back already";
    EXPECT_EQ(api.CameraGetImageInfo(h, kept, nullptr), nullptr);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

TEST_F(Frames, HoldingUpToTheLimitKeepsEveryFrameAndARequestBeyondFailsAtOnce)
{
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    std::vector<CameraFrameHandle> held;
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 0; i < CAMERA_MAX_HELD_FRAMES; ++i) {
        CameraFrameHandle frame = nullptr;
        ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS) << i;
        held.push_back(frame);
        contents.push_back(Contents(api, h, frame));
    }
    const DWORD start = GetTickCount();
    CameraFrameHandle beyond = nullptr;
    EXPECT_EQ(api.CameraGetRawImageBuffer(h, &beyond, 10000), CAMERA_STATUS_FAILED);
    EXPECT_LT(GetTickCount() - start, 5000u) << "refused without waiting";
    Sleep(200); // the camera goes on sending meanwhile
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_TRUE(Contents(api, h, held[i]) == contents[i]) << "held frame " << i << " changed";
        EXPECT_EQ(api.CameraReleaseFrameHandle(h, held[i]), CAMERA_STATUS_SUCCESS);
    }
    // Buffers given back: the stream goes on.
    CameraFrameHandle frame = nullptr;
    ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

// Two readers each work on their own frame for 100 ms; slow calls that
// restart the stream run meanwhile. No round may lose the stream.
TEST_F(Frames, ThreadsWaitingTogetherAndSlowCallsNeverStopTheStream)
{
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    int speed = 0, resolution = 0;
    ASSERT_EQ(api.CameraGetFrameSpeed(h, &speed), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraGetResolution(h, &resolution), CAMERA_STATUS_SUCCESS);
    constexpr int kRounds = 6;
    std::atomic<int> failures{0}, sameFrame{0};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<CameraFrameHandle> got(2);
        std::vector<std::thread> readers;
        for (int r = 0; r < 2; ++r)
            readers.emplace_back([&, r] {
                if (api.CameraGetRawImageBuffer(h, &got[r], kFrameWaitMs) != CAMERA_STATUS_SUCCESS) {
                    ++failures;
                    return;
                }
                Sleep(100);
            });
        if (round % 2 == 1) {
            EXPECT_EQ(api.CameraSetFrameSpeed(h, speed), CAMERA_STATUS_SUCCESS);
        } else if (round > 0) {
            EXPECT_EQ(api.CameraSetResolution(h, resolution), CAMERA_STATUS_SUCCESS);
        }
        for (auto& t : readers)
            t.join();
        if (got[0] && got[0] == got[1])
            ++sameFrame;
        for (CameraFrameHandle f : got) {
            if (f) {
                EXPECT_EQ(api.CameraReleaseFrameHandle(h, f), CAMERA_STATUS_SUCCESS);
            }
        }
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(sameFrame.load(), 0) << "each waiting thread gets a frame of its own";
    uint32_t before[3] = {}, after[3] = {};
    ASSERT_EQ(api.CameraGetFrameStatistic(h, before), CAMERA_STATUS_SUCCESS);
    // The second of two frames was committed after the first was taken.
    for (int i = 0; i < 2; ++i) {
        CameraFrameHandle frame = nullptr;
        ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
        api.CameraReleaseFrameHandle(h, frame);
    }
    ASSERT_EQ(api.CameraGetFrameStatistic(h, after), CAMERA_STATUS_SUCCESS);
    EXPECT_GT(after[1], before[1]);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

class Resize : public DllSimulatorTest {};

// Sizes the pipeline cannot deliver are refused and change nothing: the
// reported output size stays the size the frames come in.
TEST_F(Resize, SizesOutsideWhatFramesCanBeAreRefusedAndTheOutputSizeMatchesTheFrames)
{
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    CameraResolution current{};
    ASSERT_EQ(api.CameraGetCurResolution(h, &current), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraSetResolutionEx(h, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    const struct {
        uint32_t w, h;
    } refused[] = {{65536, 65536}, {0xFFFFFFFC, 2}, {0x80000000, 0x80000000}, {20000, 20000}, {2, 1}};
    for (const auto& size : refused) {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
        CameraResolution res = current;
        res.resizeWidth = size.w;
        res.resizeHeight = size.h;
        EXPECT_EQ(api.CameraSetResolutionEx(h, &res), CAMERA_STATUS_INVALID_ARGUMENT);
        int w = 0, hh = 0;
        ASSERT_EQ(api.CameraGetOutImageSize(h, &w, &hh), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(w, static_cast<int>(current.width));
        EXPECT_EQ(hh, static_cast<int>(current.height));
    }
    CameraResolution half = current;
    half.index = 255; // a custom resolution carries its resize through the restart
    half.resizeWidth = current.width / 2;
    half.resizeHeight = current.height / 2;
    ASSERT_EQ(api.CameraSetResolutionEx(h, &half), CAMERA_STATUS_SUCCESS);
    int w = 0, hh = 0;
    ASSERT_EQ(api.CameraGetOutImageSize(h, &w, &hh), CAMERA_STATUS_SUCCESS);
    CameraFrameHandle frame = nullptr;
    ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    CameraFrameHead head{};
    ASSERT_NE(api.CameraGetImageInfo(h, frame, &head), nullptr);
    EXPECT_EQ(static_cast<int>(head.width), w);
    EXPECT_EQ(static_cast<int>(head.height), hh);
    EXPECT_EQ(w, static_cast<int>(current.width / 2));
    api.CameraReleaseFrameHandle(h, frame);
    EXPECT_EQ(api.CameraSetResolution(h, static_cast<int>(current.index)), CAMERA_STATUS_SUCCESS); // kept in "SAVE"
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

class Trigger : public DllSimulatorTest {};

// In software-trigger mode the simulated camera sends one frame per soft
// trigger and none without.
TEST_F(Trigger, SoftwareTriggerModeGivesOneFramePerTrigger)
{
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(api.CameraSetTriggerMode(h, 1), CAMERA_STATUS_SUCCESS);
    Sleep(200); // frames already on their way
    uint32_t before[3] = {}, after[3] = {};
    ASSERT_EQ(api.CameraGetFrameStatistic(h, before), CAMERA_STATUS_SUCCESS);
    Sleep(300);
    ASSERT_EQ(api.CameraGetFrameStatistic(h, after), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(after[1], before[1]) << "frames without a trigger";
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(api.CameraSoftTrigger(h), CAMERA_STATUS_SUCCESS);
        Sleep(300);
    }
    ASSERT_EQ(api.CameraGetFrameStatistic(h, after), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(after[1] - before[1], 2u) << "two triggers, two frames";
    EXPECT_EQ(api.CameraSetTriggerMode(h, 0), CAMERA_STATUS_SUCCESS); // the "SAVE" file keeps it
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

class Opening : public DllSimulatorTest {};

TEST_F(Opening, ASecondOpenOfAnOpenCameraIsRefusedAndTheFirstKeepsStreaming)
{
    CameraHandle first = OpenFirst();
    ASSERT_NE(first, nullptr);
    CameraDeviceInfo info{};
    ASSERT_EQ(api.CameraGetEnumIndexInfo(0, &info), CAMERA_STATUS_SUCCESS);
    CameraHandle second = nullptr;
    EXPECT_EQ(api.CameraInit(&second, 0), CAMERA_STATUS_DEVICE_IN_USE);
    EXPECT_EQ(api.CameraInitEx(&second, 0, 0, 0), CAMERA_STATUS_DEVICE_IN_USE);
    EXPECT_EQ(api.CameraInitEx2(&second, info.friendlyName), CAMERA_STATUS_DEVICE_IN_USE);
    EXPECT_EQ(api.CameraInitEx3(&second, info.serialNumber), CAMERA_STATUS_DEVICE_IN_USE);
    EXPECT_EQ(second, nullptr);
    for (int i = 0; i < 3; ++i) {
        CameraFrameHandle frame = nullptr;
        ASSERT_EQ(api.CameraGetRawImageBuffer(first, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS) << i;
        api.CameraReleaseFrameHandle(first, frame);
    }
    EXPECT_EQ(api.CameraUnInit(first), CAMERA_STATUS_SUCCESS);
    // Closed, it opens again.
    ASSERT_EQ(api.CameraInit(&second, 0), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraUnInit(second), CAMERA_STATUS_SUCCESS);
}

class Handles : public DllSimulatorTest {};

// A handle that is closed, or was never handed out, gets -6 from every
// kind of export (and null from the pointer ones), even once the heap
// has been reused.
TEST_F(Handles, ClosedAndForeignHandlesAreRefused)
{
    CameraHandle closed = OpenFirst();
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(api.CameraUnInit(closed), CAMERA_STATUS_SUCCESS);
    std::vector<std::vector<uint8_t>> reuse;
    for (int i = 0; i < 64; ++i)
        reuse.emplace_back(4096, 0xCD);
    uint8_t foreign[4096];
    std::memset(foreign, 0xCD, sizeof(foreign));
    for (CameraHandle h : {closed, static_cast<CameraHandle>(foreign), static_cast<CameraHandle>(reuse[7].data())}) {
        double us = -1.0;
        int on = 7;
        CameraFrameHandle frame = nullptr;
        CameraFrameHead head{};
        uint32_t stats[3] = {};
        EXPECT_EQ(api.CameraPlay(h), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(api.CameraPause(h), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(api.CameraGetExposureTime(h, &us), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(api.CameraSetExposureTime(h, 1000.0), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(api.CameraGetAeState(h, &on), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(api.CameraGetRawImageBuffer(h, &frame, 10), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(api.CameraGetFrameStatistic(h, stats), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(api.CameraGetImageBufferEx(h, &head, 10), nullptr);
        EXPECT_EQ(api.CameraGetImageInfo(h, foreign, &head), nullptr);
        EXPECT_EQ(api.CameraSaveImage(h, "never", foreign, &head, 1, 0), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(us, -1.0);
        EXPECT_EQ(on, 7);
    }
}

// A frame handle that the camera did not hand out is refused, not read.
TEST_F(Handles, FrameHandlesNotHandedOutAreRefused)
{
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    uint8_t foreign[256] = {};
    CameraFrameHead head{};
    uint64_t stamp = 5;
    EXPECT_EQ(api.CameraGetImageInfo(h, foreign, &head), nullptr);
    EXPECT_EQ(api.CameraGetImageTimestamp(h, foreign, &stamp), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(stamp, 5u);
    EXPECT_EQ(api.CameraReleaseFrameHandle(h, foreign), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
