#include "simulator/SimSensorChip.h"

#include "simulator/SimSceneChip.h"

namespace {

struct ResetRow {
    uint16_t reg = 0;
    uint16_t bit = 0;
    bool held = false;
};

struct ChipModel {
    uint32_t sensorId;
    uint8_t address;
    bool hasChipId;
    uint16_t chipIdRegister;
    uint16_t chipId;
    bool mono = false;
    ResetRow resets[2] = {};
};

// Soft resets: the AR chips' reset-control bit 0 and the MT9J003's software
// reset clear themselves; the MT9 family's reset register and the MT9V024's
// hold the chip while set; the OV7725's COM7 bit 7.
constexpr ResetRow kArReset = {0x301A, 0x0001, false};
constexpr ResetRow kMt9Reset = {0x000D, 0x0001, true};
constexpr ResetRow kMt9v024Reset = {0x000C, 0x0001, false};
constexpr ResetRow kMt9j003Reset = {0x0103, 0x0001, false};
constexpr ResetRow kOv7725Reset = {0x0012, 0x0080, false};

// Bus addresses as the chips answer; chip ids as their drivers probe.
constexpr ChipModel kChips[] = {
    {1, 0xBA, true, 0x0000, 0x1621, false, {kMt9Reset}},        // MT9T001
    {2, 0x20, true, 0x3000, 0x2402, false, {kArReset}},         // AR0130
    {3, 0x90, true, 0x0000, 0x1801, false, {kMt9Reset}},        // MT9P031
    {4, 0x90, true, 0x0000, 0x1801, true, {kMt9Reset}},
    {5, 0xB8, true, 0x0000, 0x1324, false, {kMt9v024Reset}},    // MT9V024
    {6, 0xB8, true, 0x0000, 0x1324, true, {kMt9v024Reset}},
    {7, 0xBA, true, 0x0000, 0x8431, true, {kMt9Reset}},         // MT9M001 mono
    {8, 0x20, true, 0x0000, 0x2C01, false, {kMt9j003Reset, kArReset}}, // MT9J003
    {9, 0x20, true, 0x0000, 0x2C01, true, {kMt9j003Reset, kArReset}},
    {10, 0x20, true, 0x3000, 0x2406, true, {kArReset}},         // AR0134
    {11, 0x20, true, 0x3000, 0x2406, false, {kArReset}},
    {12, 0xBA, true, 0x0000, 0x8421, false, {kMt9Reset}},       // MT9M001 colour
    {13, 0x34, false, 0, 0},                                    // IMX290
    {14, 0x34, false, 0, 0},
    {15, 0x78, false, 0, 0},                                    // OV5640: its driver touches no register
    {16, 0x81, false, 0, 0},                                    // IMX206
    {17, 0x34, false, 0, 0},                                    // IMX178
    {18, 0x42, true, 0x000A, 0x77, false, {kOv7725Reset}},      // OV7725
};

// Reset pins by board: the pin that the power sequences pull low and then
// high before the chip is used.
struct ResetPinRow {
    uint32_t firstType, lastType;
    uint8_t pin;
};
constexpr ResetPinRow kResetPins[] = {
    {0, 0, 66}, {1, 6, 23}, {100, 105, 28}, {300, 303, 23},
};

} // namespace

bool CSimSensorChip::IsMono(uint32_t sensorId)
{
    for (const auto& chip : kChips)
        if (chip.sensorId == sensorId)
            return chip.mono;
    return false;
}

uint8_t CSimSensorChip::ResetPin(uint32_t deviceType)
{
    for (const auto& row : kResetPins)
        if (deviceType >= row.firstType && deviceType <= row.lastType)
            return row.pin;
    return 0;
}

CSimSensorChip::CSimSensorChip(uint32_t sensorId) : m_Model(CSimSceneChip::ForSensor(sensorId))
{
    for (const auto& chip : kChips) {
        if (chip.sensorId != sensorId)
            continue;
        m_Address = chip.address;
        m_HasChipId = chip.hasChipId;
        m_ChipIdRegister = chip.chipIdRegister;
        m_ChipId = chip.chipId;
        for (size_t i = 0; i < 2; ++i)
            m_SoftResets[i] = {chip.resets[i].reg, chip.resets[i].bit, chip.resets[i].held};
    }
}

bool CSimSensorChip::IsSoftReset(uint16_t reg, uint16_t value, bool& held) const
{
    for (const auto& reset : m_SoftResets)
        if (reset.bit && reg == reset.reg && (value & reset.bit)) {
            held = reset.held;
            return true;
        }
    return false;
}

void CSimSensorChip::Write(uint16_t reg, uint16_t value)
{
    ++m_Writes[reg];
    if (m_HasChipId && reg == m_ChipIdRegister)
        return; // read only
    bool held = false;
    if (IsSoftReset(reg, value, held)) {
        Reset();
        if (held)
            m_Registers[reg] = value; // reads back set until released
        return;
    }
    m_Registers[reg] = value;
}

uint16_t CSimSensorChip::Read(uint16_t reg) const
{
    if (m_HasChipId && reg == m_ChipIdRegister)
        return m_ChipId;
    const auto it = m_Registers.find(reg);
    if (it != m_Registers.end())
        return it->second;
    if (m_Model)
        if (const auto value = m_Model->PowerOnValue(reg))
            return *value;
    return 0;
}

uint32_t CSimSensorChip::WriteCount(uint16_t reg) const
{
    const auto it = m_Writes.find(reg);
    return it == m_Writes.end() ? 0 : it->second;
}
