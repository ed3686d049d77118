#pragma once
// Memory images for the simulated cameras: EEPROM in both layouts, flash with
// its checksummed records at either address set, blank and damaged variants,
// and the parameter block they carry. Every image is a plain byte vector of
// the part's full size, ready to be loaded into a simulated camera.

#include "simulator/SimCameraConfig.h"

#include <cstdint>
#include <string>
#include <vector>

class CSimMemory;

namespace qmc::sim {

using MemoryImage = std::vector<uint8_t>;

// What one camera's persistent data says about it.
struct SimIdentity {
    std::string serial[3] = {"SIM0000001", "SIM-LEVEL1", "SIM-LEVEL2"};
    std::string friendlyName = "Simulated camera";
    std::string infoText = "simulator";
    std::string productName = "QM-SIM130C";
    std::string portType = "USB2.0";
    uint32_t infoWord = 0x00010203;
    uint16_t deviceKind = 0x1201; // high half of the device-kind word
    uint32_t sensorId = 2;
    MemoryImage paramBlock;       // 712 bytes; empty means BuildPropertyConfig({})

    uint32_t DeviceKindWord() const;
};

// The fields of a parameter block that tests and profiles vary.
struct SimPropertyProfile {
    uint32_t modelCode = 0xAA000001;
    uint32_t validity = 1;
    uint32_t version = 4106;
    uint32_t triggerCount = 3, triggerMask = 0x7;
    uint32_t outputFormatCount = 5, outputFormatMask = 0x1F;
    uint32_t frameSpeedCount = 3, frameSpeedMask = 0x7;
    uint32_t lutPresetCount = 4, lutPresetMask = 0xF;
    uint32_t bayerCount = 1;
    uint32_t outputs = 1, inputs = 1;
    uint32_t userDataBytes = 512;
    uint32_t lightFrequency = 1;
    uint32_t resolutionIndex = 0; // the factory resolution
};

// Parameter-block variants the tests ask for by name.
enum class PropertyVariant { Current, Version4104, Version4105, Version4106, NotValid, UnknownModel };

MemoryImage BuildPropertyConfig(const SimPropertyProfile& profile);
MemoryImage BuildPropertyConfig(PropertyVariant variant);

// EEPROM (16 KiB).
MemoryImage BuildEepromLayout0(const SimIdentity& id); // no header
MemoryImage BuildEepromLayout1(const SimIdentity& id); // header 0xEEAA0001, version 1
MemoryImage BlankEeprom();                             // all 0xFF: read with the layout without header

// Flash (1 MiB). Erased flash reads 0xFF.
MemoryImage BlankFlash();
void PutMainRecord(MemoryImage& flash, uint32_t address, const SimIdentity& id);
void PutNameRecord(MemoryImage& flash, uint32_t address, const SimIdentity& id);
// Keeps the record's magic but makes its kept bytes sum to 0xFE.
void CorruptRecord(MemoryImage& flash, uint32_t address);

MemoryImage BuildFlash(const SimIdentity& id); // records at 0x10000 / 0x11000
// Network models: both address sets, each with its own identity.
MemoryImage BuildGigeFlash(const SimIdentity& first, const SimIdentity& second);
// Only the main record at 0x10000 and only the name record at 0x59000.
MemoryImage BuildGigeFlashSplit(const SimIdentity& mainAtFirst, const SimIdentity& nameAtSecond);

// The persistent data of a simulated camera as its configuration describes
// it (serial number, friendly name, sensor, model code, memory kind).
SimIdentity IdentityFor(const SimCameraConfig& config);
MemoryImage BuildMemoryImage(SimMemoryKind kind, const SimIdentity& id);
// Loads the image into the memory the kind uses; the other stays erased.
void FillSimMemories(const SimCameraConfig& config, CSimMemory& eeprom, CSimMemory& flash);

} // namespace qmc::sim
