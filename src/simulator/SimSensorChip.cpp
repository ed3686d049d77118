#include "simulator/SimSensorChip.h"

namespace {

struct ChipModel {
    uint32_t sensorId;
    uint8_t address;
    bool hasChipId;
    uint16_t chipIdRegister;
    uint16_t chipId;
    bool mono = false;
    uint16_t resetRegister = 0; // chips with a register reset: where it is
    uint16_t resetBit = 0;
};

// Bus addresses as the chips' drivers select them; chip ids as they probe.
constexpr ChipModel kChips[] = {
    {1, 0xBA, true, 0x0000, 0x1621},  // MT9T001
    {2, 0x20, true, 0x3000, 0x2402},  // AR0130
    {3, 0x90, true, 0x0000, 0x1801},  // MT9P031
    {4, 0x90, true, 0x0000, 0x1801, true},
    {5, 0xB8, true, 0x0000, 0x1324},  // MT9V024
    {6, 0xB8, true, 0x0000, 0x1324, true},
    {7, 0xBA, true, 0x0000, 0x8431, true},  // MT9M001 mono
    {8, 0x20, true, 0x0000, 0x2C01},  // MT9J003
    {9, 0x20, true, 0x0000, 0x2C01, true},
    {10, 0x20, true, 0x3000, 0x2406, true}, // AR0134
    {11, 0x20, true, 0x3000, 0x2406},
    {12, 0xBA, true, 0x0000, 0x8421}, // MT9M001 colour
    {13, CSimSensorChip::kAnyAddress, false, 0, 0}, // IMX290
    {14, CSimSensorChip::kAnyAddress, false, 0, 0},
    {15, CSimSensorChip::kAnyAddress, false, 0, 0}, // OV5640 touches no register
    {16, 0x81, false, 0, 0},          // IMX206
    {17, 0x34, false, 0, 0},          // IMX178
    {18, 0x42, true, 0x000A, 0x77, false, 0x12, 0x80}, // OV7725, reset by COM7 bit 7
};

} // namespace

bool CSimSensorChip::IsMono(uint32_t sensorId)
{
    for (const auto& chip : kChips)
        if (chip.sensorId == sensorId)
            return chip.mono;
    return false;
}

CSimSensorChip::CSimSensorChip(uint32_t sensorId)
{
    for (const auto& chip : kChips) {
        if (chip.sensorId != sensorId)
            continue;
        m_Address = chip.address;
        m_HasChipId = chip.hasChipId;
        m_ChipIdRegister = chip.chipIdRegister;
        m_ChipId = chip.chipId;
        m_ResetRegister = chip.resetRegister;
        m_ResetBit = chip.resetBit;
    }
}

void CSimSensorChip::Write(uint16_t reg, uint16_t value)
{
    ++m_Writes[reg];
    if (m_HasChipId && reg == m_ChipIdRegister)
        return; // read only
    if (m_ResetBit && reg == m_ResetRegister && (value & m_ResetBit)) {
        m_Registers.clear(); // the bit clears itself with the rest
        return;
    }
    m_Registers[reg] = value;
}

uint16_t CSimSensorChip::Read(uint16_t reg) const
{
    if (m_HasChipId && reg == m_ChipIdRegister)
        return m_ChipId;
    const auto it = m_Registers.find(reg);
    return it == m_Registers.end() ? 0 : it->second;
}

uint32_t CSimSensorChip::WriteCount(uint16_t reg) const
{
    const auto it = m_Writes.find(reg);
    return it == m_Writes.end() ? 0 : it->second;
}
