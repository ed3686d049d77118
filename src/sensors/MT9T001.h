#pragma once
// Driver of the MT9T001 (2048 x 1536, Bayer GRBG, sensor id 1): power-up
// and clock per device type, window and skip modes, the chip's pixel-clock
// divider as frame speed, frame periods through blanking and divider,
// exposure, gain and trigger modes.
#include "sensors/MT9Sensor.h"

#include <cstdint>
#include <memory>

class CMT9T001 : public CMT9Sensor {
public:
    static constexpr uint32_t kSensorId = 1;

    CMT9T001(imginf& device, uint32_t sensorId);

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device);

    int PowerUp() override;
    int InitSensor(const SensorInitParam* param) override;
    int SetExposureLines(uint32_t lines) override;
    int SetExposureTime(double us) override;
    int SetFrameSpeed(uint32_t speed) override;
    int SetFrameTime(double us) override;
    int GetFrameTimeRange(uint32_t* minUs, uint32_t* maxUs) override;
    int SetBlackLevel(uint8_t level) override;
    int Img_Enable() override;
    int Img_Disable() override;
    int SetTriggerMode(uint32_t mode) override;

    uint32_t PixelClockDivider() const { return m_Divider; }

private:
    void ApplyResolution() override;
    void SetPixelClockDivider(uint32_t divider);
    int WriteBlanking();

    uint32_t m_Divider = 0;
};
