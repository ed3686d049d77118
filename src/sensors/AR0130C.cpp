#include "sensors/AR0130C.h"

#include "device/imginf.h"
#include "sensors/SensorSteps.h"

#include <cstring>

using namespace ar0130;

namespace {

constexpr char kModel[] = "AR0130";
constexpr char kDescription[] = "CMOS_1.2M";

constexpr uint32_t kDefaultHBlank = 500;
constexpr uint32_t kDefaultVBlank = 50;

constexpr uint32_t kTypeOwnWindow = 303;

bool IsCaptureType(uint32_t type)
{
    constexpr DeviceTypeSet kCaptureTypes = {1, 2, 3, 200, 300, 301, 302};
    return kCaptureTypes.Has(type);
}

constexpr uint8_t kLow = 0;
constexpr uint8_t kHigh = 1;
constexpr uint32_t kSoftResetMs = 50;
constexpr uint32_t kBusSettleMs = 20;

// FPGA capture-control words.
constexpr uint16_t kCaptureRun = 0x8C;
constexpr uint16_t kCaptureStop = 0x10C;
constexpr uint16_t kCaptureRunOwnWindow = 0x84;
constexpr uint16_t kCaptureOff = 0;

constexpr CSensorBase::TriggerTimings kTriggerTimings = {1, 2000, 50000};

} // namespace

CAR0130C::CAR0130C(imginf& device, uint32_t sensorId)
    : CAR013x(device, sensorId, SensorClass::AR0130C, CAMERA_MEDIA_TYPE_BAYGR8)
{
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    if (sensorId == kSensorId) {
        m_SensorInfo.sensorId = sensorId;
        std::strncpy(m_SensorInfo.model, kModel, sizeof(m_SensorInfo.model) - 1);
        std::strncpy(m_SensorInfo.description, kDescription, sizeof(m_SensorInfo.description) - 1);
    }
}

std::unique_ptr<SensorInf> CAR0130C::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CAR0130C>(device, sensorId);
}

int CAR0130C::PowerUp()
{
    return PowerUpWith(kPowerSequences, kBusSettleMs);
}

int CAR0130C::ProgramChip()
{
    return CSensorSteps()
        .Then([this] { return WriteReg(kRegResetControl, kResetSoft); })
        .Pause(kSoftResetMs)
        .Then([this] { return WriteReg(kRegResetControl, kResetIdle); })
        .Pause(kSettleMs)
        .Then([this] { return WriteList(kListA); })
        .Pause(kSettleMs)
        .Then([this] { return WriteReg(kRegResetControl, kResetIdle); })
        .Pause(kSettleMs)
        .Then([this] { return WriteList(BuildListB(WindowRegisters())); })
        .Then([this] { return WriteReg(kRegDigitalBinning, 0x0000); })
        .Then([this] { return WriteList(kListC); })
        .Status();
}

int CAR0130C::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CSensorSteps run;
    run.Then([this] { return PowerUp(); })
        .Ignoring([&] { return SetPixelFormat(param->mediaType); })
        .Then([this] { return SetUpDeviceType(kDeviceTypeRows, m_Device.GetDeviceType()); });
    if (!run.Ok())
        return run.Status();
    SetResolution(&param->resolution);
    CalculateWindow();

    run.Then([this] { return ProgramChip(); })
        .Then([&] { return SetFrameSpeed(param->frameSpeed); })
        .Then([&] { return CaptureWholeOutput(param->transferMode); });
    if (!run.Ok())
        return run.Status();
    m_ExposureLines = kInitialExposureLines;
    run.Then([this] { return WriteList(kListD); }).Pause(kSettleMs);
    if (!run.Ok())
        return run.Status();
    StoreInitialExposureAndGain(LookupGain(0).storedGain);
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::SetFrameSpeed(uint32_t speed)
{
    const FrameSpeedClock* clock = LookupFrameSpeed(speed);
    if (!clock)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const ChipPll pll = ChipPllFor(m_Device.GetDeviceType());
    m_PixelClockHz = clock->pixelClockHz;
    m_FrameSpeed = speed;

    const int s = WriteList(BuildFrameSpeedList(clock->divider, pll.preDiv, pll.multiplier));
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    Retime();
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::SetAnalogGain(uint32_t gain)
{
    const GainRow& row = LookupGain(sensors::ClampGain(gain, m_Capability));
    m_AnalogGain = row.storedGain;
    const SensorRegRow rows[] = {{kRegColumnGain, row.columnGain}, {kRegAdcGain, row.adcGain}};
    return WriteList(rows);
}

int CAR0130C::Img_Enable()
{
    const uint32_t type = m_Device.GetDeviceType();
    if (IsCaptureType(type))
        m_Device.SetCaptureControl(uint16_t(kCaptureRun | m_Transfer16Bit));
    else if (type == kTypeOwnWindow)
        m_Device.SetCaptureControl(kCaptureRunOwnWindow);
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::Img_Disable()
{
    WriteReg(kRegResetControl, kResetStandby);
    const uint32_t type = m_Device.GetDeviceType();
    if (IsCaptureType(type)) {
        m_Device.SetCaptureControl(uint16_t(kCaptureStop | m_Transfer16Bit));
        m_Device.SetStreamGate(false);
    } else if (type == kTypeOwnWindow) {
        m_Device.SetCaptureControl(kCaptureOff);
    }
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::SetTriggerMode(uint32_t mode)
{
    if (!IsTriggerMode(mode))
        return CAMERA_STATUS_SUCCESS;
    return CSensorSteps()
        .Then([&] { return IsCaptureType(m_Device.GetDeviceType()) ? SetFpgaTriggerIo(mode, kTriggerTimings) : 0; })
        .Then([&] {
            return WriteReg(kRegResetControl, mode == kTriggerContinuous ? kResetStreaming : kResetTriggered);
        })
        .Status();
}

int CAR0130C::SoftTrigger()
{
    if (IsCaptureType(m_Device.GetDeviceType()))
        return m_Device.FpgaSoftTrigger();
    return CSensorSteps()
        .Then([this] { return m_Device.SetGpio(kPinTrigger, kHigh); })
        .Then([this] { return m_Device.SetGpio(kPinTrigger, kLow); })
        .Status();
}

int CAR0130C::GetImageInfo(CameraFrameHead* head)
{
    const int s = CSensorBase::GetImageInfo(head);
    if (s != CAMERA_STATUS_SUCCESS || m_Device.GetDeviceType() != kTypeOwnWindow)
        return s;
    // Type 303 sends two bytes per pixel whatever the media type.
    constexpr uint32_t kBytesPerPixelOwnWindow = 2;
    head->width = m_OutputWidth * kBytesPerPixelOwnWindow;
    head->byteSize = m_OutputWidth * m_OutputHeight * kBytesPerPixelOwnWindow;
    return CAMERA_STATUS_SUCCESS;
}
