#include "sensors/SensorFactory.h"

#include "device/imginf.h"
#include "sensors/AR0130C.h"
#include "sensors/AR0134.h"
#include "sensors/MT9M001.h"
#include "sensors/MT9P031.h"
#include "sensors/MT9T001.h"
#include "sensors/MT9V024.h"
#include "sensors/MT9J003.h"
#include "sensors/OV5640.h"
#include "sensors/OV7725.h"
#include "sensors/IMX178.h"
#include "sensors/IMX206.h"
#include "sensors/IMX290.h"

namespace {

// Chip-id register and expected value of the ids whose driver reads one.
struct ChipIdProbe {
    uint32_t sensorId;
    uint16_t chipIdRegister;
    uint16_t expectedChipId;
    bool powerUpChecked; // the MT9P031 probe goes on after a failed power-up
};

constexpr ChipIdProbe kChipIdProbes[] = {
    {1, 0x0000, 0x1621, true},  {2, 0x3000, 0x2402, true},  {3, 0x0000, 0x1801, false},
    {4, 0x0000, 0x1801, false}, {5, 0x0000, 0x1324, true},  {6, 0x0000, 0x1324, true},
    {7, 0x0000, 0x8431, true},  {8, 0x0000, 0x2C01, true},  {9, 0x0000, 0x2C01, true},
    {10, 0x3000, 0x2406, true}, {11, 0x3000, 0x2406, true}, {12, 0x0000, 0x8421, true},
    {18, 0x000A, 0x0077, true},
};

constexpr int kSensorMismatch = CAMERA_STATUS_NO_HANDLE; // -56 also names a chip-id mismatch

const ChipIdProbe* ProbeFor(uint32_t sensorId)
{
    for (const auto& probe : kChipIdProbes)
        if (probe.sensorId == sensorId)
            return &probe;
    return nullptr;
}

// Drivers of the library, by sensor id. Ids without a row have no driver yet.
constexpr SensorMakerEntry kBuiltInMakerRows[] = {
    {CAR0130C::kSensorId, &CAR0130C::Make},
    {CAR0134::kMonoId, &CAR0134::Make},
    {CAR0134::kColourId, &CAR0134::Make},
    {CMT9M001::kMonoId, &CMT9M001::Make},
    {CMT9M001::kColourId, &CMT9M001::Make},
    {CMT9T001::kSensorId, &CMT9T001::Make},
    {CMT9P031::kColourId, &CMT9P031::Make},
    {CMT9P031::kMonoId, &CMT9P031::Make},
    {CMT9V024::kColourId, &CMT9V024::Make},
    {CMT9V024::kMonoId, &CMT9V024::Make},
    {CMT9J003::kColourId, &CMT9J003::Make},
    {CMT9J003::kMonoId, &CMT9J003::Make},
    {COV5640::kSensorId, &COV5640::Make},
    {COV7725::kSensorId, &COV7725::Make},
    {CIMX290::kLongExposureId, &CIMX290::Make},
    {CIMX290::kWindowModesId, &CIMX290::Make},
    {CIMX206::kSensorId, &CIMX206::Make},
    {CIMX178::kSensorId, &CIMX178::Make},
};
constexpr std::span<const SensorMakerEntry> kBuiltInMakers{kBuiltInMakerRows};

} // namespace

const CSensorFactory& CSensorFactory::BuiltIn()
{
    static const CSensorFactory factory(kBuiltInMakers);
    return factory;
}

SensorMaker CSensorFactory::MakerFor(uint32_t sensorId) const
{
    if (sensorId < kFirstSensorId || sensorId > kLastSensorId)
        return nullptr;
    for (const auto& entry : m_Makers)
        if (entry.sensorId == sensorId)
            return entry.make;
    return nullptr;
}

std::unique_ptr<SensorInf> CSensorFactory::Create(uint32_t sensorId, imginf* device) const
{
    const SensorMaker make = MakerFor(sensorId);
    if (!make || !device)
        return nullptr;
    return make(sensorId, *device);
}

int CSensorFactory::Probe(uint32_t sensorId, imginf* device) const
{
    const ChipIdProbe* probe = ProbeFor(sensorId);
    if (!probe)
        return CAMERA_STATUS_SUCCESS;
    // A driver of its own powers the chip up; it is discarded afterwards.
    auto driver = Create(sensorId, device);
    if (!driver)
        return CAMERA_STATUS_NO_SENSOR;
    const int powerUp = driver->PowerUp();
    if (powerUp != CAMERA_STATUS_SUCCESS && probe->powerUpChecked)
        return powerUp;
    uint16_t chipId = 0;
    const int read = device->ReadSensorReg(probe->chipIdRegister, &chipId);
    if (read != CAMERA_STATUS_SUCCESS)
        return read;
    return chipId == probe->expectedChipId ? CAMERA_STATUS_SUCCESS : kSensorMismatch;
}

std::unique_ptr<SensorInf> CSensorFactory::CreateProbed(uint32_t sensorId, imginf* device) const
{
    if (!MakerFor(sensorId) || Probe(sensorId, device) != CAMERA_STATUS_SUCCESS)
        return nullptr;
    return Create(sensorId, device);
}
