#pragma once
// What the exposure stage needs of the camera: the sensor's exposure lines
// and analog gain. The camera control implements it on its device.

#include <cstdint>

class ExposureSensor {
public:
    virtual ~ExposureSensor() = default;
    // Status codes of the device, 0 on success.
    virtual int SetExposureLines(uint32_t lines) = 0;
    virtual int SetAnalogGain(uint32_t gain) = 0;
};
