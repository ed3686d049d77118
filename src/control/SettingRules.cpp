/*
 * Brings setting values into their allowed range, mostly through one shared clamp, and looks up
 * media types in the sensor's list.
 */
#include "control/SettingRules.h"

#include <algorithm>

namespace qmc::rules {

int64_t Limit(int64_t value, int64_t lo, int64_t hi)
{
    if (value > hi)
        return hi;
    if (value < lo)
        return lo;
    return value;
}

uint32_t ClampUnsigned(uint32_t value, uint32_t lo, uint32_t hi) { return static_cast<uint32_t>(Limit(value, lo, hi)); }

int32_t ClampSigned(int32_t value, uint32_t lo, uint32_t hi)
{
    // The limits become signed before they are widened, so a lower limit stored as 0xFFFFFF9C
    // counts as -100.
    return static_cast<int32_t>(Limit(value, static_cast<int32_t>(lo), static_cast<int32_t>(hi)));
}

uint32_t BlackLevel(int64_t level) { return static_cast<uint32_t>(std::clamp<int64_t>(level, 0, kBlackLevelMax)); }

uint16_t AeTarget(uint32_t target, const SensorCapability& sensor)
{
    // Masking comes before the limits: 0x10005 becomes 5 and is then raised to the minimum if that
    // is higher.
    return static_cast<uint16_t>(Limit(target & kAeTargetBits, sensor.aeTargetMin, sensor.aeTargetMax));
}

uint32_t AnalogGain(int64_t gain, const SensorCapability& sensor)
{
    return static_cast<uint32_t>(Limit(gain, sensor.analogGainMin, sensor.analogGainMax));
}

bool SensorDelivers(const CameraCapability& cap, uint32_t type)
{
    const CameraMediaTypeEntry* types = cap.sensorMediaTypes;
    // A null table or a count of 0 gives false.
    return types && std::any_of(types, types + cap.sensorMediaTypeCount,
                                [&](const CameraMediaTypeEntry& e) { return e.mediaType == type; });
}

} // namespace qmc::rules
