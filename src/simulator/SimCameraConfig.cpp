#include "simulator/SimCameraConfig.h"

#include "device/DeviceTypes.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kMaxCameras = 16;
constexpr std::size_t kMaxSerialChars = 32;
constexpr std::size_t kMaxNameChars = 31;
constexpr uint32_t kMaxSensorId = 18;
constexpr uint32_t kMaxIoLines = 8; // more than the library uses, as a device may report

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

bool ModelCodeOfType(uint32_t type, uint32_t& modelCode)
{
    for (const auto& entry : kModelCodeTypes)
        if (entry.deviceType == type) {
            modelCode = entry.modelCode;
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

bool ReadSetting(const std::string& key, const std::string& value, SimCameraConfig& camera)
{
    uint32_t number = 0;
    if (key == "sensor")
        return ReadNumber(value, kMaxSensorId, camera.sensorId) && camera.sensorId != 0;
    if (key == "type")
        return ReadNumber(value, UINT32_MAX, number) && ModelCodeOfType(number, camera.modelCode);
    if (key == "model")
        return ReadNumber(value, UINT32_MAX, camera.modelCode);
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

bool ReadCamera(const std::string& text, SimCameraConfig& camera)
{
    if (Trim(text).empty())
        return true; // a camera with every default
    for (const auto& item : Split(text, ',')) {
        const auto equals = item.find('=');
        if (equals == std::string::npos)
            return false;
        if (!ReadSetting(Trim(item.substr(0, equals)), Trim(item.substr(equals + 1)), camera))
            return false;
    }
    return true;
}

} // namespace

bool ParseSimulatorValue(const std::string& text, std::vector<SimCameraConfig>& cameras)
{
    std::vector<SimCameraConfig> parsed;
    uint32_t count = 0;
    if (ReadNumber(Trim(text), kMaxCameras, count)) {
        parsed.resize(count);
    } else {
        for (const auto& part : Split(text, ';')) {
            SimCameraConfig camera;
            if (!ReadCamera(part, camera))
                return false;
            parsed.push_back(camera);
        }
        if (parsed.size() > kMaxCameras)
            return false;
    }
    cameras.insert(cameras.end(), parsed.begin(), parsed.end());
    return true;
}
