#include "sensors/MT9T001.h"

#include "device/imginf.h"
#include "platform/Clock.h"
#include "sensors/MT9M001_regs.h"
#include "sensors/MT9T001Timing.h"
#include "sensors/MT9T001_regs.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorSteps.h"


using namespace mt9t001;

namespace {

constexpr char kModel[] = "MT9T001";
constexpr char kDescription[] = "CMOS_3M";

constexpr uint32_t kDefaultHBlank = 255;
constexpr uint32_t kDefaultVBlank = 100;

constexpr uint8_t kBusAddress = 0xBA;
constexpr uint8_t kBusWidths = 0x21;
constexpr uint32_t kDividerSettleMs = 10;

constexpr CMT9Sensor::StartOffsets kStartOffsets = {20, 32};
constexpr DeviceTypeSet kFpgaTypes = {1, 2, 3, 200, 300, 301, 302};
constexpr CSensorBase::TriggerTimings kTriggerTimings = {1000, 1000, 50000};

// Frame speeds 0, 1, 2 divide the 48 MHz clock by 4, 2 and not at all.
constexpr uint32_t kSpeedDividers[] = {2, 1, 0};

} // namespace

CMT9T001::CMT9T001(imginf& device, uint32_t sensorId)
    : CMT9Sensor(device, sensorId, SensorClass::MT9T001, CAMERA_MEDIA_TYPE_BAYGR8, kFpgaTypes)
{
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    m_PixelClockHz = kBaseClockHz;
    if (sensorId == kSensorId)
        SetIdentity(sensorId, kModel, kDescription);
}

std::unique_ptr<SensorInf> CMT9T001::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CMT9T001>(device, sensorId);
}

int CMT9T001::PowerUp()
{
    return PowerUpWith(mt9::kPowerSequences, kBusAddress, kBusWidths);
}

void CMT9T001::ApplyResolution()
{
    // Even starts like its sisters: an odd one would shift the colour order.
    ApplyWindow(kStartOffsets);
    m_LineLength = LineLength(m_HBlank, m_OutputWidth);
    m_FrameLength = m_VBlank + m_OutputHeight;
}

void CMT9T001::SetPixelClockDivider(uint32_t divider)
{
    m_Divider = divider & kDividerBits;
    WriteReg(kRegPixelClock, uint16_t(m_Divider));
    SleepMs(kDividerSettleMs);
    m_PixelClockHz = PixelClockHz(m_Divider);
}

int CMT9T001::WriteBlanking()
{
    const SensorRegRow rows[] = {{mt9::kRegHBlank, uint16_t(m_HBlank)}, {mt9::kRegVBlank, uint16_t(m_VBlank)}};
    return WriteList(rows);
}

int CMT9T001::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CSensorSteps run;
    run.Then([&] { return PowerUpAndTakeResolution(*param, kDeviceTypeRows); })
        .Ignoring([this] { return m_BlackLevel = 0; })
        .Then([this] { return WriteList(kResetList); })
        .Then([&] { return SetFrameSpeed(param->frameSpeed) == CAMERA_STATUS_SUCCESS ? 0 : CAMERA_STATUS_NOT_SUPPORTED; })
        .Ignoring([this] { return m_GainCode = kInitialGainCode; })
        .Then([this] {
            return WriteList(BuildSetUpList({m_RowStart, m_ColumnStart, m_RowMode, m_ColumnMode, m_CropWidth, m_CropHeight},
                                            kInitialGainCode));
        })
        .Then([&] { return CaptureWholeOutput(param->transferMode); })
        .Ignoring([this] { return m_ExposureLines = kInitialExposureLines; })
        .Then([this] { return WriteList(BuildExposureList(kInitialExposureLines)); });
    if (!run.Ok())
        return run.Status();

    StoreInitialTiming(kInitialExposureLines, kInitialGainCode);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9T001::SetFrameSpeed(uint32_t speed)
{
    if (speed >= std::size(kSpeedDividers))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const uint32_t divider = kSpeedDividers[speed];
    m_FrameSpeed = speed;
    m_LineLength = LineLength(m_HBlank, m_OutputWidth);
    m_FrameLength = m_OutputHeight + m_VBlank;
    m_PixelClockHz = PixelClockHz(divider);
    RecomputeTiming();
    SetPixelClockDivider(divider);
    WriteBlanking();
    return CAMERA_STATUS_SUCCESS;
}

int CMT9T001::GetFrameTimeRange(uint32_t* minUs, uint32_t* maxUs)
{
    if (minUs)
        *minUs = kMinFrameUs;
    if (maxUs)
        *maxUs = kMaxFrameUs;
    return CAMERA_STATUS_SUCCESS;
}

int CMT9T001::SetFrameTime(double us)
{
    if (!(m_LineTimeNs > 0))
        return CAMERA_STATUS_NOT_INITIALIZED; // no timing to start from before InitSensor
    FrameTimePlan plan{};
    const FrameTimeState state{m_OutputWidth, m_OutputHeight, m_HBlank, m_VBlank, m_Divider,
                               m_LineLength, m_FrameLength, m_LineTimeNs};
    if (!PlanFrameTime(state, us, &plan))
        return CAMERA_STATUS_INVALID_ARGUMENT;

    m_HBlank = plan.hBlank;
    m_VBlank = plan.vBlank;
    m_LineLength = plan.lineLength;
    m_FrameLength = plan.frameLength;
    m_PixelPeriodNs = plan.pixelPeriodNs;
    m_LineTimeNs = plan.lineTimeNs;
    m_FrameTimeNs = plan.frameTimeNs;
    // The chip keeps its exposure lines; their time follows the new lines.
    StoreExposure(m_ExposureLines);
    SetPixelClockDivider(plan.divider);
    const int s = WriteBlanking();
    if (s == CAMERA_STATUS_SUCCESS)
        m_LineTimeUs = m_LineTimeNs / sensors::kNsPerUs;
    return s;
}

int CMT9T001::SetExposureLines(uint32_t lines)
{
    StoreExposure(lines);
    return WriteShutterPair(lines);
}

int CMT9T001::SetExposureTime(double us)
{
    const uint32_t lines = sensors::ExposureUsToLines(us, m_LineTimeNs, 1, UINT32_MAX);
    return SetExposureLines(lines);
}

int CMT9T001::SetBlackLevel(uint8_t level)
{
    m_BlackLevel = level;
    WriteReg(kRegBlackLevel, uint16_t(level * kBlackLevelScale));
    return CAMERA_STATUS_SUCCESS;
}

int CMT9T001::Img_Enable()
{
    return OutputOn(mt9::kOutputOn, {0x8D, 0x8C}, false);
}

int CMT9T001::Img_Disable()
{
    return OutputOff(0, {0x10D, 0x10C}, false);
}

int CMT9T001::SetTriggerMode(uint32_t mode)
{
    return SetTriggerModeWith(mode, kTriggerTimings, kTriggeredFlag1,
                              {mt9::kRegReadMode1, kReadMode1Continuous, kReadMode1Triggered});
}
