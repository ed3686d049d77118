#pragma once
// The camera's USB controller as the driver's IOCTL_VENDOR_REQUEST reaches
// it: decodes and checks each request, answers it from the FPGA registers,
// pins, sensor bus and memories behind it, logs it and applies the faults a
// test injected. Not locked: its camera serialises the calls.
#include "simulator/SimCameraConfig.h"
#include "simulator/SimFpga.h"
#include "simulator/SimFpgaConfig.h"
#include "simulator/SimGpio.h"
#include "simulator/SimMemory.h"
#include "simulator/SimRequest.h"
#include "simulator/SimSceneSource.h"
#include "simulator/SimSensorBus.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

class CSimController {
public:
    static constexpr uint32_t kEepromBytes = 16 * 1024;
    static constexpr uint32_t kFlashBytes = 1024 * 1024;
    static constexpr uint32_t kMaxConfigChunk = 1024;
    static constexpr uint8_t kBusNoAnswer = 0x02; // no chip acknowledged
    // The pin wired to the sensor's trigger input on boards whose sensor the
    // controller triggers itself.
    static constexpr uint8_t kSensorTriggerPin = 0x43;

    explicit CSimController(const SimCameraConfig& config);

    // One IOCTL_VENDOR_REQUEST; false (with the last error set) when the
    // request is malformed, refused or failed by an injected fault.
    bool Handle(const void* in, DWORD inBytes, void* out, DWORD outBytes, DWORD* returned);

    // Faults for the next `times` requests of the code (negative: all),
    // after the first `skip` of them have run as usual.
    void InjectFault(uint8_t code, SimFault fault, int times = 1, int skip = 0);
    void ClearFaults() { m_Faults.clear(); }

    // The latest requests, as many as the configuration keeps: a camera that
    // runs for long keeps its memory.
    std::vector<SimRequest> Requests() const { return {m_Requests.begin(), m_Requests.end()}; }
    void ClearRequests() { m_Requests.clear(); }

    CSimFpga& Fpga() { return m_Fpga; }
    qmc::sim::CSimFpgaConfig& FpgaConfig() { return m_FpgaConfig; }
    CSimGpio& Gpio() { return m_Gpio; }
    CSimSensorBus& SensorBus() { return m_SensorBus; }
    CSimSceneSource& Scene() { return m_Scene; } // what the sensor sees
    // What the library programmed that shapes the sensor's frames and timing.
    SimProgrammedCamera ProgrammedCamera();
    // The byte last sent to the map-B clock synthesiser, if any.
    std::optional<uint8_t> ClockByte() const;
    CSimMemory& Eeprom() { return m_Eeprom; }
    CSimMemory& Flash() { return m_Flash; }
    uint16_t BoardId() const { return m_BoardId; }
    bool Transferring() const { return m_Transferring; }
    bool CpuHeldInReset() const { return m_CpuHeld; }
    uint32_t ConfigBytes() const { return m_ConfigBytes; }
    bool Configuring() const { return m_Configuring; }
    uint16_t LastFpgaCommand() const { return m_LastFpgaCommand; }

    // The camera's trigger input 0 as the outside world drives it; each call
    // is an edge for the FPGA's input logic (register 130 reads the level).
    void SetInputLevel(uint8_t level);
    bool InputLevel() const { return m_InputLevel; }
    uint32_t InputEdges() const { return m_InputEdges; }
    // Triggers the controller gave the sensor itself: rising edges on its
    // trigger pin, writes to its trigger register.
    uint32_t TriggerPinPulses() const { return m_TriggerPinPulses; }

private:
    // A board's reset pin driven low resets its sensor chip.
    void ResetSensorByPin(uint8_t pin, uint8_t level);
    struct Pending {
        SimFault fault;
        int times;
        int skip;
    };
    struct Request {
        uint8_t code;
        uint16_t value;
        uint16_t index;
        bool isRead;
        uint16_t length;
        const uint8_t* data; // write data
    };

    bool Decode(const void* in, DWORD inBytes, DWORD outBytes, Request& request) const;
    // Runs the request into the answer; false when the controller refuses it.
    bool Execute(const Request& request, std::vector<uint8_t>& answer);
    bool ExecuteRead(const Request& request, std::vector<uint8_t>& answer);
    bool ExecuteWrite(const Request& request);
    bool TakeFault(uint8_t code, SimFault& fault);
    static int StatusOffset(uint8_t code);

    CSimFpga m_Fpga;
    qmc::sim::CSimFpgaConfig m_FpgaConfig; // sees every request first
    CSimGpio m_Gpio;
    CSimSensorBus m_SensorBus;
    CSimMemory m_Eeprom{kEepromBytes};
    CSimMemory m_Flash{kFlashBytes, CSimMemory::Kind::Flash};
    uint16_t m_BoardId;
    uint16_t m_FirmwareVersion;
    bool m_Transferring = false;
    bool m_CpuHeld = false;
    bool m_Configuring = false;
    uint32_t m_ConfigBytes = 0;
    uint16_t m_LastFpgaCommand = 0;
    uint32_t m_FpgaGeneration = 0;
    bool m_InputLevel = false;
    uint32_t m_InputEdges = 0;
    uint32_t m_TriggerPinPulses = 0;
    std::map<uint8_t, std::vector<uint8_t>> m_BusDevices; // 0xD4 targets by address
    std::map<uint8_t, Pending> m_Faults;
    std::deque<SimRequest> m_Requests;
    const std::size_t m_nRequestLogLimit;
    CSimSceneSource m_Scene;
    uint32_t m_DeviceType;
};
