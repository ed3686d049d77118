/*
 * Passes register reads and writes to whichever chip answers the selected address, cutting
 * register numbers and values to the selected widths. A selection persists until the next
 * successful Select.
 */
#include "simulator/SimSensorBus.h"

namespace {

constexpr uint8_t kNibble = 0x0F;

bool IsWidth(uint8_t bytes)
{
    return bytes == 1 || bytes == 2;
}

uint16_t MaskOf(uint8_t bytes)
{
    return bytes == 1 ? 0x00FF : 0xFFFF;
}

} // namespace

bool CSimSensorBus::Select(uint8_t address, uint8_t widths)
{
    // Both nibbles are checked before either member changes: 0x21 passes, while 0x20 fails on its
    // low nibble.
    if (!IsWidth(widths & kNibble) || !IsWidth(widths >> 4))
        return false;
    m_Address = address;
    m_Widths = widths;
    return true;
}

uint16_t CSimSensorBus::RegisterMask() const
{
    return MaskOf(m_Widths & kNibble);
}

uint16_t CSimSensorBus::ValueMask() const
{
    return MaskOf(m_Widths >> 4);
}

CSimSensorChip* CSimSensorBus::Chip()
{
    // Chips are tried in the order added, so one answering any address hides those behind it.
    for (auto& chip : m_Chips)
        if (chip.Answers(m_Address))
            return &chip;
    return nullptr;
}

const CSimSensorChip* CSimSensorBus::Chip() const
{
    return const_cast<CSimSensorBus*>(this)->Chip();
}

bool CSimSensorBus::Write(uint16_t reg, uint16_t value)
{
    CSimSensorChip* chip = Chip();
    if (!chip)
        return false;
    // With widths 0x12, value 0x1234 is stored as 0x34.
    chip->Write(reg & RegisterMask(), value & ValueMask());
    return true;
}

std::optional<uint16_t> CSimSensorBus::Read(uint16_t reg) const
{
    const CSimSensorChip* chip = Chip();
    if (!chip)
        return std::nullopt;
    return static_cast<uint16_t>(chip->Read(reg & RegisterMask()) & ValueMask());
}
