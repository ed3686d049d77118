#include "control/CamObject.h"

#include "control/DebugLog.h"
#include "control/IDeviceProvider.h"
#include "device/QMDevice.h"

#include <cstring>

CQMCamObject::CQMCamObject(IDeviceProvider* owner) : m_pOwner(owner) {}

// The device was closed by the camera's UnInit; only the reference goes here.
CQMCamObject::~CQMCamObject() = default;

int CQMCamObject::AttachDevice(std::shared_ptr<CQMDevice> dev)
{
    std::lock_guard lock(m_DevMutex);
    if (!dev || dev->OpenDevice(0) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_OPEN_FAILED;
    // Read into a scratch field so that a failed read keeps the serial of the
    // camera's own device for the reconnection.
    char sn[kSerialBytes] = {};
    const int status = dev->GetSN(sn);
    if (status != CAMERA_STATUS_SUCCESS) {
        // Not kept, so not left open either.
        dev->CloseDevice();
        return status;
    }
    std::memcpy(m_szSN, sn, kSerialBytes);
    m_szSN[kSerialBytes] = '\0';
    m_pDevice = std::move(dev);
    DebugLogA("attach successfully, device SN %s\n", m_szSN);
    return CAMERA_STATUS_SUCCESS;
}

void CQMCamObject::DetachDevice()
{
    std::lock_guard lock(m_DevMutex);
    if (!m_pDevice)
        return;
    m_pDevice->CloseDevice();
    DebugLogA("%p: detach device %p, SN %s\n", static_cast<void*>(this), static_cast<void*>(m_pDevice.get()), m_szSN);
    m_pDevice.reset();
}

bool CQMCamObject::RequestReconnect(CDevKeepAliveObj* self)
{
    uint8_t expected = 0;
    if (!m_bDevLost.compare_exchange_strong(expected, 1))
        return false;
    m_nReconnectCount.fetch_add(1);
    if (m_pOwner)
        m_pOwner->KLive_RegisterDev(self);
    return true;
}

bool CQMCamObject::HasDevice()
{
    std::lock_guard lock(m_DevMutex);
    return m_pDevice != nullptr;
}

bool CQMCamObject::HoldsDevice(CQMDevice& dev)
{
    std::lock_guard lock(m_DevMutex);
    return m_pDevice.get() == &dev || (m_szSN[0] != '\0' && dev.IsSameSN(m_szSN));
}

bool CQMCamObject::DeviceIsMine(CQMDevice& dev)
{
    std::lock_guard lock(m_DevMutex);
    return dev.IsSameSN(m_szSN);
}

template <typename Call>
int CQMCamObject::Forward(Call call)
{
    std::lock_guard lock(m_DevMutex);
    if (!m_pDevice)
        return CAMERA_STATUS_FAILED;
    return call(*m_pDevice);
}

bool CQMCamObject::IsConnected()
{
    std::lock_guard lock(m_DevMutex);
    return m_pDevice && m_pDevice->IsConnected();
}

// Lengths and indexes arrive as int; a negative one must not become a huge
// unsigned count on its way to the device.
static bool Negative(int value) { return value < 0; }

int CQMCamObject::WriteSN(const uint8_t* sn, int level)
{
    return Forward([&](CQMDevice& d) { return d.WriteSN(reinterpret_cast<const char*>(sn), static_cast<uint32_t>(level)); });
}
int CQMCamObject::ReadSN(uint8_t* sn, int level)
{
    return Forward([&](CQMDevice& d) { return d.ReadSN(reinterpret_cast<char*>(sn), static_cast<uint32_t>(level)); });
}
int CQMCamObject::SaveUserData(uint32_t offset, const uint8_t* data, int length)
{
    return Forward([&](CQMDevice& d) {
        return Negative(length) ? CAMERA_STATUS_INVALID_ARGUMENT : d.SaveUserData(offset, data, static_cast<uint32_t>(length));
    });
}
int CQMCamObject::LoadUserData(uint32_t offset, uint8_t* data, int length)
{
    return Forward([&](CQMDevice& d) {
        return Negative(length) ? CAMERA_STATUS_INVALID_ARGUMENT : d.LoadUserData(offset, data, static_cast<uint32_t>(length));
    });
}
int CQMCamObject::SetFriendlyName(const char* name) { return Forward([&](CQMDevice& d) { return d.SetFriendlyName(name); }); }
int CQMCamObject::StartTransfer() { return Forward([](CQMDevice& d) { return d.StartTransfer(); }); }
int CQMCamObject::StopTransfer() { return Forward([](CQMDevice& d) { return d.StopTransfer(); }); }
int CQMCamObject::SetTriggerFrameCount(uint32_t count) { return Forward([&](CQMDevice& d) { return d.SetTriggerFrameCount(count); }); }
int CQMCamObject::SetTriggerJitterTime(int input, uint32_t time)
{
    return Forward([&](CQMDevice& d) { return d.SetTriggerJitterTime(static_cast<uint32_t>(input), time); });
}
int CQMCamObject::SetTriggerDelayTime(uint32_t delay) { return Forward([&](CQMDevice& d) { return d.SetTriggerDelayTime(delay); }); }
int CQMCamObject::SetStrobeMode(int output, uint32_t mode)
{
    return Forward([&](CQMDevice& d) { return d.SetStrobeMode(static_cast<uint32_t>(output), mode); });
}
int CQMCamObject::SetStrobeDelayTime(int output, uint32_t delay)
{
    return Forward([&](CQMDevice& d) { return d.SetStrobeDelayTime(static_cast<uint32_t>(output), delay); });
}
int CQMCamObject::SetStrobePolarity(int output, uint32_t polarity)
{
    return Forward([&](CQMDevice& d) { return d.SetStrobePolarity(static_cast<uint32_t>(output), polarity); });
}
int CQMCamObject::SetStrobePulseWidth(int output, uint32_t width)
{
    return Forward([&](CQMDevice& d) { return d.SetStrobePulseWidth(static_cast<uint32_t>(output), width); });
}
int CQMCamObject::ResetTimestamp() { return Forward([](CQMDevice& d) { return d.ResetTimestamp(); }); }
int CQMCamObject::OpenStream(FrameBucketWriter* writer, SensorInitParam* param)
{
    return Forward([&](CQMDevice& d) { return d.OpenStream(writer, param); });
}
int CQMCamObject::CloseStream() { return Forward([](CQMDevice& d) { return d.CloseStream(); }); }
int CQMCamObject::InitSensor(SensorInitParam* param) { return Forward([&](CQMDevice& d) { return d.InitSensor(param); }); }
int CQMCamObject::SetExposureLines(uint32_t lines) { return Forward([&](CQMDevice& d) { return d.SetExposureLines(lines); }); }
int CQMCamObject::SetExposureTime(double us)
{
    std::lock_guard lock(m_DevMutex);
    return DeviceSetExposureTime(m_pDevice, us);
}
int CQMCamObject::GetExposureTime(double* us) { return Forward([&](CQMDevice& d) { return d.GetExposureTime(us); }); }
int CQMCamObject::GetExposureLineTime(double* us) { return Forward([&](CQMDevice& d) { return d.GetExposureLineTime(us); }); }
int CQMCamObject::GetFrameTime(double* us) { return Forward([&](CQMDevice& d) { return d.GetFrameTime(us); }); }
int CQMCamObject::SetAnalogGain(uint32_t gain) { return Forward([&](CQMDevice& d) { return d.SetAnalogGain(gain); }); }
int CQMCamObject::GetAnalogGain(uint32_t* gain) { return Forward([&](CQMDevice& d) { return d.GetAnalogGain(gain); }); }
int CQMCamObject::SetBlackLevel(uint32_t level)
{
    // The sensor register takes one byte.
    return Forward([&](CQMDevice& d) { return d.SetBlackLevel(static_cast<uint8_t>(level)); });
}
int CQMCamObject::GetBlackLevel(uint32_t* level) { return Forward([&](CQMDevice& d) { return d.GetBlackLevel(level); }); }
int CQMCamObject::Img_Enable() { return Forward([](CQMDevice& d) { return d.Img_Enable(); }); }
int CQMCamObject::Img_Disable() { return Forward([](CQMDevice& d) { return d.Img_Disable(); }); }
int CQMCamObject::SetTriggerMode(uint32_t mode) { return Forward([&](CQMDevice& d) { return d.SetTriggerMode(mode); }); }
int CQMCamObject::SoftTrigger() { return Forward([](CQMDevice& d) { return d.SoftTrigger(); }); }
int CQMCamObject::GetSensorInfo(SensorInfo* info) { return Forward([&](CQMDevice& d) { return d.GetSensorInfo(info); }); }
int CQMCamObject::GetSensorCapability(SensorCapability* cap)
{
    return Forward([&](CQMDevice& d) { return d.GetSensorCapability(cap); });
}
int CQMCamObject::GetImageInfo(CameraFrameHead* head) { return Forward([&](CQMDevice& d) { return d.GetImageInfo(head); }); }
int CQMCamObject::SetWindowStart(uint32_t x, uint32_t y) { return Forward([&](CQMDevice& d) { return d.SetWindowStart(x, y); }); }
int CQMCamObject::GetCapability(CameraCapability* cap, CameraDeviceInfo* info, DevicePropertyConfig* config, char fw[32])
{
    return Forward([&](CQMDevice& d) { return d.GetCapability(cap, info, config, fw); });
}
int CQMCamObject::StartReceiver() { return Forward([](CQMDevice& d) { return d.StartReceiver(); }); }
int CQMCamObject::StopReceiver() { return Forward([](CQMDevice& d) { return d.StopReceiver(); }); }
int CQMCamObject::SetTriggerSignalType(int input, int type)
{
    return Forward([&](CQMDevice& d) { return d.SetTriggerSignalType(static_cast<uint32_t>(input), static_cast<uint32_t>(type)); });
}
int CQMCamObject::SetOutputIOMode(int output, int mode)
{
    return Forward([&](CQMDevice& d) { return d.SetOutputIOMode(static_cast<uint32_t>(output), static_cast<uint32_t>(mode)); });
}
int CQMCamObject::SetInputIOMode(int input, int mode)
{
    return Forward([&](CQMDevice& d) { return d.SetInputIOMode(static_cast<uint32_t>(input), static_cast<uint32_t>(mode)); });
}
int CQMCamObject::SetOutputIOState(int output, int state)
{
    return Forward([&](CQMDevice& d) { return d.SetOutputIOState(static_cast<uint32_t>(output), static_cast<uint32_t>(state)); });
}
int CQMCamObject::SetOutputIOPWM(int output, uint32_t period, uint32_t high)
{
    return Forward([&](CQMDevice& d) { return d.SetOutputIOPWM(static_cast<uint32_t>(output), period, high); });
}
int CQMCamObject::GetInputIOState(int input, int* state)
{
    return Forward([&](CQMDevice& d) {
        return d.GetInputIOState(static_cast<uint32_t>(input), reinterpret_cast<uint32_t*>(state));
    });
}
int CQMCamObject::RequestTransferImage() { return Forward([](CQMDevice& d) { return d.RequestTransferImage(); }); }
int CQMCamObject::SetTransPacketSize(uint32_t size) { return Forward([&](CQMDevice& d) { return d.SetTransPacketSize(size); }); }
int CQMCamObject::PulseGuide(int direction, int duration)
{
    // A negative duration would reach the port as the mount's longest pulse.
    if (duration < 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return Forward([&](CQMDevice& d) {
        return d.PulseGuide(static_cast<uint32_t>(direction), static_cast<uint32_t>(duration));
    });
}

int DeviceSetExposureTime(std::shared_ptr<CQMDevice>& dev, double us)
{
    if (!dev)
        return CAMERA_STATUS_FAILED;
    return dev->SetExposureTime(us);
}
