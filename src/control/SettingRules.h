#pragma once
// The rules a setting must obey to be taken, shared by the setters and by
// the loading of stored settings: values the setters saturate are saturated
// the same way when they come from a file.
#include "device/DeviceRecords.h"
#include "sensors/SensorRecords.h"

#include <cstdint>

namespace qmc::rules {

constexpr int64_t kBlackLevelMax = 255; // the sensor takes one byte
constexpr uint32_t kAeTargetBits = 0xFFFF;

// Compared as unsigned: a negative value given as int lands on the maximum.
uint32_t ClampUnsigned(uint32_t value, uint32_t lo, uint32_t hi);
// Compared as signed values, limits included.
int32_t ClampSigned(int32_t value, uint32_t lo, uint32_t hi);
// Above the maximum gives the maximum, else below the minimum the minimum;
// never undefined for limits the wrong way round.
int64_t Limit(int64_t value, int64_t lo, int64_t hi);

uint32_t BlackLevel(int64_t level);
// The low 16 bits, within the sensor's AE target range.
uint16_t AeTarget(uint32_t target, const SensorCapability& sensor);
uint32_t AnalogGain(int64_t gain, const SensorCapability& sensor);
// Whether the sensor lists type among the media types it delivers.
bool SensorDelivers(const CameraCapability& cap, uint32_t type);

} // namespace qmc::rules
