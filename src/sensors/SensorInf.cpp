#include "sensors/SensorInf.h"

#include "device/imginf.h"
#include "sensors/MediaTypeNames.h"
#include "sensors/SensorFactory.h"

#include <algorithm>
#include <cstdio>

namespace {

// The codes a chip delivers, in the order they are offered.
struct MediaTypeList {
    bool exists;     // false: the id has no list at all
    uint32_t count;
    uint32_t codes[2];
};

constexpr MediaTypeList kNoList{false, 0, {}};
constexpr MediaTypeList kEmpty{true, 0, {}};
constexpr MediaTypeList kBayer8{true, 1, {CAMERA_MEDIA_TYPE_BAYGR8}};
constexpr MediaTypeList kBayer8And12{true, 2, {CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR12}};
constexpr MediaTypeList kMono8{true, 1, {CAMERA_MEDIA_TYPE_MONO8}};
constexpr MediaTypeList kMono8And12{true, 2, {CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_MONO12}};

constexpr uint32_t kUnknownDeviceType = 0;

// The media types of a sensor id; 12-bit output needs a known device type.
MediaTypeList MediaTypeListFor(imginf& device, uint32_t sensorId)
{
    switch (sensorId) {
    case 15:
        return kNoList;
    case 17:
        return kBayer8And12;
    case 18:
        return kBayer8;
    default:
        break;
    }
    const bool known = device.GetDeviceType() != kUnknownDeviceType;
    switch (sensorId) {
    case 1: case 2: case 3: case 5: case 8: case 11: case 12: case 14: case 16:
        return known ? kBayer8And12 : kBayer8;
    case 4: case 6: case 7: case 9: case 10:
        return known ? kMono8And12 : kMono8;
    case 13:
        return known ? kBayer8And12 : kEmpty;
    default:
        return kNoList;
    }
}

} // namespace

int SensorInf::SetWindowStart(uint32_t, uint32_t)
{
    return CAMERA_STATUS_SUCCESS;
}

std::unique_ptr<SensorInf> SensorInf::CreateSensorProbed(uint32_t sensorId, imginf* device)
{
    return CSensorFactory::BuiltIn().CreateProbed(sensorId, device);
}

std::unique_ptr<SensorInf> SensorInf::CreateSensor(uint32_t sensorId, imginf* device)
{
    return CSensorFactory::BuiltIn().Create(sensorId, device);
}

int SensorInf::GetMediaTypes(imginf* device, uint32_t sensorId, uint32_t* count,
                             CameraMediaTypeEntry** entries)
{
    if (!device || !count || !entries)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const MediaTypeList list = MediaTypeListFor(*device, sensorId);
    if (!list.exists)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    BuildMediaTypeEntries(count, entries, list.codes, list.count);
    return CAMERA_STATUS_SUCCESS;
}

void SensorInf::BuildMediaTypeEntries(uint32_t* count, CameraMediaTypeEntry** entries,
                                      const uint32_t* codes, uint32_t codeCount)
{
    *count = codeCount;
    *entries = nullptr;
    if (codeCount == 0)
        return;
    *entries = new CameraMediaTypeEntry[codeCount];
    FillMediaTypeEntries(*entries, codes, codeCount);
}

void SensorInf::FillMediaTypeEntries(CameraMediaTypeEntry* entries, const uint32_t* codes,
                                     uint32_t codeCount)
{
    for (uint32_t i = 0; i < codeCount; ++i) {
        entries[i] = {};
        entries[i].index = i;
        std::snprintf(entries[i].name, sizeof(entries[i].name), "%s", MediaTypeName(codes[i]));
        entries[i].mediaType = codes[i];
    }
}

uint32_t SensorInf::MapCaptureMode(uint32_t transferMode)
{
    constexpr uint32_t kModeOne = 1;
    constexpr uint32_t kModeTwo = 2;
    return transferMode == kModeOne || transferMode == kModeTwo ? transferMode : 0;
}
