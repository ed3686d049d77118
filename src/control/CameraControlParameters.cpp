// Parameter groups: name modes, saving and loading groups and named files,
// the factory settings and the current-settings snapshot.
#include "control/CameraControl.h"

#include "control/DebugLog.h"
#include "control/ParameterFile.h"
#include "control/ParameterRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kDefaultMethod = 1;
constexpr uint32_t kGainUnit = 128;   // white-balance gains, 128 = 1.0
constexpr uint32_t kPercent = 100;
constexpr uint32_t kLowHalf = 0xFFFFu;

// The three tables of a parameter file, read aside until the file is accepted.
struct LutScratch {
    std::vector<uint16_t> r = std::vector<uint16_t>(qmc::kLutEntries);
    std::vector<uint16_t> g = std::vector<uint16_t>(qmc::kLutEntries);
    std::vector<uint16_t> b = std::vector<uint16_t>(qmc::kLutEntries);
};

} // namespace

int CameraControl::SetParameterMode(int mode)
{
    if (m_ParamBuilder.SetNameMode(mode, NameSource()) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FAILED;
    m_Parameter.image.paramNameMode = static_cast<uint32_t>(mode);
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::SaveParameter(int group)
{
    std::lock_guard api(m_ApiMutex);
    mIsp.AllocateLutSlots(); // present after Init; a save never reads a missing table
    const uint16_t* r = mIsp.CustomLut(kChannelR)->data();
    const uint16_t* g = mIsp.CustomLut(kChannelG)->data();
    const uint16_t* b = mIsp.CustomLut(kChannelB)->data();
    const int status = m_ParamBuilder.Save(m_szConfigDir, &m_Parameter, group, r, g, b);
    if (status == CAMERA_STATUS_INVALID_ARGUMENT)
        return CAMERA_STATUS_FAILED;
    m_Parameter.image.paramGroup = static_cast<uint32_t>(group);
    if (status == CAMERA_STATUS_SUCCESS)
        m_bKeepGroupFiles = false;
    // A file that could not be written is reported, not passed over.
    return status;
}

int CameraControl::SaveParameterToFile(const char* path)
{
    if (!path)
        return CAMERA_STATUS_FAILED;
    std::lock_guard api(m_ApiMutex);
    mIsp.AllocateLutSlots();
    return qmc::CreateCfgFile(path, &m_Parameter, mIsp.CustomLut(kChannelR)->data(),
                              mIsp.CustomLut(kChannelG)->data(), mIsp.CustomLut(kChannelB)->data());
}

// Straight into the pipeline's tables: its Init, which follows every load,
// builds its curves from them.
void CameraControl::TakeCustomLuts(const uint16_t* r, const uint16_t* g, const uint16_t* b)
{
    mIsp.AllocateLutSlots();
    const uint16_t* tables[kColourChannels] = {r, g, b};
    for (int c = kChannelR; c <= kChannelB; ++c)
        std::copy(tables[c], tables[c] + qmc::kLutEntries, mIsp.CustomLut(c)->begin());
}

int CameraControl::CameraGetParameter(int group, CameraParameterRecord* out)
{
    CameraParameterRecord rec = m_Parameter;
    LutScratch luts;
    const int status = m_ParamBuilder.Load(group, m_szConfigDir, m_szLastParamFile, &rec, luts.r.data(),
                                           luts.g.data(), luts.b.data());
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    if (rec.deviceKind != m_DevInfo.deviceKind) {
        DebugLog(L"CameraLoadParameter Fail!!!\n");
        return CAMERA_STATUS_PARAM_FILE_FOREIGN;
    }
    if (const int bad = CheckRecord(rec, false))
        return bad;
    ApplySettingRules(rec);
    TakeCustomLuts(luts.r.data(), luts.g.data(), luts.b.data());
    if (out)
        *out = rec;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::ReadParameterFromFile(const char* path)
{
    if (!path)
        return CAMERA_STATUS_FAILED;
    std::lock_guard api(m_ApiMutex);
    CameraParameterRecord rec = m_Parameter;
    LutScratch luts;
    if (qmc::GetCfgFile(path, &rec, luts.r.data(), luts.g.data(), luts.b.data()) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FAILED;
    if (rec.deviceKind != m_DevInfo.deviceKind) {
        DebugLog(L"CameraLoadParameter Fail!!!\n");
        return CAMERA_STATUS_PARAM_FILE_FOREIGN;
    }
    // Refused as a whole: nothing of it is taken, the tables neither.
    if (const int bad = CheckRecord(rec, true))
        return bad;
    ApplySettingRules(rec.image);
    TakeCustomLuts(luts.r.data(), luts.g.data(), luts.b.data());
    StopStream();
    m_Parameter.image = rec.image;
    InitProcessors();
    m_bKeepGroupFiles = false;
    const int status = RestartStream(true);
    std::memset(m_szLastParamFile, 0, sizeof(m_szLastParamFile));
    std::memcpy(m_szLastParamFile, path, strnlen(path, kPathBytes - 1));
    return status;
}

// The factory path of LoadParameter: the device's settings, written over
// the current group's file.
int CameraControl::LoadFactorySettings()
{
    const int group = static_cast<int>(m_Parameter.image.paramGroup);
    const int mode = static_cast<int>(m_Parameter.image.paramNameMode);
    qmc::SetDefaults(&m_Parameter);
    int status = CameraGetCameraDevParam();
    if (status != CAMERA_STATUS_SUCCESS && status != CAMERA_STATUS_PROPERTY_INVALID &&
        status != CAMERA_STATUS_DEVICE_DATA_MISSING) {
        DebugLog(L"CameraGetCameraDevParam err:%d\n", status);
        return CAMERA_STATUS_FAILED;
    }
    status = CameraGetCameraSensorParam();
    if (status != CAMERA_STATUS_SUCCESS) {
        DebugLog(L"CameraGetCameraSensorParam err:%d\n", status);
        return CAMERA_STATUS_FAILED;
    }
    m_Parameter.m_bAeWinVisible = 0;
    m_Parameter.m_bWbWinVisible = 0;
    m_Parameter.aeMethod = kDefaultMethod;
    m_Parameter.awbMethod = kDefaultMethod;
    if (m_Capability.sensorMediaTypes && m_Capability.sensorMediaTypeCount > 0)
        m_Parameter.sensorMediaType = m_Capability.sensorMediaTypes[0].mediaType;
    m_Parameter.transferMode = 0;
    m_ParamBuilder.SetNameMode(mode, NameSource());
    SaveParameter(group);
    m_Parameter.image.paramGroup = static_cast<uint32_t>(group);
    m_Parameter.image.paramNameMode = static_cast<uint32_t>(mode);
    StopStream();
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::LoadParameter(int group)
{
    std::lock_guard api(m_ApiMutex);
    bool factory = group == kGroupSave;
    if (!factory) {
        CameraParameterRecord rec;
        const int status = CameraGetParameter(group, &rec);
        if (status == CAMERA_STATUS_SUCCESS) {
            StopStream();
            m_Parameter = rec;
            m_bKeepGroupFiles = false;
        } else if (status != CAMERA_STATUS_PARAM_FILE_MISSING) {
            // A foreign, newer or broken file is kept, and so are the settings.
            return status;
        }
        m_Parameter.image.paramGroup = static_cast<uint32_t>(group);
        factory = status != CAMERA_STATUS_SUCCESS;
    }
    if (factory) {
        const int status = LoadFactorySettings();
        if (status != CAMERA_STATUS_SUCCESS)
            return status;
    }
    InitProcessors();
    if (m_bDevValid)
        m_ParamBuilder.Init(static_cast<int>(m_Parameter.image.paramNameMode), NameSource(),
                            m_Capability.savedNameFilesAllowed);
    return RestartStream(true);
}

int CameraControl::GetCurDevInfo(CameraCurDevInfo* out)
{
    if (!out)
        return CAMERA_STATUS_SUCCESS;
    std::memset(out, 0, sizeof(*out));
    std::memcpy(&out->device, &m_DevInfo, kDeviceInfoBodyBytes);
    out->device.inUse = 1;
    CameraImageSettings s = m_Parameter.image;
    GetAeWindow(&s.aeWindow[0], &s.aeWindow[1], &s.aeWindow[2], &s.aeWindow[3]);
    GetWbWindow(&s.wbWindow[0], &s.wbWindow[1], &s.wbWindow[2], &s.wbWindow[3]);
    GetAeExposureRange(&s.aeExposureMin, &s.aeExposureMax);
    for (uint32_t& gain : s.wbGain) {
        const uint32_t percent = static_cast<uint32_t>(uint64_t(gain) * kPercent / kGainUnit) & kLowHalf;
        gain = (gain & ~kLowHalf) | percent;
    }
    out->settings = s;
    return CAMERA_STATUS_SUCCESS;
}
