#pragma once
// Simulated cameras with the persistent data their configuration describes,
// behind the seam for the lifetime of the fixture.
#include "SimulatorScope.h"
#include "simulator/SimHotPlug.h"
#include "simulator/SimMemoryImages.h"

#include <memory>

// The camera appears with its memory filled, even to a keep-alive worker
// that enumerates meanwhile: it is made unplugged, filled, then plugged in.
inline std::shared_ptr<CSimCamera> AddFilledCamera(CSimulatorSeam& seam, SimCameraConfig config = {})
{
    auto draft = seam.AddCamera(config);
    draft->Unplug();
    draft->WithController([&](CSimController& c) {
        qmc::sim::FillSimMemories(draft->Config(), c.Eeprom(), c.Flash());
        return 0;
    });
    return CSimHotPlug(seam).Replug(draft, true);
}
