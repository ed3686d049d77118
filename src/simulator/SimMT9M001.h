#pragma once
// The MT9M001's register decoding: window and row and column skip, the
// blanking and shutter width in lines at the clock the FPGA's PLL gives it,
// the stepped gain register, output on and trigger mode. Its sister chips
// read the gain register the same way.
#include "simulator/SimSceneChip.h"

#include <span>

// One register's value in a chip's power-on table.
struct SimRegisterValue {
    uint16_t reg;
    uint16_t value;
};

class CSimMT9M001 : public CSimSceneChip {
public:
    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
    // Register 0x0B's restart bit starts a frame of a chip in snapshot mode.
    bool TriggersFrame(uint16_t reg, uint16_t value) const override { return reg == 0x0B && (value & 0x0001) != 0; }

    // Gain of the family's gain register: bits 0-5 in eighths, bit 6 doubles
    // them, bits 8-14 add eighths of a digital stage on top.
    static double SteppedGain(uint16_t code);
    // The standard board of the device type, with an oscillator of its own
    // where the standard one has a fixed clock.
    static SimBoardClock BoardWithOscillator(uint32_t deviceType, double oscillatorHz);
    // The register's value in a power-on table; none when it has no row.
    static std::optional<uint16_t> PowerOnValueIn(std::span<const SimRegisterValue> table, uint16_t reg);
};
