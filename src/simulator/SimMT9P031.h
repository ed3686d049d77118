#pragma once
// The MT9P031's register decoding: window and address modes, the line time
// its column pairs and row mode make, the shutter pair, the stepped gain,
// output on and trigger mode, all at the clock its own PLL makes of a
// 24 MHz input (the boards without an FPGA PLL carry that oscillator).
#include "simulator/SimSceneChip.h"

class CSimMT9P031 : public CSimSceneChip {
public:
    static constexpr double kOscillatorHz = 24e6;

    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
    // Register 0x0B's trigger bit starts a frame of a chip in snapshot mode.
    bool TriggersFrame(uint16_t reg, uint16_t value) const override { return reg == 0x0B && (value & 0x0004) != 0; }
    SimBoardClock BoardClock(uint32_t deviceType) const override;

    // Pixel clock of the PLL registers: input x M / ((N + 1) x (P1 + 1))
    // while the PLL is in use, the input itself otherwise.
    static double PixelClockHz(const SimRegisterRead& read, double inputClockHz);
};
