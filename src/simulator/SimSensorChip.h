#pragma once
// One sensor chip on the sensor bus: a register file that holds the chip's
// power-on values until written, whose chip-id register holds the id that
// the chip's driver probes for, and which a soft reset or its reset pin
// returns to the power-on values.
#include <cstdint>
#include <map>
#include <memory>

class CSimSceneChip;

class CSimSensorChip {
public:
    static constexpr uint8_t kAnyAddress = 0; // answers whatever address is selected

    // The chip of a sensor id (1 to 18); an unknown id gives a chip that
    // answers on any address and has no chip-id register.
    explicit CSimSensorChip(uint32_t sensorId);
    // Whether the chip of a sensor id has no colour filter.
    static bool IsMono(uint32_t sensorId);
    // The controller pin that holds the chip of a device type's board in
    // reset while low; none (0) where the board has no such pin.
    static uint8_t ResetPin(uint32_t deviceType);

    uint8_t BusAddress() const { return m_Address; }
    bool Answers(uint8_t address) const { return m_Address == kAnyAddress || m_Address == address; }

    void Write(uint16_t reg, uint16_t value);
    // What was written, or the power-on value of a register not written
    // since power-on or the last reset (0 where the chip model has none).
    uint16_t Read(uint16_t reg) const;
    uint16_t Register(uint16_t reg) const { return Read(reg); }
    uint32_t WriteCount(uint16_t reg) const;
    // Whether the register holds a value written since power-on or the
    // chip's last reset.
    bool Holds(uint16_t reg) const { return m_Registers.count(reg) != 0; }
    // Every register back to its power-on value, as the reset pin does.
    void Reset()
    {
        m_Registers.clear();
        ++m_Resets;
    }
    // How often the chip was reset, by pin or soft reset.
    uint32_t Resets() const { return m_Resets; }

private:
    struct SoftReset {
        uint16_t reg = 0;
        uint16_t bit = 0; // 0: the chip has no soft reset here
        bool held = false; // the bit holds the chip in reset and stays written
    };

    bool IsSoftReset(uint16_t reg, uint16_t value, bool& held) const;

    uint8_t m_Address = kAnyAddress;
    bool m_HasChipId = false;
    uint16_t m_ChipIdRegister = 0;
    uint16_t m_ChipId = 0;
    SoftReset m_SoftResets[2];
    std::shared_ptr<const CSimSceneChip> m_Model; // the power-on values
    std::map<uint16_t, uint16_t> m_Registers;
    std::map<uint16_t, uint32_t> m_Writes;
    uint32_t m_Resets = 0;
};
