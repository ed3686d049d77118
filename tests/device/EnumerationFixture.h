#pragma once
// Simulated cameras with the persistent data their configuration describes,
// behind the seam for the lifetime of the fixture.
#include "SimulatorScope.h"
#include "simulator/SimMemoryImages.h"

#include <memory>

inline std::shared_ptr<CSimCamera> AddFilledCamera(CSimulatorSeam& seam, SimCameraConfig config = {})
{
    auto camera = seam.AddCamera(config);
    camera->WithController([&](CSimController& c) {
        qmc::sim::FillSimMemories(camera->Config(), c.Eeprom(), c.Flash());
        return 0;
    });
    return camera;
}
