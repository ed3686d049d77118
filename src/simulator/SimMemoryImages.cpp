#include "simulator/SimMemoryImages.h"

#include "QMCamera.h"
#include "device/EEPromDataLayout.h"
#include "device/FlashDataRecords.h"
#include "device/ResolutionTableBuilder.h"
#include "simulator/SimMemory.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qmc::sim {
namespace {

using namespace qmc::eeprom;

constexpr uint8_t kErased = 0xFF;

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

void CopyText(char (&field)[kTextBytes], const std::string& text)
{
    std::memset(field, 0, kTextBytes);
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), kTextBytes));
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

void PutEepromFields(MemoryImage& eeprom, const EepromFieldOffsets& at, const SimIdentity& id,
                     uint32_t deviceKindWord)
{
    for (uint32_t level = 0; level < kSerialLevels; ++level)
        PutText(eeprom, kEepromBase + at.serial[level], id.serial[level]);
    PutText(eeprom, kEepromBase + at.friendlyName, id.friendlyName);
    PutText(eeprom, kEepromBase + at.infoText, id.infoText);
    PutText(eeprom, kEepromBase + at.productName, id.productName);
    PutText(eeprom, kEepromBase + at.portType, id.portType);
    Put32(eeprom, kEepromBase + at.infoWord, id.infoWord);
    Put32(eeprom, kEepromBase + at.deviceKindWord, deviceKindWord);
    const MemoryImage block = ParamBlockOf(id);
    PutImage(eeprom, kEepromBase + at.paramBlock, block.data(), block.size());
}

// A camera's factory resolution is its sensor's full frame: the largest
// preset the sensor offers (the AR0130's whole 1280 x 960 array).
uint32_t FullFramePresetOf(uint32_t sensorId)
{
    qmc::PresetSelection selection{};
    if (!qmc::PresetSelectionFor(sensorId, &selection) || selection.mask == 0)
        return 0;
    uint32_t best = 0;
    uint64_t bestArea = 0;
    for (uint32_t index = 0; index < 32; ++index) {
        if (!(selection.mask & (1u << index)))
            continue;
        CameraResolution preset{};
        const qmc::PresetContext context{sensorId, 1u << index, 0xFFFF, 0xFFFF, 0};
        if (qmc::FillResolutionPresets(context, &preset, 1) != 1)
            continue;
        const uint64_t area = uint64_t(preset.width) * preset.height;
        if (area > bestArea)
            best = index, bestArea = area;
    }
    return best;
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
    PutEepromFields(eeprom, kLayout0, id, id.DeviceKindWord());
    return eeprom;
}

MemoryImage BuildEepromLayout1(const SimIdentity& id)
{
    MemoryImage eeprom = BlankEeprom();
    Put32(eeprom, kEepromBase + kHeaderMagicOffset, kHeaderMagic);
    Put32(eeprom, kEepromBase + kHeaderVersionOffset, kHeaderVersion);
    PutEepromFields(eeprom, kLayout1, id, id.DeviceKindWord());
    Put32(eeprom, kEepromBase + kLayout1.sensorId, id.sensorId);
    return eeprom;
}

MemoryImage BlankFlash() { return MemoryImage(kFlashBytes, kErased); }

void PutMainRecord(MemoryImage& flash, uint32_t address, const SimIdentity& id)
{
    FlashMainRecord record{};
    CopyText(record.serial0, id.serial[0]);
    CopyText(record.infoText, id.infoText);
    CopyText(record.productName, id.productName);
    CopyText(record.portType, id.portType);
    record.infoWord = id.infoWord;
    record.deviceKindWord = id.DeviceKindWord();
    record.sensorId = id.sensorId;
    const MemoryImage block = ParamBlockOf(id);
    std::memcpy(record.paramBlock, block.data(), kParamBlockBytes);
    SealRecord(record, kMainRecordMagic);
    std::fill_n(flash.begin() + address, kMainRecordTransferBytes, 0);
    PutImage(flash, address, &record, sizeof record);
}

void PutNameRecord(MemoryImage& flash, uint32_t address, const SimIdentity& id)
{
    FlashNameRecord record{};
    CopyText(record.serial1, id.serial[1]);
    CopyText(record.serial2, id.serial[2]);
    CopyText(record.friendlyName, id.friendlyName);
    SealRecord(record, kNameRecordMagic);
    std::fill_n(flash.begin() + address, kNameRecordTransferBytes, 0);
    PutImage(flash, address, &record, sizeof record);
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
    PutMainRecord(flash, kFlashSet.mainRecord, id);
    PutNameRecord(flash, kFlashSet.nameRecord, id);
    return flash;
}

MemoryImage BuildGigeFlash(const SimIdentity& first, const SimIdentity& second)
{
    MemoryImage flash = BuildFlash(first);
    PutMainRecord(flash, kGigeFlashSet.mainRecord, second);
    PutNameRecord(flash, kGigeFlashSet.nameRecord, second);
    return flash;
}

MemoryImage BuildGigeFlashSplit(const SimIdentity& mainAtFirst, const SimIdentity& nameAtSecond)
{
    MemoryImage flash = BlankFlash();
    PutMainRecord(flash, kFlashSet.mainRecord, mainAtFirst);
    PutNameRecord(flash, kGigeFlashSet.nameRecord, nameAtSecond);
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
    id.deviceKind = network ? kBoardGigeFlash : kUsbDeviceKind;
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
