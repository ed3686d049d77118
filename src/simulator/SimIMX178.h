#pragma once
// The IMX178's register decoding: line and frame length at the input clock,
// black level, standby and master stop; a fixed integration time at unity
// gain. The chip reads out its full array; the FPGA cuts the window.
#include "simulator/SimSceneChip.h"

class CSimIMX178 : public CSimSceneChip {
public:
    static constexpr uint32_t kArrayWidth = 3072;
    static constexpr uint32_t kArrayHeight = 2048;

    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
};
