#include "simulator/SimMemoryImages.h"

#include "QMCamera.h"
#include "simulator/SimMemory.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qmc::sim {
namespace {

constexpr uint8_t kErased = 0xFF;
constexpr uint32_t kTextBytes = 32;
constexpr uint32_t kParamBlockBytes = 712;
constexpr uint32_t kSerialLevels = 3;

// EEPROM: 16 KiB; the fields start at 0x3800, the user data at 0x3C00.
constexpr uint32_t kEepromBytes = 16 * 1024;
constexpr uint32_t kEepromBase = 0x3800;
constexpr uint32_t kEepromUserDataBytes = 512;
constexpr uint32_t kHeaderMagic = 0xEEAA0001, kHeaderVersion = 1;

// Where each field lies from the EEPROM base, in the two layouts.
struct EepromLayout {
    uint32_t serial[kSerialLevels], friendlyName, infoText, productName, portType;
    uint32_t infoWord, deviceKindWord, paramBlock;
};
constexpr EepromLayout kWithoutHeader = {{0, 32, 64}, 96, 128, 160, 988, 984, 1020, 192};
constexpr EepromLayout kWithHeader = {{8, 40, 72}, 104, 136, 168, 200, 232, 236, 248};
constexpr uint32_t kWithHeaderSensorId = 240;

// Flash: 1 MiB, two checksummed records at one of two address sets.
constexpr uint32_t kFlashBytes = 1024 * 1024;
constexpr uint32_t kFlashUserDataBytes = 4096;
constexpr uint32_t kMainRecordAt = 0x10000, kNameRecordAt = 0x11000;
constexpr uint32_t kGigeMainRecordAt = 0x58000, kGigeNameRecordAt = 0x59000;
constexpr uint16_t kNetworkDeviceKind = 0x2001;

// The main record: kept bytes of its 1024-byte transfer and their fields.
namespace mainrec {
constexpr uint32_t kMagic = 0x55AA0002, kTransferBytes = 1024, kKeptBytes = 872;
constexpr uint32_t kSerial0 = 8, kInfoText = 40, kProductName = 72, kPortType = 104;
constexpr uint32_t kInfoWord = 136, kDeviceKindWord = 140, kSensorId = 144, kParamBlock = 152, kComplement = 864;
} // namespace mainrec

// The name record, in a 256-byte transfer.
namespace namerec {
constexpr uint32_t kMagic = 0x55AA0001, kTransferBytes = 256, kKeptBytes = 108;
constexpr uint32_t kSerial1 = 8, kSerial2 = 40, kFriendlyName = 72, kComplement = 104;
} // namespace namerec

// Offsets in the parameter block of the fields the images fill.
namespace pb {
constexpr uint32_t kWbLimits = 0, kSaturation = 24, kGamma = 32, kContrast = 40, kSharpness = 48;
constexpr uint32_t kFeatures = 56;
constexpr uint32_t kTrigger = 112, kOutputFormat = 144, kFrameSpeed = 152, kIoLines = 168;
constexpr uint32_t kLutPreset = 176, kUserData = 184, kBayerMask = 140, kBayerCount = 208;
constexpr uint32_t kFactorySettings = 224, kVersion = 464, kValidity = 468, kLutContrast = 508;
constexpr uint32_t kModelCode = 516;
} // namespace pb

void Put32(MemoryImage& image, uint32_t offset, uint32_t value)
{
    std::memcpy(image.data() + offset, &value, sizeof value);
}

void PutPair(MemoryImage& image, uint32_t offset, uint32_t first, uint32_t second)
{
    Put32(image, offset, first);
    Put32(image, offset + 4, second);
}

void PutText(MemoryImage& image, uint32_t offset, const std::string& text)
{
    std::memset(image.data() + offset, 0, kTextBytes);
    std::memcpy(image.data() + offset, text.data(), std::min<size_t>(text.size(), kTextBytes));
}

MemoryImage ParamBlockOf(const SimIdentity& id)
{
    MemoryImage block = id.paramBlock.empty() ? BuildPropertyConfig(SimPropertyProfile{}) : id.paramBlock;
    block.resize(kParamBlockBytes, 0);
    return block;
}

// Factory image settings: values that the version fix-ups visibly replace.
CameraImageSettings FactorySettings(const SimPropertyProfile& profile)
{
    CameraImageSettings s{};
    s.exposureUs = 10000.0;
    s.analogGain = 1000;
    // The raw mean of a scene of about 20 % reflectance a little under a
    // quarter of full scale: its whites stay below clipping.
    s.aeTarget = 50;
    // Exposure range derived from the sensor; gain range as wide as the
    // sensor allows (the camera narrows it to the sensor's own range).
    s.aeExposureMin = -1.0;
    s.aeExposureMax = -1.0;
    s.aeGainMin = 1000;
    s.aeGainMax = 64000;
    s.lightFrequency = profile.lightFrequency;
    s.resolutionIndex = profile.resolutionIndex;
    s.aeWindow[0] = s.aeWindow[1] = s.aeWindow[2] = s.aeWindow[3] = -1;
    s.wbGain[0] = s.wbGain[1] = s.wbGain[2] = 128;
    s.wbWindow[0] = s.wbWindow[1] = s.wbWindow[2] = s.wbWindow[3] = -1;
    constexpr int32_t kStoredMatrix[9] = {300, -30, -14, -20, 290, -14, -10, -40, 306};
    std::copy(std::begin(kStoredMatrix), std::end(kStoredMatrix), s.colorMatrix);
    s.outputMediaType = CAMERA_MEDIA_TYPE_BGR8;
    s.frameSpeed = 1;
    s.sharpness = 0;
    s.saturation = 100;
    s.contrast = 50;
    // Close to the sRGB tone curve, so that the linear raw frame looks
    // as the scene does.
    s.gamma = 45;
    s.lutContrast = 90;
    s.lutPreset = 1;
    return s;
}

void PutImage(MemoryImage& memory, uint32_t address, const void* data, size_t bytes)
{
    std::memcpy(memory.data() + address, data, bytes);
}

void PutEepromFields(MemoryImage& eeprom, const EepromLayout& at, const SimIdentity& id)
{
    for (uint32_t level = 0; level < kSerialLevels; ++level)
        PutText(eeprom, kEepromBase + at.serial[level], id.serial[level]);
    PutText(eeprom, kEepromBase + at.friendlyName, id.friendlyName);
    PutText(eeprom, kEepromBase + at.infoText, id.infoText);
    PutText(eeprom, kEepromBase + at.productName, id.productName);
    PutText(eeprom, kEepromBase + at.portType, id.portType);
    Put32(eeprom, kEepromBase + at.infoWord, id.infoWord);
    Put32(eeprom, kEepromBase + at.deviceKindWord, id.DeviceKindWord());
    const MemoryImage block = ParamBlockOf(id);
    PutImage(eeprom, kEepromBase + at.paramBlock, block.data(), block.size());
}

// A record's complement byte makes the 8-bit sum of its kept bytes 0xFF.
void SealRecord(MemoryImage& record, uint32_t keptBytes, uint32_t complementAt)
{
    record[complementAt] = 0;
    uint8_t sum = 0;
    for (uint32_t i = 0; i < keptBytes; ++i)
        sum = uint8_t(sum + record[i]);
    record[complementAt] = uint8_t(~sum);
}

// A camera's factory resolution is its sensor's full frame: the largest
// preset the camera offers for the sensor (the AR0130's 1280 x 960).
uint32_t FullFramePresetOf(uint32_t sensorId)
{
    // Index of that preset per sensor id 1-18 (0 for others).
    constexpr uint32_t kFullFrame[] = {0, 7, 5, 11, 11, 12, 12, 9, 14, 14, 5, 5, 9, 15, 15, 11, 18, 20, 1};
    return sensorId < std::size(kFullFrame) ? kFullFrame[sensorId] : 0;
}

} // namespace

uint32_t SimIdentity::DeviceKindWord() const { return (uint32_t{deviceKind} << 16) | (sensorId & 0xFFFF); }

MemoryImage BuildPropertyConfig(const SimPropertyProfile& profile)
{
    MemoryImage block(kParamBlockBytes, 0);
    for (uint32_t channel = 0; channel < 3; ++channel)
        PutPair(block, pb::kWbLimits + channel * 8, 50, 400);
    PutPair(block, pb::kSaturation, 0, 200);
    PutPair(block, pb::kGamma, 10, 250);
    PutPair(block, pb::kContrast, 0, 200);
    PutPair(block, pb::kSharpness, 0, 100);
    constexpr uint32_t kFeatureWords[4] = {0, 1, 1, 1}; // colour, one-shot WB, continuous WB, AE
    for (uint32_t i = 0; i < 4; ++i)
        Put32(block, pb::kFeatures + i * 4, kFeatureWords[i]);
    PutPair(block, pb::kTrigger, profile.triggerCount, profile.triggerMask);
    Put32(block, pb::kBayerMask, 0x1);
    PutPair(block, pb::kOutputFormat, profile.outputFormatCount, profile.outputFormatMask);
    PutPair(block, pb::kFrameSpeed, profile.frameSpeedCount, profile.frameSpeedMask);
    PutPair(block, pb::kIoLines, profile.outputs, profile.inputs);
    PutPair(block, pb::kLutPreset, profile.lutPresetCount, profile.lutPresetMask);
    PutPair(block, pb::kUserData, profile.userDataBytes, 1);
    Put32(block, pb::kBayerCount, profile.bayerCount);
    const CameraImageSettings factory = FactorySettings(profile);
    PutImage(block, pb::kFactorySettings, &factory, sizeof factory);
    Put32(block, pb::kVersion, profile.version);
    Put32(block, pb::kValidity, profile.validity);
    PutPair(block, pb::kLutContrast, 10, 150);
    Put32(block, pb::kModelCode, profile.modelCode);
    return block;
}

MemoryImage BuildPropertyConfig(PropertyVariant variant)
{
    SimPropertyProfile profile;
    switch (variant) {
    case PropertyVariant::Current:
    case PropertyVariant::Version4106: profile.version = 4106; break;
    case PropertyVariant::Version4104: profile.version = 4104; break;
    case PropertyVariant::Version4105: profile.version = 4105; break;
    case PropertyVariant::NotValid: profile.validity = 0; break;
    case PropertyVariant::UnknownModel: profile.modelCode = 0xAA7F0009; break;
    }
    return BuildPropertyConfig(profile);
}

MemoryImage BlankEeprom() { return MemoryImage(kEepromBytes, kErased); }

MemoryImage BuildEepromLayout0(const SimIdentity& id)
{
    MemoryImage eeprom = BlankEeprom();
    PutEepromFields(eeprom, kWithoutHeader, id);
    return eeprom;
}

MemoryImage BuildEepromLayout1(const SimIdentity& id)
{
    MemoryImage eeprom = BlankEeprom();
    Put32(eeprom, kEepromBase, kHeaderMagic);
    Put32(eeprom, kEepromBase + 4, kHeaderVersion);
    PutEepromFields(eeprom, kWithHeader, id);
    Put32(eeprom, kEepromBase + kWithHeaderSensorId, id.sensorId);
    return eeprom;
}

MemoryImage BlankFlash() { return MemoryImage(kFlashBytes, kErased); }

void PutMainRecord(MemoryImage& flash, uint32_t address, const SimIdentity& id)
{
    using namespace mainrec;
    MemoryImage record(kTransferBytes, 0);
    Put32(record, 0, kMagic);
    PutText(record, kSerial0, id.serial[0]);
    PutText(record, kInfoText, id.infoText);
    PutText(record, kProductName, id.productName);
    PutText(record, kPortType, id.portType);
    Put32(record, kInfoWord, id.infoWord);
    Put32(record, kDeviceKindWord, id.DeviceKindWord());
    Put32(record, kSensorId, id.sensorId);
    const MemoryImage block = ParamBlockOf(id);
    PutImage(record, kParamBlock, block.data(), block.size());
    SealRecord(record, kKeptBytes, kComplement);
    PutImage(flash, address, record.data(), record.size()); // kept bytes, then zeros
}

void PutNameRecord(MemoryImage& flash, uint32_t address, const SimIdentity& id)
{
    using namespace namerec;
    MemoryImage record(kTransferBytes, 0);
    Put32(record, 0, kMagic);
    PutText(record, kSerial1, id.serial[1]);
    PutText(record, kSerial2, id.serial[2]);
    PutText(record, kFriendlyName, id.friendlyName);
    SealRecord(record, kKeptBytes, kComplement);
    PutImage(flash, address, record.data(), record.size()); // kept bytes, then zeros
}

void CorruptRecord(MemoryImage& flash, uint32_t address)
{
    // Byte 6 lies in the reserved word of both records: lowering it by one
    // leaves the magic intact and the byte sum at 0xFE.
    constexpr uint32_t kReservedByte = 6;
    --flash[address + kReservedByte];
}

MemoryImage BuildFlash(const SimIdentity& id)
{
    MemoryImage flash = BlankFlash();
    PutMainRecord(flash, kMainRecordAt, id);
    PutNameRecord(flash, kNameRecordAt, id);
    return flash;
}

MemoryImage BuildGigeFlash(const SimIdentity& first, const SimIdentity& second)
{
    MemoryImage flash = BuildFlash(first);
    PutMainRecord(flash, kGigeMainRecordAt, second);
    PutNameRecord(flash, kGigeNameRecordAt, second);
    return flash;
}

MemoryImage BuildGigeFlashSplit(const SimIdentity& mainAtFirst, const SimIdentity& nameAtSecond)
{
    MemoryImage flash = BlankFlash();
    PutMainRecord(flash, kMainRecordAt, mainAtFirst);
    PutNameRecord(flash, kGigeNameRecordAt, nameAtSecond);
    return flash;
}

SimIdentity IdentityFor(const SimCameraConfig& config)
{
    constexpr uint16_t kUsbDeviceKind = 0x0001;
    const bool network = config.memory == SimMemoryKind::GigeFlash;
    const bool flash = network || config.memory == SimMemoryKind::Flash;
    SimIdentity id;
    id.serial[0] = config.serialNumber;
    id.friendlyName = config.friendlyName;
    id.sensorId = config.sensorId;
    id.deviceKind = network ? kNetworkDeviceKind : kUsbDeviceKind;
    SimPropertyProfile profile;
    profile.modelCode = config.modelCode;
    profile.userDataBytes = flash ? kFlashUserDataBytes : kEepromUserDataBytes;
    profile.resolutionIndex = FullFramePresetOf(config.sensorId);
    profile.triggerMask = config.triggerModes;
    profile.triggerCount = static_cast<uint32_t>(std::popcount(config.triggerModes));
    profile.inputs = config.inputs;
    profile.outputs = config.outputs;
    id.paramBlock = BuildPropertyConfig(profile);
    return id;
}

MemoryImage BuildMemoryImage(SimMemoryKind kind, const SimIdentity& id)
{
    switch (kind) {
    case SimMemoryKind::Eeprom0: return BuildEepromLayout0(id);
    case SimMemoryKind::Eeprom1: return BuildEepromLayout1(id);
    case SimMemoryKind::Flash: return BuildFlash(id);
    case SimMemoryKind::GigeFlash: return BuildGigeFlash(id, id);
    }
    return {};
}

void FillSimMemories(const SimCameraConfig& config, CSimMemory& eeprom, CSimMemory& flash)
{
    const bool isFlash = config.memory == SimMemoryKind::Flash || config.memory == SimMemoryKind::GigeFlash;
    CSimMemory& target = isFlash ? flash : eeprom;
    MemoryImage image = BuildMemoryImage(config.memory, IdentityFor(config));
    image.resize(target.Size(), kErased);
    target.Bytes() = std::move(image);
}

} // namespace qmc::sim
