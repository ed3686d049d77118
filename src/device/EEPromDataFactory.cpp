#include "device/EEPromDataFactory.h"

#include "device/EEPromData0.h"
#include "device/EEPromData1.h"
#include "device/GigeFlashData.h"
#include "device/QMDevice.h"

using namespace qmc::eeprom;

namespace {

std::unique_ptr<CEEPromData> ForEeprom(CQMDevice* device)
{
    uint32_t magic = 0;
    if (device->ReadEeprom(kEepromBase + kHeaderMagicOffset, &magic, sizeof magic) != CAMERA_STATUS_SUCCESS)
        return nullptr;
    if (magic == kHeaderMagic)
        return std::make_unique<CEEPromData1>(device);
    return std::make_unique<CEEPromData0>(device);
}

// Blank or damaged flash cannot be opened.
std::unique_ptr<CEEPromData> IfLoaded(std::unique_ptr<CFlashData> data)
{
    if (!data->HasRecords())
        return nullptr;
    return data;
}

} // namespace

std::unique_ptr<CEEPromData> CreateEEPromData(CQMDevice* device)
{
    if (!device)
        return nullptr;
    uint16_t boardId = 0;
    if (device->ReadBoardId(&boardId) != CAMERA_STATUS_SUCCESS)
        return nullptr;
    switch (boardId) {
    case kBoardEeprom: return ForEeprom(device);
    case kBoardFlash: return IfLoaded(std::make_unique<CFlashData>(device));
    case kBoardGigeFlash: return IfLoaded(std::make_unique<CGigeFlashData>(device));
    default: return nullptr;
    }
}
