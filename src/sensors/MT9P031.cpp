#include "sensors/MT9P031.h"

#include "device/imginf.h"
#include "platform/Clock.h"
#include "sensors/MT9M001_regs.h"
#include "sensors/MT9P031Timing.h"
#include "sensors/MT9P031_regs.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorSteps.h"

#include <algorithm>
#include <cmath>

using namespace mt9p031;

namespace {

constexpr char kModelColour[] = "MT9P031C";
constexpr char kModelMono[] = "MT9P031M";
constexpr char kDescription[] = "CMOS_5M";

constexpr uint32_t kDefaultHBlank = 300;
constexpr uint32_t kDefaultVBlank = 10;
constexpr uint32_t kDefaultPixelClockHz = 40000000;

constexpr uint8_t kBusAddress = 0x90;
constexpr uint8_t kBusWidths = 0x21;
constexpr uint32_t kSettleMs = 10;
constexpr uint32_t kTriggerSettleMs = 300;
constexpr uint32_t kTriggerPulseMs = 1;
constexpr unsigned kMultiplierShift = 8;

constexpr CMT9Sensor::StartOffsets kStartOffsets = {52, 12};
constexpr DeviceTypeSet kFpgaTypes = {1, 2, 3, 100, 200, 300, 301, 302};
constexpr CSensorBase::TriggerTimings kTriggerTimings = {100, 100, 50000};
constexpr uint16_t kCaptureRun = 0xCC;
constexpr uint16_t kCaptureStop = 0x14C;

} // namespace

CMT9P031::CMT9P031(imginf& device, uint32_t sensorId)
    : CMT9Sensor(device, sensorId, SensorClass::MT9P031,
                 sensorId == kMonoId ? CAMERA_MEDIA_TYPE_MONO8 : CAMERA_MEDIA_TYPE_BAYGR8, kFpgaTypes)
{
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    m_PixelClockHz = kDefaultPixelClockHz;
    if (sensorId == kColourId || sensorId == kMonoId)
        SetIdentity(sensorId, sensorId == kMonoId ? kModelMono : kModelColour, kDescription);
}

std::unique_ptr<SensorInf> CMT9P031::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CMT9P031>(device, sensorId);
}

int CMT9P031::PowerUp()
{
    return PowerUpWith(kPowerSequences, kBusAddress, kBusWidths);
}

void CMT9P031::ApplyResolution()
{
    ApplyWindow(kStartOffsets);
    m_FrameLength = m_VBlank + m_OutputHeight;
}

int CMT9P031::WriteWindow()
{
    using namespace mt9;
    const SensorRegRow rows[] = {
        {kRegRowStart, m_RowStart},
        {kRegColumnStart, m_ColumnStart},
        {kRegRowAddressMode, m_RowMode},
        {kRegColumnAddressMode, m_ColumnMode},
        {kRegWindowHeight, uint16_t(m_CropHeight - 1)},
        {kRegWindowWidth, uint16_t(m_CropWidth - 1)},
        {kRegHBlank, uint16_t(m_HBlank)},
        {kRegVBlank, uint16_t(m_VBlank)},
    };
    return WriteList(rows);
}

int CMT9P031::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CSensorSteps run;
    run.Then([&] { return PowerUpAndTakeResolution(*param, kDeviceTypeRows); })
        .Then([this] { return WriteList(kResetOn); })
        .Pause(kSettleMs)
        .Then([this] { return WriteList(kResetOff); })
        .Pause(kSettleMs)
        .Then([&] { return SetFrameSpeed(param->frameSpeed); })
        .Pause(kSettleMs)
        .Then([this] { return WriteWindow(); })
        .Then([&] { return CaptureWholeOutput(param->transferMode); })
        .Ignoring([this] {
            m_ShutterDelay = 0;
            m_ExposureLines = kInitialExposureLines;
            return m_GainCode = kInitialGainCode;
        })
        .Then([this] { return WriteList(kExposureGainList); })
        .Pause(kSettleMs)
        .Then([this] { return WriteList(kAnalogList); });
    if (!run.Ok())
        return run.Status();

    StoreInitialTiming(kInitialExposureLines, kInitialGainCode); // no shutter overhead in the first report
    return CAMERA_STATUS_SUCCESS;
}

int CMT9P031::SetFrameSpeed(uint32_t speed)
{
    ChipPll pll{};
    if (!ChipPllFor(m_Device.GetDeviceType(), speed, &pll))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    m_FrameSpeed = speed;
    const SensorRegRow rows[] = {{kRegPllControl, kPllPoweredUp},
                                 {kRegPllConfig1, uint16_t(pll.multiplier << kMultiplierShift | kPllPreDivider)},
                                 {kRegPllConfig2, pll.divider}};
    const int s = CSensorSteps()
                      .Then([&] { return WriteList(rows); })
                      .Pause(kSettleMs)
                      .Then([this] { return WriteReg(kRegPllControl, kPllInUse); })
                      .Status();
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    m_PixelClockHz = pll.pixelClockHz;
    m_PixelPeriodNs = sensors::kNsPerSecond / m_PixelClockHz;
    m_LineTimeNs = LineTimeNs(m_PixelPeriodNs, m_CropWidth, m_ColumnMode, m_RowMode, m_HBlank);
    m_FrameTimeNs = m_FrameLength * m_LineTimeNs;
    m_LineTimeUs = m_LineTimeNs / sensors::kNsPerUs;
    return CAMERA_STATUS_SUCCESS;
}

double CMT9P031::ShutterOverheadNs() const
{
    return ShutterOverheadClocks(m_ShutterDelay) * m_PixelPeriodNs;
}

int CMT9P031::SetExposureLines(uint32_t lines)
{
    m_ExposureLines = lines;
    m_ExposureUs = (lines * m_LineTimeNs - ShutterOverheadNs()) / sensors::kNsPerUs;
    return WriteShutterPair(lines);
}

int CMT9P031::SetExposureTime(double us)
{
    const uint32_t lines = sensors::ExposureUsToLines(us, m_LineTimeNs, 1, UINT32_MAX);
    // The report keeps the unrounded line count, within what was programmed.
    double exact = m_LineTimeNs > 0 ? us * sensors::kNsPerUs / m_LineTimeNs + 0.5 : double(lines);
    if (!(exact >= 1.0 && exact < double(UINT32_MAX)))
        exact = lines;
    m_ExposureLines = lines;
    m_ExposureUs = (m_LineTimeNs * exact - ShutterOverheadNs()) / sensors::kNsPerUs;
    return WriteShutterPair(lines);
}

int CMT9P031::Standby()
{
    WriteReg(mt9::kRegOutputControl, kOutputStopped);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9P031::Img_Enable()
{
    return CSensorSteps()
        .Then([this] { return IsFpgaType() ? m_Device.SetCaptureControl(uint16_t(kCaptureRun | m_Transfer16Bit)) : 0; })
        .Then([this] { return WriteReg(mt9::kRegOutputControl, kOutputRunning); })
        .Status();
}

int CMT9P031::Img_Disable()
{
    return CSensorSteps()
        .Then([this] { return WriteReg(mt9::kRegOutputControl, kOutputStopped); })
        .Then([this] {
            if (!IsFpgaType())
                return 0;
            const int s = m_Device.SetCaptureControl(uint16_t(kCaptureStop | m_Transfer16Bit));
            if (s == CAMERA_STATUS_SUCCESS)
                m_Device.SetStreamGate(false);
            return s;
        })
        .Status();
}

int CMT9P031::SetTriggerMode(uint32_t mode)
{
    if (!IsTriggerMode(mode))
        return CAMERA_STATUS_SUCCESS;
    CSensorSteps run;
    run.Then([&] { return IsFpgaType() ? SetFpgaTriggerIo(mode, kTriggerTimings) : 0; });
    if (mode == kTriggerContinuous) {
        const SensorRegRow rows[] = {{mt9::kRegReadMode1, kReadMode1Continuous}, {mt9::kRegRestart, kRestartFrame}};
        return run.Then([&] { return WriteList(rows); }).Status();
    }
    // A failed read-mode write is reported, not passed over.
    return run.Then([this] { return WriteReg(mt9::kRegReadMode1, kReadMode1Triggered); })
        .Pause(kTriggerSettleMs)
        .Status();
}

int CMT9P031::SoftTrigger()
{
    if (IsFpgaType())
        return m_Device.FpgaSoftTrigger();
    return CSensorSteps()
        .Then([this] { return WriteReg(mt9::kRegRestart, kTriggerPulse); })
        .Pause(kTriggerPulseMs)
        .Then([this] { return WriteReg(mt9::kRegRestart, 0); })
        .Status();
}
