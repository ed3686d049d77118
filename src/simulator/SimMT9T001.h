#pragma once
// The MT9T001's register decoding: window and row and column skip, the
// blanking and the shutter pair in lines at the clock its own divider makes
// of its input, the stepped gain register, output on and trigger mode.
#include "simulator/SimSceneChip.h"

class CSimMT9T001 : public CSimSceneChip {
public:
    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
    // Register 0x0B's restart bit starts a frame of a chip in snapshot mode.
    bool TriggersFrame(uint16_t reg, uint16_t value) const override { return reg == 0x0B && (value & 0x0001) != 0; }
};
