/*
 * Turns a sensor id into a newly built chip model by scanning a constant table that pairs ids with
 * factory function pointers. The pointers are instantiations of one template, so a model class
 * needs no factory code of its own. The caller owns the returned object.
 */
#include "simulator/SimSceneChip.h"

#include "simulator/SimAR0130.h"
#include "simulator/SimAR0134.h"
#include "simulator/SimMT9M001.h"
#include "simulator/SimMT9P031.h"
#include "simulator/SimMT9T001.h"
#include "simulator/SimMT9V024.h"
#include "simulator/SimMT9J003.h"
#include "simulator/SimOV7725.h"
#include "simulator/SimIMX178.h"
#include "simulator/SimIMX206.h"
#include "simulator/SimIMX290.h"

#include <iterator>

namespace {

using ChipMaker = std::unique_ptr<CSimSceneChip> (*)(uint32_t sensorId);

struct ChipModelRow {
    uint32_t sensorId;
    ChipMaker make;
};

// The id is ignored, so ids sharing a class, such as 8 and 9, get identical models; the parameter
// is there to match ChipMaker.
template <typename Chip> std::unique_ptr<CSimSceneChip> Make(uint32_t)
{
    return std::make_unique<Chip>();
}

// Chip models by sensor id; ids without a row stream an unmodelled chip.
constexpr ChipModelRow kChipModels[] = {
    {2, &Make<CSimAR0130>},
    {8, &Make<CSimMT9J003>},
    {9, &Make<CSimMT9J003>},
    {10, &Make<CSimAR0134>},
    {11, &Make<CSimAR0134>},
    {7, &Make<CSimMT9M001>},
    {12, &Make<CSimMT9M001>},
    {1, &Make<CSimMT9T001>},
    {3, &Make<CSimMT9P031>},
    {4, &Make<CSimMT9P031>},
    {5, &Make<CSimMT9V024>},
    {6, &Make<CSimMT9V024>},
    {18, &Make<CSimOV7725>},
    {13, &Make<CSimIMX290>},
    {14, &Make<CSimIMX290>},
    {16, &Make<CSimIMX206>},
    {17, &Make<CSimIMX178>},
};

} // namespace

std::unique_ptr<CSimSceneChip> CSimSceneChip::ForSensor(uint32_t sensorId)
{
    // The first match wins, so a repeated id's later row would be unreachable. Id 15 has no row
    // and yields null.
    for (const auto& row : kChipModels)
        if (row.sensorId == sensorId)
            return row.make(sensorId);
    return nullptr;
}
