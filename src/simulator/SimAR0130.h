#pragma once
// The AR0130's register decoding: coarse integration time over line length
// and the PLL-derived pixel clock, column and ADC gain, digital gain, the
// address window and the streaming bit.
#include "simulator/SimSceneChip.h"

class CSimAR0130 : public CSimSceneChip {
public:
    // Input clock of the chip. With the PLL settings of the USB 2 cameras
    // (P = 36, D = 4, pixel divider 8) it gives the nominal 48 MHz.
    static constexpr double kInputClockHz = 48e6 * 4 * 8 / 36;
    static constexpr uint16_t kDigitalGainUnity = 0x20;

    explicit CSimAR0130(double inputClockHz = kInputClockHz) : m_InputClockHz(inputClockHz) {}

    SimSensorSettings Decode(const SimRegisterRead& read) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;

    // Pixel clock the PLL registers give; 0 when a divider is 0.
    double PixelClockHz(const SimRegisterRead& read) const;

private:
    double m_InputClockHz;
};
