#include "simulator/SimCamera.h"

#include "device/DeviceTypes.h"
#include "platform/DriverInterface.h"

#include <cstring>

namespace {

constexpr wchar_t kLinkText[] = L"USB2.0";

} // namespace

CSimCamera::CSimCamera(const SimCameraConfig& config, std::string path)
    : m_Config(config), m_Path(std::move(path)), m_Controller(config), m_InUse(config.inUse)
{
}

uint32_t CSimCamera::DeviceType() const
{
    return DeviceTypeFromModelCode(m_Config.modelCode);
}

void CSimCamera::Unplug()
{
    std::lock_guard lock(m_Lock);
    m_Plugged = false;
}

bool CSimCamera::IsPlugged() const
{
    std::lock_guard lock(m_Lock);
    return m_Plugged;
}

void CSimCamera::SetInUse(bool inUse)
{
    std::lock_guard lock(m_Lock);
    m_InUse = inUse;
}

uint32_t CSimCamera::SystemResets() const
{
    std::lock_guard lock(m_Lock);
    return m_SystemResets;
}

bool CSimCamera::Control(DWORD code, const void* in, DWORD inBytes, void* out, DWORD outBytes,
                         DWORD* returned)
{
    std::lock_guard lock(m_Lock);
    if (returned)
        *returned = 0;
    if (!m_Plugged) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return false;
    }
    switch (code) {
    case IOCTL_VENDOR_REQUEST:
        return m_Controller.Handle(in, inBytes, out, outBytes, returned);
    case IOCTL_GET_LINK_INFO:
        return LinkInfo(out, outBytes, returned);
    case IOCTL_RESET_SYSTEM_DEVICE:
        ++m_SystemResets;
        return true;
    default:
        SetLastError(ERROR_INVALID_FUNCTION);
        return false;
    }
}

bool CSimCamera::LinkInfo(void* out, DWORD outBytes, DWORD* returned) const
{
    if (!out || outBytes < kLinkInfoBytes) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    uint8_t answer[kLinkInfoBytes] = {};
    const uint32_t words[2] = {1, 2};
    std::memcpy(answer, words, sizeof(words));
    answer[kLinkInfoInUseOffset] = m_InUse ? 1 : 0;
    std::memcpy(answer + kLinkInfoTextOffset, kLinkText, sizeof(kLinkText));
    std::memcpy(out, answer, sizeof(answer));
    if (returned)
        *returned = kLinkInfoBytes;
    return true;
}
