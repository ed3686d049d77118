#include "simulator/SimHotPlug.h"

#include "platform/DriverInterface.h"

void CSimHotPlug::Unplug(const std::shared_ptr<CSimCamera>& camera)
{
    camera->Unplug();
    for (std::size_t i = 0; i < m_Seam.CameraCount(); ++i) {
        if (m_Seam.Camera(i) == camera) {
            m_Seam.Stream(i)->FailPendingReads();
            return;
        }
    }
}

std::shared_ptr<CSimCamera> CSimHotPlug::Replug(const std::shared_ptr<CSimCamera>& camera, bool samePath)
{
    if (camera->IsPlugged())
        Unplug(camera);
    // The new instance is complete before it appears, so that an enumeration
    // running meanwhile never sees it with blank memory.
    auto fresh = camera->PluggedAgain(samePath ? camera->Path() : NewPath(camera->Path()));
    m_Seam.Plug(fresh);
    return fresh;
}

std::string CSimHotPlug::NewPath(const std::string& path)
{
    // Another port gives another instance part in front of the class GUID.
    const std::size_t guid = path.rfind("#{");
    const std::string tag = "&port" + std::to_string(++m_Replugs);
    return guid == std::string::npos ? path + tag : path.substr(0, guid) + tag + path.substr(guid);
}

void CSimHotPlug::FailAliveCheck(const std::shared_ptr<CSimCamera>& camera, int answered)
{
    constexpr int kEveryRequest = -1;
    camera->WithController([&](CSimController& c) {
        c.InjectFault(kReqBoardId, SimFault::TransferFailure, kEveryRequest, answered);
        return 0;
    });
}
