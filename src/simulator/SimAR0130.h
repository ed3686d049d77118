#pragma once
// The AR0130's register decoding: coarse integration time over line length
// and the pixel clock its own PLL makes of the input clock, line and frame
// time, column and ADC gain, digital gain, the address window and the
// streaming bit. The AR0134 reads the same registers.
#include "simulator/SimSceneChip.h"

class CSimAR0130 : public CSimSceneChip {
public:
    // The AR0130 cameras carry oscillators at 8/9 of the standard boards':
    // with the chip PLL of the USB 2 cameras (P = 36, D = 4, pixel divider
    // 8) their clock gives the nominal 48 MHz.
    static constexpr double kBoardScale = 8.0 / 9.0;
    // The chip's input clock on a type 1 camera.
    static constexpr double kInputClockHz = 48e6 * 4 * 8 / 36;
    static constexpr uint16_t kDigitalGainUnity = 0x20;

    explicit CSimAR0130(double boardScale = kBoardScale) : m_BoardScale(boardScale) {}

    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    SimSensorSettings Decode(const SimRegisterRead& read) const { return Decode(read, kInputClockHz); }
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
    SimBoardClock BoardClock(uint32_t deviceType) const override;

    // Pixel clock the PLL registers give; 0 when a divider is 0.
    static double PixelClockHz(const SimRegisterRead& read, double inputClockHz = kInputClockHz);

private:
    double m_BoardScale;
};
