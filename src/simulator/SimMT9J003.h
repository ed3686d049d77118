#pragma once
// The MT9J003's register decoding: the output size, line and frame length
// over the pixel clock its PLL and row speed make (two pixels a clock),
// coarse integration, the stage-coded global gain and the streaming bit.
#include "simulator/SimSceneChip.h"

class CSimMT9J003 : public CSimSceneChip {
public:
    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
    // The MT9J003 cameras feed the chip through a divider of their own after
    // the standard boards' clock circuits.
    SimBoardClock BoardClock(uint32_t deviceType) const override;

    // The pixel clock of the PLL and row-speed registers; 0 when a divider is 0.
    static double PixelClockHz(const SimRegisterRead& read, double inputClockHz);
    // The gain a global-gain code stands for, 1.0 = x1.
    static double Gain(uint16_t code);
};
