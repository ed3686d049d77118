#pragma once
// One sensor chip on the sensor bus: a register file whose chip-id register
// holds the id that the chip's driver probes for.
#include <cstdint>
#include <map>

class CSimSensorChip {
public:
    static constexpr uint8_t kAnyAddress = 0; // answers whatever address is selected

    // The chip of a sensor id (1 to 18); an unknown id gives a chip that
    // answers on any address and has no chip-id register.
    explicit CSimSensorChip(uint32_t sensorId);
    // Whether the chip of a sensor id has no colour filter.
    static bool IsMono(uint32_t sensorId);

    uint8_t BusAddress() const { return m_Address; }
    bool Answers(uint8_t address) const { return m_Address == kAnyAddress || m_Address == address; }

    void Write(uint16_t reg, uint16_t value);
    uint16_t Read(uint16_t reg) const;
    // The register's content and how often it was written.
    uint16_t Register(uint16_t reg) const { return Read(reg); }
    uint32_t WriteCount(uint16_t reg) const;
    // Whether the register holds a value written since power-on or the
    // chip's last register reset.
    bool Holds(uint16_t reg) const { return m_Registers.count(reg) != 0; }

private:
    uint8_t m_Address = kAnyAddress;
    bool m_HasChipId = false;
    uint16_t m_ChipIdRegister = 0;
    uint16_t m_ChipId = 0;
    uint16_t m_ResetRegister = 0; // a write with m_ResetBit set resets every register
    uint16_t m_ResetBit = 0;
    std::map<uint16_t, uint16_t> m_Registers;
    std::map<uint16_t, uint32_t> m_Writes;
};
