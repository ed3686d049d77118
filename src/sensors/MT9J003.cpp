#include "sensors/MT9J003.h"

#include "device/imginf.h"
#include "sensors/MT9J003_regs.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorSteps.h"

#include <algorithm>

using namespace mt9j003;

namespace {

constexpr char kModelColour[] = "MT9J003C";
constexpr char kModelMono[] = "MT9J003M";
constexpr char kDescription[] = "CMOS_10M";

constexpr uint32_t kDefaultHBlank = 500;
constexpr uint32_t kDefaultVBlank = 50;
constexpr uint32_t kPresetPixelClockHz = 36000000;

constexpr uint8_t kBusAddress = 0x20;
constexpr uint8_t kBusWidths = 0x22; // 16-bit registers, 16-bit values
constexpr uint32_t kExposureRegisterBits = 16;
constexpr uint32_t kSettleMs = 10;

// FPGA capture-control words.
constexpr uint16_t kCaptureRun = 0x9C;
constexpr uint16_t kCaptureStop = 0x11C;

constexpr CSensorBase::TriggerTimings kTriggerTimings = {10, 10, 50000};

bool IsTriggerType(uint32_t type)
{
    constexpr DeviceTypeSet kTriggerTypes = {1, 2, 3, 100, 200, 300, 301, 302};
    return kTriggerTypes.Has(type);
}

uint32_t DefaultMediaType(uint32_t sensorId)
{
    return sensorId == CMT9J003::kMonoId ? CAMERA_MEDIA_TYPE_MONO8 : CAMERA_MEDIA_TYPE_BAYGR8;
}

} // namespace

CMT9J003::CMT9J003(imginf& device, uint32_t sensorId)
    : CSensorBase(device, sensorId, SensorClass::MT9J003, DefaultMediaType(sensorId))
{
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    m_PixelClockHz = kPresetPixelClockHz;
    if (sensorId == kColourId || sensorId == kMonoId)
        FillSensorInfo(sensorId == kMonoId ? kModelMono : kModelColour, kDescription);
}

std::unique_ptr<SensorInf> CMT9J003::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CMT9J003>(device, sensorId);
}

int CMT9J003::PowerUp()
{
    return CSensorSteps()
        .Then([this] { return RunPowerSequence(m_Device, kPowerSequences, m_Device.GetDeviceType()); })
        .Then([this] { return m_Device.SetSensorBus(kBusAddress, kBusWidths); })
        .Status();
}

void CMT9J003::ApplyResolution()
{
    m_Window = ComputeWindow({m_ResSkipMode, m_ResOffsetX, m_ResOffsetY, m_ResCropWidth, m_ResCropHeight,
                              m_ResWidth, m_ResHeight, m_HBlank, m_VBlank});
    StoreWindow({m_Window.xOffset, m_Window.yOffset, m_Window.rowStart, m_Window.columnStart, m_Window.lineLength,
                 m_Window.frameLength},
                m_Window.width, m_Window.height);
}

int CMT9J003::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const uint32_t type = m_Device.GetDeviceType();
    CSensorSteps run;
    run.Then([this] { return PowerUp(); }).Then([&] { return SetPixelFormat(param->mediaType); });
    if (!run.Ok())
        return run.Status();
    SetResolution(&param->resolution);
    const Blanking blanking = BlankingFor(type, m_ResWidth);
    m_HBlank = blanking.hBlank;
    m_VBlank = blanking.vBlank;
    run.Then([&] { return SetUpDeviceType(kDeviceTypeRows, type); });
    if (!run.Ok())
        return run.Status();
    ApplyResolution();

    run.Ignoring([this] { return WriteList(kResetList); })
        .Ignoring([&] { return SetFrameSpeed(param->frameSpeed); })
        .Pause(kSettleMs)
        .Ignoring([this] { return WriteList(BuildSetUpList(m_Window)); })
        .Then([&] { return CaptureWholeOutput(param->transferMode); })
        .Pause(kSettleMs)
        .Then([this] {
            const uint32_t lines = ClampExposure(m_OutputWidth, kExposureRegisterBits);
            StoreExposure(lines);
            return WriteList(BuildExposureList(lines));
        });
    if (!run.Ok())
        return run.Status();
    m_GainCode = kInitialGainCode;
    WriteReg(kRegGlobalGain, kInitialGainCode);
    run.Pause(kSettleMs);
    m_LineTimeUs = m_LineTimeNs / sensors::kNsPerUs;
    m_AnalogGain = DecodeGain(kInitialGainCode).value_or(m_AnalogGain);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9J003::Standby()
{
    WriteReg(kRegResetControl, kResetStandby);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9J003::SetFrameSpeed(uint32_t speed)
{
    const ClockGroup group = ClockGroupOf(m_Device.GetDeviceType());
    WriteList(kClockPrelude);
    WriteList(ChipPllRows(group));
    const uint32_t divisor = FrameSpeedDivisor(speed);
    if (divisor == 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    WriteReg(kRegRowSpeed, divisor == 1 ? kRowSpeedFull : kRowSpeedHalf);
    m_FrameSpeed = speed;
    m_PixelClockHz = TimingClockHz(group);
    const Timing t = ComputeTiming(m_PixelClockHz, divisor, m_LineLength, m_FrameLength);
    m_PixelPeriodNs = t.pixelPeriodNs;
    m_LineTimeNs = t.lineTimeNs;
    m_FrameTimeNs = t.frameTimeNs;
    m_LineTimeUs = t.lineTimeUs;
    return CAMERA_STATUS_SUCCESS;
}

int CMT9J003::ProgramExposure(uint32_t lines)
{
    lines = std::min(lines, sensors::MaxExposureLines(m_Capability, sensors::RegisterMax(kExposureRegisterBits)));
    StoreExposure(lines);
    return WriteReg(kRegCoarseIntegration, uint16_t(lines));
}

int CMT9J003::SetExposureLines(uint32_t lines)
{
    return ProgramExposure(lines);
}

int CMT9J003::SetExposureTime(double us)
{
    return ProgramExposure(ExposureLinesFor(us, m_Capability.exposureLinesMin, kExposureRegisterBits));
}

int CMT9J003::SetAnalogGain(uint32_t gain)
{
    // Clamped first: above the range the stage codes run into other bits.
    m_GainCode = mt9j003::GainCode(sensors::ClampGain(gain, m_Capability));
    const int status = WriteReg(kRegGlobalGain, uint16_t(m_GainCode));
    m_AnalogGain = DecodeGain(uint16_t(m_GainCode)).value_or(m_AnalogGain);
    return status;
}

int CMT9J003::SetBlackLevel(uint8_t)
{
    return CAMERA_STATUS_SUCCESS;
}

int CMT9J003::Img_Enable()
{
    WriteReg(kRegResetControl, kResetStreaming);
    if (IsTriggerType(m_Device.GetDeviceType()))
        m_Device.SetCaptureControl(uint16_t(kCaptureRun | m_Transfer16Bit));
    return CAMERA_STATUS_SUCCESS;
}

int CMT9J003::Img_Disable()
{
    WriteReg(kRegResetControl, kResetIdle);
    if (IsTriggerType(m_Device.GetDeviceType())) {
        m_Device.SetCaptureControl(uint16_t(kCaptureStop | m_Transfer16Bit));
        m_Device.SetStreamGate(false);
    }
    return CAMERA_STATUS_SUCCESS;
}

int CMT9J003::SetTriggerMode(uint32_t mode)
{
    if (!IsTriggerMode(mode))
        return CAMERA_STATUS_SUCCESS;
    const bool fpga = IsTriggerType(m_Device.GetDeviceType());
    if (!fpga && mode != kTriggerContinuous)
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (fpga) {
        const int s = SetFpgaTriggerIo(mode, kTriggerTimings);
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
    }
    // The chip streams in every mode; the FPGA does the triggering.
    WriteReg(kRegTriggerControl, 0x0000);
    WriteReg(kRegResetControl, kResetStreaming);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9J003::SoftTrigger()
{
    if (!IsTriggerType(m_Device.GetDeviceType()))
        return CAMERA_STATUS_NOT_SUPPORTED;
    return m_Device.FpgaSoftTrigger();
}

int CMT9J003::SetWindowStart(uint32_t x, uint32_t y)
{
    m_ResOffsetX = x;
    m_ResOffsetY = y;
    ApplyResolution();
    const SensorRegRow rows[] = {
        {mt9j003::kRegYAddrStart, m_Window.rowStart},
        {mt9j003::kRegXAddrStart, m_Window.columnStart},
        {mt9j003::kRegYAddrEnd, m_Window.rowEnd},
        {mt9j003::kRegXAddrEnd, m_Window.columnEnd},
    };
    return WriteList(rows);
}
