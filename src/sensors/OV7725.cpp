#include "sensors/OV7725.h"

#include "device/imginf.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorSteps.h"

using namespace ov7725;

namespace {

constexpr char kModel[] = "OV7725";
constexpr char kDescription[] = "CMOS_36W";

constexpr uint32_t kDefaultHBlank = 18;
constexpr uint32_t kDefaultVBlank = 8;

constexpr uint8_t kBusAddress = 0x42;
constexpr uint8_t kBusWidths = 0x11; // 8-bit registers, 8-bit values
constexpr uint32_t kTypeSwitchedPower = 303;
constexpr uint32_t kExposureRegisterBits = 16;
constexpr uint32_t kInitialExposureLines = 10;
constexpr unsigned kByteBits = 8;
constexpr uint32_t kByteMask = 0xFF;
constexpr uint32_t kBytesPerPixel = 2;

// FPGA capture-control words.
constexpr uint16_t kCaptureOff = 0;
constexpr uint16_t kCaptureRun = 0x84;
constexpr uint16_t kCaptureStop = 0x04;

} // namespace

COV7725::COV7725(imginf& device, uint32_t sensorId)
    : CSensorBase(device, sensorId, SensorClass::OV7725, CAMERA_MEDIA_TYPE_BAYGR8)
{
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    FillSensorInfo(kModel, kDescription);
}

std::unique_ptr<SensorInf> COV7725::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<COV7725>(device, sensorId);
}

int COV7725::PowerUp()
{
    CSensorSteps run;
    if (m_Device.GetDeviceType() == kTypeSwitchedPower)
        run.Then([this] { return RunPowerSteps(m_Device, kPowerType303); });
    return run.Then([this] { return m_Device.SetSensorBus(kBusAddress, kBusWidths); }).Status();
}

void COV7725::CalculateWindow()
{
    StoreWindow(ComputeWindow({m_ResOffsetX, m_ResOffsetY, m_ResWidth, m_ResHeight, m_HBlank, m_VBlank}), m_ResWidth,
                m_ResHeight);
}

WindowRegs COV7725::WindowRegisters() const
{
    return {m_ColumnStart, m_RowStart, m_LineLength, m_FrameLength, m_OutputWidth, m_OutputHeight};
}

int COV7725::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CSensorSteps run;
    run.Then([this] { return PowerUp(); }).Then([&] { return SetPixelFormat(param->mediaType); });
    if (!run.Ok())
        return run.Status();
    SetResolution(&param->resolution);
    CalculateWindow();
    run.Then([this] { return m_Device.SetCaptureControl(kCaptureOff); })
        .Then([this] { return WriteList(BuildSetUpList(WindowRegisters())); })
        .Then([&] { return SetFrameSpeed(param->frameSpeed); });
    if (!run.Ok())
        return run.Status();
    m_ChipReset = false;
    SetExposureLines(kInitialExposureLines);
    return CAMERA_STATUS_SUCCESS;
}

int COV7725::ProgramChip()
{
    return CSensorSteps()
        .Then([this] { return WriteList(BuildSetUpList(WindowRegisters())); })
        .Then([this] { return SetFrameSpeed(m_FrameSpeed); })
        .Then([this] { return SetExposureLines(m_ExposureLines); })
        .Ignoring([this] { return WriteReg(kRegGain, m_GainCode); }) // as the gain setter writes it
        .Status();
}

int COV7725::SetFrameSpeed(uint32_t speed)
{
    const int s = WriteList(BuildFrameSpeedList(speed));
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    m_FrameSpeed = speed;
    m_PixelClockHz = ov7725::PixelClockHz(speed);
    const Timing t = ComputeTiming(m_PixelClockHz);
    m_PixelPeriodNs = t.pixelPeriodNs;
    m_LineTimeNs = t.lineTimeNs;
    m_FrameTimeNs = t.frameTimeNs;
    m_LineTimeUs = t.lineTimeNs / sensors::kNsPerUs;
    // The chip keeps its lines; the time they make follows the clock.
    m_ExposureUs = sensors::LinesToExposureUs(m_ExposureLines, m_LineTimeNs);
    return CAMERA_STATUS_SUCCESS;
}

int COV7725::SetExposureLines(uint32_t lines)
{
    // Program, store and report the same clamped value: the high register
    // holds no more than 8 bits.
    lines = ClampExposure(lines, kExposureRegisterBits);
    m_ExposureLines = lines;
    const SensorRegRow rows[] = {{kRegExposureHigh, uint16_t((lines >> kByteBits) & kByteMask)},
                                 {kRegExposureLow, uint16_t(lines & kByteMask)}};
    const int s = WriteList(rows);
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    StoreExposure(lines);
    return CAMERA_STATUS_SUCCESS;
}

int COV7725::SetExposureTime(double us)
{
    return SetExposureLines(ExposureLinesFor(us, m_Capability.exposureLinesMin, kExposureRegisterBits));
}

int COV7725::SetAnalogGain(uint32_t gain)
{
    m_GainCode = ov7725::GainCode(gain);
    m_AnalogGain = StoredGain(m_GainCode);
    WriteReg(kRegGain, m_GainCode);
    return CAMERA_STATUS_SUCCESS;
}

int COV7725::SetBlackLevel(uint8_t level)
{
    m_BlackLevel = level;
    return CAMERA_STATUS_SUCCESS;
}

int COV7725::Img_Enable()
{
    // Disabling reset the chip: it must be programmed again before it
    // sends the frames the driver reports.
    if (m_ChipReset) {
        const int s = ProgramChip();
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
        m_ChipReset = false;
    }
    return m_Device.SetCaptureControl(kCaptureRun);
}

int COV7725::Img_Disable()
{
    WriteReg(kRegCommon7, kRegisterReset);
    m_ChipReset = true;
    return m_Device.SetCaptureControl(kCaptureStop);
}

int COV7725::GetImageInfo(CameraFrameHead* head)
{
    if (!head)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The chip sends two bytes a pixel whatever the media type.
    head->width = kBytesPerPixel * m_OutputWidth;
    head->height = m_OutputHeight;
    head->byteSize = kBytesPerPixel * m_OutputWidth * m_OutputHeight;
    head->mediaType = m_MediaType;
    head->exposureUs = m_ExposureUs;
    head->lineTimeUs = m_LineTimeUs;
    head->analogGain = m_AnalogGain;
    return CAMERA_STATUS_SUCCESS;
}

int COV7725::SetWindowStart(uint32_t x, uint32_t y)
{
    m_ResOffsetX = x;
    m_ResOffsetY = y;
    CalculateWindow();
    return WriteList(BuildWindowRows(WindowRegisters()));
}

int COV7725::Standby() { return CAMERA_STATUS_SUCCESS; }
int COV7725::SetTriggerMode(uint32_t) { return CAMERA_STATUS_SUCCESS; }
int COV7725::SoftTrigger() { return CAMERA_STATUS_SUCCESS; }
