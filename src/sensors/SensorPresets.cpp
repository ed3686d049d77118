#include "sensors/SensorPresets.h"

#include <cstring>
#include <iterator>

namespace {

constexpr SensorClassPresets kPresets[] = {
    // class                mode  AE target  gain range     exposure     height      width      modes  number both mono id
    {SensorClass::MT9T001, 7,  {10, 160, 1000, 32000, 1, 12288, 1536, 32, 2048, 32, 7}, 7, false, 0, 0},
    {SensorClass::AR0130C, 5,  {10, 160, 1000, 10000, 1, 7680, 960, 32, 1280, 32, 1}, 5, true, 0, 0},
    {SensorClass::MT9P031, 11, {10, 160, 1000, 8000, 1, 15552, 1944, 32, 2592, 32, 7}, 11, false, 0, 4},
    {SensorClass::MT9V024, 12, {10, 160, 1000, 4000, 1, 7680, 480, 32, 752, 32, 1}, 12, false, 0, 6},
    {SensorClass::MT9M001, 12, {10, 160, 1000, 8000, 1, 8192, 1024, 32, 1280, 32, 1}, 9, true, 1, 0},
    {SensorClass::MT9J003, 12, {10, 160, 1000, 8000, 1, 10992, 2748, 32, 3664, 32, 7}, 14, false, 0, 0},
    {SensorClass::AR0134, 5,   {10, 160, 1000, 10000, 1, 7680, 960, 32, 1280, 32, 1}, 5, true, 1, 0},
    {SensorClass::IMX290, 15,  {60, 160, 1000, 30000, 1, 8640, 1080, 32, 1920, 32, 7}, 15, false, 0, 0},
    {SensorClass::OV5640, 11,  {10, 160, 1000, 8000, 1, 15552, 1944, 32, 2592, 32, 7}, 11, false, 0, 0},
    {SensorClass::IMX206, 18,  {10, 160, 1000, 16000, 4, 27648, 3456, 32, 4608, 32, 7}, 15, false, 0, 0},
    {SensorClass::IMX178, 20,  {60, 160, 1000, 30000, 1, 16384, 2048, 32, 3072, 32, 7}, 20, false, 0, 0},
    {SensorClass::OV7725, 1,   {60, 160, 1000, 32000, 1, 510, 480, 32, 640, 32, 7}, 1, false, 0, 0},
};

static_assert(std::size(kPresets) == 12);

constexpr bool InEnumerationOrder()
{
    for (std::size_t i = 0; i < std::size(kPresets); ++i)
        if (static_cast<std::size_t>(kPresets[i].sensorClass) != i)
            return false;
    return true;
}
static_assert(InEnumerationOrder());

} // namespace

const SensorClassPresets& PresetsOf(SensorClass sensorClass)
{
    // The table is in the order of the enumeration.
    return kPresets[static_cast<int>(sensorClass)];
}

SensorCapability PresetCapability(SensorClass sensorClass)
{
    const auto& presets = PresetsOf(sensorClass);
    SensorCapability cap{};
    static_assert(sizeof presets.capability <= sizeof cap);
    std::memcpy(&cap, presets.capability, sizeof presets.capability);
    return cap;
}

SensorTraits* FillSensorTraits(SensorClass sensorClass, uint32_t sensorId, SensorTraits* traits)
{
    if (!traits)
        return traits;
    const auto& presets = PresetsOf(sensorClass);
    traits->monochrome = presets.monoId != 0 ? uint8_t(sensorId == presets.monoId) : presets.monochrome;
    traits->one1 = 1;
    if (presets.bothOnes)
        traits->one2 = 1;
    traits->classNumber = presets.classNumber;
    return traits;
}
