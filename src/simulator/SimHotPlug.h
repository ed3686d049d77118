#pragma once
// The cable of the simulated cameras: pulling it takes a camera out of the
// enumeration, kills its handles for good and fails its pending reads;
// plugging it in again brings a new instance with the same memory, a blank
// FPGA and registers at reset, at the old path or a new one.
#include "simulator/SimulatorSeam.h"

#include <memory>
#include <string>

class CSimHotPlug {
public:
    explicit CSimHotPlug(CSimulatorSeam& seam) : m_Seam(seam) {}

    void Unplug(const std::shared_ptr<CSimCamera>& camera);
    // Unplugs the camera first if it is still in.
    std::shared_ptr<CSimCamera> Replug(const std::shared_ptr<CSimCamera>& camera, bool samePath);
    // The camera keeps its handles but stops answering the board-id request
    // that tells a live camera, after answering the first `answered` ones
    // (an open's own board-id reads, for a camera that opens but is dead).
    void FailAliveCheck(const std::shared_ptr<CSimCamera>& camera, int answered = 0);

private:
    std::string NewPath(const std::string& path);

    CSimulatorSeam& m_Seam;
    unsigned m_Replugs = 0;
};
