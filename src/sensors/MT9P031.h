#pragma once
// Driver of the MT9P031 (2592 x 1944, Bayer GRBG as id 3, mono as id 4):
// power-up and clock per device type, the chip's own PLL as frame speed,
// window and skip modes, exposure, gain and trigger modes.
#include "sensors/MT9Sensor.h"

#include <cstdint>
#include <memory>

class CMT9P031 : public CMT9Sensor {
public:
    static constexpr uint32_t kColourId = 3;
    static constexpr uint32_t kMonoId = 4;

    CMT9P031(imginf& device, uint32_t sensorId);

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device);

    int PowerUp() override;
    int InitSensor(const SensorInitParam* param) override;
    int Standby() override;
    int SetExposureLines(uint32_t lines) override;
    int SetExposureTime(double us) override;
    int SetFrameSpeed(uint32_t speed) override;
    int Img_Enable() override;
    int Img_Disable() override;
    int SetTriggerMode(uint32_t mode) override;
    int SoftTrigger() override;

private:
    void ApplyResolution() override;
    int WriteWindow();
    double ShutterOverheadNs() const;

    uint16_t m_ShutterDelay = 0;
};
