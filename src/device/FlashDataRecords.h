#pragma once
// The two checksummed records of the flash layout. Each is transferred as a
// whole (1024 or 256 bytes); only the leading kept bytes carry data.

#include "device/EEPromDataLayout.h"

#include <cstddef>
#include <cstdint>

namespace qmc::eeprom {

constexpr uint32_t kMainRecordMagic = 0x55AA0002;
constexpr uint32_t kNameRecordMagic = 0x55AA0001;
constexpr uint8_t kRecordByteSum = 0xFF; // byte sum of a sound record, complement byte included

struct FlashMainRecord {
    uint32_t magic;
    uint32_t reserved4; // kept as loaded
    char serial0[kTextBytes];
    char infoText[kTextBytes];
    char productName[kTextBytes];
    char portType[kTextBytes];
    uint32_t infoWord;
    uint32_t deviceKindWord;
    uint32_t sensorId;
    uint32_t reserved148;
    uint8_t paramBlock[kParamBlockBytes];
    uint8_t complement;
    uint8_t reserved865[7];
};
static_assert(sizeof(FlashMainRecord) == 872);
static_assert(offsetof(FlashMainRecord, serial0) == 8);
static_assert(offsetof(FlashMainRecord, infoText) == 40);
static_assert(offsetof(FlashMainRecord, productName) == 72);
static_assert(offsetof(FlashMainRecord, portType) == 104);
static_assert(offsetof(FlashMainRecord, infoWord) == 136);
static_assert(offsetof(FlashMainRecord, deviceKindWord) == 140);
static_assert(offsetof(FlashMainRecord, sensorId) == 144);
static_assert(offsetof(FlashMainRecord, paramBlock) == 152);
static_assert(offsetof(FlashMainRecord, complement) == 864);

struct FlashNameRecord {
    uint32_t magic;
    uint32_t reserved4; // kept as loaded
    char serial1[kTextBytes];
    char serial2[kTextBytes];
    char friendlyName[kTextBytes];
    uint8_t complement;
    uint8_t reserved105[3];
};
static_assert(sizeof(FlashNameRecord) == 108);
static_assert(offsetof(FlashNameRecord, serial1) == 8);
static_assert(offsetof(FlashNameRecord, serial2) == 40);
static_assert(offsetof(FlashNameRecord, friendlyName) == 72);
static_assert(offsetof(FlashNameRecord, complement) == 104);

constexpr uint16_t kMainRecordTransferBytes = 1024;
constexpr uint16_t kNameRecordTransferBytes = 256;

// The 8-bit sum of a record's kept bytes.
inline uint8_t RecordByteSum(const void* record, size_t bytes)
{
    const auto* p = static_cast<const uint8_t*>(record);
    uint8_t sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum = static_cast<uint8_t>(sum + p[i]);
    return sum;
}

// Sets magic and complement byte so that the kept bytes sum to 0xFF.
template <class Record>
void SealRecord(Record& record, uint32_t magic)
{
    record.magic = magic;
    record.complement = 0;
    record.complement = static_cast<uint8_t>(~RecordByteSum(&record, sizeof(Record)));
}

template <class Record>
bool IsSoundRecord(const Record& record, uint32_t magic)
{
    return record.magic == magic && RecordByteSum(&record, sizeof(Record)) == kRecordByteSum;
}

} // namespace qmc::eeprom
