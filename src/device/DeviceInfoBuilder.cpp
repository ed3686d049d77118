#include "device/DeviceInfoBuilder.h"

#include "device/EEPromData.h"
#include "device/QMDevice.h"
#include "sensors/SensorFactory.h"

#include <cstring>

namespace qmc {
namespace {

constexpr uint32_t kWord136Value = 2;
constexpr uint32_t kBayerAlgorithmMaskValue = 0x101;
constexpr uint32_t kLight50Hz = 1, kLight60Hz = 2;

// Versions up to these lack the fields below.
constexpr uint32_t kLastVersionWithoutMatrix = 4104;
constexpr uint32_t kLastVersionWithoutLut = 4105;

// Each row sums to 256, that is 1.0 in units of 1/256.
constexpr int32_t kMatrixDiagonal = 336, kMatrixOffDiagonal = -40;

constexpr uint32_t kDefaultGamma = 100, kDefaultLutContrast = 100, kDefaultLutPreset = 0;
constexpr uint32_t kGammaMin = 0, kGammaMax = 1000, kLutContrastMin = 0, kLutContrastMax = 200;
constexpr uint32_t kLutPresetCount = 3, kLutPresetMask = 0x7;

void FixUpAlways(DevicePropertyConfig& block)
{
    block.word136 = kWord136Value;
    block.bayerAlgorithmMask = kBayerAlgorithmMaskValue;
    uint32_t& light = block.factorySettings.lightFrequency;
    if (light != kLight50Hz && light != kLight60Hz)
        light = kLight50Hz;
}

void FixUpColorMatrix(DevicePropertyConfig& block)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            block.factorySettings.colorMatrix[row * 3 + column] = row == column ? kMatrixDiagonal : kMatrixOffDiagonal;
}

void FixUpLookupTables(DevicePropertyConfig& block)
{
    block.factorySettings.gamma = kDefaultGamma;
    block.factorySettings.lutContrast = kDefaultLutContrast;
    block.factorySettings.lutPreset = kDefaultLutPreset;
    block.gammaMin = kGammaMin;
    block.gammaMax = kGammaMax;
    block.lutContrastMin = kLutContrastMin;
    block.lutContrastMax = kLutContrastMax;
    block.lutPresetCount = kLutPresetCount;
    block.lutPresetMask = kLutPresetMask;
}

// Copies at most `chars` characters and keeps the field terminated.
template <size_t N>
void CopyBounded(char (&field)[N], const char* text, size_t chars)
{
    if (!text)
        return;
    const size_t kept = strnlen(text, chars < N ? chars : N - 1);
    std::memcpy(field, text, kept);
    field[kept] = '\0';
}

// The description of the device's own sensor driver, or of a short-lived one.
bool ReadSensorInfo(CQMDevice& device, const CSensorFactory& sensors, uint32_t sensorId, SensorInfo* info)
{
    if (device.GetSensorInfo(info) == CAMERA_STATUS_SUCCESS)
        return true;
    const std::unique_ptr<SensorInf> sensor = sensors.Create(sensorId, &device);
    return sensor && sensor->GetSensorInfo(info) == CAMERA_STATUS_SUCCESS;
}

int ReadIdentity(CQMDevice& device, CameraDeviceInfo* body)
{
    int status = device.GetSN(body->serialNumber);
    if (status == CAMERA_STATUS_SUCCESS)
        status = device.ReadBoardId(&body->boardId);
    if (status == CAMERA_STATUS_SUCCESS)
        status = device.ReadFirmwareVersion(&body->firmwareVersion);
    if (status == CAMERA_STATUS_SUCCESS)
        status = device.GetFriendlyName(body->friendlyName);
    if (status == CAMERA_STATUS_SUCCESS)
        status = device.GetInfoText(body->infoText);
    if (status == CAMERA_STATUS_SUCCESS)
        status = device.GetProductName(body->productName);
    if (status == CAMERA_STATUS_SUCCESS)
        status = device.GetPortType(body->portType);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    LinkInfo link = {};
    status = device.GetLinkInfo(&link);
    if (status == CAMERA_STATUS_SUCCESS)
        body->linkWord = link.word1;
    return status;
}

} // namespace

int ReadPropertyConfig(CEEPromData* data, DevicePropertyConfig* block)
{
    if (!block)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!data)
        return CAMERA_STATUS_FAILED;
    const int status = data->ReadParamBlock(block);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    FixUpAlways(*block);
    if (block->configVersion <= kLastVersionWithoutMatrix)
        FixUpColorMatrix(*block);
    if (block->configVersion <= kLastVersionWithoutLut)
        FixUpLookupTables(*block);
    return CAMERA_STATUS_SUCCESS;
}

int BuildDeviceInfo(CQMDevice& device, const CSensorFactory& sensors, const char* description,
                    const char* driverVersion, CameraDeviceInfo* body)
{
    if (!body)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::memset(body, 0, kDeviceInfoBodyBytes);
    uint32_t kindWord = 0;
    if (device.GetDeviceKindWord(&kindWord) == CAMERA_STATUS_SUCCESS)
        body->deviceKind = kindWord >> 16;
    uint32_t sensorId = 0;
    if (device.GetSensorId(&sensorId) == CAMERA_STATUS_SUCCESS)
        body->sensorId = sensorId;
    else
        sensorId = 0;
    CopyBounded(body->description, description, sizeof body->description - 1);
    CopyBounded(body->driverVersion, driverVersion, sizeof body->driverVersion - 1);
    CopyBounded(body->devicePath, device.GetDevicePath(), sizeof body->devicePath - 1);
    body->structVersion = kDeviceInfoStructVersion;

    const int status = ReadIdentity(device, body);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;

    SensorInfo info = {};
    if (!ReadSensorInfo(device, sensors, sensorId, &info)) {
        body->sensorId = 0;
        CopyBounded(body->sensorName, kSensorUnknownName, sizeof body->sensorName - 1);
        return CAMERA_STATUS_SUCCESS;
    }
    body->sensorId = info.sensorId;
    CopyBounded(body->sensorName, info.description, sizeof body->sensorName - 1);
    return CAMERA_STATUS_SUCCESS;
}

} // namespace qmc
