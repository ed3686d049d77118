// The frame path: playing and pausing, raw frames, the capture thread, the
// snap, the software resize, trigger gating and the detection of a lost camera.
#include "control/CameraControl.h"

#include "control/BayerResize.h"
#include "control/DebugLog.h"
#include "control/FrameBucket.h"
#include "control/LossAllowance.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr uint32_t kCaptureWaitMs = 1000;  // the capture thread's frame request
constexpr DWORD kCaptureRetrySleepMs = 5;  // after a failed request
constexpr DWORD kLostSleepMs = 10;         // a request on a lost camera
constexpr DWORD kTriggerSettleMs = 10;     // output on, then transfer, for an emulated trigger
constexpr uint32_t kCustomIndex = 255;
constexpr uint32_t kWidthStep = 4;

uint32_t BytesPerSample(uint32_t mediaType) { return CAMERA_MEDIA_TYPE_BITS(mediaType) > 8 ? 2 : 1; }

} // namespace

int CameraControl::Play()
{
    bool lost = false;
    {
        std::unique_lock api(m_ApiMutex);
        if (!m_bInit)
            return CAMERA_STATUS_NOT_INITIALIZED;
        if (!m_bDevValid)
            return CAMERA_STATUS_FAILED;
        // Threads told to stop from inside their callback have given their
        // frames back by now, or do so before they end.
        JoinEndingThreads(api);
        if (m_bCallbackMode && !m_hCamThread) {
            m_bStopThread = false;
            m_pCaptureState = std::make_shared<CaptureThreadState>();
            m_hCamThread = std::make_unique<std::thread>(&CameraControl::CamThread, this, m_pCaptureState);
        }
        if (StartReceiver() != CAMERA_STATUS_SUCCESS) {
            StopStream();
            DebugLog(L"CAMERA_STATUS_DEVICE_LOST!!!!\n");
            DetachDevice();
            lost = true;
        }
        OutputOn();
        m_bPlaying = true;
        m_LastFrameTime = std::chrono::steady_clock::now();
    }
    // Registered without the API mutex: the keep-alive worker calls cameras
    // back with its own lock held.
    if (lost)
        RequestReconnect(this);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::Pause()
{
    std::unique_lock api(m_ApiMutex);
    if (!m_bInit)
        return CAMERA_STATUS_NOT_INITIALIZED;
    if (!m_bPlaying)
        return CAMERA_STATUS_SUCCESS;
    StopReceiver();
    m_bPlaying = false;
    StopCaptureThread(api);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetCallbackFunction(CameraCaptureCallback cb, void* context, CameraCaptureCallback* oldOut)
{
    if (!cb)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard api(m_ApiMutex);
    if (oldOut)
        *oldOut = m_pfnCaptureCallback;
    m_pfnCaptureCallback = cb;
    m_pCaptureContext = context;
    m_bCallbackMode = true;
    return CAMERA_STATUS_SUCCESS;
}

void CameraControl::CamThread(std::shared_ptr<CaptureThreadState> state)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    while (!state->stop.load()) {
        CFrameBuffer* frame = nullptr;
        if (GetRawImageBuffer(&frame, kCaptureWaitMs) != CAMERA_STATUS_SUCCESS) {
            Sleep(kCaptureRetrySleepMs);
            continue;
        }
        CameraCaptureCallback cb;
        void* context;
        {
            std::lock_guard api(m_ApiMutex);
            cb = m_pfnCaptureCallback;
            context = m_pCaptureContext;
        }
        if (cb) {
            CameraFrameHead head{};
            uint8_t* raw = GetImageInfo(frame, &head);
            cb(this, raw, &head, context);
            // The callback closed the camera: it is gone.
            if (state->detached.load())
                return;
        }
        // Whatever the callback did, even a pause, the frame goes back.
        ReleaseFrame(frame);
    }
}

// Loss: stream stopped, device let go, camera registered for reconnection
// (outside the API mutex unless the caller holds it). -12 for the request.
int CameraControl::DeclareLost()
{
    {
        std::lock_guard api(m_ApiMutex);
        StopStream();
        DetachDevice();
        m_LastFrameTime = std::chrono::steady_clock::now();
    }
    RequestReconnect(this);
    DebugLog(L"lost device register!!!!\n");
    return CAMERA_STATUS_TIMEOUT;
}

// Gated software trigger: a frame beyond the pending triggers is refused;
// otherwise it uses one up. m_ApiMutex held.
bool CameraControl::FrameIsUntriggered()
{
    if (m_Parameter.image.triggerMode != kTriggerSoftware || !m_bTriggerGated)
        return false;
    if (m_nTriggerPending == 0)
        return true;
    --m_nTriggerPending;
    return false;
}

int CameraControl::GetRawImageBuffer(CFrameBuffer** frameOut, uint32_t timeoutMs)
{
    if (!frameOut)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *frameOut = nullptr;
    if (IsDeviceLost()) {
        Sleep(kLostSleepMs);
        return CAMERA_STATUS_DEVICE_LOST;
    }
    FrameBucketReader* reader;
    {
        std::lock_guard api(m_ApiMutex);
        reader = m_pFrameReader;
    }
    if (!reader)
        return CAMERA_STATUS_NOT_INITIALIZED;
    std::shared_ptr<CFrameBuffer> frame;
    const int r = reader->RequestFrame(frame, timeoutMs);
    if (r == CAMERA_STATUS_FAILED || (r == CAMERA_STATUS_TIMEOUT && IsClosing()))
        return r; // the frames held reach the limit, or the camera closes

    std::unique_lock api(m_ApiMutex);
    if (r == CAMERA_STATUS_SUCCESS && frame) {
        if (FrameIsUntriggered()) {
            ReleaseFrame(frame.get()); // also stops the transfer again
            return CAMERA_STATUS_TRIGGER_USED_UP;
        }
        *frameOut = frame.get();
        m_LastFrameTime = std::chrono::steady_clock::now();
        return CAMERA_STATUS_SUCCESS;
    }
    double frameUs = 0.0, exposureUs = 0.0;
    GetFrameTime(&frameUs);
    GetExposureTime(&exposureUs);
    const auto allowance = std::chrono::milliseconds(qmc::LossAllowanceMs(frameUs, exposureUs));
    bool lost = r == CAMERA_STATUS_DEVICE_LOST;
    if (!lost && m_Parameter.image.triggerMode == kTriggerContinuous)
        lost = r == CAMERA_STATUS_TIMEOUT && std::chrono::steady_clock::now() - m_LastFrameTime >= allowance &&
               !IsConnected();
    else if (!lost)
        lost = !IsConnected();
    api.unlock();
    if (!lost)
        return CAMERA_STATUS_TIMEOUT;
    return DeclareLost();
}

uint8_t* CameraControl::GetImageInfo(CFrameBuffer* frame, CameraFrameHead* headOut)
{
    if (!frame || !headOut)
        return nullptr;
    std::lock_guard api(m_ApiMutex);
    if (!m_pFrameReader || !m_pFrameReader->Holds(frame))
        return nullptr; // not a frame handed out, or given back already
    *headOut = frame->head;
    uint8_t* raw = frame->Image();
    const uint32_t w = m_CurResolution.resizeWidth, h = m_CurResolution.resizeHeight;
    if (w == 0 || h == 0)
        return raw;
    // 16-bit samples are resized as such, into a buffer of twice the size.
    const uint32_t sample = BytesPerSample(frame->head.mediaType);
    const uint64_t bytes64 = static_cast<uint64_t>(w) * h * sample;
    const uint64_t source = static_cast<uint64_t>(frame->head.width) * frame->head.height * sample;
    if (bytes64 > UINT32_MAX || source > frame->capacity - frame->payloadOffset)
        return raw;
    const uint32_t bytes = static_cast<uint32_t>(bytes64);
    if (m_nResizeBufferBytes < bytes) {
        m_pResizeBuffer.reset();
        m_nResizeBufferBytes = 0;
        m_pResizeBuffer.reset(new (std::nothrow) uint8_t[bytes]);
        if (!m_pResizeBuffer)
            return raw;
        m_nResizeBufferBytes = bytes;
    }
    if (sample == 1)
        qmc::BayerResize(raw, frame->head.width, frame->head.height, m_pResizeBuffer.get(), w, h);
    else
        qmc::BayerResize(reinterpret_cast<const uint16_t*>(raw), frame->head.width, frame->head.height,
                         reinterpret_cast<uint16_t*>(m_pResizeBuffer.get()), w, h);
    headOut->width = w;
    headOut->height = h;
    headOut->byteSize = bytes;
    return m_pResizeBuffer.get();
}

int CameraControl::ReleaseFrame(CFrameBuffer* frame)
{
    std::lock_guard api(m_ApiMutex);
    // A frame that was not handed out, or was given back already, is refused
    // rather than taken from whoever holds it.
    if (m_pFrameReader && !m_pFrameReader->ReleaseFrame(frame) && frame)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (m_Parameter.image.triggerMode == kTriggerSoftware && m_bTriggerGated && m_nTriggerPending == 0)
        StopTransfer();
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::GetImageTimestamp(CFrameBuffer* frame, uint64_t* out)
{
    if (!frame || !out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard api(m_ApiMutex);
    if (!m_pFrameReader || !m_pFrameReader->Holds(frame))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *out = frame->timestamp;
    return CAMERA_STATUS_SUCCESS;
}

void CameraControl::WakeFrameWaiters()
{
    m_bClosing.store(true);
    std::lock_guard api(m_ApiMutex);
    if (m_pFrameBucket)
        m_pFrameBucket->Close();
}

int CameraControl::SoftTrigger()
{
    std::lock_guard api(m_ApiMutex);
    if (m_Parameter.image.triggerMode != kTriggerSoftware)
        return CAMERA_STATUS_FAILED;
    if (!m_bTriggerGated)
        return CQMCamObject::SoftTrigger();
    OutputOn();
    Sleep(kTriggerSettleMs);
    StartTransfer();
    ++m_nTriggerPending;
    return CAMERA_STATUS_SUCCESS;
}

// Snap step 4: trigger and request until a frame, a time-out or a loss.
int CameraControl::SnapFrames(CFrameBuffer** frameOut, CameraFrameHead* headOut, uint8_t** rawOut, uint32_t timeoutMs,
                              const CameraFrameHead& sensorHead)
{
    for (;;) {
        if (m_Parameter.image.triggerMode == kTriggerSoftware)
            SoftTrigger();
        std::shared_ptr<CFrameBuffer> frame;
        const int r = m_pFrameReader ? m_pFrameReader->RequestFrame(frame, timeoutMs) : CAMERA_STATUS_TIMEOUT;
        if (r == CAMERA_STATUS_SUCCESS && frame) {
            // The snap's own trigger is used up, so no later request gets its frame.
            if (m_Parameter.image.triggerMode == kTriggerSoftware && m_bTriggerGated && m_nTriggerPending > 0)
                --m_nTriggerPending;
            m_bDevLost.store(0);
            *frameOut = frame.get();
            if (rawOut)
                *rawOut = frame->Image();
            if (headOut) {
                *headOut = frame->head;
                headOut->exposureUs = sensorHead.exposureUs;
                headOut->lineTimeUs = sensorHead.lineTimeUs;
                headOut->analogGain = sensorHead.analogGain;
            }
            return CAMERA_STATUS_SUCCESS;
        }
        if (r == CAMERA_STATUS_DEVICE_LOST)
            return DeclareLost();
        if (r == CAMERA_STATUS_FAILED)
            return r; // the frames held reach the limit: none can be taken
        if (r == CAMERA_STATUS_TIMEOUT || r == CAMERA_STATUS_SUCCESS)
            return CAMERA_STATUS_TIMEOUT;
    }
}

int CameraControl::SnapToBuffer(CFrameBuffer** frameOut, CameraFrameHead* headOut, uint8_t** rawOut,
                                uint32_t timeoutMs)
{
    if (!frameOut)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard api(m_ApiMutex);
    if (!m_bInit)
        return CAMERA_STATUS_NOT_INITIALIZED;
    if (!m_bDevValid)
        return CAMERA_STATUS_FAILED;
    const uint32_t savedIndex = m_Parameter.image.resolutionIndex;
    const CameraResolution savedResolution = m_CurResolution;
    const CameraResolution savedCustom = m_Parameter.customResolution;
    const bool wasPlaying = m_bPlaying;
    CameraFrameHead sensorHead{};
    CQMCamObject::GetImageInfo(&sensorHead);

    if (!wasPlaying) {
        if (StartReceiver() != CAMERA_STATUS_SUCCESS)
            return CAMERA_STATUS_FAILED;
        m_bPlaying = true;
    }
    int result = CAMERA_STATUS_SUCCESS;
    const CameraResolution snap = m_Parameter.snapResolution;
    const bool switched = snap.width != 0 && (snap.width != m_CurResolution.width || snap.height != m_CurResolution.height);
    if (switched) {
        // A custom snap record travels as the custom resolution, which the
        // restart looks up by index 255.
        m_Parameter.image.resolutionIndex = snap.index;
        if (snap.index == kCustomIndex)
            m_Parameter.customResolution = snap;
        m_CurResolution = snap;
        StopStream();
        DebugLog(L"CameraSnapToBuffer 1!!!\n");
        if (RestartStream(false) != CAMERA_STATUS_SUCCESS)
            result = CAMERA_STATUS_FAILED;
    }
    // Never played, or the stream restarted while paused: the sensor's output
    // is off. Once on it stays on, as after a pause: switching it off closes
    // the stream gate on most drivers, which only a new stream opens again.
    if (!wasPlaying && !m_bOutputOn && !m_bTriggerGated)
        OutputOn();
    if (result == CAMERA_STATUS_SUCCESS)
        result = SnapFrames(frameOut, headOut, rawOut, timeoutMs, sensorHead);
    if (result != CAMERA_STATUS_SUCCESS) {
        *frameOut = nullptr;
        if (rawOut)
            *rawOut = nullptr;
    }
    if (!wasPlaying) {
        StopReceiver();
        m_bPlaying = false;
    }
    if (switched) {
        m_Parameter.image.resolutionIndex = savedIndex;
        m_Parameter.customResolution = savedCustom;
        m_CurResolution = savedResolution;
        StopStream();
        DebugLog(L"CameraSnapToBuffer 1!!!\n");
        if (RestartStream(true) != CAMERA_STATUS_SUCCESS) {
            StopStream();
            DetachDevice();
            RequestReconnect(this);
        }
    }
    return result;
}

int CameraControl::SetResolutionForSnap(CameraResolution* res)
{
    if (!res)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard api(m_ApiMutex);
    if (!m_bInit)
        return CAMERA_STATUS_NOT_INITIALIZED;
    if (!m_bDevValid)
        return CAMERA_STATUS_FAILED;
    const SensorCapability& sensor = m_Capability.sensorCap.sensor;
    if (res->skipBinMode != 0 && (res->skipBinMode > 32 || !(sensor.skipBinMask & (1u << (res->skipBinMode - 1)))))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (res->width == 0 || res->height == 0) {
        res->index = m_Parameter.image.resolutionIndex;
        if (res->index == kCustomIndex) {
            m_Parameter.snapResolution = *res;
            return CAMERA_STATUS_SUCCESS;
        }
        CameraResolution preset{};
        const int r = GetResolutionByIndex(static_cast<int>(res->index), &preset, &m_Capability);
        if (r != CAMERA_STATUS_SUCCESS)
            return r;
        m_Parameter.snapResolution = preset;
        return CAMERA_STATUS_SUCCESS;
    }
    CameraResolution n = *res;
    n.cropWidth &= ~1u;
    n.cropHeight &= ~1u;
    n.width -= n.width % kWidthStep;
    n.height &= ~1u;
    n.resizeWidth = n.resizeHeight = 0;
    const uint64_t scale = static_cast<uint64_t>(n.skipBinMode) + 1;
    const auto within = [](uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; };
    if (n.width == 0 || n.height == 0 || n.cropWidth != n.width * scale || n.cropHeight != n.height * scale ||
        !within(n.width, sensor.widthMin, sensor.widthMax) || !within(n.height, sensor.heightMin, sensor.heightMax) ||
        !within(n.cropWidth, sensor.widthMin, sensor.widthMax) ||
        !within(n.cropHeight, sensor.heightMin, sensor.heightMax) ||
        static_cast<uint64_t>(n.offsetX) + n.width > sensor.widthMax ||
        static_cast<uint64_t>(n.offsetY) + n.height > sensor.heightMax)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CameraResolution preset{};
    if (n.index != kCustomIndex && GetResolutionByIndex(static_cast<int>(n.index), &preset, &m_Capability) == 0 &&
        preset.width == n.width && preset.height == n.height) {
        m_Parameter.snapResolution = preset;
        return CAMERA_STATUS_SUCCESS;
    }
    n.index = kCustomIndex;
    m_Parameter.snapResolution = n;
    return CAMERA_STATUS_SUCCESS;
}

void CameraControl::GetResolutionForSnap(CameraResolution& out) const
{
    out = m_Parameter.snapResolution.width != 0 ? m_Parameter.snapResolution : m_CurResolution;
}

int CameraControl::RequestTransferImage()
{
    std::lock_guard api(m_ApiMutex);
    if (!m_bPlaying)
        return CAMERA_STATUS_FAILED;
    return CQMCamObject::RequestTransferImage();
}

int CameraControl::GetFrameStatistic(uint32_t out[3]) const
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const uint32_t committed = m_pFrameBucket ? m_pFrameBucket->Committed() : 0;
    const uint32_t lost = m_pFrameBucket ? m_pFrameBucket->Lost() : 0;
    out[1] = committed;
    out[2] = lost;
    out[0] = committed + lost;
    return CAMERA_STATUS_SUCCESS;
}
