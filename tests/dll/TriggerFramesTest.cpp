// Trigger modes through the DLL on a simulated camera that holds the library
// to what a real one does: no frame without a trigger, a soft trigger's frame
// count after its delay, the hardware input's edge, and time stamps that
// restart at the reset command.
#include "DllApi.h"
#include "simulator/SimInputLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr uint32_t kQuietWaitMs = 1000; // long enough for many frame times of the camera
constexpr int kDrainFrames = 10;

class TriggerFrames : public DllSimulatorTest {
protected:
    explicit TriggerFrames(const char* simulator = "1") : DllSimulatorTest(simulator)
    {
        setFrameCount = dll.Get<decltype(&::CameraSetTriggerFrameCount)>("CameraSetTriggerFrameCount");
        setDelay = dll.Get<decltype(&::CameraSetTriggerDelayTime)>("CameraSetTriggerDelayTime");
        resetStamps = dll.Get<decltype(&::CameraResetTimestamp)>("CameraResetTimestamp");
        setSignal = dll.Get<decltype(&::CameraSetTriggerSignalType)>("CameraSetTriggerSignalType");
        setJitter = dll.Get<decltype(&::CameraSetTriggerJitterTime)>("CameraSetTriggerJitterTime");
    }
    void SetUp() override
    {
        ASSERT_TRUE(setFrameCount && setDelay && resetStamps && setSignal && setJitter);
        // The camera's factory settings, not what another test stored.
        const std::string save = SavedSettingsPath();
        ASSERT_FALSE(save.empty());
        DeleteFileA(save.c_str());
        h = OpenFirst();
        ASSERT_NE(h, nullptr);
    }
    void TearDown() override
    {
        if (h)
            api.CameraUnInit(h);
        if (line)
            CloseHandle(line);
    }

    // The time stamp of the next frame; none on a time-out.
    std::optional<uint64_t> NextStamp(uint32_t waitMs = kFrameWaitMs)
    {
        CameraFrameHandle frame = nullptr;
        if (api.CameraGetRawImageBuffer(h, &frame, waitMs) != CAMERA_STATUS_SUCCESS)
            return std::nullopt;
        uint64_t stamp = 0;
        EXPECT_EQ(api.CameraGetImageTimestamp(h, frame, &stamp), CAMERA_STATUS_SUCCESS);
        api.CameraReleaseFrameHandle(h, frame);
        return stamp;
    }
    // Takes what the pool still holds from before; true once the camera is quiet.
    bool Quiet()
    {
        for (int i = 0; i < kDrainFrames; ++i)
            if (!NextStamp(kQuietWaitMs))
                return true;
        return false;
    }
    // Drives the camera's trigger input 0 (rising edges trigger).
    void Input(bool high)
    {
        if (!line) {
            CameraDeviceInfo info{};
            ASSERT_EQ(api.CameraGetEnumIndexInfo(0, &info), CAMERA_STATUS_SUCCESS);
            const std::string serial(info.serialNumber, strnlen(info.serialNumber, sizeof info.serialNumber));
            line = OpenEventA(EVENT_MODIFY_STATE, FALSE, SimInputLineName(GetCurrentProcessId(), serial).c_str());
            ASSERT_NE(line, nullptr);
        }
        if (high)
            SetEvent(line);
        else
            ResetEvent(line);
    }

    CameraHandle h = nullptr;
    HANDLE line = nullptr;
    decltype(&::CameraSetTriggerFrameCount) setFrameCount = nullptr;
    decltype(&::CameraSetTriggerDelayTime) setDelay = nullptr;
    decltype(&::CameraResetTimestamp) resetStamps = nullptr;
    decltype(&::CameraSetTriggerSignalType) setSignal = nullptr;
    decltype(&::CameraSetTriggerJitterTime) setJitter = nullptr;
};

TEST_F(TriggerFrames, NoFrameWithoutATriggerInEitherTriggerMode)
{
    ASSERT_TRUE(NextStamp()) << "continuous mode streams";

    ASSERT_EQ(api.CameraSetTriggerMode(h, 1), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(Quiet()) << "software trigger mode without a trigger";
    ASSERT_EQ(api.CameraSoftTrigger(h), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(NextStamp());
    EXPECT_FALSE(NextStamp(kQuietWaitMs)) << "one frame per trigger";

    ASSERT_EQ(setSignal(h, 0, 0), CAMERA_STATUS_SUCCESS); // rising edge
    ASSERT_EQ(setJitter(h, 0, 0), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetTriggerMode(h, 2), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(Quiet()) << "hardware trigger mode without an edge";
    EXPECT_NE(api.CameraSoftTrigger(h), CAMERA_STATUS_SUCCESS) << "no soft trigger in hardware mode";
    EXPECT_FALSE(NextStamp(kQuietWaitMs));
    Input(true);
    EXPECT_TRUE(NextStamp()) << "the rising edge triggers";
    EXPECT_FALSE(NextStamp(kQuietWaitMs)) << "a held level does not trigger again";
    Input(false);
    EXPECT_FALSE(NextStamp(kQuietWaitMs)) << "nor does the falling edge";

    ASSERT_EQ(api.CameraSetTriggerMode(h, 0), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(NextStamp()) << "continuous again";
}

TEST_F(TriggerFrames, SoftTriggerWithFrameCountThreeGivesThreeFramesAfterTheDelay)
{
    constexpr uint32_t kDelayUs = 300000;
    ASSERT_EQ(api.CameraSetTriggerMode(h, 1), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(setFrameCount(h, 3), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(setDelay(h, kDelayUs), CAMERA_STATUS_SUCCESS);
    ASSERT_TRUE(Quiet());
    // Stamps count from the reset, which comes before the trigger.
    ASSERT_EQ(resetStamps(h), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSoftTrigger(h), CAMERA_STATUS_SUCCESS);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto stamp = NextStamp();
        ASSERT_TRUE(stamp);
        EXPECT_GE(*stamp, kDelayUs);
    }
    EXPECT_FALSE(NextStamp(kQuietWaitMs)) << "three frames per trigger";
}

TEST_F(TriggerFrames, TimestampsRestartOnReset)
{
    // Stream until the stamps have run well past a frame time.
    constexpr uint64_t kRunUs = 500000;
    std::optional<uint64_t> before;
    for (int i = 0; i < 100 && !(before && *before >= kRunUs); ++i)
        before = NextStamp();
    ASSERT_TRUE(before && *before >= kRunUs);
    ASSERT_EQ(resetStamps(h), CAMERA_STATUS_SUCCESS);
    // Frames already in the pool still carry the old count.
    std::vector<uint64_t> after;
    for (int i = 0; i < kDrainFrames; ++i) {
        const auto stamp = NextStamp();
        ASSERT_TRUE(stamp);
        after.push_back(*stamp);
        if (*stamp < *before / 2)
            break;
    }
    ASSERT_LT(after.back(), *before / 2) << "the count restarted";
    const auto next = NextStamp();
    ASSERT_TRUE(next);
    EXPECT_GT(*next, after.back()) << "and runs on from there";
}

// Type 303 has no trigger logic in its FPGA: the AR0130 waits for its own
// pin, which the driver's soft trigger pulses through the controller.
class TriggerFramesOnType303 : public TriggerFrames {
protected:
    TriggerFramesOnType303() : TriggerFrames("type=303") {}
};

TEST_F(TriggerFramesOnType303, ASoftTriggerPulsesTheSensorsPinForOneFrame)
{
    ASSERT_TRUE(NextStamp()) << "continuous mode streams";
    ASSERT_EQ(api.CameraSetTriggerMode(h, 1), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(Quiet()) << "no frame without a trigger";
    ASSERT_EQ(api.CameraSoftTrigger(h), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(NextStamp());
    EXPECT_FALSE(NextStamp(kQuietWaitMs));
}

// Pulled after 1.5 s, back 100 ms later, once. The camera that comes back
// has a blank FPGA: frames after the reconnection show the library loaded it
// again before it streamed.
class ReplugFrames : public DllSimulatorTest {
protected:
    ReplugFrames() : DllSimulatorTest("unplug=1500:100:1") {}
};

TEST_F(ReplugFrames, ARepluggedCameraIsLoadedAgainBeforeItStreams)
{
    const std::string save = SavedSettingsPath();
    ASSERT_FALSE(save.empty());
    DeleteFileA(save.c_str());
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    constexpr uint32_t kRequestMs = 200;
    constexpr int kRequests = 100; // far longer than the schedule and the reconnection
    bool framesBefore = false, lost = false, framesAfter = false;
    for (int i = 0; i < kRequests && !framesAfter; ++i) {
        CameraFrameHandle frame = nullptr;
        const int r = api.CameraGetRawImageBuffer(h, &frame, kRequestMs);
        if (r == CAMERA_STATUS_SUCCESS) {
            api.CameraReleaseFrameHandle(h, frame);
            framesBefore = framesBefore || !lost;
            framesAfter = lost;
        } else {
            ASSERT_TRUE(r == CAMERA_STATUS_TIMEOUT || r == CAMERA_STATUS_DEVICE_LOST) << r;
            lost = lost || framesBefore;
        }
    }
    EXPECT_TRUE(framesBefore);
    EXPECT_TRUE(lost);
    EXPECT_TRUE(framesAfter);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
