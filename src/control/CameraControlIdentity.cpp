// Identity records and the camera's persistent data: serial numbers, the
// friendly name, user data and the version texts.
#include "control/CameraControl.h"

#include "device/EEPromTextField.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr int kSerialLevelMax = 2;
constexpr int kAttachedSerialLevel = 0;
constexpr std::size_t kTextChars = CameraControl::kFirmwareBytes - 1;

// At most 31 characters of a field that need not hold a terminator.
template <std::size_t N>
CameraControl::TextField BoundedText(const char (&field)[N])
{
    CameraControl::TextField text{};
    std::memcpy(text.data(), field, strnlen(field, std::min(N, kTextChars)));
    return text;
}

// The user-data range must lie inside the camera's area; an offset near the
// top of the u32 range must not wrap around into it.
int CheckUserDataRange(uint32_t areaBytes, uint32_t offset, int length)
{
    if (areaBytes == 0)
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (length < 0 || !qmc::eeprom::FitsArea(offset, static_cast<uint32_t>(length), areaBytes))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return CAMERA_STATUS_SUCCESS;
}

} // namespace

int CameraControl::CameraGetCapability(CameraCapability* out) const
{
    if (const int r = ExposureReady(); r != CAMERA_STATUS_SUCCESS)
        return r;
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *out = m_Capability;
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSetFriendlyName(const char* name)
{
    if (!name)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::lock_guard api(m_ApiMutex);
    const int status = SetFriendlyName(name);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    std::memset(m_DevInfo.friendlyName, 0, sizeof(m_DevInfo.friendlyName));
    std::memcpy(m_DevInfo.friendlyName, name, strnlen(name, sizeof(m_DevInfo.friendlyName) - 1));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraWriteSN(const uint8_t* sn, int level)
{
    if (level < 1 || level > kSerialLevelMax || !sn)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return WriteSN(sn, level);
}

int CameraControl::CameraReadSN(uint8_t* sn, int level)
{
    if (static_cast<unsigned>(level) > kSerialLevelMax || !sn)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (level != kAttachedSerialLevel)
        return ReadSN(sn, level);
    // A full field has no terminator: all 32 bytes are the serial number.
    char field[qmc::eeprom::kTextBytes];
    qmc::eeprom::StoreTextField(field, m_DevInfo.serialNumber);
    std::memcpy(sn, field, sizeof(field));
    return CAMERA_STATUS_SUCCESS;
}

int CameraControl::CameraSaveUserData(uint32_t offset, const uint8_t* data, int length)
{
    if (const int r = CheckUserDataRange(m_Capability.userDataSize, offset, length); r != CAMERA_STATUS_SUCCESS)
        return r;
    return SaveUserData(offset, data, length);
}

int CameraControl::CameraLoadUserData(uint32_t offset, uint8_t* data, int length)
{
    if (const int r = CheckUserDataRange(m_Capability.userDataSize, offset, length); r != CAMERA_STATUS_SUCCESS)
        return r;
    return LoadUserData(offset, data, length);
}

CameraControl::TextField CameraControl::FirmwareText() const { return BoundedText(m_szFirmware); }

CameraControl::TextField CameraControl::InterfaceVersionText() const
{
    const auto v = static_cast<uint16_t>(m_PropertyConfig.configVersion);
    TextField text{};
    std::snprintf(text.data(), text.size(), "V%d.%d.%d.%d", v >> 12, (v >> 8) & 15, (v >> 4) & 15, v & 15);
    return text;
}
