#pragma once
// Driver of the AR0130 colour sensor (1280 x 960, Bayer GRBG, 8 or 12 bits):
// power-up per device type, the chip's set-up lists, window, frame speed,
// exposure, gain and trigger modes.
#include "sensors/AR0130Timing.h"
#include "sensors/AR0130_regs.h"
#include "sensors/SensorBase.h"

#include <cstdint>
#include <memory>
#include <span>

class CAR0130C : public CSensorBase {
public:
    static constexpr uint32_t kSensorId = 2;

    CAR0130C(imginf& device, uint32_t sensorId);

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device);

    int PowerUp() override;
    int InitSensor(const SensorInitParam* param) override;
    int Standby() override;
    int SetExposureLines(uint32_t lines) override;
    int SetExposureTime(double us) override;
    int SetFrameSpeed(uint32_t speed) override;
    int SetAnalogGain(uint32_t gain) override;
    int SetBlackLevel(uint8_t level) override;
    int Img_Enable() override;
    int Img_Disable() override;
    int SetTriggerMode(uint32_t mode) override;
    int SoftTrigger() override;
    int GetImageInfo(CameraFrameHead* head) override;
    int SetWindowStart(uint32_t x, uint32_t y) override;

private:
    void CalculateWindow();
    ar0130::WindowRegs WindowRegisters() const;
};
