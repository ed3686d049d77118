#include "device/QMDevice.h"

#include "control/TextField.h"

#include "control/DebugLog.h"
#include "device/EEPromData.h"
#include "sensors/SensorFactory.h"
#include "sensors/SensorInf.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kUnknownDeviceType = 0;

using qmc::CopyText;

void CopyText(char* out, std::size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text);
}

} // namespace

CQMDevice::CQMDevice(const char* devicePath, const char* description, const char* driverVersion)
    : m_pSensorFactory(&CSensorFactory::BuiltIn())
{
    CopyText(m_DevicePath, devicePath);
    CopyText(m_Description, description);
    CopyText(m_DriverVersion, driverVersion);
    DebugLog(L"new device %p\r\n", static_cast<void*>(this));
}

CQMDevice::~CQMDevice()
{
    m_pSensor.reset();
    m_pEEPromData.reset();
    DebugLog(L"delete device %p\r\n", static_cast<void*>(this));
}

template <typename Call>
int CQMDevice::ForwardToSensor(Call call)
{
    return m_pSensor ? call(*m_pSensor) : CAMERA_STATUS_NO_SENSOR;
}

template <typename Call>
int CQMDevice::ForwardToPersistentData(Call call)
{
    return m_pEEPromData ? call(*m_pEEPromData) : CAMERA_STATUS_FAILED;
}

int CQMDevice::GetSN(char sn[32])
{
    if (!sn)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::memcpy(sn, m_SerialNumber, kSerialChars);
    return CAMERA_STATUS_SUCCESS;
}

int CQMDevice::WriteSN(const char* sn, uint32_t level)
{
    return ForwardToPersistentData([&](CEEPromData& d) { return d.WriteSN(sn, level); });
}

int CQMDevice::ReadSN(char* sn, uint32_t level)
{
    return ForwardToPersistentData([&](CEEPromData& d) { return d.ReadSN(sn, level); });
}

int CQMDevice::SaveUserData(uint32_t offset, const void* data, uint32_t length)
{
    return ForwardToPersistentData([&](CEEPromData& d) { return d.WriteUserData(offset, data, length); });
}

int CQMDevice::LoadUserData(uint32_t offset, void* data, uint32_t length)
{
    return ForwardToPersistentData([&](CEEPromData& d) { return d.ReadUserData(offset, data, length); });
}

int CQMDevice::GetFriendlyName(char name[32])
{
    return ForwardToPersistentData([&](CEEPromData& d) { return d.ReadFriendlyName(name); });
}

int CQMDevice::SetFriendlyName(const char* name)
{
    return ForwardToPersistentData([&](CEEPromData& d) { return d.WriteFriendlyName(name); });
}

int CQMDevice::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!m_pSensor) {
        uint32_t sensorId = 0;
        const int status = ForwardToPersistentData([&](CEEPromData& d) { return d.ReadSensorId(&sensorId); });
        if (status != CAMERA_STATUS_SUCCESS) {
            DebugLog(L"get sensor type failed\r\n");
            return status;
        }
        if (GetDeviceType() != kUnknownDeviceType && LoadFpga() == CAMERA_STATUS_FPGA_FAILED) {
            DebugLog(L"sensor manual set failed\r\n");
            return CAMERA_STATUS_NO_SENSOR;
        }
        m_pSensor = m_pSensorFactory->CreateProbed(sensorId, this);
        if (!m_pSensor) {
            DebugLog(L"sensor manual set failed\r\n");
            return CAMERA_STATUS_NO_SENSOR;
        }
    }
    const int status = m_pSensor->InitSensor(param);
    if (status != CAMERA_STATUS_SUCCESS) {
        DebugLogA("InitSensor failed\r\n");
        return status;
    }
    return CAMERA_STATUS_SUCCESS;
}

int CQMDevice::Standby()
{
    return ForwardToSensor([](SensorInf& s) { return s.Standby(); });
}

int CQMDevice::GetDeviceDescription(char out[32])
{
    std::lock_guard lock(m_DeviceLock);
    if (out)
        CopyText(out, kDeviceNameChars, m_Description);
    return CAMERA_STATUS_SUCCESS;
}

int CQMDevice::SetModeWord(uint32_t word) { return ForwardToSensor([&](SensorInf& s) { return s.SetModeWord(word); }); }
int CQMDevice::GetLineTimeNs(uint32_t* ns) { return ForwardToSensor([&](SensorInf& s) { return s.GetLineTimeNs(ns); }); }
int CQMDevice::SetExposureLines(uint32_t lines) { return ForwardToSensor([&](SensorInf& s) { return s.SetExposureLines(lines); }); }
int CQMDevice::SetExposureTime(double us) { return ForwardToSensor([&](SensorInf& s) { return s.SetExposureTime(us); }); }
int CQMDevice::GetExposureTime(double* us) { return ForwardToSensor([&](SensorInf& s) { return s.GetExposureTime(us); }); }
int CQMDevice::GetExposureLineTime(double* us) { return ForwardToSensor([&](SensorInf& s) { return s.GetExposureLineTime(us); }); }
int CQMDevice::SetFrameTime(double us) { return ForwardToSensor([&](SensorInf& s) { return s.SetFrameTime(us); }); }
int CQMDevice::GetFrameTime(double* us) { return ForwardToSensor([&](SensorInf& s) { return s.GetFrameTime(us); }); }
int CQMDevice::SetFrameSpeed(uint32_t speed) { return ForwardToSensor([&](SensorInf& s) { return s.SetFrameSpeed(speed); }); }
int CQMDevice::GetFrameSpeed(uint32_t* speed) { return ForwardToSensor([&](SensorInf& s) { return s.GetFrameSpeed(speed); }); }
int CQMDevice::GetFrameTimeRange(uint32_t* minUs, uint32_t* maxUs) { return ForwardToSensor([&](SensorInf& s) { return s.GetFrameTimeRange(minUs, maxUs); }); }
int CQMDevice::Reserved15(uint32_t a, uint32_t b) { return ForwardToSensor([&](SensorInf& s) { return s.Reserved15(a, b); }); }
int CQMDevice::GetAnalogGainRange(uint32_t* min, uint32_t* max) { return ForwardToSensor([&](SensorInf& s) { return s.GetAnalogGainRange(min, max); }); }
int CQMDevice::SetAnalogGain(uint32_t gain) { return ForwardToSensor([&](SensorInf& s) { return s.SetAnalogGain(gain); }); }
int CQMDevice::GetAnalogGain(uint32_t* gain) { return ForwardToSensor([&](SensorInf& s) { return s.GetAnalogGain(gain); }); }
int CQMDevice::SetBlackLevel(uint8_t level) { return ForwardToSensor([&](SensorInf& s) { return s.SetBlackLevel(level); }); }
int CQMDevice::GetBlackLevel(uint32_t* level) { return ForwardToSensor([&](SensorInf& s) { return s.GetBlackLevel(level); }); }
int CQMDevice::Img_Enable() { return ForwardToSensor([](SensorInf& s) { return s.Img_Enable(); }); }
int CQMDevice::Img_Disable() { return ForwardToSensor([](SensorInf& s) { return s.Img_Disable(); }); }
int CQMDevice::SetTriggerMode(uint32_t mode) { return ForwardToSensor([&](SensorInf& s) { return s.SetTriggerMode(mode); }); }
int CQMDevice::SoftTrigger() { return ForwardToSensor([](SensorInf& s) { return s.SoftTrigger(); }); }
int CQMDevice::GetSensorInfo(SensorInfo* info) { return ForwardToSensor([&](SensorInf& s) { return s.GetSensorInfo(info); }); }
int CQMDevice::GetSensorCapability(SensorCapability* cap) { return ForwardToSensor([&](SensorInf& s) { return s.GetSensorCapability(cap); }); }
int CQMDevice::GetImageInfo(CameraFrameHead* head) { return ForwardToSensor([&](SensorInf& s) { return s.GetImageInfo(head); }); }
int CQMDevice::SetResolution(const CameraResolution* res) { return ForwardToSensor([&](SensorInf& s) { return s.SetResolution(res); }); }
int CQMDevice::GetResolution(CameraResolution* res) { return ForwardToSensor([&](SensorInf& s) { return s.GetResolution(res); }); }
int CQMDevice::SetWindowStart(uint32_t x, uint32_t y) { return ForwardToSensor([&](SensorInf& s) { return s.SetWindowStart(x, y); }); }

bool CQMDevice::IsSameSN(const char* sn)
{
    // A serial has at most 32 characters and callers may hand in a full,
    // unterminated 32-byte field: never look further.
    return sn && std::strncmp(m_SerialNumber, sn, kSerialChars) == 0;
}

bool CQMDevice::IsInUse()
{
    LinkInfo info{};
    if (GetLinkInfo(&info) != CAMERA_STATUS_SUCCESS)
        return false;
    return info.inUse != 0;
}

int CQMDevice::SetProductName(const char* name) { return ForwardToPersistentData([&](CEEPromData& d) { return d.WriteProductName(name); }); }
int CQMDevice::GetProductName(char name[32]) { return ForwardToPersistentData([&](CEEPromData& d) { return d.ReadProductName(name); }); }
int CQMDevice::SetInfoText(const char* text) { return ForwardToPersistentData([&](CEEPromData& d) { return d.WriteInfoText(text); }); }
int CQMDevice::GetInfoText(char text[32]) { return ForwardToPersistentData([&](CEEPromData& d) { return d.ReadInfoText(text); }); }
int CQMDevice::GetDeviceKindWord(uint32_t* word) { return ForwardToPersistentData([&](CEEPromData& d) { return d.ReadDeviceKindWord(word); }); }
int CQMDevice::SetDeviceKindWord(uint32_t word) { return ForwardToPersistentData([&](CEEPromData& d) { return d.WriteDeviceKindWord(word); }); }
int CQMDevice::GetPortType(char text[32]) { return ForwardToPersistentData([&](CEEPromData& d) { return d.ReadPortType(text); }); }
int CQMDevice::SetPortType(const char* text) { return ForwardToPersistentData([&](CEEPromData& d) { return d.WritePortType(text); }); }
int CQMDevice::GetInfoWord(uint32_t* word) { return ForwardToPersistentData([&](CEEPromData& d) { return d.ReadInfoWord(word); }); }
int CQMDevice::SetInfoWord(uint32_t word) { return ForwardToPersistentData([&](CEEPromData& d) { return d.WriteInfoWord(word); }); }
int CQMDevice::GetSensorId(uint32_t* id) { return ForwardToPersistentData([&](CEEPromData& d) { return d.ReadSensorId(id); }); }
int CQMDevice::SetSensorId(uint32_t id) { return ForwardToPersistentData([&](CEEPromData& d) { return d.WriteSensorId(id); }); }

const char* CQMDevice::GetDevicePath()
{
    return m_DevicePath;
}

bool CQMDevice::IsSameDevice(const CQMDevice* other)
{
    return other && std::strcmp(m_DevicePath, other->m_DevicePath) == 0;
}

bool CQMDevice::IsSamePath(const char* path)
{
    return path && std::strcmp(m_DevicePath, path) == 0;
}

int CQMDevice::GetDriverVersion(char out[32], uint32_t)
{
    std::lock_guard lock(m_DeviceLock);
    if (out)
        CopyText(out, kDeviceNameChars, m_DriverVersion);
    return CAMERA_STATUS_SUCCESS;
}

int CQMDevice::GigeGetIp(GigeNetInfo*) { return CAMERA_STATUS_NOT_SUPPORTED; }
int CQMDevice::GigeSetIp(const GigeNetInfo*) { return CAMERA_STATUS_NOT_SUPPORTED; }
int CQMDevice::Reserved127(void*) { return CAMERA_STATUS_NOT_SUPPORTED; }
int CQMDevice::SetTransPacketSize(uint32_t) { return CAMERA_STATUS_NOT_SUPPORTED; }
int CQMDevice::PulseGuide(uint32_t, uint32_t) { return CAMERA_STATUS_NOT_SUPPORTED; }

int CQMDevice::GetDeviceInfo(CameraDeviceInfo* out, char fw[32])
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::memcpy(out, &m_DeviceInfo, kDeviceInfoBodyBytes);
    if (fw) {
        const uint16_t word = m_DeviceInfo.firmwareVersion;
        std::snprintf(m_FirmwareText, sizeof(m_FirmwareText), "v%hu.%hu.%hu.%hu",
                      uint16_t(word >> 12 & 0xF), uint16_t(word >> 8 & 0xF),
                      uint16_t(word >> 4 & 0xF), uint16_t(word & 0xF));
        std::memcpy(fw, m_FirmwareText, sizeof(m_FirmwareText));
    }
    return CAMERA_STATUS_SUCCESS;
}

int CQMDevice::GetPropertyConfig(DevicePropertyConfig* out)
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *out = m_PropertyConfig;
    return CAMERA_STATUS_SUCCESS;
}
