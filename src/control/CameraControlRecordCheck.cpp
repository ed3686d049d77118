// The check of settings read from a parameter file before anything of them
// is applied: every value the library uses as an index, a shift, a mode, a
// size or a range must be one this camera can take.
#include "control/CameraControl.h"

#include "control/DebugLog.h"
#include "control/ResolutionBounds.h"
#include "control/SettingRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t kMaxTriggerMode = 2;
constexpr uint32_t kMaxLutMode = 2;
constexpr uint32_t kMaxNameMode = 3;
constexpr uint32_t kMaxGroup = 3;
constexpr uint32_t kGroupSave = 255;
constexpr uint32_t kCustomIndex = 255;
constexpr uint32_t kMaxExposureMode = 1;
constexpr uint32_t kMaskBits = 32;
constexpr uint32_t kMonoNoDepth = 0x01000000;
constexpr uint32_t kMaxGainWord = 0xFFFF;      // the snapshot keeps gains in 16 bits
constexpr uint32_t kMaxIoMode = 2;
constexpr double kMaxExposureUs = 1e9;
constexpr double kDerived = -1.0;
constexpr int64_t kMaxWindowExtent = int64_t(1) << 20;
constexpr int32_t kWholeImage = -1;

bool Flag(uint32_t v) { return v <= 1; }
bool InMask(uint32_t mask, uint32_t index) { return index < kMaskBits && (mask >> index & 1u) != 0; }

bool WindowOk(const int32_t (&w)[4])
{
    if (w[2] == kWholeImage || w[3] == kWholeImage)
        return true;
    return w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && w[3] >= 0 && int64_t(w[0]) + w[2] <= kMaxWindowExtent &&
           int64_t(w[1]) + w[3] <= kMaxWindowExtent;
}

bool ExposureOk(double us) { return std::isfinite(us) && us >= 0.0 && us <= kMaxExposureUs; }
bool RangeEndOk(double us) { return us == kDerived || ExposureOk(us); }

bool MediaListed(const CameraMediaTypeEntry* list, uint32_t count, uint32_t type)
{
    if (!list || count == 0)
        return true; // nothing to check against
    for (uint32_t i = 0; i < count; ++i)
        if (list[i].mediaType == type)
            return true;
    return false;
}

} // namespace

// The sensor's limits once the stream has told them; before that (at open)
// the largest preset bounds the sizes and any skip or binning mode passes,
// and the first stream tells the rest.
SensorCapability CameraControl::RecordLimits() const
{
    SensorCapability limits = m_Capability.sensorCap.sensor;
    if (limits.widthMax != 0)
        return limits;
    limits = {};
    limits.widthMin = limits.heightMin = 1;
    limits.skipBinMask = UINT32_MAX;
    limits.analogGainMax = UINT32_MAX;
    limits.aeTargetMax = UINT32_MAX;
    for (uint32_t i = 0; m_Capability.resolutions && i < m_Capability.resolutionCount; ++i) {
        limits.widthMax = std::max(limits.widthMax, m_Capability.resolutions[i].cropWidth);
        limits.heightMax = std::max(limits.heightMax, m_Capability.resolutions[i].cropHeight);
    }
    return limits;
}

const char* CameraControl::BadImageSetting(const CameraImageSettings& s, const CameraResolution& custom) const
{
    const CameraCapability& cap = m_Capability;
    const SensorCapability limits = RecordLimits();
    if (s.triggerMode > kMaxTriggerMode)
        return "trigger mode";
    // The device's own values pass even where its masks list none.
    const CameraImageSettings& factory = m_FactoryRecord.image;
    // A preset the device does not list falls back to its default resolution.
    if (s.resolutionIndex == kCustomIndex && !qmc::ResolutionFits(custom, limits))
        return "resolution";
    if (!InMask(m_PropertyConfig.frameSpeedMask, s.frameSpeed) && s.frameSpeed != factory.frameSpeed)
        return "frame speed";
    if (s.outputMediaType != kMonoNoDepth && s.outputMediaType != factory.outputMediaType &&
        !MediaListed(cap.outputMediaTypes, cap.outputMediaTypeCount, s.outputMediaType))
        return "output format";
    if (s.lutMode > kMaxLutMode || (cap.lutPresetCount > 0 && s.lutPreset >= cap.lutPresetCount && s.lutPreset != factory.lutPreset))
        return "lookup table";
    if (s.paramNameMode > kMaxNameMode || (s.paramGroup > kMaxGroup && s.paramGroup != kGroupSave))
        return "parameter name mode or group";
    if (!Flag(s.aeOn) || !Flag(s.awbOn) || !Flag(s.antiFlicker) || !Flag(s.mirrorH) || !Flag(s.mirrorV) ||
        !Flag(s.monochrome))
        return "switch";
    if (s.aeExposureMode > kMaxExposureMode || !ExposureOk(s.exposureUs) || !RangeEndOk(s.aeExposureMin) ||
        !RangeEndOk(s.aeExposureMax) ||
        (s.aeExposureMin != kDerived && s.aeExposureMax != kDerived && s.aeExposureMin > s.aeExposureMax))
        return "exposure";
    if (s.aeGainMin > s.aeGainMax)
        return "gain range";
    for (uint32_t gain : s.wbGain)
        if (gain > kMaxGainWord)
            return "white-balance gain";
    if (!WindowOk(s.aeWindow) || !WindowOk(s.wbWindow))
        return "measuring window";
    return nullptr;
}

const char* CameraControl::BadRecordSetting(const CameraParameterRecord& rec) const
{
    const SensorCapability limits = RecordLimits();
    for (const CameraResolution* res : {&rec.customResolution, &rec.snapResolution})
        if (res->width != 0 && !qmc::ResolutionFits(*res, limits))
            return "custom or snap resolution";
    for (const CameraWindowReference* ref : {&rec.aeWindowRef, &rec.wbWindowRef})
        if (ref->resolution.width != 0 && (!qmc::ResolutionFits(ref->resolution, limits) || !Flag(ref->mirrorH) ||
                                           !Flag(ref->mirrorV)))
            return "window reference";
    if (m_Capability.bayerAlgorithmCount > 0 && rec.bayerMode >= m_Capability.bayerAlgorithmCount)
        return "Bayer algorithm";
    for (const CameraOutputIo& out : rec.outputs)
        if (out.ioMode > kMaxIoMode)
            return "output mode";
    return BadImageSetting(rec.image, rec.customResolution);
}

// Values the setters saturate are saturated alike; the device's own values
// stay as they are, as they do at open.
void CameraControl::ApplySettingRules(CameraImageSettings& s) const
{
    using namespace qmc::rules;
    const CameraCapability& cap = m_Capability;
    const CameraImageSettings& factory = m_FactoryRecord.image;
    const SensorCapability limits = RecordLimits();
    const auto saturate = [](uint32_t& v, uint32_t own, auto rule) {
        if (v != own)
            v = static_cast<uint32_t>(rule(v));
    };
    saturate(s.sharpness, factory.sharpness, [&](uint32_t v) { return ClampUnsigned(v, cap.sharpnessMin, cap.sharpnessMax); });
    saturate(s.saturation, factory.saturation,
             [&](uint32_t v) { return ClampUnsigned(v, cap.saturationMin, cap.saturationMax); });
    saturate(s.contrast, factory.contrast, [&](uint32_t v) { return ClampUnsigned(v, cap.contrastMin, cap.contrastMax); });
    saturate(s.gamma, factory.gamma,
             [&](uint32_t v) { return ClampSigned(static_cast<int32_t>(v), cap.gammaMin, cap.gammaMax); });
    saturate(s.lutContrast, factory.lutContrast,
             [&](uint32_t v) { return ClampSigned(static_cast<int32_t>(v), cap.lutContrastMin, cap.lutContrastMax); });
    saturate(s.analogGain, factory.analogGain, [&](uint32_t v) { return AnalogGain(v, limits); });
    uint32_t target = s.aeTarget;
    saturate(target, factory.aeTarget, [&](uint32_t v) { return AeTarget(v, limits); });
    s.aeTarget = static_cast<uint16_t>(target);
    s.blackLevel = BlackLevel(s.blackLevel);
    // As at open: a preset the device does not list gives its default one.
    if (s.resolutionIndex != kCustomIndex && s.resolutionIndex != factory.resolutionIndex &&
        !FindPreset(static_cast<int>(s.resolutionIndex), &cap))
        s.resolutionIndex = m_DefaultResolution.index;
}

uint32_t CameraControl::SensorMediaTypeFor(uint32_t stored) const
{
    if (!m_Capability.sensorMediaTypes || m_Capability.sensorMediaTypeCount == 0 ||
        qmc::rules::SensorDelivers(m_Capability, stored))
        return stored;
    return m_Capability.sensorMediaTypes[0].mediaType;
}

void CameraControl::ApplySettingRules(CameraParameterRecord& rec) const
{
    ApplySettingRules(rec.image);
    rec.sensorMediaType = SensorMediaTypeFor(rec.sensorMediaType);
}

int CameraControl::CheckRecord(const CameraParameterRecord& rec, bool imageOnly) const
{
    const char* bad = imageOnly ? BadImageSetting(rec.image, m_Parameter.customResolution) : BadRecordSetting(rec);
    if (!bad)
        return CAMERA_STATUS_SUCCESS;
    DebugLogA("parameter file refused: bad %s\n", bad);
    return CAMERA_STATUS_FAILED;
}
