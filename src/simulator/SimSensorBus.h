#pragma once
// The controller's sensor bus: 0xD3 selects the chip address and the byte
// widths of register numbers and values; register requests then reach the
// chip at that address, masked to those widths.
#include "simulator/SimSensorChip.h"

#include <cstdint>
#include <optional>
#include <vector>

class CSimSensorBus {
public:
    // Widths byte as 0xD3 sends it: low nibble register bytes, high nibble value bytes.
    static constexpr uint8_t kDefaultWidths = 0x22;

    void AddChip(const CSimSensorChip& chip) { m_Chips.push_back(chip); }

    // False for widths other than 1 or 2 bytes each; the selection stays.
    bool Select(uint8_t address, uint8_t widths);
    // False when no chip answers the selected address.
    bool Write(uint16_t reg, uint16_t value);
    std::optional<uint16_t> Read(uint16_t reg) const;

    uint8_t Address() const { return m_Address; }
    uint8_t Widths() const { return m_Widths; }
    CSimSensorChip* Chip(); // the chip at the selected address, or null
    const CSimSensorChip* Chip() const;
    CSimSensorChip* FirstChip() { return m_Chips.empty() ? nullptr : &m_Chips.front(); }

private:
    uint16_t RegisterMask() const;
    uint16_t ValueMask() const;

    uint8_t m_Address = 0;
    uint8_t m_Widths = kDefaultWidths;
    std::vector<CSimSensorChip> m_Chips;
};
