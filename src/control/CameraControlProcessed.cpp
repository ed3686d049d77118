// Processed frames: per frame the exposure pass, the white-balance pass, the
// signal for the one-shot white balance, and the image pipeline into the
// caller's buffer or the camera's own.
#include "control/CameraControl.h"

#include "control/FrameBuffer.h"
#include "imaging/CameraExposure.h"
#include "imaging/CameraWhiteBalance.h"
#include "imaging/ExposureSensor.h"
#include "imaging/ExposureStage.h"
#include "imaging/FrameHeadSize.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int kAeFeatureWord = 3;          // 0: the camera has no automatic exposure
constexpr uint32_t kOutBytesPerPixel = 4;  // the widest output format
constexpr uint32_t kOnceWbSliceMs = 5;     // how often the once-WB wait looks for a frame

// The sensor calls of the exposure pass, through the camera's forwarders.
class CameraExposureSensor : public ExposureSensor {
public:
    explicit CameraExposureSensor(CQMCamObject& camera) : m_Camera(camera) {}
    int SetExposureLines(uint32_t lines) override { return m_Camera.SetExposureLines(lines); }
    int SetAnalogGain(uint32_t gain) override { return m_Camera.SetAnalogGain(gain); }

private:
    CQMCamObject& m_Camera;
};

} // namespace

CameraControl::Processors CameraControl::StandardProcessors()
{
    return Processors{std::make_unique<CameraExposure>(), std::make_unique<CameraWhiteBalance>()};
}

void CameraControl::SignalProcessedFrame()
{
    {
        std::lock_guard lock(m_OnceWbMutex);
        ++m_nProcessedFrames;
    }
    m_OnceWbCond.notify_all();
}

// Timed on the library clock, so that tests see the full wait without
// spending it.
bool CameraControl::WaitForProcessedFrame(uint32_t timeoutMs)
{
    const auto clock = CClock::Get();
    const uint64_t start = clock->NowMs();
    std::unique_lock lock(m_OnceWbMutex);
    const uint64_t seen = m_nProcessedFrames;
    while (m_nProcessedFrames == seen) {
        const uint64_t elapsed = clock->NowMs() - start;
        if (elapsed >= timeoutMs)
            return false;
        const auto slice = static_cast<uint32_t>(std::min<uint64_t>(kOnceWbSliceMs, timeoutMs - elapsed));
        lock.unlock();
        clock->SleepMs(slice);
        lock.lock();
    }
    return true;
}

int CameraControl::GetOutImageBuffer(CameraFrameHead* head, uint8_t* raw, uint8_t* out)
{
    // The head is read and written: a null one is refused like the buffers.
    if (!head || !raw || !out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Every pass reads width x height pixels of raw: the head must say the buffer holds them.
    if (!qmc::HeadHoldsImage(*head))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard api(m_ApiMutex);
    CameraImageSettings& image = m_Parameter.image;

    if (mExposure && m_ImageFeatures[kAeFeatureWord] != 0) {
        CameraExposureSensor sensor(*this);
        RunExposureStage(*mExposure, sensor, *head, raw, m_Parameter.aeMethod, image);
    }
    if (mWb)
        mWb->CWB_Process(raw, head, &image.wbGain[0], &image.wbGain[1], &image.wbGain[2], m_Parameter.awbMethod);
    SignalProcessedFrame();

    if (mExposure) {
        int32_t levels[4];
        mExposure->CE_GetChannelLevels(levels);
        mIsp.SetContrastLevels(levels[0], levels[1], levels[2], levels[3]);
    }
    CameraFrameHead outHead{};
    const int status = mIsp.Process(*head, raw, outHead, out, image.wbGain[0], image.wbGain[1], image.wbGain[2]);
    if (status == CAMERA_STATUS_SUCCESS)
        *head = outHead;
    return status;
}

int CameraControl::ProcessRawFrame(uint8_t*& out, CameraFrameHead* headOut, uint64_t* timestampOut,
                                   uint32_t timeoutMs)
{
    CFrameBuffer* frame = nullptr;
    const int got = GetRawImageBuffer(&frame, timeoutMs);
    if (got != CAMERA_STATUS_SUCCESS)
        return got;
    std::lock_guard api(m_ApiMutex);
    CameraFrameHead head{};
    uint8_t* raw = GetImageInfo(frame, &head);
    int status = CAMERA_STATUS_FAILED;
    if (raw) {
        if (timestampOut)
            *timestampOut = frame->timestamp;
        if (!out) {
            const uint64_t bytes = uint64_t{head.width} * head.height * kOutBytesPerPixel;
            if (bytes <= std::numeric_limits<uint32_t>::max()) {
                if (m_nRGBFrameBytes < bytes) {
                    mpRGBFrame.reset();
                    m_nRGBFrameBytes = 0;
                    mpRGBFrame.reset(new (std::nothrow) uint8_t[bytes]);
                    if (mpRGBFrame)
                        m_nRGBFrameBytes = static_cast<uint32_t>(bytes);
                }
                out = mpRGBFrame.get();
            }
        }
        if (out)
            status = GetOutImageBuffer(&head, raw, out);
    }
    ReleaseFrame(frame);
    if (status == CAMERA_STATUS_SUCCESS && headOut)
        *headOut = head;
    return status;
}

uint8_t* CameraControl::GetImageBufferEx(CameraFrameHead* headOut, uint32_t timeoutMs)
{
    if (m_bCallbackMode)
        return nullptr;
    uint8_t* out = nullptr;
    return ProcessRawFrame(out, headOut, nullptr, timeoutMs) == CAMERA_STATUS_SUCCESS ? out : nullptr;
}

int CameraControl::GetImageBufferEx1(uint8_t* out, CameraFrameHead* headOut, uint32_t timeoutMs)
{
    return GetImageBufferEx2(out, headOut, nullptr, timeoutMs);
}

int CameraControl::GetImageBufferEx2(uint8_t* out, CameraFrameHead* headOut, uint64_t* timestampOut,
                                     uint32_t timeoutMs)
{
    if (m_bCallbackMode)
        return CAMERA_STATUS_FAILED;
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return ProcessRawFrame(out, headOut, timestampOut, timeoutMs) == CAMERA_STATUS_SUCCESS ? CAMERA_STATUS_SUCCESS
                                                                                            : CAMERA_STATUS_FAILED;
}
