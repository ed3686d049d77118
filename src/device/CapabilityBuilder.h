#pragma once
// The capability block of an opened camera: limits and features from the
// property block, name tables from the string table, the preset resolutions
// and the sensor's media types. The block owns its tables: a build allocates
// a table only while its pointer is null and refills it in place after, and
// ReleaseCapabilityTables frees them.

#include "device/DeviceRecords.h"

#include <windows.h>

class CEEPromData;
class CQMDevice;
class CSensorFactory;

namespace qmc {

// The device operation: device information, property block and capability
// in one call; the sensor's capability comes from a short-lived driver made
// by `sensors`. -6 for a missing output, -1 without persistent data.
int GetDeviceCapability(CQMDevice& device, CEEPromData* data, const CSensorFactory& sensors, CameraCapability* cap,
                        CameraDeviceInfo* info, DevicePropertyConfig* config, char fw[32]);

// Steps after the sensor's capability is known: its size limits go into the
// caller's config, then the block is built.
int CompleteCapability(CQMDevice& device, CameraCapability* cap, DevicePropertyConfig* config, uint32_t sensorId,
                       const SensorCapability& sensor);

// Names come from the string table of `strings` (null: the library's module).
int BuildCapability(CQMDevice& device, CameraCapability* cap, DevicePropertyConfig* config, uint32_t sensorId,
                    HMODULE strings = nullptr);

int SelectResolutionPresets(DevicePropertyConfig* config, uint32_t sensorId);
void BuildResolutionTable(CameraCapability* cap, const DevicePropertyConfig* config, uint32_t sensorId);

void ReleaseCapabilityTables(CameraCapability* cap);

// A string of the table in the system's ANSI code page, at most 31 bytes and
// never cut inside a double-byte character; `suffix` is appended first.
void LoadTableName(HMODULE strings, UINT id, const wchar_t* suffix, char (&name)[32], UINT codePage = CP_ACP);

} // namespace qmc
