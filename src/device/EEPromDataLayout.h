#pragma once
// Where a camera keeps its persistent data. Cameras in the field carry these
// layouts, so every address, offset, size and magic value here is fixed.

#include <cstdint>

namespace qmc::eeprom {

// Board ids that select the memory kind.
constexpr uint16_t kBoardEeprom = 0x1201;
constexpr uint16_t kBoardFlash = 0x1301;
constexpr uint16_t kBoardGigeFlash = 0x2001;

constexpr uint32_t kTextBytes = 32;       // serial numbers, names, texts
constexpr uint32_t kParamBlockBytes = 712; // DevicePropertyConfig
constexpr uint32_t kSerialLevels = 3;

// EEPROM: both layouts start here; offsets below are from this base.
constexpr uint16_t kEepromBase = 0x3800;
constexpr uint32_t kEepromBytes = 0x4000; // 16 KiB part
constexpr uint32_t kHeaderMagic = 0xEEAA0001;
constexpr uint32_t kHeaderVersion = 1;
constexpr uint16_t kEepromUserDataOffset = 1024; // EEPROM 0x3C00 to 0x3DFF
constexpr uint32_t kEepromUserDataBytes = 512;

// One EEPROM layout: the offset of each field from kEepromBase.
struct EepromFieldOffsets {
    uint16_t serial[kSerialLevels];
    uint16_t friendlyName;
    uint16_t infoText;
    uint16_t productName;
    uint16_t portType;
    uint16_t infoWord;
    uint16_t deviceKindWord;
    uint16_t sensorId; // 0 in the layout without header: part of the device-kind word
    uint16_t paramBlock;
};

// Layout without header.
constexpr EepromFieldOffsets kLayout0 = {{0, 32, 64}, 96, 128, 160, 988, 984, 1020, 0, 192};
// Layout with the 8-byte header {magic, version} at offset 0.
constexpr uint16_t kHeaderMagicOffset = 0;
constexpr uint16_t kHeaderVersionOffset = 4;
constexpr EepromFieldOffsets kLayout1 = {{8, 40, 72}, 104, 136, 168, 200, 232, 236, 240, 248};

// Flash.
constexpr uint32_t kFlashBytes = 0x100000; // 1 MiB part
constexpr uint32_t kFlashPageBytes = 256;  // erase and user-data write granule
constexpr uint32_t kFlashUserDataBytes = 4096;

struct FlashAddresses {
    uint32_t mainRecord;
    uint32_t nameRecord;
    uint32_t userData;
};
constexpr FlashAddresses kFlashSet = {0x10000, 0x11000, 0x15000};
// Network models: loaded from kFlashSet first, then from here; written only here.
constexpr FlashAddresses kGigeFlashSet = {0x58000, 0x59000, 0x5A000};

} // namespace qmc::eeprom
