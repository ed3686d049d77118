#pragma once
// Chooses the persistent-data class by the camera's board id.

#include "device/EEPromData.h"

#include <memory>

class CQMDevice;

// Null when the board id cannot be read or is unknown, when the EEPROM
// header cannot be read, or when the flash lacks a sound copy of a record.
std::unique_ptr<CEEPromData> CreateEEPromData(CQMDevice* device);
