/*
 * Keeps the FPGA's registers as a sparse map and reads meaning out of them on request. Write
 * stores a value, counts it as a command or drops it, and Trigger, FrameBytes and the like decode
 * the stored words afresh at each call, so there is no second copy to keep in step. PLL words live
 * in a map of their own, which ClearRegisters leaves alone.
 */
#include "simulator/SimFpga.h"

#include "simulator/SimBoardTypes.h"

namespace {

constexpr uint16_t kMapAIoWord = 16, kMapBIoWord = 10;
constexpr uint16_t kMapACaptureControl = 19, kMapBCaptureControl = 0;
constexpr uint16_t kMapAFrameBytesHigh = 33, kMapBFrameBytesHigh = 1;
constexpr unsigned kDrpAddressShift = 1;

// Trigger registers: map A keeps 32-bit pairs (high first), map B 16 bits
// (the delay with bits 16-23 in a register of their own).
constexpr uint16_t kMapAFrameCount = 10, kMapAJitter = 12, kMapADelay = 14;
constexpr uint16_t kMapBFrameCount = 3, kMapBJitter = 4, kMapBDelayHigh = 5, kMapBDelayLow = 6;
constexpr uint16_t kIoInputIsTrigger = 0x0001;
constexpr unsigned kIoTriggerShift = 1;
constexpr uint16_t kIoTriggerMask = 0x7;
constexpr uint16_t kIoTriggerFreeRun = 0;
constexpr uint16_t kIoTriggerSoftware = 6;
constexpr uint16_t kIoTriggerLastInput = 5;

} // namespace

CSimFpga::CSimFpga(uint32_t deviceType, uint16_t version)
    : m_MapB(SimHasMapB(deviceType)), m_MapBCapture(SimIsMapBFamily(deviceType)), m_Version(version)
{
}

void CSimFpga::Write(uint16_t reg, uint16_t value)
{
    if (reg == kCommand) {
        if (value == kCommandSoftTrigger)
            ++m_SoftTriggers;
        else if (value == kCommandResetTimestamp)
            ++m_TimestampResets;
        return;
    }
    if (reg == kVersion || reg == kInputLevel || reg == kPllStatus)
        return;
    m_Registers[reg] = value;
    // The strobe acts on what registers 7 and 8 hold at this moment, so address and data have to
    // be written before it.
    if (!m_MapB && reg == kPllCommand)
        RunPllCommand(value);
}

void CSimFpga::RunPllCommand(uint16_t command)
{
    // Bit 0 of register 7 is not part of the address: 0x0051 selects word 0x28.
    const uint16_t address = Register(kRegister7) >> kDrpAddressShift;
    if (command == kPllRead)
        m_Registers[kPllReadData] = PllWord(address);
    else if (command == kPllWrite)
        m_Pll[address] = Register(kPllWriteData);
}

uint16_t CSimFpga::Read(uint16_t reg) const
{
    switch (reg) {
    case kCommand:
        return 0;
    case kVersion:
        return m_Version;
    case kInputLevel:
        return m_InputLevel;
    case kPllStatus:
        return m_MapB ? 0 : (Register7Bit0() ? 0 : 1);
    default:
        return Register(reg);
    }
}

uint16_t CSimFpga::Register(uint16_t reg) const
{
    const auto it = m_Registers.find(reg);
    return it == m_Registers.end() ? 0 : it->second;
}

uint16_t CSimFpga::IoWord() const
{
    return Register(m_MapB ? kMapBIoWord : kMapAIoWord);
}

uint16_t CSimFpga::CaptureControl() const
{
    return Register(m_MapBCapture ? kMapBCaptureControl : kMapACaptureControl);
}

SimTriggerSettings CSimFpga::Trigger() const
{
    SimTriggerSettings t;
    const uint16_t io = IoWord();
    // An IO word of 0x0005 has bit 0 set and field 2, which gives an input trigger with signal
    // type 1, the falling edge.
    const uint16_t field = (io >> kIoTriggerShift) & kIoTriggerMask;
    t.inputIsTrigger = (io & kIoInputIsTrigger) != 0;
    if (field == kIoTriggerFreeRun)
        t.source = SimTriggerSource::FreeRun;
    else if (field <= kIoTriggerLastInput) {
        t.source = SimTriggerSource::Input;
        t.signal = static_cast<SimSignalType>(field - 1);
    } else {
        t.source = SimTriggerSource::Software; // 7 is not used: taken as 6
    }
    if (m_MapB) {
        t.frameCount = Register(kMapBFrameCount);
        t.jitterUs = Register(kMapBJitter);
        // High byte 0x01 and low word 0x86A0 make 100000 microseconds. The mask drops the upper
        // half of the high register.
        t.delayUs = (uint32_t(Register(kMapBDelayHigh) & 0xFF) << 16) | Register(kMapBDelayLow);
    } else {
        t.frameCount = Pair(kMapAFrameCount);
        t.jitterUs = Pair(kMapAJitter);
        t.delayUs = Pair(kMapADelay);
    }
    if (t.frameCount == 0)
        t.frameCount = 1; // a trigger always gives its frame
    return t;
}

uint32_t CSimFpga::FrameBytes() const
{
    // Goes by m_MapB, while CaptureControl goes by m_MapBCapture; the two differ for a type that
    // mixes the maps, so they are not interchangeable.
    const uint16_t high = m_MapB ? kMapBFrameBytesHigh : kMapAFrameBytesHigh;
    return (uint32_t(Register(high)) << 16) | Register(high + 1);
}

uint16_t CSimFpga::PllWord(uint16_t address) const
{
    const auto it = m_Pll.find(address);
    return it == m_Pll.end() ? 0 : it->second;
}
