#pragma once
// Driver of the OV5640 sensor (id 15). It programs nothing: the camera sends
// a fixed 1280 x 720 Bayer GRBG8 image, and the driver keeps what the camera
// control sets (exposure, gain, frame speed, black level) and reports it in
// the frame head.
#include "sensors/OV5640Timing.h"
#include "sensors/SensorBase.h"

#include <cstdint>
#include <memory>

class COV5640 : public CSensorBase {
public:
    static constexpr uint32_t kSensorId = 15;

    COV5640(imginf& device, uint32_t sensorId);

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

    // The gain code last computed (the chip is never told).
    uint32_t GainCode() const { return m_GainCode; }

private:
    void CalculateWindow();

    uint32_t m_GainCode = 0;
};
