#include "sensors/MT9M001.h"

#include "device/imginf.h"
#include "sensors/MT9M001Timing.h"
#include "sensors/MT9M001_regs.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorRegList.h"
#include "sensors/SensorSteps.h"


using namespace mt9m001;

namespace {

constexpr char kModelMono[] = "MT9M001";
constexpr char kModelColour[] = "MT9M001C";
constexpr char kDescription[] = "CMOS_1.3M";

constexpr uint32_t kDefaultHBlank = 280;
constexpr uint32_t kDefaultVBlank = 60;
constexpr uint32_t kDefaultPixelClockHz = 48000000;
constexpr uint32_t kDeviceTypeFixedClock = 0;

constexpr uint8_t kBusAddress = 0xBA;
constexpr uint8_t kBusWidths = 0x21;
constexpr uint32_t kGainSettleMs = 10;
constexpr uint32_t kRegisterBits = 16;
constexpr uint16_t kSkipMode = 1;

constexpr CMT9Sensor::StartOffsets kStartOffsets = {16, 24};
constexpr DeviceTypeSet kFpgaTypes = {1, 2, 3, 200, 300, 301, 302};
constexpr CSensorBase::TriggerTimings kTriggerTimings = {10, 10, 50000};
constexpr uint16_t kNoTriggerFlag1 = 0; // the triggered modes clear flag1

} // namespace

CMT9M001::CMT9M001(imginf& device, uint32_t sensorId)
    : CMT9Sensor(device, sensorId, SensorClass::MT9M001,
                 sensorId == kMonoId ? CAMERA_MEDIA_TYPE_MONO8 : CAMERA_MEDIA_TYPE_BAYGR8, kFpgaTypes)
{
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    m_PixelClockHz = kDefaultPixelClockHz;
    if (sensorId == kMonoId || sensorId == kColourId)
        SetIdentity(sensorId, sensorId == kMonoId ? kModelMono : kModelColour, kDescription);
}

std::unique_ptr<SensorInf> CMT9M001::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CMT9M001>(device, sensorId);
}

int CMT9M001::PowerUp()
{
    return PowerUpWith(kPowerSequences, kBusAddress, kBusWidths);
}

void CMT9M001::ApplyResolution()
{
    ApplyWindow(kStartOffsets);
    m_LineLength = LineLength(m_HBlank, m_OutputWidth);
    m_FrameLength = FrameLength(m_OutputHeight, m_VBlank);
}

int CMT9M001::WriteWindow()
{
    const SensorRegRow rows[] = {
        {mt9::kRegRowStart, m_RowStart},
        {mt9::kRegColumnStart, m_ColumnStart},
        {mt9::kRegWindowHeight, uint16_t(m_CropHeight - 1)},
        {mt9::kRegWindowWidth, uint16_t(m_CropWidth - 1)},
        {mt9::kRegHBlank, uint16_t(m_HBlank)},
        {mt9::kRegVBlank, uint16_t(m_VBlank)},
    };
    return WriteList(rows);
}

int CMT9M001::WriteSkipMode()
{
    if (m_RowMode != kSkipMode && m_ColumnMode != kSkipMode)
        return CAMERA_STATUS_SUCCESS;
    uint16_t mode = m_RowMode == kSkipMode ? uint16_t(kReadMode2Default | kReadMode2RowSkip) : kReadMode2Default;
    if (m_ColumnMode == kSkipMode)
        mode |= kReadMode2ColumnSkip;
    return WriteReg(mt9::kRegReadMode2, mode);
}

int CMT9M001::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    uint16_t calibration = 0;
    CSensorSteps run;
    run.Then([&] { return PowerUpAndTakeResolution(*param, DeviceTypeRows(param->frameSpeed)); })
        .Then([this] { return WriteList(kResetList); })
        .Ignoring([this] { return m_ExposureLines = kInitialExposureLines; })
        .Then([&] { return m_Device.ReadSensorReg(kRegCalibration, &calibration); })
        .Then([&] { return WriteList(BuildSetUpList(calibration, kInitialExposureLines)); })
        .Then([&] { return SetFrameSpeed(param->frameSpeed); })
        .Then([this] { return WriteWindow(); })
        .Then([this] { return WriteSkipMode(); })
        .Then([&] { return CaptureWholeOutput(param->transferMode); })
        .Ignoring([this] { return m_GainCode = kInitialGainCode; })
        .Then([this] { return WriteReg(mt9::kRegGain, kInitialGainCode); })
        .Pause(kGainSettleMs)
        .Then([this] { return WriteList(kCalibrationTargets); });
    if (!run.Ok())
        return run.Status();

    // The gain the written code stands for (x2), as SetAnalogGain reports it.
    StoreInitialTiming(kInitialExposureLines, kInitialGainCode);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9M001::SetFrameSpeed(uint32_t speed)
{
    if (m_Device.GetDeviceType() == kDeviceTypeFixedClock) {
        m_HBlank = FixedClockHBlank(speed);
        m_VBlank = kFixedClockVBlank;
        const SensorRegRow rows[] = {{mt9::kRegHBlank, uint16_t(m_HBlank)}, {mt9::kRegVBlank, uint16_t(m_VBlank)}};
        const int s = WriteList(rows);
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
        m_LineLength = LineLength(m_HBlank, m_OutputWidth);
        m_FrameLength = FrameLength(m_OutputHeight, m_VBlank);
        m_PixelClockHz = kFixedClockHz;
    } else {
        // The PLL set up for this speed clocks the chip; nothing to write.
        m_PixelClockHz = PllPixelClockHz(speed);
    }
    RecomputeTiming();
    return CAMERA_STATUS_SUCCESS;
}

int CMT9M001::SetExposureLines(uint32_t lines)
{
    lines = ClampExposure(lines, kRegisterBits);
    m_ExposureLines = lines;
    m_ExposureUs = ShutterUs(lines, m_LineTimeNs, m_PixelPeriodNs);
    return WriteReg(mt9::kRegShutter, uint16_t(lines));
}

int CMT9M001::SetExposureTime(double us)
{
    // The shutter's overhead is added before rounding to lines, not reported.
    const double overheadUs = kShutterOverheadClocks * m_PixelPeriodNs / sensors::kNsPerUs;
    const uint32_t lines = ExposureLinesFor(us + overheadUs, 1, kRegisterBits);
    StoreExposure(lines);
    return WriteReg(mt9::kRegShutter, uint16_t(lines));
}

int CMT9M001::Img_Enable()
{
    return OutputOn(mt9::kOutputOn, {0x8D, 0x8C}, true);
}

int CMT9M001::Img_Disable()
{
    return OutputOff(0, {0x10D, 0x10C}, true);
}

int CMT9M001::SetTriggerMode(uint32_t mode)
{
    return SetTriggerModeWith(mode, kTriggerTimings, kNoTriggerFlag1,
                              {mt9::kRegReadMode1, kReadMode1Continuous, kReadMode1Triggered});
}
