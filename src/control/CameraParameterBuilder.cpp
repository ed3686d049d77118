#include "control/CameraParameterBuilder.h"

#include "control/TextField.h"

#include "control/ParameterFile.h"

#include <io.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kGroupTexts[CameraParameterBuilder::kGroupCount] = {"A", "B", "C", "D"};
constexpr char kSaveGroupText[] = "SAVE";
constexpr char kPathFormat[] = "%s/%s_Cfg_%s.bin";
constexpr int kReadAccess = 4;
constexpr char kSafeChar = '_';

// Characters a file name must not hold, and the ASCII controls.
bool IsReservedChar(unsigned char c)
{
    return c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

// The name as one file-name part: no separators, drive colons, wildcards or
// dot runs. Names that hold none of them stay as they are, so their files
// are found again; the mapping depends on the name alone.
template <size_t N>
void MakeSafeName(const char* name, char (&out)[N])
{
    size_t length = std::strlen(name);
    if (length >= N)
        length = N - 1;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool dotRun = c == '.' && ((i > 0 && name[i - 1] == '.') || (i + 1 < length && name[i + 1] == '.'));
        out[i] = IsReservedChar(c) || dotRun ? kSafeChar : name[i];
    }
    out[length] = '\0';
}

} // namespace

void CameraParameterBuilder::Init(int mode, const CameraNameSource& names, uint32_t permission)
{
    if (SetNameMode(mode, names) != CAMERA_STATUS_SUCCESS) {
        m_nNameMode = kModeProduct;
        qmc::CopyText(m_szName, names.productName);
    }
    m_nPermission = permission;
    qmc::CopyText(m_szSavedName, names.productName);
}

int CameraParameterBuilder::SetNameMode(int mode, const CameraNameSource& names)
{
    switch (mode) {
    case kModeProduct: qmc::CopyText(m_szName, names.productName); break;
    case kModeFriendly: qmc::CopyText(m_szName, names.friendlyName); break;
    case kModeSerial: qmc::CopyText(m_szName, names.serialNumber); break;
    case kModeCustom: return m_nPermission ? CAMERA_STATUS_SUCCESS : CAMERA_STATUS_NOT_SUPPORTED;
    default: return CAMERA_STATUS_INVALID_ARGUMENT;
    }
    m_nNameMode = static_cast<uint32_t>(mode);
    return CAMERA_STATUS_SUCCESS;
}

int CameraParameterBuilder::SetGroup(int group)
{
    if (group >= 0 && group < kGroupCount)
        qmc::CopyText(m_szGroupText, kGroupTexts[group]);
    else if (group == kGroupSave)
        qmc::CopyText(m_szGroupText, kSaveGroupText);
    else
        return CAMERA_STATUS_INVALID_ARGUMENT;
    m_nGroup = static_cast<uint32_t>(group);
    return CAMERA_STATUS_SUCCESS;
}

bool CameraParameterBuilder::BuildPath(const char* dir, char (&out)[kPathBytes]) const
{
    out[0] = '\0';
    if (!dir || !*dir)
        return false; // no folder: never fall back to the drive's root
    // "SAVE" belongs to the product; the name in use stays for the other groups.
    const char* name = m_nGroup == kGroupSave ? m_szSavedName : m_szName;
    char safe[kNameBytes] = {};
    MakeSafeName(name, safe);
    const int written = std::snprintf(out, kPathBytes, kPathFormat, dir, safe, m_szGroupText);
    if (written < 0 || static_cast<size_t>(written) >= kPathBytes) {
        out[0] = '\0'; // a cut path could name another group's file
        return false;
    }
    return true;
}

int CameraParameterBuilder::Save(const char* dir, CameraParameterRecord* rec, int group,
                                 const uint16_t* lutR, const uint16_t* lutG, const uint16_t* lutB)
{
    if (SetGroup(group) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    char path[kPathBytes];
    if (!BuildPath(dir, path))
        return CAMERA_STATUS_FAILED;
    return qmc::CreateCfgFile(path, rec, lutR, lutG, lutB);
}

int CameraParameterBuilder::Load(int group, const char* dir, char* lastPathOut, CameraParameterRecord* out,
                                 uint16_t* lutR, uint16_t* lutG, uint16_t* lutB)
{
    if (SetGroup(group) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    char path[kPathBytes];
    if (!BuildPath(dir, path) || _access(path, kReadAccess) != 0)
        return CAMERA_STATUS_PARAM_FILE_MISSING;
    if (qmc::GetCfgFile(path, out, lutR, lutG, lutB) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FAILED;
    if (lastPathOut)
        std::memcpy(lastPathOut, path, std::strlen(path) + 1);
    return CAMERA_STATUS_SUCCESS;
}
