#pragma once
// The OV7725's register decoding: output size, the window's place on the
// array, the pixel clock its PLL and prescaler make (two clocks a pixel),
// the 784 x 510 frame with its dummy pixels and lines, the exposure over
// AECH and AEC, the gain with doubling bits, and soft sleep.
#include "simulator/SimSceneChip.h"

class CSimOV7725 : public CSimSceneChip {
public:
    // The OV7725 cameras run the chip from a 24 MHz oscillator.
    static constexpr double kInputClockHz = 24e6;

    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
    SimBoardClock BoardClock(uint32_t deviceType) const override;

    static double PixelClockHz(const SimRegisterRead& read, double inputClockHz);
    // The gain of register 0x00, 1.0 = x1.
    static double Gain(uint16_t code);
};
