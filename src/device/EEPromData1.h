#pragma once
// EEPROM with the header {0xEEAA0001, 1}: every field has a place of its own.

#include "device/EEPromDataFields.h"

class CEEPromData1 : public CEEPromDataFields {
public:
    explicit CEEPromData1(CQMDevice* device);

    int FormatHeader() override;
};
