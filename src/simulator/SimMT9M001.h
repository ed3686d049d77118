#pragma once
// The MT9M001's register decoding: window and row and column skip, the
// blanking and shutter width in lines at the clock the FPGA's PLL gives it,
// the stepped gain register, output on and trigger mode. Its sister chips
// read the gain register the same way.
#include "simulator/SimSceneChip.h"

class CSimMT9M001 : public CSimSceneChip {
public:
    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;

    // Gain of the family's gain register: bits 0-5 in eighths, bit 6 doubles
    // them, bits 8-14 add eighths of a digital stage on top.
    static double SteppedGain(uint16_t code);
};
