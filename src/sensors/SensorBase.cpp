#include "sensors/SensorBase.h"

#include "control/DebugLog.h"
#include "device/imginf.h"
#include "platform/Clock.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorPowerUp.h"
#include "sensors/SensorRegList.h"
#include "sensors/SensorSteps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Device types whose FPGA captures through SetupCapture; the others (303 and
// unknown types) set up capture their own way or not at all.
constexpr uint32_t kCaptureDeviceTypes[] = {1, 2, 3, 4, 5, 6, 100, 101, 102, 103, 104, 105,
                                            200, 300, 301, 302};

bool CapturesThroughFpgaRing(uint32_t deviceType)
{
    return std::find(std::begin(kCaptureDeviceTypes), std::end(kCaptureDeviceTypes), deviceType) !=
           std::end(kCaptureDeviceTypes);
}

constexpr bool InRange(uint32_t code, uint32_t first, uint32_t last)
{
    return code >= first && code <= last;
}

constexpr bool Is8BitTransfer(uint32_t code)
{
    return code == CAMERA_MEDIA_TYPE_MONO8 || code == CAMERA_MEDIA_TYPE_MONO8_SIGNED ||
           InRange(code, CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYBG8);
}

constexpr bool Is16BitTransfer(uint32_t code)
{
    return code == CAMERA_MEDIA_TYPE_MONO12_PACKED || code == CAMERA_MEDIA_TYPE_MONO12 ||
           InRange(code, CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_MEDIA_TYPE_BAYBG12);
}

constexpr uint32_t kBitsPerPixel8 = 8;
constexpr uint32_t kBitsPerPixel16 = 16;

} // namespace

CSensorBase::CSensorBase(imginf& device, uint32_t sensorId, SensorClass sensorClass, uint32_t defaultMediaType)
    : m_Device(device), m_SensorId(sensorId), m_Class(sensorClass), m_ModeWord(PresetsOf(sensorClass).modeWord),
      m_Capability(PresetCapability(sensorClass))
{
    SetPixelFormat(defaultMediaType);
}

int CSensorBase::SetPixelFormat(uint32_t mediaType)
{
    uint32_t count = 0;
    CameraMediaTypeEntry* raw = nullptr;
    const int status = GetMediaTypes(&m_Device, m_SensorId, &count, &raw);
    const std::unique_ptr<CameraMediaTypeEntry[]> entries(raw);
    if (status != CAMERA_STATUS_SUCCESS || !entries || count == 0)
        return CAMERA_STATUS_FAILED;

    const CameraMediaTypeEntry* begin = entries.get();
    const CameraMediaTypeEntry* end = begin + count;
    const CameraMediaTypeEntry* found = std::find_if(begin, end,
                                     [mediaType](const CameraMediaTypeEntry& e) { return e.mediaType == mediaType; });
    uint32_t chosen = mediaType;
    if (found == end) {
        DebugLogA("Set the pixel format %u current sensor don't support, use the default format\r\n", mediaType);
        chosen = entries[0].mediaType;
    }

    uint16_t flag = 0;
    if (Is16BitTransfer(chosen))
        flag = kTransfer16Bit;
    else if (!Is8BitTransfer(chosen))
        DebugLog(L"The bayer format we don't recognize, format 0x%x\r\n", chosen);

    m_MediaType = chosen;
    m_Transfer16Bit = flag;
    return CAMERA_STATUS_SUCCESS;
}

int CSensorBase::PowerUpOnDeviceType200()
{
    return RunFpgaPowerCycle(m_Device);
}

int CSensorBase::WriteReg(uint16_t reg, uint16_t value)
{
    return m_Device.WriteSensorReg(reg, value);
}

int CSensorBase::WriteList(std::span<const SensorRegRow> rows)
{
    return WriteRegList(m_Device, rows);
}

int CSensorBase::SetUpDeviceType(std::span<const DeviceTypeRow> rows, uint32_t deviceType)
{
    const DeviceTypeRow* row = RowForDeviceType(rows, deviceType);
    if (!row)
        return CAMERA_STATUS_SUCCESS;
    if (row->setsBlanking) {
        m_HBlank = row->hBlank;
        m_VBlank = row->vBlank;
    }
    return RunDeviceTypeSetUp(m_Device, *row, m_Transfer16Bit);
}

void CSensorBase::RecomputeTiming()
{
    const sensors::LineTiming t = sensors::ComputeLineTiming(m_PixelClockHz, m_LineLength, m_FrameLength);
    m_PixelPeriodNs = t.pixelPeriodNs;
    m_LineTimeNs = t.lineTimeNs;
    m_FrameTimeNs = t.frameTimeNs;
    m_LineTimeUs = t.lineTimeUs;
}

uint32_t CSensorBase::ClampExposure(uint32_t lines, uint32_t registerBits) const
{
    return sensors::ClampExposureLines(lines, m_Capability, sensors::RegisterMax(registerBits));
}

uint32_t CSensorBase::ExposureLinesFor(double us, uint32_t floorLines, uint32_t registerBits) const
{
    const uint32_t lines = sensors::ExposureUsToLines(
        us, m_LineTimeNs, floorLines, sensors::MaxExposureLines(m_Capability, sensors::RegisterMax(registerBits)));
    return ClampExposure(lines, registerBits);
}

int CSensorBase::CaptureWholeOutput(uint32_t transferMode)
{
    return SetupCapture(0, 0, m_OutputWidth, m_OutputHeight, m_OutputWidth, m_OutputHeight,
                        MapCaptureMode(transferMode));
}

void CSensorBase::StoreExposure(uint32_t lines)
{
    m_ExposureLines = lines;
    m_ExposureUs = sensors::LinesToExposureUs(lines, m_LineTimeNs);
}

void CSensorBase::FillSensorInfo(const char* model, const char* description)
{
    m_SensorInfo.sensorId = m_SensorId;
    std::snprintf(m_SensorInfo.model, sizeof(m_SensorInfo.model), "%s", model);
    std::snprintf(m_SensorInfo.description, sizeof(m_SensorInfo.description), "%s", description);
}

void CSensorBase::StoreWindow(const sensors::StartWindow& w, uint32_t width, uint32_t height)
{
    m_StartX = w.xStart;
    m_StartY = w.yStart;
    m_RowStart = w.rowStart;
    m_ColumnStart = w.columnStart;
    m_SkipMode = uint16_t(m_ResSkipMode);
    m_CropWidth = m_ResCropWidth;
    m_CropHeight = m_ResCropHeight;
    m_OutputWidth = width;
    m_OutputHeight = height;
    m_LineLength = w.lineLength;
    m_FrameLength = w.frameLength;
}

int CSensorBase::SetFpgaTriggerIo(uint32_t mode, const TriggerTimings& timings, uint16_t triggeredFlag1,
                                  uint16_t inputModePreset)
{
    constexpr uint16_t kOutputsTriggered = 0x108;
    constexpr uint32_t kInputModeSoftware = 6;
    uint16_t outputs = 0, inputMode = inputModePreset, flag1 = 0, flag2 = 0;
    CSensorSteps run;
    run.Then([&] { return m_Device.GetIoConfig(&outputs, &inputMode, &flag1, &flag2); });
    const uint32_t x = outputs | kOutputsTriggered;
    if (mode == kTriggerContinuous)
        return run.Then([&] { return m_Device.SetIoConfig(x, 0, 1, 0); }).Status();
    const bool soft = mode == kTriggerSoftware;
    return run.Then([&] { return m_Device.SetIoConfig(x, soft ? kInputModeSoftware : inputMode, triggeredFlag1, 1); })
        .Then([&] { return m_Device.SetTriggerTiming(soft ? timings.software : timings.hardware, timings.hold); })
        .Status();
}

int CSensorBase::SetupCapture(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t a,
                              uint32_t b, uint32_t mode)
{
    if (!CapturesThroughFpgaRing(m_Device.GetDeviceType()))
        return CAMERA_STATUS_SUCCESS;

    const uint32_t bits = m_Transfer16Bit ? kBitsPerPixel16 : kBitsPerPixel8;
    const uint64_t pixels = uint64_t(width & 0xFFFF) * (height & 0xFFFF);
    uint64_t frameBytes = pixels * (bits / kBitsPerPixel8);
    frameBytes = (frameBytes + kFrameSlotGranule - 1) / kFrameSlotGranule * kFrameSlotGranule;
    // An empty window or one frame larger than the ring leaves no frame to
    // store: refuse it before anything reaches the FPGA.
    if (frameBytes == 0 || frameBytes > kFrameRingBytes)
        return CAMERA_STATUS_INVALID_ARGUMENT;

    int status = SetCaptureWindow(x, y, width, height, a, b);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;

    const auto slot = uint32_t(frameBytes);
    const uint32_t ringSize = kFrameRingBytes - kFrameRingBytes % slot;
    status = m_Device.SetFrameRing(0, ringSize, slot, uint8_t(mode));
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    return m_Device.SetMediaType(m_MediaType);
}

int CSensorBase::SetCaptureWindow(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t a,
                                  uint32_t b)
{
    if (!CapturesThroughFpgaRing(m_Device.GetDeviceType()))
        return CAMERA_STATUS_SUCCESS;
    const uint32_t bits = m_Transfer16Bit ? kBitsPerPixel16 : kBitsPerPixel8;
    return m_Device.SetCaptureWindow(uint16_t(x), uint16_t(y), uint16_t(width), uint16_t(height), uint16_t(a),
                                     uint16_t(b), uint8_t(bits));
}

int CSensorBase::SetModeWord(uint32_t word)
{
    m_ModeWord = word;
    return CAMERA_STATUS_SUCCESS;
}

int CSensorBase::GetLineTimeNs(uint32_t* ns)
{
    if (ns)
        *ns = uint32_t(m_LineTimeNs);
    return CAMERA_STATUS_SUCCESS;
}

namespace {

template <typename T>
int WriteIfNotNull(T* out, T value)
{
    if (out)
        *out = value;
    return CAMERA_STATUS_SUCCESS;
}

} // namespace

int CSensorBase::GetExposureTime(double* us) { return WriteIfNotNull(us, m_ExposureUs); }
int CSensorBase::GetExposureLineTime(double* us) { return WriteIfNotNull(us, m_LineTimeUs); }
int CSensorBase::SetFrameTime(double) { return CAMERA_STATUS_SUCCESS; }
int CSensorBase::GetFrameTime(double* us) { return WriteIfNotNull(us, m_FrameTimeNs / 1000.0); }
int CSensorBase::GetFrameSpeed(uint32_t* speed) { return WriteIfNotNull(speed, m_FrameSpeed); }
int CSensorBase::GetFrameTimeRange(uint32_t*, uint32_t*) { return CAMERA_STATUS_SUCCESS; }
int CSensorBase::Reserved15(uint32_t, uint32_t) { return CAMERA_STATUS_SUCCESS; }
int CSensorBase::GetAnalogGain(uint32_t* gain) { return WriteIfNotNull(gain, m_AnalogGain); }
int CSensorBase::GetBlackLevel(uint32_t* level) { return WriteIfNotNull(level, m_BlackLevel); }

int CSensorBase::GetAnalogGainRange(uint32_t* min, uint32_t* max)
{
    WriteIfNotNull(min, m_Capability.analogGainMin);
    return WriteIfNotNull(max, m_Capability.analogGainMax);
}

int CSensorBase::GetSensorInfo(SensorInfo* info)
{
    if (!info)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *info = m_SensorInfo;
    return CAMERA_STATUS_SUCCESS;
}

int CSensorBase::GetSensorCapability(SensorCapability* cap)
{
    if (!cap)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *cap = m_Capability;
    return CAMERA_STATUS_SUCCESS;
}

int CSensorBase::GetImageInfo(CameraFrameHead* head)
{
    if (!head)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const uint32_t pixels = m_OutputWidth * m_OutputHeight;
    head->width = m_OutputWidth;
    head->height = m_OutputHeight;
    head->byteSize = CAMERA_MEDIA_TYPE_BITS(m_MediaType) == kBitsPerPixel8 ? pixels : pixels * 2;
    head->mediaType = m_MediaType;
    head->exposureUs = m_ExposureUs;
    head->lineTimeUs = m_LineTimeUs;
    head->analogGain = m_AnalogGain;
    return CAMERA_STATUS_SUCCESS;
}

int CSensorBase::SetResolution(const CameraResolution* res)
{
    if (res) {
        m_ResSkipMode = res->skipBinMode;
        m_ResOffsetX = res->offsetX;
        m_ResOffsetY = res->offsetY;
        m_ResCropWidth = res->cropWidth;
        m_ResCropHeight = res->cropHeight;
        m_ResWidth = res->width;
        m_ResHeight = res->height;
    }
    return CAMERA_STATUS_SUCCESS;
}

int CSensorBase::GetResolution(CameraResolution* res)
{
    if (res) {
        res->skipBinMode = m_SkipMode;
        res->offsetX = m_StartX;
        res->offsetY = m_StartY;
        res->cropWidth = m_CropWidth;
        res->cropHeight = m_CropHeight;
        res->width = m_OutputWidth;
        res->height = m_OutputHeight;
    }
    return CAMERA_STATUS_SUCCESS;
}

SensorTraits* CSensorBase::GetSensorTraits(uint32_t sensorId, SensorTraits* traits)
{
    return FillSensorTraits(m_Class, sensorId, traits);
}
