#pragma once
// EEPROM without header: the sensor id is the low half of the device-kind word.

#include "device/EEPromDataFields.h"

class CEEPromData0 : public CEEPromDataFields {
public:
    explicit CEEPromData0(CQMDevice* device);

    int ReadSensorId(uint32_t* value) override;
    int WriteSensorId(uint32_t value) override;
};
