#pragma once
// What the AR0130 and AR0134 drivers share: the power-up frame, the window
// rule and its registers, the exposure setters, the timing after a clock
// change, standby and the window move without a new set-up.
#include "sensors/AR0130Timing.h"
#include "sensors/AR0130_regs.h"
#include "sensors/SensorBase.h"
#include "sensors/SensorPowerUp.h"

#include <cstdint>
#include <span>

class CAR013x : public CSensorBase {
public:
    static constexpr uint8_t kBusAddress = 0x20;
    static constexpr uint8_t kBusWidths = 0x22; // 16-bit registers, 16-bit values
    static constexpr uint32_t kExposureRegisterBits = 16;

    int Standby() override;
    int SetExposureLines(uint32_t lines) override;
    int SetExposureTime(double us) override;
    int SetBlackLevel(uint8_t level) override;
    int SetWindowStart(uint32_t x, uint32_t y) override;

protected:
    using CSensorBase::CSensorBase;

    // The device type's power sequence, then the sensor bus and a pause.
    int PowerUpWith(std::span<const PowerSequence> sequences, uint32_t busPauseMs);
    void CalculateWindow();
    ar0130::WindowRegs WindowRegisters() const;
    // Timing from a new pixel clock; the chip keeps its exposure lines, so
    // the time they make follows.
    void Retime();
    // The state InitSensor leaves: the initial exposure lines and gain.
    void StoreInitialExposureAndGain(uint32_t gain);
};
