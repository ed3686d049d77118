#pragma once
// What a device fills in when it opens: the parameter block with the
// defaults older blocks lack, and the device-information body.

#include "device/DeviceRecords.h"

class CEEPromData;
class CQMDevice;
class CSensorFactory;

namespace qmc {

constexpr uint16_t kDeviceInfoStructVersion = 0x1216;
constexpr char kSensorUnknownName[] = "Sensor Unknow";

// Reads the block through the persistent data and applies the fix-ups of its
// configuration version. -1 without a persistent-data object.
int ReadPropertyConfig(CEEPromData* data, DevicePropertyConfig* block);

// Builds the 596-byte body from the device's persistent data, link
// information and sensor driver (or a short-lived one from `sensors`). The
// description and driver version are the device's own texts (up to 127 and
// 31 characters are kept).
int BuildDeviceInfo(CQMDevice& device, const CSensorFactory& sensors, const char* description,
                    const char* driverVersion, CameraDeviceInfo* body);

} // namespace qmc
