#include "device/EEPromData0.h"

using namespace qmc::eeprom;

namespace {
constexpr uint32_t kSensorIdMask = 0xFFFF;
}

CEEPromData0::CEEPromData0(CQMDevice* device) : CEEPromDataFields(device, kLayout0) {}

int CEEPromData0::ReadSensorId(uint32_t* value)
{
    if (!value)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    uint32_t word = 0;
    if (ReadDeviceKindWord(&word) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FAILED;
    *value = word & kSensorIdMask;
    return CAMERA_STATUS_SUCCESS;
}

// The sensor id is part of the device-kind word here.
int CEEPromData0::WriteSensorId(uint32_t) { return CAMERA_STATUS_NOT_SUPPORTED; }
