#include "sensors/MT9Sensor.h"

#include "device/imginf.h"
#include "sensors/MT9M001_regs.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorSteps.h"

#include <cstring>

namespace mt9 {

namespace {

constexpr uint32_t kX2StageFrom = 4250;   // thousandths
constexpr uint32_t kDigitalStageFrom = 8000;
constexpr uint32_t kThousandths = 1000;
constexpr uint32_t kEighthsPerUnit = 8;
constexpr uint32_t kQuartersPerUnit = 4;
constexpr uint32_t kX2Bit = 0x40;
constexpr uint32_t kFullAnalogCode = 0x60; // x8: the x2 stage at 4
constexpr uint32_t kDigitalStep = 256;     // one digital step per unit above x8
constexpr uint32_t kX2DecodeFrom = 81;

} // namespace

uint16_t EncodeSteppedGain(uint32_t g)
{
    uint32_t code;
    if (g > kDigitalStageFrom)
        code = (g - kDigitalStageFrom) / kThousandths * kDigitalStep + kFullAnalogCode;
    else if (g >= kX2StageFrom)
        code = g * kQuartersPerUnit / kThousandths + kX2Bit;
    else
        code = g * kEighthsPerUnit / kThousandths;
    return uint16_t(code);
}

uint32_t DecodeSteppedGain(uint32_t code)
{
    const uint32_t digital = code / kDigitalStep;
    if (digital > 0)
        return (digital + kDigitalStageFrom / kThousandths) * kThousandths;
    if (code >= kX2DecodeFrom)
        return (code * kThousandths - kX2Bit * kThousandths) / kQuartersPerUnit;
    return code * kThousandths / kEighthsPerUnit;
}

} // namespace mt9

namespace {

using mt9::kRegGain;
using mt9::kRegOutputControl;
using mt9::kRegRestart;
using mt9::kRegShutter;
using mt9::kRegShutterUpper;
constexpr uint16_t kRegBlackLevel = 0x4B;
constexpr uint16_t kOutputOff = 0;
constexpr uint16_t kRestartFrame = 1;
constexpr uint32_t kEvenMask = ~1u;

constexpr DeviceTypeSet kUsbCaptureTypes = {1, 2, 3, 200, 300};
constexpr DeviceTypeSet kMapBCaptureTypes = {301, 302};

} // namespace

CMT9Sensor::CMT9Sensor(imginf& device, uint32_t sensorId, SensorClass sensorClass, uint32_t defaultMediaType,
                       const DeviceTypeSet& fpgaTypes)
    : CSensorBase(device, sensorId, sensorClass, defaultMediaType), m_FpgaTypes(fpgaTypes)
{
}

bool CMT9Sensor::IsFpgaType()
{
    return m_FpgaTypes.Has(m_Device.GetDeviceType());
}

int CMT9Sensor::PowerUpAndTakeResolution(const SensorInitParam& param, std::span<const DeviceTypeRow> rows)
{
    return CSensorSteps()
        .Then([this] { return PowerUp(); })
        .Then([&] { return SetPixelFormat(param.mediaType); })
        .Then([&] { return SetUpDeviceType(rows, m_Device.GetDeviceType()); })
        .Ignoring([&] {
            SetResolution(&param.resolution);
            ApplyResolution();
            return 0;
        })
        .Status();
}

void CMT9Sensor::StoreInitialTiming(uint32_t lines, uint32_t gainCode)
{
    m_LineTimeUs = m_LineTimeNs / sensors::kNsPerUs;
    StoreExposure(lines);
    m_AnalogGain = mt9::DecodeSteppedGain(gainCode);
}

int CMT9Sensor::PowerUpWith(std::span<const PowerSequence> sequences, uint8_t busAddress, uint8_t busWidths)
{
    constexpr uint32_t kBusSettleMs = 20;
    return CSensorSteps()
        .Then([&] { return RunPowerSequence(m_Device, sequences, m_Device.GetDeviceType()); })
        .Then([&] { return m_Device.SetSensorBus(busAddress, busWidths); })
        .Pause(kBusSettleMs)
        .Status();
}

void CMT9Sensor::SetIdentity(uint32_t sensorId, const char* model, const char* description)
{
    m_SensorInfo.sensorId = sensorId;
    std::strncpy(m_SensorInfo.model, model, sizeof(m_SensorInfo.model) - 1);
    std::strncpy(m_SensorInfo.description, description, sizeof(m_SensorInfo.description) - 1);
}

int CMT9Sensor::SetAnalogGain(uint32_t gain)
{
    const uint16_t code = mt9::EncodeSteppedGain(gain);
    m_GainCode = code;
    m_AnalogGain = mt9::DecodeSteppedGain(code);
    return WriteReg(kRegGain, code);
}

int CMT9Sensor::SetBlackLevel(uint8_t level)
{
    m_BlackLevel = level;
    WriteReg(kRegBlackLevel, level);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9Sensor::Standby()
{
    WriteReg(kRegOutputControl, kOutputOff);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9Sensor::SoftTrigger()
{
    if (IsFpgaType())
        return m_Device.FpgaSoftTrigger();
    return WriteReg(kRegRestart, kRestartFrame);
}

void CMT9Sensor::ApplyWindow(StartOffsets offsets)
{
    m_CropWidth = m_ResCropWidth;
    m_CropHeight = m_ResCropHeight;
    m_OutputWidth = m_ResWidth;
    m_OutputHeight = m_ResHeight;
    m_StartX = uint16_t(m_ResOffsetX & kEvenMask);
    m_StartY = uint16_t(m_ResOffsetY & kEvenMask);
    m_RowStart = uint16_t(m_StartY + offsets.row);
    m_ColumnStart = uint16_t(m_StartX + offsets.column);
    m_SkipMode = uint16_t(m_ResSkipMode);
    m_RowMode = m_ColumnMode = uint16_t(m_ResSkipMode);
}

void CMT9Sensor::StartFpgaCapture(const CaptureWords& words)
{
    const uint32_t type = m_Device.GetDeviceType();
    if (kUsbCaptureTypes.Has(type))
        m_Device.SetCaptureControl(uint16_t(words.usbTypes | m_Transfer16Bit));
    else if (kMapBCaptureTypes.Has(type))
        m_Device.SetCaptureControl(uint16_t(words.mapBTypes | m_Transfer16Bit));
}

void CMT9Sensor::StopFpgaCapture(const CaptureWords& words)
{
    const uint32_t type = m_Device.GetDeviceType();
    if (kUsbCaptureTypes.Has(type)) {
        m_Device.SetCaptureControl(uint16_t(words.usbTypes | m_Transfer16Bit));
        m_Device.SetStreamGate(false);
    } else if (kMapBCaptureTypes.Has(type)) {
        m_Device.SetCaptureControl(uint16_t(words.mapBTypes | m_Transfer16Bit));
    }
}

int CMT9Sensor::OutputOn(uint16_t outputControl, const CaptureWords& words, bool writeDecides)
{
    const int s = WriteReg(kRegOutputControl, outputControl);
    if (writeDecides && s != CAMERA_STATUS_SUCCESS)
        return s;
    StartFpgaCapture(words);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9Sensor::OutputOff(uint16_t outputControl, const CaptureWords& words, bool writeDecides)
{
    const int s = WriteReg(kRegOutputControl, outputControl);
    if (writeDecides && s != CAMERA_STATUS_SUCCESS)
        return s;
    StopFpgaCapture(words);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9Sensor::WriteShutterPair(uint32_t lines)
{
    constexpr unsigned kUpperShift = 16;
    constexpr uint32_t kLowerMask = 0xFFFF;
    const SensorRegRow rows[] = {{kRegShutterUpper, uint16_t(lines >> kUpperShift)},
                                 {kRegShutter, uint16_t(lines & kLowerMask)}};
    return WriteList(rows);
}

int CMT9Sensor::SetTriggerModeWith(uint32_t mode, const TriggerTimings& timings, uint16_t triggeredFlag1,
                                   const TriggerRegister& chip)
{
    if (!IsTriggerMode(mode))
        return CAMERA_STATUS_SUCCESS;
    return CSensorSteps()
        .Then([&] { return IsFpgaType() ? SetFpgaTriggerIo(mode, timings, triggeredFlag1) : 0; })
        .Then([&] { return WriteReg(chip.reg, mode == kTriggerContinuous ? chip.continuous : chip.triggered); })
        .Status();
}

int CMT9Sensor::SetWindowStart(uint32_t x, uint32_t y)
{
    m_ResOffsetX = x;
    m_ResOffsetY = y;
    ApplyResolution();
    const StartRegisters regs = WindowStartRegisters();
    const SensorRegRow rows[] = {{regs.row, m_RowStart}, {regs.column, m_ColumnStart}};
    return WriteList(rows);
}
