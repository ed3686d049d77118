// Processed frames over a fake device: the exposure and white-balance passes
// with recording objects, what they hand the pipeline, the buffered calls and
// their refusals, and the one-shot white balance's wait for a frame.
#include "CameraControlFixture.h"
#include "ManualClock.h"
#include "control/FrameBucket.h"
#include "control/FrameBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

// An upper limit on waiting. Where a frame is expected, the tests commit it beforehand.
constexpr uint32_t kWaitMs = 2000;
constexpr uint32_t kNoWait = 0;
// 16 x 8 pixels make 128 bytes of raw Bayer data and 384 bytes of BGR output.
constexpr uint32_t kWidth = 16;
constexpr uint32_t kHeight = 8;
constexpr uint8_t kGrey = 100;
constexpr double kLineTimeUs = 20.0;
constexpr double kFrameExposureUs = 6000.0; // 300 lines
constexpr uint32_t kFrameGain = 1250;
constexpr uint64_t kTimestampBase = 5000;
// Index into imageFeatures. With this word at 0 the exposure pass does not run, while the
// white-balance pass still does.
constexpr int kAeFeatureWord = 3;
constexpr int kOneShotFeatureWord = 1;
constexpr uint32_t kBgrBytes = 3;
constexpr uint32_t kNeutralSaturation = 128;
constexpr uint32_t kNeutralContrast = 50;
// The colour matrix is fixed-point with 256 as 1.0, so 256 on the diagonal and 0 elsewhere leaves
// colours unchanged.
constexpr int32_t kMatrixOne = 256;

// Its body is empty because the tests need just a non-null callback to put the camera in callback
// mode.
void QMC_API IgnoreFrame(CameraHandle, uint8_t*, CameraFrameHead*, void*) {}

// Sets up a camera whose image differs from the raw frame mainly by the gains. The constructor
// changes the device's configuration before a test opens the camera. Tests then call OpenPlaying,
// put frames into the pool with Commit, and fetch them through the call under test.
class ProcessedFrame : public CameraControlFixture {
protected:
    ProcessedFrame()
    {
        device->config.imageFeatures[kAeFeatureWord] = 1;
            device->config.imageFeatures[kOneShotFeatureWord] = 1;
        // Colour and contrast as they come, so the gains show in the image.
        device->config.factorySettings.saturation = kNeutralSaturation;
        device->config.factorySettings.contrast = kNeutralContrast;
        const int32_t identity[9] = {kMatrixOne, 0, 0, 0, kMatrixOne, 0, 0, 0, kMatrixOne};
        std::copy(std::begin(identity), std::end(identity), device->config.factorySettings.colorMatrix);
    }

    void OpenPlaying()
    {
        ASSERT_EQ(Open(), CAMERA_STATUS_SUCCESS);
        // Both recording objects write to the same list, so the order between the two passes can
        // be checked. They are attached before Play, so no processed frame is missed.
        exposure->trace = &trace;
        wb->trace = &trace;
        ASSERT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);
    }

    // A grey Bayer frame as the receiver commits it.
    void Commit(uint32_t number, uint32_t mediaType = CAMERA_MEDIA_TYPE_BAYGR8)
    {
        // Takes the receiver's place: acquire a buffer, fill it completely, then commit it. The
        // commit has to come last, since from then on a reader can be given the frame.
        FrameBucketWriter& writer = camera->FramePool()->Writer();
        auto buffer = writer.AcquireWriteBuffer();
        ASSERT_TRUE(buffer);
        // Makes room for the 128 pixel bytes before they are written further down.
        buffer->Reserve(kWidth * kHeight);
        buffer->payloadOffset = 0;
        buffer->frameNumber = number;
        buffer->timestamp = kTimestampBase + number;
        // Cleared first, because a pooled buffer is used again and may still hold the header of an
        // earlier frame.
        buffer->head = {};
        buffer->head.width = kWidth;
        buffer->head.height = kHeight;
        buffer->head.byteSize = kWidth * kHeight;
        buffer->head.mediaType = mediaType;
        buffer->head.lineTimeUs = kLineTimeUs;
        buffer->head.exposureUs = kFrameExposureUs;
        buffer->head.analogGain = kFrameGain;
        std::fill_n(buffer->data.get(), kWidth * kHeight, kGrey);
        writer.CommitWriteBuffer(buffer);
    }

    // Names of the passes in the order they ran; a refused call must leave it empty.
    std::vector<std::string> trace;
};

TEST_F(ProcessedFrame, PassesRunInOrderAndTheirResultsReachThePipeline)
{
    OpenPlaying();
    // 400 lines at 20 us give 8000 us. This differs from the frame's own 6000 us, so the new
    // setting and the exposure of the delivered frame cannot be mistaken for each other.
    exposure->scriptLines = 400;
    const int32_t levels[4] = {10, 20, 30, 40};
    std::copy(std::begin(levels), std::end(levels), exposure->levels);
    // Gains are fixed-point with 128 as 1.0, in the order red, green, blue: 2.0, 1.0 and 0.5.
    wb->scriptGains = {256, 128, 64};
    Commit(1);

    CameraFrameHead head{};
    const uint8_t* image = camera->GetImageBufferEx(&head, kWaitMs);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"exposure", "whitebalance"}));
    // The exposure pass meters with the gains in force before this frame's
    // white balance, with the record's methods.
    EXPECT_EQ(exposure->channelGains, (std::array<uint32_t, 3>{128, 128, 128}));
    EXPECT_EQ(exposure->lastMeteringMode, camera->Parameter().aeMethod);
    EXPECT_EQ(wb->lastSearchMode, camera->Parameter().awbMethod);
    EXPECT_DOUBLE_EQ(camera->Parameter().image.exposureUs, 400 * kLineTimeUs);
    const uint32_t* gains = camera->Parameter().image.wbGain;
    EXPECT_EQ(gains[0], 256u);
    EXPECT_EQ(gains[2], 64u);
    // The four levels from the exposure pass arrive in the order R, Gr, Gb, B; distinct values
    // would reveal a swap.
    EXPECT_EQ(camera->Isp().LevelR(), 10);
    EXPECT_EQ(camera->Isp().LevelGr(), 20);
    EXPECT_EQ(camera->Isp().LevelGb(), 30);
    EXPECT_EQ(camera->Isp().LevelB(), 40);

    // The output head is the raw one in the output format (factory BGR8).
    EXPECT_EQ(head.width, kWidth);
    EXPECT_EQ(head.height, kHeight);
    EXPECT_EQ(head.mediaType, CAMERA_MEDIA_TYPE_BGR8);
    EXPECT_EQ(head.byteSize, kWidth * kHeight * kBgrBytes);
    // The head still describes how this frame was taken, 6000 us, and not the 8000 us just set for
    // later ones.
    EXPECT_DOUBLE_EQ(head.exposureUs, kFrameExposureUs);
    EXPECT_EQ(head.analogGain, kFrameGain);
    // A grey frame through gains R 2.0, B 0.5: red well above blue.
    const uint8_t* centre = image + ((kHeight / 2) * kWidth + kWidth / 2) * kBgrBytes;
    EXPECT_GT(centre[2], centre[0] + 40);
}

TEST_F(ProcessedFrame, WithoutAutomaticExposureOnlyTheWhiteBalanceRuns)
{
    // Has to be changed before opening; the constructor had switched the feature on.
    device->config.imageFeatures[kAeFeatureWord] = 0;
    OpenPlaying();
    Commit(1);
    CameraFrameHead head{};
    ASSERT_NE(camera->GetImageBufferEx(&head, kWaitMs), nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"whitebalance"}));
}

TEST_F(ProcessedFrame, TheCallerBufferCallsGiveHeadAndTimestampAndReleaseTheFrame)
{
    OpenPlaying();
    // Four bytes per pixel, 512 in total, is more than the 384 that BGR8 output fills.
    std::vector<uint8_t> out(kWidth * kHeight * 4);
    Commit(3);
    CameraFrameHead head{};
    uint64_t timestamp = 0;
    ASSERT_EQ(camera->GetImageBufferEx2(out.data(), &head, &timestamp, kWaitMs), CAMERA_STATUS_SUCCESS);
    // Frame 3 was committed with timestamp 5000 + 3, so this value belongs to the frame and is not
    // the time of the call.
    EXPECT_EQ(timestamp, kTimestampBase + 3);
    EXPECT_EQ(head.byteSize, kWidth * kHeight * kBgrBytes);

    Commit(4);
    head = {};
    ASSERT_EQ(camera->GetImageBufferEx1(out.data(), &head, kWaitMs), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(head.mediaType, CAMERA_MEDIA_TYPE_BGR8);
    // Null head and timestamp are allowed.
    Commit(5);
    EXPECT_EQ(camera->GetImageBufferEx2(out.data(), nullptr, nullptr, kWaitMs), CAMERA_STATUS_SUCCESS);

    // Every frame went back: the pool still has all its buffers to write.
    for (int i = 0; i < CameraControl::kFrameBuffers; ++i)
        Commit(10 + i);
    CFrameBuffer* frame = nullptr;
    ASSERT_EQ(camera->GetRawImageBuffer(&frame, kNoWait), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(frame->frameNumber, 10u + CameraControl::kFrameBuffers - 1);
    // A raw frame stays with the caller until it is handed back, unlike in the calls above, which
    // release it themselves.
    camera->ReleaseFrame(frame);
}

TEST_F(ProcessedFrame, RefusalsAndFailures)
{
    OpenPlaying();
    std::vector<uint8_t> out(kWidth * kHeight * 4);
    std::vector<uint8_t> raw(kWidth * kHeight, kGrey);
    CameraFrameHead head{};
    head.width = kWidth;
    head.height = kHeight;
    head.byteSize = uint32_t(raw.size());
    head.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;

    // Arguments of the caller-buffer calls.
    EXPECT_EQ(camera->GetOutImageBuffer(&head, nullptr, out.data()), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera->GetOutImageBuffer(&head, raw.data(), nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera->GetOutImageBuffer(nullptr, raw.data(), out.data()), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera->GetImageBufferEx1(nullptr, &head, kNoWait), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(camera->GetImageBufferEx2(nullptr, &head, nullptr, kNoWait), CAMERA_STATUS_INVALID_ARGUMENT);
    // Arguments are checked before the passes, so a refused call does not disturb exposure or
    // white balance.
    EXPECT_EQ(trace.size(), 0u) << "nothing ran for a refused call";

    // No frame in time.
    EXPECT_EQ(camera->GetImageBufferEx(&head, kNoWait), nullptr);
    EXPECT_EQ(camera->GetImageBufferEx1(out.data(), &head, kNoWait), CAMERA_STATUS_FAILED);

    // A raw format no pipeline takes: the pipeline's -4, head untouched;
    // the buffered calls fail and release the frame.
    CameraFrameHead odd = head;
    // Changes just the format in a copy; size and pointers stay valid, so the refusal is about the
    // format.
    odd.mediaType = CAMERA_MEDIA_TYPE_MONO8_SIGNED;
    EXPECT_EQ(camera->GetOutImageBuffer(&odd, raw.data(), out.data()), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(odd.mediaType, CAMERA_MEDIA_TYPE_MONO8_SIGNED);
    Commit(1, CAMERA_MEDIA_TYPE_MONO8_SIGNED);
    // The pipeline's own code is not passed on here: this call reports a general failure, and the
    // one returning a pointer gives null.
    EXPECT_EQ(camera->GetImageBufferEx1(out.data(), &head, kWaitMs), CAMERA_STATUS_FAILED);
    Commit(2, CAMERA_MEDIA_TYPE_MONO8_SIGNED);
    EXPECT_EQ(camera->GetImageBufferEx(&head, kWaitMs), nullptr);
    // A frame in a supported format works right after the two failures, so they leave no lasting
    // state behind.
    Commit(3);
    EXPECT_NE(camera->GetImageBufferEx(&head, kWaitMs), nullptr);

    // Callback mode refuses the buffered calls for good.
    ASSERT_EQ(camera->Pause(), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(camera->SetCallbackFunction(IgnoreFrame, nullptr, nullptr), CAMERA_STATUS_SUCCESS);
    // With a frame waiting in the pool, an empty pool cannot be the reason for the three refusals
    // that follow.
    Commit(4);
    EXPECT_EQ(camera->GetImageBufferEx(&head, kWaitMs), nullptr);
    EXPECT_EQ(camera->GetImageBufferEx1(out.data(), &head, kWaitMs), CAMERA_STATUS_FAILED);
    EXPECT_EQ(camera->GetImageBufferEx2(out.data(), &head, nullptr, kWaitMs), CAMERA_STATUS_FAILED);
}

TEST_F(ProcessedFrame, OnceWbWaitsAboutOneSecondOnTheLibraryClockWhenNoFrameComes)
{
    ASSERT_EQ(Open(), CAMERA_STATUS_SUCCESS); // paused: no frame is processed
    // Replaces the library's clock, so the wait is counted in manual time. The reading afterwards
    // is taken as the whole wait, which relies on the clock starting at 0.
    ManualClockScope clock;
    // Running out of time is still a success, and the request reaches the white-balance object
    // exactly once.
    EXPECT_EQ(camera->SetOnceWB(), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(wb->Count("OnceWB"), 1u);
    EXPECT_GE(clock->NowMs(), 1000u);
    EXPECT_LE(clock->NowMs(), 1010u);
}

TEST_F(ProcessedFrame, OnceWbReturnsOnTheNextProcessedFrame)
{
    OpenPlaying();
    ManualClockScope clock;
    bool processed = false;
    // Runs inside SetOnceWB, at its first sleep, so the frame is committed and processed while the
    // call is already waiting. The captured locals must live until SetOnceWB returns.
    clock->onFirstSleep = [&] {
        Commit(1);
        CameraFrameHead head{};
        processed = camera->GetImageBufferEx(&head, kWaitMs) != nullptr;
    };
    EXPECT_EQ(camera->SetOnceWB(), CAMERA_STATUS_SUCCESS);
    const uint64_t waited = clock->NowMs();
    EXPECT_TRUE(processed);
    // Far below the 1000 ms of the full wait, so it was the processed frame that ended it.
    EXPECT_LT(waited, 100u);
    EXPECT_EQ(trace, (std::vector<std::string>{"exposure", "whitebalance"}));
}

} // namespace
