#pragma once
// Driver of the AR0130 colour sensor (1280 x 960, Bayer GRBG, 8 or 12 bits):
// power-up per device type, the chip's set-up lists, window, frame speed,
// exposure, gain and trigger modes.
#include "sensors/AR013x.h"

#include <cstdint>
#include <memory>

class CAR0130C : public CAR013x {
public:
    static constexpr uint32_t kSensorId = 2;

    CAR0130C(imginf& device, uint32_t sensorId);

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device);

    int PowerUp() override;
    int InitSensor(const SensorInitParam* param) override;
    int SetFrameSpeed(uint32_t speed) override;
    int SetAnalogGain(uint32_t gain) override;
    int Img_Enable() override;
    int Img_Disable() override;
    int SetTriggerMode(uint32_t mode) override;
    int SoftTrigger() override;
    int GetImageInfo(CameraFrameHead* head) override;

private:
    // The chip's soft reset and its set-up lists A to C.
    int ProgramChip();
};
