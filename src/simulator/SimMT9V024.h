#pragma once
// The MT9V024's register decoding: window and binning, blanking and
// shutter in lines, the analog gain in sixteenths, and its operating mode
// (running, waiting for triggers, or stopped as a slave). Its clock is the
// board's: the FPGA's on capture cameras, a 24 MHz oscillator elsewhere.
#include "simulator/SimSceneChip.h"

class CSimMT9V024 : public CSimSceneChip {
public:
    static constexpr double kOscillatorHz = 24e6;

    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
    SimBoardClock BoardClock(uint32_t deviceType) const override;
};
