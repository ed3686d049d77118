#include "device/EEPromData1.h"

#include "device/QMDevice.h"

using namespace qmc::eeprom;

CEEPromData1::CEEPromData1(CQMDevice* device) : CEEPromDataFields(device, kLayout1) {}

int CEEPromData1::FormatHeader()
{
    // Both words are always attempted.
    const uint32_t magic = kHeaderMagic;
    const uint32_t version = kHeaderVersion;
    const int magicStatus =
        m_pDevice->WriteEeprom(static_cast<uint16_t>(m_BaseAddress + kHeaderMagicOffset), &magic, sizeof magic);
    const int versionStatus =
        m_pDevice->WriteEeprom(static_cast<uint16_t>(m_BaseAddress + kHeaderVersionOffset), &version, sizeof version);
    return magicStatus != CAMERA_STATUS_SUCCESS ? magicStatus : versionStatus;
}
