#pragma once
// The FPGA's register file as the controller reaches it through 0xD6/0xD7,
// with the special registers of both register maps.
#include <cstdint>
#include <map>

// What the FPGA's trigger logic was programmed to: the trigger field of the
// IO word (bits 1-3: 0 free run, 1-5 the input with signal type field - 1,
// 6 software) and the per-trigger registers.
enum class SimTriggerSource : uint8_t { FreeRun, Software, Input };
enum class SimSignalType : uint8_t { RisingEdge, FallingEdge, HighLevel, LowLevel, DoubleEdge };

struct SimTriggerSettings {
    SimTriggerSource source = SimTriggerSource::FreeRun;
    SimSignalType signal = SimSignalType::RisingEdge;
    bool inputIsTrigger = false; // IO word bit 0: input 0 is a trigger input
    uint32_t frameCount = 1;     // frames per trigger
    uint32_t delayUs = 0;        // from the trigger to the first frame
    uint32_t jitterUs = 0;       // the input level must hold this long to count
};

class CSimFpga {
public:
    static constexpr uint16_t kCommand = 128;     // 1 soft trigger, 2 time-stamp reset
    static constexpr uint16_t kVersion = 129;     // read only
    static constexpr uint16_t kInputLevel = 130;  // read only
    static constexpr uint16_t kPllStatus = 131;   // bit 0: PLL locked
    static constexpr uint16_t kGuidePort = 132;
    static constexpr uint16_t kCommandSoftTrigger = 1;
    static constexpr uint16_t kCommandResetTimestamp = 2;

    CSimFpga(uint32_t deviceType, uint16_t version);

    void Write(uint16_t reg, uint16_t value);
    uint16_t Read(uint16_t reg) const;

    // Plain content of a register as last written (0 if never).
    uint16_t Register(uint16_t reg) const;
    bool UsesMapB() const { return m_MapB; }
    void SetVersion(uint16_t version) { m_Version = version; }
    void SetInputLevel(uint16_t level) { m_InputLevel = level; }

    // Forgets every register, as a blank or newly configured FPGA has them.
    void ClearRegisters() { m_Registers.clear(); }
    SimTriggerSettings Trigger() const;

    uint32_t SoftTriggers() const { return m_SoftTriggers; }
    uint32_t TimestampResets() const { return m_TimestampResets; }
    uint16_t IoWord() const;
    uint16_t CaptureControl() const;
    uint32_t FrameBytes() const;
    // Map A's register 7 bit 0: the stream gate closed and the PLL held in
    // reset are one signal.
    bool Register7Bit0() const { return (Register(kRegister7) & 1) != 0; }
    uint16_t PllWord(uint16_t address) const;
    void SetPllWord(uint16_t address, uint16_t word) { m_Pll[address] = word; }

private:
    static constexpr uint16_t kRegister7 = 7;
    static constexpr uint16_t kPllCommand = 6;
    static constexpr uint16_t kPllWriteData = 8;
    static constexpr uint16_t kPllReadData = 9;
    static constexpr uint16_t kPllRead = 1;
    static constexpr uint16_t kPllWrite = 2;

    void RunPllCommand(uint16_t command);
    uint32_t Pair(uint16_t high) const { return (uint32_t(Register(high)) << 16) | Register(high + 1); }

    bool m_MapB;
    bool m_MapBCapture; // type 303 too keeps its capture control where map B does
    uint16_t m_Version;
    uint16_t m_InputLevel = 0;
    uint32_t m_SoftTriggers = 0;
    uint32_t m_TimestampResets = 0;
    std::map<uint16_t, uint16_t> m_Registers;
    std::map<uint16_t, uint16_t> m_Pll; // the PLL's reconfiguration words
};
