/*
 * Loads a network camera's main and name records on construction and hands out serial numbers
 * through the inherited field lookup.
 */
#include "device/GigeFlashData.h"

#include <cstring>

using namespace qmc::eeprom;

namespace {
constexpr size_t kLevel0SerialChars = 15;
constexpr size_t kLevel12SerialChars = kTextBytes - 1;
} // namespace

CGigeFlashData::CGigeFlashData(CQMDevice* device) : CFlashData(device, kGigeFlashSet)
{
    LoadMainRecord(kGigeFlashSet.mainRecord);
    LoadNameRecord(kGigeFlashSet.nameRecord);
}

int CGigeFlashData::ReadSN(char sn[32], uint32_t level)
{
    const char* field = SerialField(level);
    if (!sn || !field)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Level 0 yields at most 15 characters. The zero fill before the copy terminates the text and
    // clears stale bytes of sn.
    const size_t chars = strnlen(field, level == 0 ? kLevel0SerialChars : kLevel12SerialChars);
    std::memset(sn, 0, kTextBytes);
    std::memcpy(sn, field, chars);
    return CAMERA_STATUS_SUCCESS;
}
