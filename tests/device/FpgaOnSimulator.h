#pragma once
// A USB camera of a chosen device type on the simulator, through the real
// seam, with its simulated FPGA reachable and the clock injected.
#include "ManualClock.h"
#include "SimUsbCamera.h"
#include "SimulatorScope.h"
#include "device/DeviceTypes.h"
#include "simulator/SimFpgaConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class FpgaOnSimulator : public ::testing::Test {
protected:
    using Options = qmc::sim::SimFpgaOptions;

    template <typename F> auto Fpga(F f)
    {
        return m_Sim->WithController([&](CSimController& c) { return f(c.FpgaConfig()); });
    }

    // The camera powers on with the FPGA options the change makes; the
    // request log starts empty.
    SimUsbCamera& Open(uint32_t type, const std::function<void(Options&)>& change = {})
    {
        SimCameraConfig config;
        config.modelCode = ModelCodeOf(type);
        m_Sim = m_Seam->AddCamera(config);
        if (change) {
            Fpga([&](qmc::sim::CSimFpgaConfig& fpga) {
                Options options = fpga.Options();
                change(options);
                fpga.PowerOn(options);
            });
        }
        m_Camera = std::make_unique<SimUsbCamera>(m_Sim->Path(), type);
        m_Sim->WithController([](CSimController& c) { c.ClearRequests(); });
        return *m_Camera;
    }

    // The same with an FPGA already configured at power-on (the camera stayed
    // powered while the library restarted).
    SimUsbCamera& OpenRunning(uint32_t type, const std::function<void(Options&)>& change = {})
    {
        return Open(type, [&](Options& o) {
            o.powerOn = qmc::sim::SimFpgaPowerOn::Configured;
            if (change)
                change(o);
        });
    }

    template <typename F> auto Controller(F f)
    {
        return m_Sim->WithController([&](CSimController& c) { return f(c); });
    }

    std::vector<SimRequest> Requests()
    {
        return m_Sim->WithController([](CSimController& c) { return c.Requests(); });
    }
    std::vector<SimRequest> RequestsOf(uint8_t code)
    {
        std::vector<SimRequest> found;
        for (const SimRequest& r : Requests())
            if (r.code == code)
                found.push_back(r);
        return found;
    }
    // Requests that drive the pin: level or direction.
    std::size_t PinWrites(uint8_t pin)
    {
        std::size_t n = 0;
        for (const SimRequest& r : Requests())
            n += (r.code == 0xE0 || r.code == 0xE2) && (r.value & 0xFF) == pin;
        return n;
    }
    uint16_t Version()
    {
        uint16_t version = 0;
        EXPECT_EQ(m_Camera->GetFpgaVersion(&version), 0);
        return version;
    }

    static uint32_t ModelCodeOf(uint32_t type)
    {
        for (const auto& entry : kModelCodeTypes)
            if (entry.deviceType == type)
                return entry.modelCode;
        return 0;
    }

    SimulatorScope m_Seam;
    ManualClockScope m_Clock;
    std::shared_ptr<CSimCamera> m_Sim;
    std::unique_ptr<SimUsbCamera> m_Camera;
};
