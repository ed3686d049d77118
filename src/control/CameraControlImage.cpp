// Image settings of the camera: pipeline settings are posted to the image
// pipeline for its next frame and stored in the record; the black level goes
// to the sensor; frame speed and resolution need a new stream.
#include "control/CameraControl.h"
#include "control/DebugLog.h"
#include "control/ResolutionBounds.h"
#include "control/SettingRules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t kMonoNoDepth = 0x01000000; // mono without a bit depth
constexpr uint32_t kMono8 = 0x01080000;
constexpr int kMirrorHorizontal = 0;
constexpr int kMirrorVertical = 1;
constexpr int kMaskBits = 32;
constexpr uint32_t kCustomIndex = 255;

// A shift past the mask's width would be undefined; such indexes are never allowed.
bool MaskAllows(uint32_t mask, int index) { return index >= 0 && index < kMaskBits && (mask >> index & 1u) != 0; }

bool SameIgnoringOffset(CameraResolution a, CameraResolution b)
{
    a.offsetX = b.offsetX = 0;
    a.offsetY = b.offsetY = 0;
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

bool Within(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

} // namespace

// Clamps value into its capability range, posts it, stores and logs it.
template <class Post>
int CameraControl::PostClamped(int value, uint32_t lo, uint32_t hi, uint32_t& stored, const wchar_t* logFormat,
                               Post post)
{
    if (!m_bDevValid)
        return CAMERA_STATUS_FAILED;
    const uint32_t clamped = qmc::rules::ClampUnsigned(static_cast<uint32_t>(value), lo, hi);
    post(static_cast<int>(clamped));
    stored = clamped;
    DebugLog(logFormat, static_cast<int>(clamped));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetLutMode(int mode)
{
    const int r = mIsp.SetLutMode(mode);
    if (r == CAMERA_STATUS_SUCCESS)
        m_Parameter.image.lutMode = static_cast<uint32_t>(mode);
    return r;
}

int CameraControl::SetGamma(int gamma)
{
    const int value = qmc::rules::ClampSigned(gamma, m_Capability.gammaMin, m_Capability.gammaMax);
    const int r = mIsp.SetGamma(value);
    if (r == CAMERA_STATUS_SUCCESS)
        m_Parameter.image.gamma = static_cast<uint32_t>(value);
    return r;
}

int CameraControl::SetContrastLut(int contrast)
{
    const int value = qmc::rules::ClampSigned(contrast, m_Capability.lutContrastMin, m_Capability.lutContrastMax);
    const int r = mIsp.SetContrastLut(value);
    if (r == CAMERA_STATUS_SUCCESS)
        m_Parameter.image.lutContrast = static_cast<uint32_t>(value);
    return r;
}

int CameraControl::SelectLutPreset(int preset)
{
    const int r = mIsp.SelectLutPreset(preset);
    if (r == CAMERA_STATUS_SUCCESS)
        m_Parameter.image.lutPreset = static_cast<uint32_t>(preset);
    return r;
}

int CameraControl::SetCustomLut(int channel, const uint16_t* table)
{
    if (!table)
        return CAMERA_STATUS_FAILED;
    return mIsp.SetCustomLut(channel, table);
}

int CameraControl::GetCustomLut(int channel, uint16_t* out)
{
    if (!out)
        return CAMERA_STATUS_FAILED;
    if (channel < kLutChannelAll || channel > kLutChannelLast)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    mIsp.AllocateLutSlots();
    // Channels 0 and 1 both read the red table.
    const IspLut* table = mIsp.CustomLut(std::max(channel - 1, 0));
    if (!table)
        return CAMERA_STATUS_FAILED;
    std::copy(table->begin(), table->end(), out);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::GetCurrentLut(int channel, uint16_t* out)
{
    if (!out)
        return CAMERA_STATUS_FAILED;
    return mIsp.GetCurrentLut(channel, out);
}

int CameraControl::SetSharpness(int sharpness)
{
    return PostClamped(sharpness, m_Capability.sharpnessMin, m_Capability.sharpnessMax, m_Parameter.image.sharpness,
                       L"CameraSetSharpness  %d\n", [&](int v) { mIsp.SetSharpness(v); });
}

int CameraControl::SetSaturation(int saturation)
{
    return PostClamped(saturation, m_Capability.saturationMin, m_Capability.saturationMax,
                       m_Parameter.image.saturation, L"CameraSetSaturation  %d\n",
                       [&](int v) { mIsp.SetSaturation(v); });
}

int CameraControl::SetContrast(int contrast)
{
    return PostClamped(contrast, m_Capability.contrastMin, m_Capability.contrastMax, m_Parameter.image.contrast,
                       L"CameraSetContrast  %d\n", [&](int v) { mIsp.SetContrast(v); });
}

int CameraControl::SetBayerAlgMode(int mode)
{
    mIsp.SetBayerAlgMode(mode);
    m_Parameter.bayerMode = static_cast<uint32_t>(mode);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetBayerAlgThreshold(int threshold)
{
    mIsp.SetBayerAlgThreshold(threshold);
    m_Parameter.bayerThreshold = static_cast<uint32_t>(threshold);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetIspOutFormat(uint32_t mediaType)
{
    const int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    if (mediaType == kMonoNoDepth)
        mediaType = kMono8;
    // A format the pipeline cannot write must not reach the record: a saved
    // group would start every later pipeline with it.
    const int posted = mIsp.SetIspOutFormat(mediaType);
    if (posted != CAMERA_STATUS_SUCCESS)
        return posted;
    m_Parameter.image.outputMediaType = mediaType;
    DebugLog(L"CameraSetIspOutFormat  MediaTypeMode:0X%x\n", mediaType);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetMirror(int direction, bool on)
{
    const int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    if (direction != kMirrorHorizontal && direction != kMirrorVertical)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    mIsp.SetMirror(direction, on ? 1u : 0u);
    (direction == kMirrorHorizontal ? m_Parameter.image.mirrorH : m_Parameter.image.mirrorV) = on ? 1u : 0u;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetMonochrome(bool on)
{
    const int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    m_Parameter.image.monochrome = on ? 1u : 0u;
    mIsp.SetMonochrome(on ? 1u : 0u);
    DebugLog(L"CameraSetMonochrome  %d\n", int(on));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSetBlackLevel(int level)
{
    // A level the sensor refused is neither stored nor reported as set; one
    // beyond its byte saturates rather than wrapping.
    const int r = SetBlackLevel(qmc::rules::BlackLevel(level));
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    uint32_t readBack = 0;
    if (GetBlackLevel(&readBack) == CAMERA_STATUS_SUCCESS)
        m_Parameter.image.blackLevel = readBack;
    DebugLog(L"CameraSetBlackLevel  %d\n", static_cast<int>(m_Parameter.image.blackLevel));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SetFrameSpeed(int speed)
{
    std::lock_guard<std::recursive_mutex> lock(m_ApiMutex);
    const int r = ExposureReady();
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    // Only a listed speed; one past the mask's width would alias a listed one.
    if (!MaskAllows(m_PropertyConfig.frameSpeedMask, speed))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    StopStream();
    m_Parameter.image.frameSpeed = static_cast<uint32_t>(speed);
    DebugLog(L"CameraSetFrameSpeed:%d\n", speed);
    return RestartStream(true);
}

int CameraControl::SetResolution(int index)
{
    std::lock_guard<std::recursive_mutex> lock(m_ApiMutex);
    DebugLog(L"CameraSetResolution start!!!\n");
    const int ready = ExposureReady();
    if (ready != CAMERA_STATUS_SUCCESS)
        return ready;
    if (static_cast<uint32_t>(index) == kCustomIndex) {
        if (m_Parameter.customResolution.width == 0)
            return CAMERA_STATUS_INVALID_ARGUMENT;
    } else if (!MaskAllows(m_PropertyConfig.resolutionMask, index)) {
        return CAMERA_STATUS_INVALID_ARGUMENT;
    }
    StopStream();
    m_Parameter.image.resolutionIndex = static_cast<uint32_t>(index);
    DebugLog(L"CameraSetResolution mid!!!\n");
    const int r = RestartStream(true);
    DebugLog(L"CameraSetResolution ok ResolutionMode:%d!!!\n", index);
    return r;
}

int CameraControl::SetResolutionEx(CameraResolution* res)
{
    if (!res)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard<std::recursive_mutex> lock(m_ApiMutex);
    DebugLog(L"CameraSetResolution start!!!\n");
    const int ready = ExposureReady();
    if (ready != CAMERA_STATUS_SUCCESS)
        return ready;
    const SensorCapability& sensor = m_Capability.sensorCap.sensor;
    const uint32_t mode = res->skipBinMode;
    if (mode > 0 && !MaskAllows(sensor.skipBinMask, static_cast<int>(std::min<uint32_t>(mode - 1, kMaskBits))))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (res->resizeWidth == 0 || res->resizeHeight == 0)
        res->resizeWidth = res->resizeHeight = 0;

    // The offset is given in the output as it is shown, mirrored or not.
    int64_t x = res->offsetX, y = res->offsetY;
    if (m_Parameter.image.mirrorH)
        x = int64_t(sensor.widthMax) - res->cropWidth - x;
    if (m_Parameter.image.mirrorV)
        y = int64_t(sensor.heightMax) - res->cropHeight - y;
    if (x < 0 || y < 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    res->offsetX = static_cast<uint32_t>(x);
    res->offsetY = static_cast<uint32_t>(y);

    res->cropWidth &= ~1u;
    res->cropHeight &= ~1u;
    res->width &= ~3u;
    res->height &= ~1u;
    const uint64_t scale = uint64_t(mode) + 1;
    // The whole crop window, not only the output, must lie on the sensor.
    if (res->cropWidth != res->width * scale || res->cropHeight != res->height * scale ||
        !Within(res->width, sensor.widthMin, sensor.widthMax) ||
        !Within(res->cropWidth, sensor.widthMin, sensor.widthMax) ||
        !Within(res->height, sensor.heightMin, sensor.heightMax) ||
        !Within(res->cropHeight, sensor.heightMin, sensor.heightMax) ||
        uint64_t(res->offsetX) + res->cropWidth > sensor.widthMax ||
        uint64_t(res->offsetY) + res->cropHeight > sensor.heightMax)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const bool resized = res->resizeWidth != 0;
    res->resizeHeight &= ~1u;
    res->resizeWidth &= ~3u;
    // The frames would not come at that size, or not at all.
    if ((resized && (res->resizeWidth == 0 || res->resizeHeight == 0)) || !qmc::ResizeFits(*res, sensor))
        return CAMERA_STATUS_INVALID_ARGUMENT;

    if (res->index != kCustomIndex) {
        CameraResolution preset{};
        if (GetResolutionByIndex(static_cast<int>(res->index), &preset, &m_Capability) != CAMERA_STATUS_SUCCESS ||
            preset.width != res->width || preset.height != res->height)
            res->index = kCustomIndex;
    }
    // Moving the sensor window is enough only when this custom resolution is
    // the one streaming; a stored one left from earlier needs the restart.
    const bool customRunning =
        m_CurResolution.index == kCustomIndex && SameIgnoringOffset(m_CurResolution, *res);
    m_Parameter.image.resolutionIndex = res->index;
    if (res->index == kCustomIndex) {
        const CameraResolution& old = m_Parameter.customResolution;
        const bool onlyOffset = customRunning && SameIgnoringOffset(old, *res) &&
                                (old.offsetX != res->offsetX || old.offsetY != res->offsetY);
        m_Parameter.customResolution = *res;
        if (onlyOffset) {
            DebugLog(L"=============================== just startx and starty is different\r\n");
            // The window moves as a restart would move it: the current
            // resolution and the measuring windows follow.
            if (SetWindowStart(res->offsetX, res->offsetY) == CAMERA_STATUS_SUCCESS) {
                m_CurResolution = *res;
                PostWindows();
                return CAMERA_STATUS_SUCCESS;
            }
        }
    }
    StopStream();
    DebugLog(L"CameraSetResolution mid!!!\n");
    const int r = RestartStream(true);
    if (r != CAMERA_STATUS_SUCCESS)
        return r;
    DebugLog(L"CameraSetResolution ok,ResolutionMode:%d,width:%d,height:%d\n", static_cast<int>(res->index),
             static_cast<int>(m_Parameter.customResolution.width), static_cast<int>(m_Parameter.customResolution.height));
    return CAMERA_STATUS_SUCCESS;
}
