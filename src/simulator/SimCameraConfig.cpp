#include "simulator/SimCameraConfig.h"

#include "simulator/SimBoardTypes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kMaxCameras = 16;
constexpr std::size_t kMaxSerialChars = 32;
constexpr std::size_t kMaxNameChars = 31;
constexpr uint32_t kMaxSensorId = 18;
constexpr uint32_t kMaxIoLines = 8; // more than the library uses, as a device may report
constexpr uint32_t kDefaultDeviceType = 1;
constexpr uint32_t kOV5640 = 15;

// Per sensor id (1-18), the device types its driver programs a clock and a
// capture for, in its tables' order; type 200, which no model code gives,
// is left out. The OV5640 (id 15) has no such table.
const std::vector<uint32_t> kSensorDeviceTypes[] = {
    {},
    {1, 2, 3, 300, 301, 302},           // 1 MT9T001
    {1, 2, 3, 300, 301, 302, 303},      // 2 AR0130
    {100, 1, 2, 3, 300, 301, 302},      // 3 MT9P031
    {100, 1, 2, 3, 300, 301, 302},      // 4 MT9P031 mono
    {1, 2, 3, 300, 301, 302},           // 5 MT9V024
    {1, 2, 3, 300, 301, 302},           // 6 MT9V024 mono
    {1, 2, 3, 300, 301, 302},           // 7 MT9M001 mono
    {100, 1, 2, 3, 300, 301, 302},      // 8 MT9J003
    {100, 1, 2, 3, 300, 301, 302},      // 9 MT9J003 mono
    {100, 1, 2, 3, 300, 301, 302},      // 10 AR0134 mono
    {100, 1, 2, 3, 300, 301, 302},      // 11 AR0134
    {1, 2, 3, 300, 301, 302},           // 12 MT9M001
    {4, 5, 102, 105},                   // 13 IMX290
    {4, 5, 102, 105},                   // 14 IMX290
    {},                                 // 15 OV5640: every type
    {103, 6},                           // 16 IMX206
    {104},                              // 17 IMX178
    {303},                              // 18 OV7725
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Decimal, or hexadecimal with 0x.
bool ReadNumber(const std::string& text, uint32_t max, uint32_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (*end != '\0' || value > max || text[0] == '-')
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool ReadMemory(const std::string& text, SimMemoryKind& out)
{
    static const struct {
        const char* name;
        SimMemoryKind kind;
    } kinds[] = {{"eeprom0", SimMemoryKind::Eeprom0}, {"eeprom1", SimMemoryKind::Eeprom1},
                 {"flash", SimMemoryKind::Flash}, {"gigeflash", SimMemoryKind::GigeFlash}};
    for (const auto& k : kinds)
        if (text == k.name) {
            out = k.kind;
            return true;
        }
    return false;
}

// "a.b.c.d" packed as the system packs a driver version; empty: none.
bool ReadDriverVersion(const std::string& text, std::optional<uint64_t>& out)
{
    if (text.empty()) {
        out.reset();
        return true;
    }
    const auto parts = Split(text, '.');
    if (parts.size() != 4)
        return false;
    uint64_t packed = 0;
    for (const auto& part : parts) {
        uint32_t number = 0;
        if (!ReadNumber(part, 0xFFFF, number))
            return false;
        packed = (packed << 16) | number;
    }
    out = packed;
    return true;
}

// "after:for" or "after:for:times", in milliseconds.
bool ReadUnplugSchedule(const std::string& text, SimCameraConfig& camera)
{
    const auto parts = Split(text, ':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    uint32_t times = 0;
    if (!ReadNumber(parts[0], UINT32_MAX, camera.unplugAfterMs) || camera.unplugAfterMs == 0 ||
        !ReadNumber(parts[1], UINT32_MAX, camera.unplugForMs) ||
        (parts.size() == 3 && !ReadNumber(parts[2], UINT32_MAX, times)))
        return false;
    camera.unplugTimes = times;
    return true;
}

// "inputs:outputs".
bool ReadIoLines(const std::string& text, SimCameraConfig& camera)
{
    const auto parts = Split(text, ':');
    return parts.size() == 2 && ReadNumber(parts[0], kMaxIoLines, camera.inputs) &&
           ReadNumber(parts[1], kMaxIoLines, camera.outputs);
}

// What the keys of one camera said about its device type.
struct TypeGiven {
    std::optional<uint32_t> type;
    bool model = false;
};

bool ReadSetting(const std::string& key, const std::string& value, SimCameraConfig& camera, TypeGiven& given)
{
    uint32_t number = 0;
    if (key == "sensor")
        return ReadNumber(value, kMaxSensorId, camera.sensorId) && camera.sensorId != 0;
    if (key == "type") {
        if (!ReadNumber(value, UINT32_MAX, number) || !ModelCodeOfDeviceType(number, camera.modelCode))
            return false;
        given.type = number;
        return true;
    }
    if (key == "model") {
        given.model = true;
        return ReadNumber(value, UINT32_MAX, camera.modelCode);
    }
    if (key == "memory")
        return ReadMemory(value, camera.memory);
    if (key == "sn") {
        camera.serialNumber = value;
        return value.size() <= kMaxSerialChars;
    }
    if (key == "name") {
        camera.friendlyName = value;
        return value.size() <= kMaxNameChars;
    }
    if (key == "fpga" || key == "firmware") {
        if (!ReadNumber(value, 0xFFFF, number))
            return false;
        (key == "fpga" ? camera.fpgaVersion : camera.firmwareVersion) = static_cast<uint16_t>(number);
        return true;
    }
    if (key == "desc") {
        camera.description = value.empty() ? std::nullopt : std::optional<std::string>(value);
        return true;
    }
    if (key == "driver")
        return ReadDriverVersion(value, camera.driverVersion);
    if (key == "unplug")
        return ReadUnplugSchedule(value, camera);
    if (key == "trigger")
        return ReadNumber(value, SimCameraConfig::kAllTriggerModes, camera.triggerModes) && camera.triggerModes != 0;
    if (key == "io")
        return ReadIoLines(value, camera);
    if (key == "inuse")
        return ReadNumber(value, 1, number) && ((camera.inUse = number != 0), true);
    return false;
}

bool SensorTakesType(uint32_t sensorId, uint32_t type)
{
    const auto types = DeviceTypesOfSensor(sensorId);
    return sensorId == kOV5640 || std::find(types.begin(), types.end(), type) != types.end();
}

std::string TypeList(const std::vector<uint32_t>& types)
{
    std::string list;
    for (const uint32_t type : types)
        list += (list.empty() ? "" : ", ") + std::to_string(type);
    return list;
}

// The sensor is checked against the type once every key is read, as the
// keys come in any order.
bool ReadCamera(const std::string& text, SimCameraConfig& camera, std::string& fault)
{
    if (Trim(text).empty())
        return true; // a camera with every default
    TypeGiven given;
    for (const auto& item : Split(text, ',')) {
        const auto equals = item.find('=');
        if (equals == std::string::npos ||
            !ReadSetting(Trim(item.substr(0, equals)), Trim(item.substr(equals + 1)), camera, given)) {
            fault = "bad setting \"" + Trim(item) + "\"";
            return false;
        }
    }
    if (given.type && !SensorTakesType(camera.sensorId, *given.type)) {
        fault = "sensor " + std::to_string(camera.sensorId) + " does not take device type " +
                std::to_string(*given.type) + " (it takes " + TypeList(DeviceTypesOfSensor(camera.sensorId)) + ")";
        return false;
    }
    if (!given.type && !given.model)
        ModelCodeOfDeviceType(DefaultDeviceTypeOfSensor(camera.sensorId), camera.modelCode);
    return true;
}

} // namespace

std::vector<uint32_t> DeviceTypesOfSensor(uint32_t sensorId)
{
    if (sensorId == 0 || sensorId > kMaxSensorId)
        return {};
    if (sensorId == kOV5640) {
        std::vector<uint32_t> every;
        for (const auto& entry : kSimModelTypes)
            every.push_back(entry.deviceType);
        return every;
    }
    return kSensorDeviceTypes[sensorId];
}

uint32_t DefaultDeviceTypeOfSensor(uint32_t sensorId)
{
    const auto types = DeviceTypesOfSensor(sensorId);
    if (types.empty() || std::find(types.begin(), types.end(), kDefaultDeviceType) != types.end())
        return kDefaultDeviceType;
    return types.front();
}

bool ModelCodeOfDeviceType(uint32_t deviceType, uint32_t& modelCode)
{
    for (const auto& entry : kSimModelTypes)
        if (entry.deviceType == deviceType) {
            modelCode = entry.modelCode;
            return true;
        }
    return false;
}

bool ParseSimulatorValue(const std::string& text, std::vector<SimCameraConfig>& cameras, std::string* fault)
{
    std::vector<SimCameraConfig> parsed;
    std::string why;
    uint32_t count = 0;
    if (ReadNumber(Trim(text), kMaxCameras, count)) {
        parsed.resize(count);
    } else {
        for (const auto& part : Split(text, ';')) {
            SimCameraConfig camera;
            if (!ReadCamera(part, camera, why)) {
                if (fault)
                    *fault = why;
                return false;
            }
            parsed.push_back(camera);
        }
        if (parsed.size() > kMaxCameras) {
            if (fault)
                *fault = "more than " + std::to_string(kMaxCameras) + " cameras";
            return false;
        }
    }
    cameras.insert(cameras.end(), parsed.begin(), parsed.end());
    return true;
}
