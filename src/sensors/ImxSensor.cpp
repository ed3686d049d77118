#include "sensors/ImxSensor.h"

#include "control/DebugLog.h"
#include "device/imginf.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorSteps.h"

#include <cstdio>

CImxSensor::CImxSensor(imginf& device, uint32_t sensorId, SensorClass sensorClass, const char* model,
                       const char* description)
    : CSensorBase(device, sensorId, sensorClass, CAMERA_MEDIA_TYPE_BAYGR8)
{
    m_SensorInfo.sensorId = sensorId;
    std::snprintf(m_SensorInfo.model, sizeof(m_SensorInfo.model), "%s", model);
    std::snprintf(m_SensorInfo.description, sizeof(m_SensorInfo.description), "%s", description);
}

bool CImxSensor::OnDeviceType(const DeviceTypeSet& types) const
{
    return types.Has(m_Device.GetDeviceType());
}

void CImxSensor::StartAtInitialGainAndExposure()
{
    constexpr uint32_t kInitialGain = 1000;
    constexpr uint32_t kInitialLines = 2;
    SetAnalogGain(kInitialGain);
    SetExposureLines(kInitialLines);
}

int CImxSensor::Standby()
{
    return CAMERA_STATUS_SUCCESS;
}

int CImxSensor::PowerUpWith(std::span<const PowerSequence> sequences, uint8_t busAddress)
{
    const PowerSequence* sequence = RowForDeviceType(sequences, m_Device.GetDeviceType());
    if (!sequence)
        return CAMERA_STATUS_NOT_SUPPORTED;
    return CSensorSteps()
        .Then([&] { return RunPowerSteps(m_Device, sequence->steps); })
        .Then([&] { return m_Device.SetSensorBus(busAddress, kBusWidths); })
        .Pause(kBusPauseMs)
        .Status();
}

void CImxSensor::ApplyResolution()
{
    m_OutputWidth = m_ResWidth;
    m_OutputHeight = m_ResHeight;
    m_CropWidth = m_ResCropWidth;
    m_CropHeight = m_ResCropHeight;
    m_StartX = uint16_t(m_ResOffsetX & ~1u);
    m_StartY = uint16_t(m_ResOffsetY & ~1u);
    m_SkipMode = uint16_t(m_ResSkipMode);
}

int CImxSensor::SetTriggerIo(uint32_t mode, const DeviceTypeSet& types, const TriggerTimings& timings,
                             uint16_t inputModePreset)
{
    if (!IsTriggerMode(mode) || !OnDeviceType(types))
        return CAMERA_STATUS_SUCCESS;
    return SetFpgaTriggerIo(mode, timings, kTriggeredFlag1, inputModePreset);
}

uint32_t CImxSensor::LinesForTime(double us, uint32_t maxLines) const
{
    return sensors::ExposureUsToLines(us, m_LineTimeNs, kExposureFloorLines, maxLines);
}

void CImxSensor::LogExposureLines(uint32_t lines)
{
    DebugLog(L"explines:%x\n", lines);
}
