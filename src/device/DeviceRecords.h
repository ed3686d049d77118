#pragma once
// Records of the device layer: the parameter block kept in the camera, the
// register-list rows, the driver's link information, and the layouts of the
// public device records that cameras and applications rely on.
#include "QMCamera.h"

#include <cstddef>
#include <cstdint>

// The camera's persistent parameter block (EEPROM or flash). Bytes the
// library does not name are carried unchanged.
struct DevicePropertyConfig {
    uint32_t wbGainLimits[6];
    uint32_t saturationMin, saturationMax;
    uint32_t gammaMin, gammaMax;
    uint32_t contrastMin, contrastMax;
    uint32_t sharpnessMin, sharpnessMax;
    uint32_t imageFeatures[14];
    uint32_t triggerModeCount, triggerModeMask;
    uint32_t resolutionCount, resolutionMask;
    uint32_t reserved128[2];
    uint32_t word136;              // set to 2 at every read
    uint32_t bayerAlgorithmMask;   // set to 0x101 at every read
    uint32_t outputFormatCount, outputFormatMask;
    uint32_t frameSpeedCount, frameSpeedMask;
    uint32_t reserved160[2];
    uint32_t outputCount, inputCount;
    uint32_t lutPresetCount, lutPresetMask;
    uint32_t userDataSize;
    uint32_t savedNameFilesAllowed;
    uint32_t reserved192[4];
    uint32_t bayerAlgorithmCount;
    uint32_t bayerAlgorithmMode;
    uint32_t reserved216[2];
    CameraImageSettings factorySettings;
    uint32_t configVersion;
    uint32_t valid;                // the capability can be built only when 1
    uint32_t sensorCapWords[8];    // sensor capability words 6 to 13
    uint32_t reserved504;
    uint32_t lutContrastMin, lutContrastMax;
    uint32_t modelCode;            // 0xAAxxxxxx, selects the device type
    uint8_t  reserved520[192];
};

// One row of a sensor register list; register kSensorPauseRegister is a
// pause of value milliseconds.
struct SensorRegRow {
    uint16_t reg;
    uint16_t value;
};
constexpr uint16_t kSensorPauseRegister = 0xFFFF;

// One row of an FPGA register list; only the low 16 bits of each are used.
struct FpgaRegRow {
    uint32_t reg;
    uint32_t value;
};

// What the driver reports about an open device.
struct LinkInfo {
    uint32_t word0;
    uint32_t word1;       // goes into CameraDeviceInfo::linkWord
    uint8_t  inUse;       // another client uses the device
    char     text[32];
};

static_assert(sizeof(DevicePropertyConfig) == 712);
static_assert(offsetof(DevicePropertyConfig, saturationMin) == 24);
static_assert(offsetof(DevicePropertyConfig, gammaMin) == 32);
static_assert(offsetof(DevicePropertyConfig, contrastMin) == 40);
static_assert(offsetof(DevicePropertyConfig, sharpnessMin) == 48);
static_assert(offsetof(DevicePropertyConfig, imageFeatures) == 56);
static_assert(offsetof(DevicePropertyConfig, triggerModeCount) == 112);
static_assert(offsetof(DevicePropertyConfig, resolutionCount) == 120);
static_assert(offsetof(DevicePropertyConfig, word136) == 136);
static_assert(offsetof(DevicePropertyConfig, bayerAlgorithmMask) == 140);
static_assert(offsetof(DevicePropertyConfig, outputFormatCount) == 144);
static_assert(offsetof(DevicePropertyConfig, frameSpeedCount) == 152);
static_assert(offsetof(DevicePropertyConfig, outputCount) == 168);
static_assert(offsetof(DevicePropertyConfig, inputCount) == 172);
static_assert(offsetof(DevicePropertyConfig, lutPresetCount) == 176);
static_assert(offsetof(DevicePropertyConfig, userDataSize) == 184);
static_assert(offsetof(DevicePropertyConfig, savedNameFilesAllowed) == 188);
static_assert(offsetof(DevicePropertyConfig, bayerAlgorithmCount) == 208);
static_assert(offsetof(DevicePropertyConfig, bayerAlgorithmMode) == 212);
static_assert(offsetof(DevicePropertyConfig, factorySettings) == 224);
static_assert(offsetof(DevicePropertyConfig, factorySettings.lightFrequency) == 284);
static_assert(offsetof(DevicePropertyConfig, factorySettings.colorMatrix) == 336);
static_assert(offsetof(DevicePropertyConfig, factorySettings.gamma) == 404);
static_assert(offsetof(DevicePropertyConfig, factorySettings.lutContrast) == 408);
static_assert(offsetof(DevicePropertyConfig, factorySettings.lutPreset) == 412);
static_assert(offsetof(DevicePropertyConfig, configVersion) == 464);
static_assert(offsetof(DevicePropertyConfig, valid) == 468);
static_assert(offsetof(DevicePropertyConfig, sensorCapWords) == 472);
static_assert(offsetof(DevicePropertyConfig, lutContrastMin) == 508);
static_assert(offsetof(DevicePropertyConfig, lutContrastMax) == 512);
static_assert(offsetof(DevicePropertyConfig, modelCode) == 516);

static_assert(sizeof(SensorRegRow) == 4);
static_assert(offsetof(SensorRegRow, value) == 2);
static_assert(sizeof(FpgaRegRow) == 8);
static_assert(offsetof(FpgaRegRow, value) == 4);
static_assert(offsetof(LinkInfo, inUse) == 8);
static_assert(offsetof(LinkInfo, text) == 9);

static_assert(sizeof(CameraNameEntry) == 36);
static_assert(offsetof(CameraNameEntry, name) == 4);
static_assert(sizeof(CameraMediaTypeEntry) == 40);
static_assert(offsetof(CameraMediaTypeEntry, name) == 4);
static_assert(offsetof(CameraMediaTypeEntry, mediaType) == 36);

static_assert(sizeof(SensorCapability) == 37 * 4);
static_assert(offsetof(SensorCapability, exposureLinesMin) == 4 * 4);
static_assert(offsetof(SensorCapability, heightMax) == 6 * 4);
static_assert(offsetof(SensorCapability, widthMax) == 8 * 4);
static_assert(offsetof(SensorCapability, skipBinMask) == 10 * 4);

static_assert(sizeof(CameraDeviceInfo) == 600);
static_assert(offsetof(CameraDeviceInfo, productName) == 32);
static_assert(offsetof(CameraDeviceInfo, friendlyName) == 64);
static_assert(offsetof(CameraDeviceInfo, description) == 128);
static_assert(offsetof(CameraDeviceInfo, driverVersion) == 256);
static_assert(offsetof(CameraDeviceInfo, sensorName) == 288);
static_assert(offsetof(CameraDeviceInfo, portType) == 320);
static_assert(offsetof(CameraDeviceInfo, linkWord) == 352);
static_assert(offsetof(CameraDeviceInfo, serialNumber) == 356);
static_assert(offsetof(CameraDeviceInfo, structVersion) == 388);
static_assert(offsetof(CameraDeviceInfo, boardId) == 390);
static_assert(offsetof(CameraDeviceInfo, firmwareVersion) == 392);
static_assert(offsetof(CameraDeviceInfo, deviceKind) == 396);
static_assert(offsetof(CameraDeviceInfo, devicePath) == 400);
static_assert(offsetof(CameraDeviceInfo, sensorId) == 592);
static_assert(offsetof(CameraDeviceInfo, inUse) == 596);

// The capability block holds pointers: its layout is that of the 32-bit DLL.
static_assert(sizeof(void*) == 4, "the public records are laid out for 32-bit pointers");
static_assert(sizeof(CameraCapability) == 380);
static_assert(offsetof(CameraCapability, saturationMin) == 24);
static_assert(offsetof(CameraCapability, gammaMin) == 32);
static_assert(offsetof(CameraCapability, lutContrastMin) == 40);
static_assert(offsetof(CameraCapability, contrastMin) == 48);
static_assert(offsetof(CameraCapability, sharpnessMin) == 56);
static_assert(offsetof(CameraCapability, imageFeatures) == 64);
static_assert(offsetof(CameraCapability, triggerModes) == 120);
static_assert(offsetof(CameraCapability, resolutions) == 128);
static_assert(offsetof(CameraCapability, sensorMediaTypes) == 144);
static_assert(offsetof(CameraCapability, outputMediaTypes) == 152);
static_assert(offsetof(CameraCapability, frameSpeeds) == 160);
static_assert(offsetof(CameraCapability, outputCount) == 176);
static_assert(offsetof(CameraCapability, lutPresets) == 184);
static_assert(offsetof(CameraCapability, userDataSize) == 192);
static_assert(offsetof(CameraCapability, bayerAlgorithms) == 216);
static_assert(offsetof(CameraCapability, sensorCap) == 232);
static_assert(offsetof(CameraCapability, sensorCap.withDefault.defaultResolution) == 288);

// Sizes the device copies between these records.
constexpr std::size_t kDeviceInfoBodyBytes = offsetof(CameraDeviceInfo, inUse); // 596
constexpr std::size_t kSerialChars = sizeof(CameraDeviceInfo::serialNumber);     // 32
constexpr std::size_t kDeviceNameChars = 32;                                      // name, text and version fields
static_assert(kDeviceInfoBodyBytes == 596);
