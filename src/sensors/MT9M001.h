#pragma once
// Driver of the MT9M001 (1280 x 1024, mono as id 7, Bayer GRBG as id 12):
// power-up and clock per device type, the chip's set-up lists, window and
// skip mode, frame speed, exposure, gain and trigger modes.
#include "sensors/MT9Sensor.h"

#include <cstdint>
#include <memory>

class CMT9M001 : public CMT9Sensor {
public:
    static constexpr uint32_t kMonoId = 7;
    static constexpr uint32_t kColourId = 12;

    CMT9M001(imginf& device, uint32_t sensorId);

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device);

    int PowerUp() override;
    int InitSensor(const SensorInitParam* param) override;
    int SetExposureLines(uint32_t lines) override;
    int SetExposureTime(double us) override;
    int SetFrameSpeed(uint32_t speed) override;
    int Img_Enable() override;
    int Img_Disable() override;
    int SetTriggerMode(uint32_t mode) override;

private:
    void ApplyResolution() override;
    int WriteWindow();
    int WriteSkipMode();
};
