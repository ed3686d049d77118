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
    std::shared_ptr<CSimCamera> fresh;
    if (samePath) {
        fresh = std::make_shared<CSimCamera>(camera->Config(), camera->Path());
        m_Seam.Plug(fresh);
    } else {
        fresh = m_Seam.AddCamera(camera->Config()); // serial and name are set already
    }
    const auto memory = camera->WithController([](CSimController& c) {
        return std::make_pair(c.Eeprom().Bytes(), c.Flash().Bytes());
    });
    fresh->WithController([&](CSimController& c) {
        c.Eeprom().Bytes() = memory.first;
        c.Flash().Bytes() = memory.second;
        return 0;
    });
    return fresh;
}

void CSimHotPlug::FailAliveCheck(const std::shared_ptr<CSimCamera>& camera, int answered)
{
    constexpr int kEveryRequest = -1;
    camera->WithController([&](CSimController& c) {
        c.InjectFault(kReqBoardId, SimFault::TransferFailure, kEveryRequest, answered);
        return 0;
    });
}
