/*
 * Keeps the settings of a camera whose image is fixed, without sending anything to the sensor.
 * Setters store or convert their value and return success, and InitSensor derives window, timing
 * and exposure from the stored state.
 */
#include "sensors/OV5640.h"

#include "sensors/SensorConversions.h"

using namespace ov5640;

namespace {

constexpr char kModel[] = "OV5640";
constexpr char kDescription[] = "CMOS_5M";

constexpr uint32_t kDefaultHBlank = 300;
constexpr uint32_t kDefaultVBlank = 10;
constexpr uint32_t kRegisterlessBits = 32; // no register narrows the exposure

} // namespace

COV5640::COV5640(imginf& device, uint32_t sensorId)
    : CSensorBase(device, sensorId, SensorClass::OV5640, CAMERA_MEDIA_TYPE_BAYGR8)
{
    // The id has no media-type list, so the choice above found nothing: the
    // camera sends Bayer GRBG8 at 1280 x 720 whatever is asked.
    m_MediaType = CAMERA_MEDIA_TYPE_BAYGR8;
    m_Transfer16Bit = 0;
    m_OutputWidth = kOutputWidth;
    m_OutputHeight = kOutputHeight;
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    FillSensorInfo(kModel, kDescription);
}

std::unique_ptr<SensorInf> COV5640::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<COV5640>(device, sensorId);
}

void COV5640::CalculateWindow()
{
    StoreWindow(ComputeWindow({m_ResOffsetX, m_ResOffsetY, m_HBlank, m_VBlank}), kOutputWidth, kOutputHeight);
}

// The order matters: the resolution supplies the offsets for the window, and the timing is
// recomputed before the exposure is stored against it.
int COV5640::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    SetPixelFormat(param->mediaType); // no list: changes nothing
    SetResolution(&param->resolution);
    CalculateWindow();
    SetFrameSpeed(param->frameSpeed);
    StoreExposure(m_ExposureLines);
    return CAMERA_STATUS_SUCCESS;
}

int COV5640::SetFrameSpeed(uint32_t speed)
{
    // The camera's clock does not change with the speed.
    m_FrameSpeed = speed;
    m_PixelClockHz = kPixelClockHz;
    RecomputeTiming();
    return CAMERA_STATUS_SUCCESS;
}

int COV5640::SetExposureLines(uint32_t lines)
{
    StoreExposure(lines);
    return CAMERA_STATUS_SUCCESS;
}

int COV5640::SetExposureTime(double us)
{
    StoreExposure(ExposureLinesFor(us, m_Capability.exposureLinesMin, kRegisterlessBits));
    return CAMERA_STATUS_SUCCESS;
}

int COV5640::SetAnalogGain(uint32_t gain)
{
    // The namespace is spelled out because the member GainCode() hides the free function. Reading
    // the gain back from the code shows the rounding: 4300 becomes code 81 and is reported as
    // 4250, while 10000 becomes 608 and returns as 10000.
    m_GainCode = ov5640::GainCode(gain);
    m_AnalogGain = GainOfCode(m_GainCode);
    return CAMERA_STATUS_SUCCESS;
}

int COV5640::SetBlackLevel(uint8_t level)
{
    m_BlackLevel = level;
    return CAMERA_STATUS_SUCCESS;
}

// With nothing to program, these calls succeed without changing any state, even before InitSensor.
int COV5640::PowerUp() { return CAMERA_STATUS_SUCCESS; }
int COV5640::Standby() { return CAMERA_STATUS_SUCCESS; }
int COV5640::Img_Enable() { return CAMERA_STATUS_SUCCESS; }
int COV5640::Img_Disable() { return CAMERA_STATUS_SUCCESS; }
int COV5640::SetTriggerMode(uint32_t) { return CAMERA_STATUS_SUCCESS; }
int COV5640::SoftTrigger() { return CAMERA_STATUS_SUCCESS; }
