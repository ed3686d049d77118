#include "simulator/SimCamera.h"

#include "simulator/SimBoardTypes.h"
#include "platform/DriverInterface.h"
#include "simulator/SimInputLine.h"

#include <cstring>

namespace {

constexpr wchar_t kLinkText[] = L"USB2.0";

uint64_t NowMs() { return GetTickCount64(); }

} // namespace

CSimCamera::CSimCamera(const SimCameraConfig& config, std::string path)
    : m_Config(config), m_Path(std::move(path)), m_Controller(config), m_InUse(config.inUse),
      m_PluggedAtMs(NowMs()), m_UnplugsLeft(config.unplugTimes)
{
    if (config.liveScene)
        m_hInputLine = CreateEventA(nullptr, TRUE, FALSE,
                                    SimInputLineName(GetCurrentProcessId(), config.serialNumber).c_str());
}

CSimCamera::~CSimCamera()
{
    if (m_hInputLine)
        CloseHandle(m_hInputLine);
}

std::optional<uint8_t> CSimCamera::InputLine() const
{
    if (!m_hInputLine)
        return std::nullopt;
    return WaitForSingleObject(m_hInputLine, 0) == WAIT_OBJECT_0 ? 1 : 0;
}

bool CSimCamera::PluggedLocked() const
{
    const bool scheduled = m_Config.unplugAfterMs != 0 && (m_Config.unplugTimes == 0 || m_UnplugsLeft > 0);
    if (m_Plugged && scheduled && NowMs() - m_PluggedAtMs >= m_Config.unplugAfterMs) {
        m_Plugged = false;
        m_ScheduledOut = true;
        m_UnpluggedAtMs = NowMs();
    }
    return m_Plugged;
}

bool CSimCamera::ScheduledBackIn() const
{
    std::lock_guard lock(m_Lock);
    return !PluggedLocked() && m_ScheduledOut && NowMs() - m_UnpluggedAtMs >= m_Config.unplugForMs;
}

std::shared_ptr<CSimCamera> CSimCamera::PluggedAgain(const std::string& path)
{
    auto fresh = std::make_shared<CSimCamera>(m_Config, path);
    std::lock_guard lock(m_Lock);
    fresh->m_UnplugsLeft = m_UnplugsLeft > 0 ? m_UnplugsLeft - 1 : 0;
    fresh->m_Controller.Eeprom().Bytes() = m_Controller.Eeprom().Bytes();
    fresh->m_Controller.Flash().Bytes() = m_Controller.Flash().Bytes();
    return fresh;
}

uint32_t CSimCamera::DeviceType() const
{
    return SimDeviceTypeOf(m_Config.modelCode);
}

void CSimCamera::Unplug()
{
    std::lock_guard lock(m_Lock);
    m_Plugged = false;
}

bool CSimCamera::IsPlugged() const
{
    std::lock_guard lock(m_Lock);
    return PluggedLocked();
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
    if (!PluggedLocked()) {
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
