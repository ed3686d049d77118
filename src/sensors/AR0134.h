#pragma once
// Driver of the AR0134 sensor, mono (id 10) and colour (id 11), at most
// 1280 x 960: the AR0130's sibling with its own sequencer, clocks, and a
// kept copy of register 0x30B0 that carries gain, trigger mode and the
// frame-speed writes.
#include "sensors/AR013x.h"

#include <cstdint>
#include <memory>

class CAR0134 : public CAR013x {
public:
    static constexpr uint32_t kMonoId = 10;
    static constexpr uint32_t kColourId = 11;

    CAR0134(imginf& device, uint32_t sensorId);

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device);

    int PowerUp() override;
    int InitSensor(const SensorInitParam* param) override;
    int SetFrameSpeed(uint32_t speed) override;
    int SetAnalogGain(uint32_t gain) override;
    int Img_Enable() override;
    int Img_Disable() override;
    int SetTriggerMode(uint32_t mode) override;
    int SoftTrigger() override;

    // The value last written to 0x30B0, or to be written next.
    uint16_t ColumnGainCopy() const { return m_ColumnGainCopy; }

private:
    // The sequencer list, whose status is not examined, and the window list.
    int ProgramChip();

    uint16_t m_ColumnGainCopy;
};
