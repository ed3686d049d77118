#include "simulator/SimSceneChip.h"

#include "simulator/SimAR0130.h"

namespace {

constexpr uint32_t kSensorAR0130 = 2;

} // namespace

std::unique_ptr<CSimSceneChip> CSimSceneChip::ForSensor(uint32_t sensorId)
{
    switch (sensorId) {
    case kSensorAR0130:
        return std::make_unique<CSimAR0130>();
    default:
        return nullptr;
    }
}
