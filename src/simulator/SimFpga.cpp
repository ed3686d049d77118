#include "simulator/SimFpga.h"

#include "device/DeviceTypes.h"

namespace {

constexpr uint16_t kMapAIoWord = 16, kMapBIoWord = 10;
constexpr uint16_t kMapACaptureControl = 19, kMapBCaptureControl = 0;
constexpr uint16_t kMapAFrameBytesHigh = 33, kMapBFrameBytesHigh = 1;
constexpr unsigned kDrpAddressShift = 1;

} // namespace

CSimFpga::CSimFpga(uint32_t deviceType, uint16_t version)
    : m_MapB(UsesRegisterMapB(deviceType)), m_MapBCapture(IsMapBFamily(deviceType)), m_Version(version)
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
    if (!m_MapB && reg == kPllCommand)
        RunPllCommand(value);
}

void CSimFpga::RunPllCommand(uint16_t command)
{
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

uint32_t CSimFpga::FrameBytes() const
{
    const uint16_t high = m_MapB ? kMapBFrameBytesHigh : kMapAFrameBytesHigh;
    return (uint32_t(Register(high)) << 16) | Register(high + 1);
}

uint16_t CSimFpga::PllWord(uint16_t address) const
{
    const auto it = m_Pll.find(address);
    return it == m_Pll.end() ? 0 : it->second;
}
