// The frame path of a camera over a fake device: frames are committed into
// the camera's own pool as the receiver would, and read back through the
// raw-frame calls, the capture callback and the snap.
#include "CameraControlFixture.h"
#include "control/BayerResize.h"
#include "control/FrameBucket.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kNoWait = 0;
constexpr uint32_t kWaitMs = 2000;

// Reaches the state a frame request bases its decisions on.
class FramePathCamera : public CameraControl {
public:
    using CameraControl::CameraControl;
    // Moves the time of the last frame back, so a test can pass the allowance for a lost camera
    // without sleeping through it.
    void AgeLastFrame(std::chrono::milliseconds by)
    {
        std::lock_guard api(m_ApiMutex);
        m_LastFrameTime -= by;
    }
    bool HasCaptureThread()
    {
        std::lock_guard api(m_ApiMutex);
        return m_hCamThread != nullptr;
    }
    // Writes the output size straight into the current resolution; GetImageInfo is then expected
    // to return frames scaled to it.
    void SetResize(uint32_t w, uint32_t h)
    {
        std::lock_guard api(m_ApiMutex);
        m_CurResolution.resizeWidth = w;
        m_CurResolution.resizeHeight = h;
    }
};

// What the capture callback saw.
struct CallbackLog {
    std::atomic<int> frames{0};
    std::atomic<int> priority{0};
    std::atomic<uint32_t> lastNumberWidth{0};
    std::function<void()> inside; // runs in the callback, on the capture thread
};

// The frame count goes up last, so a test that sees it rise knows that the other fields are set
// and that inside has returned. The log is used even after inside has destroyed the camera, so it
// must outlive the callback.
void QMC_API OnFrame(CameraHandle, uint8_t* raw, CameraFrameHead* head, void* context)
{
    auto* log = static_cast<CallbackLog*>(context);
    log->priority = GetThreadPriority(GetCurrentThread());
    log->lastNumberWidth = raw && head ? head->width : 0;
    if (log->inside)
        log->inside();
    ++log->frames;
}

class FramePathTest : public CameraControlFixture {
protected:
    // Valid only after OpenFramePath, which is what makes camera a FramePathCamera.
    FramePathCamera& Camera() { return static_cast<FramePathCamera&>(*camera); }

    // Drops any earlier camera before building the new one, keeps plain pointers to the fakes that
    // the camera now owns, and returns the result of Init.
    int OpenFramePath(int mode = -1, int group = -1)
    {
        camera.reset();
        auto e = std::make_unique<FakeExposure>();
        auto w = std::make_unique<FakeWhiteBalance>();
        exposure = e.get();
        wb = w.get();
        camera = std::make_unique<FramePathCamera>(&provider, CameraControl::Processors{std::move(e), std::move(w)});
        return camera->Init(device, mode, group);
    }

    // One frame as the receiver commits it; samples from fill(x, y).
    CFrameBuffer* Commit(uint32_t number, uint32_t w = 16, uint32_t h = 8, uint32_t mediaType = CAMERA_MEDIA_TYPE_BAYGR8,
                         const std::function<uint16_t(uint32_t, uint32_t)>& fill = nullptr)
    {
        // Plays the receiver's part: acquire, fill, commit. The pool keeps owning the buffer whose
        // address is returned, and the result is null when no buffer is free.
        FrameBucketWriter& writer = camera->FramePool()->Writer();
        auto buffer = writer.AcquireWriteBuffer();
        if (!buffer)
            return nullptr;
        // Samples above 8 bits take two bytes each: 16 x 8 in BAYGR12 needs 256 bytes, in BAYGR8
        // 128.
        const uint32_t sample = CAMERA_MEDIA_TYPE_BITS(mediaType) > 8 ? 2 : 1;
        buffer->Reserve(w * h * sample);
        buffer->payloadOffset = 0;
        buffer->frameNumber = number;
        buffer->timestamp = 1000u + number;
        buffer->head = {};
        buffer->head.width = w;
        buffer->head.height = h;
        buffer->head.byteSize = w * h * sample;
        buffer->head.mediaType = mediaType;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                // Without fill, each sample is the frame number, cut to a byte for 8-bit frames.
                const uint16_t v = fill ? fill(x, y) : static_cast<uint16_t>(number);
                if (sample == 1)
                    buffer->data[y * w + x] = static_cast<uint8_t>(v);
                else
                    reinterpret_cast<uint16_t*>(buffer->data.get())[y * w + x] = v;
            }
        writer.CommitWriteBuffer(buffer);
        return buffer.get();
    }

    // Commits a frame from another thread after a pause, for calls that wait.
    std::thread CommitLater(uint32_t number)
    {
        // The thread uses the fixture's camera, and a std::thread destroyed while joinable ends
        // the program, so the caller must join it before any ASSERT can return.
        return std::thread([this, number] {
            std::this_thread::sleep_for(100ms);
            Commit(number);
        });
    }

    int Request(CFrameBuffer*& frame, uint32_t timeoutMs = kNoWait) { return camera->GetRawImageBuffer(&frame, timeoutMs); }

    static bool WaitFor(const std::function<bool()>& done)
    {
        // Polls for up to 300 x 10 ms = 3 s; the last call of done catches a change during the
        // final sleep.
        for (int i = 0; i < 300 && !done(); ++i)
            std::this_thread::sleep_for(10ms);
        return done();
    }

    // The device refuses the trigger mode, so the camera has to hold back frames itself and let
    // one through per software trigger. An ASSERT here leaves only this helper; the calling test
    // runs on.
    void OpenGated()
    {
        device->Program("SetTriggerMode", CAMERA_STATUS_NOT_SUPPORTED);
        device->config.factorySettings.triggerMode = CameraControl::kTriggerSoftware;
        ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
        ASSERT_TRUE(camera->IsTriggerGated());
    }
};

TEST_F(FramePathTest, PlayAndPauseNeedAnInitialisedCamera)
{
    CameraControl& c = MakeCamera();
    EXPECT_EQ(c.Play(), CAMERA_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(c.Pause(), CAMERA_STATUS_NOT_INITIALIZED);
    CFrameBuffer* f = nullptr;
    EXPECT_EQ(c.SnapToBuffer(&f, nullptr, nullptr, kNoWait), CAMERA_STATUS_NOT_INITIALIZED);
}

TEST_F(FramePathTest, RequestsGetTheNewestFrameWithItsHeadAndNumber)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    // Drops the calls recorded while opening, so the counts below belong to Play alone.
    device->Forget();
    ASSERT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(camera->IsPlaying());
    EXPECT_EQ(device->Count("StartReceiver"), 1u);
    EXPECT_EQ(device->Count("Img_Enable"), 1u);

    // Two frames wait at once and only 8 is delivered. Its size differs so that its head can be
    // told apart: 32 x 4 x 1 byte = 128.
    Commit(7);
    Commit(8, 32, 4);
    CFrameBuffer* frame = nullptr;
    ASSERT_EQ(Request(frame, kWaitMs), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(frame->frameNumber, 8u);
    CameraFrameHead head{};
    const uint8_t* raw = camera->GetImageInfo(frame, &head);
    EXPECT_EQ(raw, frame->Image());
    EXPECT_EQ(head.width, 32u);
    EXPECT_EQ(head.byteSize, 128u);
    EXPECT_EQ(raw[0], 8);
    EXPECT_EQ(camera->GetImageInfo(frame, nullptr), nullptr);
    camera->ReleaseFrame(frame);

    EXPECT_EQ(Request(frame), CAMERA_STATUS_TIMEOUT); // nothing newer
    EXPECT_EQ(frame, nullptr);
    EXPECT_FALSE(camera->IsDeviceLost());

    uint32_t stats[3] = {};
    ASSERT_EQ(camera->GetFrameStatistic(stats), CAMERA_STATUS_SUCCESS);
    // Element 1 counts frames, element 2 lost ones and element 0 their sum: 2 + 0 = 2, then 2 + 1
    // = 3 after one lost frame.
    EXPECT_EQ(stats[1], 2u);
    EXPECT_EQ(stats[2], 0u);
    EXPECT_EQ(stats[0], 2u);
    camera->FramePool()->Writer().CountLostFrame();
    camera->GetFrameStatistic(stats);
    EXPECT_EQ(stats[0], 3u);
    EXPECT_EQ(stats[2], 1u);
    EXPECT_EQ(camera->GetFrameStatistic(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);

    ASSERT_EQ(camera->Pause(), CAMERA_STATUS_SUCCESS);
    EXPECT_FALSE(camera->IsPlaying());
    EXPECT_EQ(device->Count("StopReceiver"), 1u);
    EXPECT_EQ(camera->Pause(), CAMERA_STATUS_SUCCESS); // paused already: nothing more
    EXPECT_EQ(device->Count("StopReceiver"), 1u);
}

TEST_F(FramePathTest, ReleaseGivesBackTheFramePassedOrTheHeldOne)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    camera->Play();
    Commit(1);
    CFrameBuffer* first = nullptr;
    ASSERT_EQ(Request(first), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(first->readerCount.load(), 1);
    camera->ReleaseFrame(first);
    EXPECT_EQ(first->readerCount.load(), 0);

    Commit(2);
    CFrameBuffer* second = nullptr;
    ASSERT_EQ(Request(second), CAMERA_STATUS_SUCCESS);
    camera->ReleaseFrame(first); // a handle given back already leaves the held frame alone
    EXPECT_EQ(second->readerCount.load(), 1);
    camera->ReleaseFrame(nullptr);
    EXPECT_EQ(second->readerCount.load(), 0);
}

TEST_F(FramePathTest, CallbackModeDeliversRawFramesOnAHighPriorityThreadUntilPause)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    CallbackLog log;
    EXPECT_EQ(camera->SetCallbackFunction(nullptr, &log, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    // Starts as something other than null, so the null below shows that the call stored the
    // earlier callback.
    CameraCaptureCallback old = &OnFrame;
    ASSERT_EQ(camera->SetCallbackFunction(&OnFrame, &log, &old), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(old, nullptr);
    EXPECT_TRUE(camera->IsCallbackMode());
    ASSERT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);

    for (uint32_t n = 1; n <= 3; ++n) {
        // The reader gets only the newest frame, so each one is waited for before the next commit
        // could replace it.
        Commit(n, 24, 2);
        ASSERT_TRUE(WaitFor([&] { return log.frames.load() >= static_cast<int>(n); })) << n;
    }
    EXPECT_EQ(log.priority.load(), THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(log.lastNumberWidth.load(), 24u);

    ASSERT_EQ(camera->Pause(), CAMERA_STATUS_SUCCESS);
    const int seen = log.frames.load();
    Commit(4);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(log.frames.load(), seen);
    // Playing again starts a new thread, which picks up the waiting frame.
    ASSERT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(WaitFor([&] { return log.frames.load() > seen; }));
}

TEST_F(FramePathTest, ClosingWhileTheCallbackRunsWaitsForIt)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    CallbackLog log;
    std::atomic<bool> entered{false};
    // Keeps the callback busy for 200 ms, so Close begins while it is still running.
    log.inside = [&] {
        entered = true;
        std::this_thread::sleep_for(200ms);
    };
    camera->SetCallbackFunction(&OnFrame, &log, nullptr);
    camera->Play();
    Commit(1);
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    Close();
    EXPECT_EQ(log.frames.load(), 1); // the callback finished before the camera went
}

TEST_F(FramePathTest, ACallbackMayPauseOrCloseItsOwnCamera)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    CallbackLog log;
    std::atomic<int> pauseResult{1};
    // Pause is called on the capture thread here and cannot wait for that thread to end; it still
    // has to report success and stop the camera.
    log.inside = [&] { pauseResult = camera->Pause(); };
    camera->SetCallbackFunction(&OnFrame, &log, nullptr);
    camera->Play();
    Commit(1);
    ASSERT_TRUE(WaitFor([&] { return log.frames.load() == 1; }));
    EXPECT_EQ(pauseResult.load(), CAMERA_STATUS_SUCCESS);
    EXPECT_FALSE(camera->IsPlaying());

    // Now the callback destroys the camera from the capture thread.
    std::atomic<bool> closed{false};
    // The earlier function has returned once the count reached 1, so it can be replaced here.
    // After the reset OnFrame goes on to raise the count, and so may touch only the log.
    log.inside = [&] {
        camera.reset();
        closed = true;
    };
    camera->Play();
    Commit(2);
    ASSERT_TRUE(WaitFor([&] { return closed.load(); }));
    std::this_thread::sleep_for(50ms); // the thread ends without touching the camera
    EXPECT_EQ(camera, nullptr);
}

TEST_F(FramePathTest, AFramePausedInItsCallbackIsGivenBackAndPlayingAgainDelivers)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    CallbackLog log;
    log.inside = [&] { camera->Pause(); };
    camera->SetCallbackFunction(&OnFrame, &log, nullptr);
    // More cycles than the frames a reader may hold at once.
    for (uint32_t n = 1; n <= 6; ++n) {
        ASSERT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS) << n;
        CFrameBuffer* frame = Commit(n);
        ASSERT_NE(frame, nullptr) << n;
        ASSERT_TRUE(WaitFor([&] { return log.frames.load() == static_cast<int>(n); })) << n;
        // The frame is given back only after the callback returns, a little after the count rises,
        // so this polls instead of checking once.
        EXPECT_TRUE(WaitFor([&] { return frame->readerCount.load() == 0; })) << n << ": the frame is still held";
    }
}

TEST_F(FramePathTest, PlayWhilePauseJoinsTheCaptureThreadKeepsAThreadForThePlayingCamera)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    std::atomic<bool> entered{false}, release{false};
    CallbackLog log;
    log.inside = [&] {
        // Only the first callback blocks; the count is above 0 for later ones, which then return
        // at once.
        if (log.frames.load() != 0)
            return;
        entered = true;
        while (!release.load())
            std::this_thread::sleep_for(1ms);
    };
    camera->SetCallbackFunction(&OnFrame, &log, nullptr);
    ASSERT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);
    Commit(1);
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    // The pause waits for the callback with the API mutex let go; a Play
    // gets in meanwhile.
    std::thread pauser([&] { camera->Pause(); });
    // Playing turns false before Pause waits for the thread, which tells that the pause is under
    // way while the callback is still blocked.
    ASSERT_TRUE(WaitFor([&] { return !camera->IsPlaying(); }));
    // Starts the camera again before the old thread has ended. When the pause then finishes, it
    // must neither undo this Play nor leave the camera without a thread.
    EXPECT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);
    release = true;
    pauser.join();
    EXPECT_TRUE(camera->IsPlaying());
    EXPECT_TRUE(Camera().HasCaptureThread()) << "playing with no capture thread";
    Commit(2);
    EXPECT_TRUE(WaitFor([&] { return log.frames.load() >= 2; }));
}

TEST_F(FramePathTest, GatedSoftTriggersAllowOneFrameEach)
{
    OpenGated();
    ASSERT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(device->Count("Img_Enable"), 1u);
    ASSERT_EQ(camera->SoftTrigger(), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(camera->SoftTrigger(), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(camera->TriggerPending(), 2u);

    CFrameBuffer* frame = nullptr;
    for (uint32_t n = 1; n <= 2; ++n) {
        Commit(n);
        ASSERT_EQ(Request(frame), CAMERA_STATUS_SUCCESS) << n;
        // Counted anew in each round, as only the release of the second frame, with no trigger
        // left, may stop the transfer.
        const size_t stops = device->Count("StopTransfer");
        camera->ReleaseFrame(frame);
        // The transfer stops again once the triggers are used up.
        EXPECT_EQ(device->Count("StopTransfer"), stops + (n == 2 ? 1 : 0)) << n;
    }
    EXPECT_EQ(Request(frame), CAMERA_STATUS_TIMEOUT);
    Commit(3); // a frame nobody triggered
    const size_t stops = device->Count("StopTransfer");
    // With a frame waiting but no trigger left the request differs from a plain time-out: the
    // frame is refused, the transfer is stopped and the pointer comes back null.
    EXPECT_EQ(Request(frame), CAMERA_STATUS_TRIGGER_USED_UP);
    EXPECT_EQ(device->Count("StopTransfer"), stops + 1);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(camera->FramePool()->Writer().AcquireWriteBuffer() != nullptr, true); // refused frame released
}

TEST_F(FramePathTest, SoftTriggerOutsideSoftwareModeFails)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(camera->SoftTrigger(), CAMERA_STATUS_FAILED);
}

TEST_F(FramePathTest, ALostCameraIsFoundAfterTheAllowanceAndReconnectsToItsOwnDevice)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    camera->Play();
    CFrameBuffer* frame = nullptr;

    // Within the allowance, or still answering: only a time-out.
    device->Program("IsConnected", CAMERA_STATUS_TRANSFER_FAILED);
    // The device no longer answers, but the last frame time is recent, so the camera is not yet
    // taken for lost.
    EXPECT_EQ(Request(frame), CAMERA_STATUS_TIMEOUT);
    EXPECT_FALSE(camera->IsDeviceLost());
    device->Program("IsConnected", CAMERA_STATUS_SUCCESS);
    // 6000 ms is past the allowance, yet the device answers: both conditions are needed for a
    // loss.
    Camera().AgeLastFrame(6000ms);
    EXPECT_EQ(Request(frame), CAMERA_STATUS_TIMEOUT);
    EXPECT_FALSE(camera->IsDeviceLost());

    // Past the allowance (5000 ms for 33 ms frames) and not answering: lost.
    device->Program("IsConnected", CAMERA_STATUS_TRANSFER_FAILED);
    // The request that finds the loss still reports a time-out; only later ones report the lost
    // device.
    EXPECT_EQ(Request(frame), CAMERA_STATUS_TIMEOUT);
    EXPECT_TRUE(camera->IsDeviceLost());
    // The count goes up once, when the loss is found; neither further requests nor the
    // reconnection itself raise it.
    EXPECT_EQ(camera->ReconnectCount(), 1u);
    EXPECT_TRUE(provider.IsRegistered(camera.get()));
    EXPECT_FALSE(camera->HasDevice());
    EXPECT_EQ(Request(frame), CAMERA_STATUS_DEVICE_LOST);
    EXPECT_EQ(Request(frame), CAMERA_STATUS_DEVICE_LOST);
    EXPECT_EQ(camera->ReconnectCount(), 1u);

    // Another camera plugged in is not taken for it; its own one is.
    auto stranger = std::make_shared<FakeCameraDevice>("SN-9999", "\\\\?\\usb#fake#9");
    provider.Pass({stranger});
    EXPECT_TRUE(camera->IsDeviceLost());
    EXPECT_EQ(stranger->Count("OpenDevice"), 0u);
    device->Program("IsConnected", CAMERA_STATUS_SUCCESS);
    device->Forget();
    // The stranger comes first in the list, so simply taking the first device would fail here. The
    // camera was playing when it was lost, so reconnecting also starts the receiver again.
    provider.Pass({stranger, device});
    EXPECT_FALSE(camera->IsDeviceLost());
    EXPECT_FALSE(provider.IsRegistered(camera.get()));
    EXPECT_EQ(device->Count("OpenStream"), 1u);
    EXPECT_EQ(device->Count("StartReceiver"), 1u);

    Commit(42);
    ASSERT_EQ(Request(frame, kWaitMs), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(frame->frameNumber, 42u);
    EXPECT_EQ(camera->ReconnectCount(), 1u);
}

TEST_F(FramePathTest, AStreamErrorMeansLostAtOnce)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    camera->Play();
    // A stream error needs neither the allowance nor an unanswered connection check; the next
    // request takes the camera for lost.
    camera->FramePool()->Writer().SetStreamError(CAMERA_STATUS_DEVICE_LOST);
    CFrameBuffer* frame = nullptr;
    EXPECT_EQ(Request(frame), CAMERA_STATUS_TIMEOUT);
    EXPECT_TRUE(camera->IsDeviceLost());
    EXPECT_EQ(Request(frame), CAMERA_STATUS_DEVICE_LOST);
}

TEST_F(FramePathTest, PlayOnADeviceThatFailsToStartRegistersForReconnection)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    // A failed start is treated as a lost camera: Play itself succeeds and the provider is left to
    // bring the device back.
    device->Program("StartReceiver", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);
    EXPECT_TRUE(camera->IsDeviceLost());
    EXPECT_TRUE(provider.IsRegistered(camera.get()));
}

// Cell pattern of a GRBG frame: each Bayer position its own value.
uint16_t CellPattern(uint32_t x, uint32_t y) { return static_cast<uint16_t>(10 + 20 * (x % 2) + 40 * (y % 2)); }

TEST_F(FramePathTest, SoftwareResizeKeepsTheBayerPatternIn8And16Bits)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    // Halves 1280 x 960 exactly. The pattern repeats every 2 x 2 samples (10 and 30 in even rows,
    // 50 and 70 in odd ones), so a correct result matches fill at its own coordinates, while
    // mixing neighbouring colours would not.
    Camera().SetResize(640, 480);
    struct Case {
        uint32_t mediaType;
        std::function<uint16_t(uint32_t, uint32_t)> fill;
    };
    // The flat 255 and 4095 frames are full scale, where a rounding or overflow error in the
    // interpolation would show.
    const Case cases[] = {
        {CAMERA_MEDIA_TYPE_BAYGR8, CellPattern},
        {CAMERA_MEDIA_TYPE_BAYGR8, [](uint32_t, uint32_t) { return uint16_t(255); }},
        {CAMERA_MEDIA_TYPE_BAYGR12, [](uint32_t x, uint32_t y) { return uint16_t(CellPattern(x, y) * 100); }},
        {CAMERA_MEDIA_TYPE_BAYGR12, [](uint32_t, uint32_t) { return uint16_t(4095); }},
    };
    uint32_t number = 0;
    for (const Case& c : cases) {
        Commit(++number, 1280, 960, c.mediaType, c.fill);
        CFrameBuffer* frame = nullptr;
        ASSERT_EQ(Request(frame), CAMERA_STATUS_SUCCESS);
        CameraFrameHead head{};
        // Returns the scaled picture, with the head changed to its size; the media type stays as
        // committed.
        const uint8_t* out = camera->GetImageInfo(frame, &head);
        ASSERT_NE(out, nullptr);
        const uint32_t sample = CAMERA_MEDIA_TYPE_BITS(c.mediaType) > 8 ? 2 : 1;
        EXPECT_EQ(head.width, 640u);
        EXPECT_EQ(head.height, 480u);
        EXPECT_EQ(head.byteSize, 640u * 480u * sample);
        EXPECT_EQ(head.mediaType, c.mediaType);
        int wrong = 0;
        for (uint32_t y = 0; y < 480; ++y)
            for (uint32_t x = 0; x < 640; ++x) {
                const uint16_t v = sample == 1 ? out[y * 640 + x] : reinterpret_cast<const uint16_t*>(out)[y * 640 + x];
                wrong += v != c.fill(x, y);
            }
        EXPECT_EQ(wrong, 0) << "case " << number;
        camera->ReleaseFrame(frame);
    }
}

TEST(BayerResize, InterpolatesBetweenCellsOfTheSameColour)
{
    // Each 2x2 cell holds its cell column number times 16, all four samples.
    const uint32_t W = 64, H = 4, w = 48, h = 4;
    // The target starts at 0xFFFF, far above any source value, so a sample left unwritten fails
    // the checks.
    std::vector<uint16_t> src(W * H), dst(w * h, 0xFFFF);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            src[y * W + x] = static_cast<uint16_t>((x / 2) * 16);
    qmc::BayerResize(src.data(), W, H, dst.data(), w, h);
    for (uint32_t i = 0; i < w / 2; ++i) {
        // For i = 10 the position is 10 * 64 / 48 = 13.33, which expects 213.3. The last, i = 23,
        // lies at 30.67, still before the last source cell 31, whose value 31 * 16 = 496 is the
        // cap.
        const double x = static_cast<double>(i) * W / w; // source cell position
        const double expected = x >= (W - 2) / 2 ? ((W - 2) / 2) * 16.0 : x * 16.0;
        EXPECT_NEAR(dst[i * 2], expected, 1.0) << i;
        EXPECT_EQ(dst[i * 2], dst[i * 2 + 1]);
        EXPECT_EQ(dst[i * 2], dst[3 * w + i * 2]);
    }
    // A target of fewer than two rows is left as it is.
    std::vector<uint8_t> one(8, 7), tiny(4, 0);
    qmc::BayerResize(one.data(), 4, 2, tiny.data(), 4, 1);
    EXPECT_EQ(tiny, std::vector<uint8_t>(4, 0));
}

TEST_F(FramePathTest, SnapBeforeTheFirstPlayTurnsTheOutputOnAndLeavesItOn)
{
    device->head.exposureUs = 1234.0;
    device->head.analogGain = 2000;
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    device->Forget();
    // The snap blocks this thread, so its frame has to come from another one, 100 ms into the 2000
    // ms wait.
    std::thread later = CommitLater(5);
    CFrameBuffer* frame = nullptr;
    CameraFrameHead head{};
    uint8_t* raw = nullptr;
    const int r = camera->SnapToBuffer(&frame, &head, &raw, kWaitMs);
    later.join();
    ASSERT_EQ(r, CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(frame->frameNumber, 5u);
    EXPECT_EQ(raw, frame->Image());
    EXPECT_EQ(head.exposureUs, 1234.0); // from the sensor's head
    EXPECT_EQ(head.analogGain, 2000u);
    EXPECT_EQ(device->Count("Img_Enable"), 1u);
    // Off again would close the stream gate until the next stream opens.
    EXPECT_EQ(device->Count("Img_Disable"), 0u);
    // The camera was not playing, so the snap starts the receiver for one frame and stops it
    // again.
    EXPECT_EQ(device->Count("StartReceiver"), 1u);
    EXPECT_EQ(device->Count("StopReceiver"), 1u);
    EXPECT_FALSE(camera->IsPlaying());
    EXPECT_EQ(frame->readerCount.load(), 1); // held until released
    camera->ReleaseFrame(frame);

    // No frame: a time-out with the outputs cleared.
    frame = reinterpret_cast<CFrameBuffer*>(1);
    raw = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(camera->SnapToBuffer(&frame, nullptr, &raw, kNoWait), CAMERA_STATUS_TIMEOUT);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(raw, nullptr);
}

TEST_F(FramePathTest, SnapWhilePlayingLeavesTheOutputAlone)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    camera->Play();
    device->Forget();
    Commit(1);
    CFrameBuffer* frame = nullptr;
    ASSERT_EQ(camera->SnapToBuffer(&frame, nullptr, nullptr, kWaitMs), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(device->Count("Img_Disable"), 0u);
    EXPECT_EQ(device->Count("StopReceiver"), 0u);
    EXPECT_TRUE(camera->IsPlaying());
}

TEST_F(FramePathTest, SnapWithACustomResolutionSwitchesAndRestores)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    CameraResolution custom{};
    custom.index = 0;
    custom.width = custom.cropWidth = 802; // taken down to a multiple of 4
    custom.height = custom.cropHeight = 600;
    // In mode 0 crop and output must have the same size: the width 802 is taken down to 800, which
    // matches this crop. The record is stored with index 255 as a custom one, although index 0 was
    // passed in.
    custom.cropWidth = 800;
    ASSERT_EQ(camera->SetResolutionForSnap(&custom), CAMERA_STATUS_SUCCESS);
    CameraResolution snap{};
    camera->GetResolutionForSnap(snap);
    EXPECT_EQ(snap.index, 255u);
    EXPECT_EQ(snap.width, 800u);

    device->Forget();
    std::thread later = CommitLater(9);
    CFrameBuffer* frame = nullptr;
    const int r = camera->SnapToBuffer(&frame, nullptr, nullptr, kWaitMs);
    later.join();
    ASSERT_EQ(r, CAMERA_STATUS_SUCCESS);
    // The first opening is for the snap at 800, the second goes back to the 1280 used before. The
    // settings are checked below because the switch must not leave a trace in them.
    const auto opens = device->Ops("OpenStream");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].args[0], 800); // the snap record itself, not a preset or the custom one
    EXPECT_EQ(opens[1].args[0], 1280);
    EXPECT_EQ(camera->CurResolution().width, 1280u);
    EXPECT_EQ(camera->Parameter().image.resolutionIndex, 0u);
    EXPECT_EQ(camera->Parameter().customResolution.width, 0u);
    EXPECT_FALSE(camera->IsPlaying());
}

TEST_F(FramePathTest, SnapInGatedModeUsesUpItsOwnTrigger)
{
    OpenGated();
    // The test sends no SoftTrigger: the snap brings its own trigger and uses it up, so the frame
    // after it is refused.
    std::thread later = CommitLater(1);
    CFrameBuffer* frame = nullptr;
    const int r = camera->SnapToBuffer(&frame, nullptr, nullptr, kWaitMs);
    later.join();
    ASSERT_EQ(r, CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(camera->TriggerPending(), 0u);
    camera->ReleaseFrame(frame);
    camera->Play();
    Commit(2);
    EXPECT_EQ(Request(frame), CAMERA_STATUS_TRIGGER_USED_UP);
}

TEST_F(FramePathTest, SnapResolutionRules)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    device->sensor.skipBinMask = 0x1; // mode 1 only
    // Called after the mask is changed, so the camera works with the new one.
    camera->CameraGetCameraSensorParam();
    struct Case {
        const char* what;
        uint32_t mode, cropW, cropH, w, h, x, y;
        int result;
        uint32_t index;
    };
    // The last two columns are the expected result and the kind of record stored: 1 for preset 1,
    // 2 for a custom one, 0 where the call fails. Mode 1 turns a 640 x 480 crop into 320 x 240; an
    // offset of 4 with a 1280 wide crop ends at 1284, past the sensor's edge.
    const Case cases[] = {
        {"preset size", 0, 640, 480, 640, 480, 0, 0, 0, 1},
        {"crop not the output size", 0, 640, 480, 320, 480, 0, 0, -6, 0},
        {"mode 1 doubles the crop", 1, 640, 480, 320, 240, 0, 0, 0, 2},
        {"mode 2 not in the mask", 2, 960, 720, 320, 240, 0, 0, -6, 0},
        {"beyond the sensor", 0, 1280, 960, 1280, 960, 4, 0, -6, 0},
        {"odd crop taken down", 0, 641, 481, 640, 480, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        CameraResolution res{};
        // The same index 1 goes in with each case; the stored one follows from the size.
        res.index = 1;
        res.skipBinMode = c.mode;
        res.cropWidth = c.cropW;
        res.cropHeight = c.cropH;
        res.width = c.w;
        res.height = c.h;
        res.offsetX = c.x;
        res.offsetY = c.y;
        EXPECT_EQ(camera->SetResolutionForSnap(&res), c.result) << c.what;
        if (c.result != 0)
            continue;
        CameraResolution snap{};
        camera->GetResolutionForSnap(snap);
        // Preset 1 is 640x480; any other size is a custom record.
        EXPECT_EQ(snap.index, c.index == 1 ? 1u : 255u) << c.what;
    }
    // An all-zero record is accepted and stands for the current resolution, 1280 wide here, in
    // place of a custom size.
    CameraResolution current{};
    EXPECT_EQ(camera->SetResolutionForSnap(&current), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(current.index, 0u);
    CameraResolution snap{};
    camera->GetResolutionForSnap(snap);
    EXPECT_EQ(snap.width, 1280u);
    EXPECT_EQ(camera->SetResolutionForSnap(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(FramePathTest, RequestTransferImageNeedsAPlayingCamera)
{
    ASSERT_EQ(OpenFramePath(), CAMERA_STATUS_SUCCESS);
    // Refused before Play; the single recorded call at the end shows that this one did not reach
    // the device.
    EXPECT_EQ(camera->RequestTransferImage(), CAMERA_STATUS_FAILED);
    camera->Play();
    EXPECT_EQ(camera->RequestTransferImage(), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(device->Count("RequestTransferImage"), 1u);
}

} // namespace
