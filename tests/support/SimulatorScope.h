#pragma once
// Puts a fresh simulator in force as the driver seam for the lifetime of the
// object and puts the previous seam back afterwards.
#include "simulator/SimulatorSeam.h"

#include <memory>

class SimulatorScope {
public:
    SimulatorScope()
        : m_Seam(std::make_shared<CSimulatorSeam>()), m_Previous(CDriverSeam::Install(m_Seam))
    {
    }
    ~SimulatorScope() { CDriverSeam::Install(m_Previous); }
    CSimulatorSeam& operator*() { return *m_Seam; }
    CSimulatorSeam* operator->() { return m_Seam.get(); }

private:
    std::shared_ptr<CSimulatorSeam> m_Seam;
    std::shared_ptr<CDriverSeam> m_Previous;
};
