#pragma once
// The IMX290's register decoding: line length in internal clocks (four per
// input clock) and frame length, the shutter as lines before the frame's
// end, the gain in 0.3 dB, standby and master stop, and the window mode
// with the cropping window's start.
#include "simulator/SimSceneChip.h"

class CSimIMX290 : public CSimSceneChip {
public:
    static constexpr double kInternalClocksPerInput = 4.0;

    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
    void ApplyBoard(uint32_t deviceType, SimSensorSettings& s) const override;

private:
    // The boards whose FPGA sees the chip's sync with other leads.
    static bool OtherBoard(uint32_t deviceType);
};
