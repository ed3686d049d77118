// Opening, stopping and restarting the stream, and the reconnection.
#include "control/CameraControl.h"

#include "control/DebugLog.h"
#include "control/FrameBucket.h"
#include "control/IDeviceProvider.h"
#include "control/ParameterRecord.h"
#include "control/SettingRules.h"
#include "device/QMDevice.h"

#include <algorithm>

namespace {

constexpr int kNoSoftwareTrigger = CAMERA_STATUS_NOT_SUPPORTED;
constexpr int kLastTransferMode = 2;

int LinesOf(uint32_t count, int most) { return static_cast<int>(std::min<uint32_t>(count, static_cast<uint32_t>(most))); }

} // namespace

int CameraControl::StartStream(const SensorInitParam* p)
{
    if (!p || !m_pFrameBucket)
        return CAMERA_STATUS_FAILED;
    if (m_DevInfo.deviceKind == kNetworkDeviceKind)
        SetTransPacketSize(m_Parameter.packetSize);
    SensorInitParam param = *p;
    const int opened = OpenStream(&m_pFrameBucket->AttachWriter(), &param);
    if (opened != CAMERA_STATUS_SUCCESS) {
        DebugLog(L"OpenStream err:%d\n", opened);
        return CAMERA_STATUS_FAILED;
    }
    m_bStreamOpen = true;
    m_bOutputOn = false; // the sensor was set up anew, its output off

    const int inputs = LinesOf(m_Capability.inputCount, kMaxInputs);
    for (int i = 0; i < inputs; ++i)
        SetInputIOMode(i, m_Parameter.inputs[i].mode);

    const int outputs = LinesOf(m_Capability.outputCount, kMaxOutputs);
    for (int i = 0; i < outputs; ++i) {
        const CameraOutputIo& out = m_Parameter.outputs[i];
        SetOutputIOMode(i, kOutputModeUnset);
        if (out.ioMode == qmc::kIoModeStrobe) {
            SetStrobeMode(i, out.strobeMode);
            SetStrobeDelayTime(i, out.strobeDelay);
            SetStrobePolarity(i, out.strobePolarity);
            SetStrobePulseWidth(i, out.strobePulseWidth);
        } else if (out.ioMode == kIoModePwm) {
            SetOutputIOPWM(i, out.pwmPeriod, out.pwmHighTime);
        } else {
            SetOutputIOState(i, out.outputState);
        }
        SetOutputIOMode(i, out.ioMode);
    }

    // Gating is decided anew at every opening: a camera that left gated
    // trigger mode must get its transfer and sensor output back.
    m_bTriggerGated = 0;
    m_nTriggerPending = 0;
    const uint32_t triggerMode = m_Parameter.image.triggerMode;
    if (triggerMode == kTriggerSoftware) {
        const int r = SetTriggerMode(kTriggerSoftware);
        SetTriggerFrameCount(m_Parameter.triggerFrameCount);
        SetTriggerDelayTime(m_Parameter.triggerDelay);
        if (r == kNoSoftwareTrigger) {
            m_bTriggerGated = 1;
            StopTransfer();
            m_nTriggerPending = 0;
        }
    } else if (triggerMode == kTriggerHardware) {
        SetTriggerMode(kTriggerHardware);
        SetTriggerFrameCount(m_Parameter.triggerFrameCount);
        SetTriggerDelayTime(m_Parameter.triggerDelay);
        SendTriggerInputs();
    } else if (triggerMode == kTriggerContinuous) {
        SetTriggerMode(kTriggerContinuous);
    }

    SetExposureTime(m_Parameter.image.exposureUs);
    SetAnalogGain(m_Parameter.image.analogGain);
    SetBlackLevel(m_Parameter.image.blackLevel);

    if (!m_bTriggerGated)
        StartTransfer();
    if (!m_bPlaying) {
        StopReceiver();
    } else if (!m_bTriggerGated) {
        OutputOn();
    }
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::OutputOn()
{
    const int r = Img_Enable();
    m_bOutputOn = r == CAMERA_STATUS_SUCCESS;
    return r;
}

int CameraControl::OutputOff()
{
    m_bOutputOn = false;
    return Img_Disable();
}

void CameraControl::DetachDevice()
{
    std::lock_guard api(m_ApiMutex);
    if (m_bStreamOpen)
        StopStream();
    m_bOutputOn = false;
    CQMCamObject::DetachDevice();
}

int CameraControl::StopStream()
{
    m_bStreamOpen = false;
    int r = OutputOff();
    if (r != CAMERA_STATUS_SUCCESS)
        DebugLog(L"Img_Disable err:%d\n", r);
    StopTransfer();
    r = CloseStream();
    if (r != CAMERA_STATUS_SUCCESS)
        DebugLog(L"CloseStream err:%d\n", r);
    if (m_pFrameBucket)
        m_pFrameBucket->Rewind();
    return CAMERA_STATUS_SUCCESS;
}

void CameraControl::PostWindows()
{
    const CameraImageSettings& image = m_Parameter.image;
    if (mExposure && image.aeWindow[2] > 0 && image.aeWindow[3] > 0) {
        const RawWindow w = ConvertWindow(image.aeWindow, m_Parameter.aeWindowRef, m_CurResolution);
        mExposure->CE_CameraSetAeWindow(w.l, w.t, w.r - w.l, w.b - w.t);
        DebugLog(L"mExposure.CE_CameraSetAeWindow  left:%d,top:%d,width:%d,height:%d\n", w.l, w.t, w.r - w.l, w.b - w.t);
    }
    if (mWb && image.wbWindow[2] > 0 && image.wbWindow[3] > 0) {
        const RawWindow w = ConvertWindow(image.wbWindow, m_Parameter.wbWindowRef, m_CurResolution);
        mWb->CWB_CameraSetWbWindow(w.l, w.t, w.r - w.l, w.b - w.t);
        DebugLog(L"mWb.CWB_CameraSetWbWindow  left:%d,top:%d,width:%d,height:%d\n", w.l, w.t, w.r - w.l, w.b - w.t);
    }
}

int CameraControl::RestartStream(bool postFrameTime)
{
    if (GetResolutionByIndex(static_cast<int>(m_Parameter.image.resolutionIndex), &m_CurResolution, &m_Capability) !=
        CAMERA_STATUS_SUCCESS)
        m_CurResolution = m_DefaultResolution;
    const SensorInitParam param = StreamParam();
    const int r = StartStream(&param);
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    if (postFrameTime)
        PostFrameTime();
    PostWindows();
    if (m_bPlaying) {
        StartReceiver();
        m_LastFrameTime = std::chrono::steady_clock::now();
    }
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::OnReconnect(std::list<std::shared_ptr<CQMDevice>>* present)
{
    if (!present)
        return CAMERA_STATUS_FAILED;
    // The keep-alive worker must never wait for an API thread: a busy camera
    // is asked again in the next pass.
    std::unique_lock api(m_ApiMutex, std::try_to_lock);
    if (!api.owns_lock())
        return CAMERA_STATUS_FAILED;
    for (const auto& dev : *present) {
        if (!dev || !DeviceIsMine(*dev))
            continue;
        AttachDevice(dev);
        if (RestartStream(true) == CAMERA_STATUS_SUCCESS) {
            uint8_t lost = 1;
            if (m_bDevLost.compare_exchange_strong(lost, 0) && m_pOwner)
                m_pOwner->KLive_UnregisterDev(this);
        } else {
            DebugLog(L"reconnect device err\n");
            DetachDevice();
        }
        return CAMERA_STATUS_SUCCESS;
    }
    return CAMERA_STATUS_FAILED;
}

int CameraControl::SetImageTransferMode(int mode)
{
    std::lock_guard api(m_ApiMutex);
    if (m_Parameter.transferMode == static_cast<uint32_t>(mode))
        return CAMERA_STATUS_SUCCESS;
    // The sensors know these frame-ring modes and would run any other as 0.
    if (mode < 0 || mode > kLastTransferMode)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    StopStream();
    m_Parameter.transferMode = static_cast<uint32_t>(mode);
    return RestartStream(true);
}

int CameraControl::SetSensorOutPixelFormat(uint32_t mediaType)
{
    std::lock_guard api(m_ApiMutex);
    if (m_Parameter.sensorMediaType == mediaType)
        return CAMERA_STATUS_SUCCESS;
    // A format the sensor does not list would be stored while frames keep theirs.
    if (!qmc::rules::SensorDelivers(m_Capability, mediaType))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    StopStream();
    m_Parameter.sensorMediaType = mediaType;
    return RestartStream(true);
}

int CameraControl::GigeSetTransPacketSize(int size)
{
    std::lock_guard api(m_ApiMutex);
    if (!m_bInit)
        return CAMERA_STATUS_NOT_INITIALIZED;
    if (!m_bDevValid)
        return CAMERA_STATUS_FAILED;
    uint32_t rounded = static_cast<uint32_t>(size) / qmc::kPacketSizeStep * qmc::kPacketSizeStep;
    rounded = std::clamp(rounded, qmc::kMinPacketSize, qmc::kMaxPacketSize);
    if (rounded == m_Parameter.packetSize)
        return CAMERA_STATUS_SUCCESS;
    StopStream();
    m_Parameter.packetSize = rounded;
    return RestartStream(true);
}
