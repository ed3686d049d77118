#pragma once
// Driver of the MT9V024 (752 x 480, Bayer GRBG as id 5, mono as id 6): the
// whole chip from one list, its clock fixed per device type, window and
// binning, exposure, gain, and continuous or triggered operation in the
// chip control register.
#include "sensors/MT9Sensor.h"

#include <cstdint>
#include <memory>

class CMT9V024 : public CMT9Sensor {
public:
    static constexpr uint32_t kColourId = 5;
    static constexpr uint32_t kMonoId = 6;

    CMT9V024(imginf& device, uint32_t sensorId);

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device);

    int PowerUp() override;
    int InitSensor(const SensorInitParam* param) override;
    int Standby() override;
    int SetExposureLines(uint32_t lines) override;
    int SetExposureTime(double us) override;
    int SetFrameSpeed(uint32_t speed) override;
    int SetAnalogGain(uint32_t gain) override;
    int Img_Enable() override;
    int Img_Disable() override;
    int SetTriggerMode(uint32_t mode) override;
    int SoftTrigger() override;

private:
    void ApplyResolution() override;
    StartRegisters WindowStartRegisters() const override;
    int WriteWindow(uint32_t deviceType);
};
