/*
 * Fills a camera's capability record from the device's property configuration, its sensor's limits
 * and the string resources. GetDeviceCapability gathers the inputs, CompleteCapability copies the
 * sensor's size limits into the configuration, and BuildCapability then produces the ranges and
 * the tables. The order matters, since the resolution table is built from values that the earlier
 * steps put into the configuration. The tables are heap arrays owned by the record: they are
 * reused when it is filled again and freed by ReleaseCapabilityTables.
 */
#include "device/CapabilityBuilder.h"

#include "control/ModuleState.h"
#include "device/QMDevice.h"
#include "device/EEPromData.h"
#include "device/ResolutionTableBuilder.h"
#include "resources/resource.h"
#include "sensors/SensorFactory.h"
#include "sensors/SensorInf.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>

namespace qmc {
namespace {

constexpr int kStringChars = 256;
constexpr char kBayerAverageName[] = "Bayer_AVG";

// The known bits of each name table, in bit order.
constexpr UINT kTriggerNames[] = {IDS_TRIGGER_CONTINUE, IDS_TRIGGER_SOFTWARE, IDS_TRIGGER_HARDWARE};
constexpr UINT kFrameSpeedNames[] = {IDS_SPEED_LOW, IDS_SPEED_MEDIUM, IDS_SPEED_HIGH};
// Several presets share one string resource and differ only in the suffix put behind it.
struct LutPresetName {
    UINT id;
    const wchar_t* suffix;
};
constexpr LutPresetName kLutPresetNames[] = {
    {IDS_LUT_STRAIGHT_LINE, L""}, {IDS_LUT_CURVE, L"1"}, {IDS_LUT_CURVE, L"2"}, {IDS_LUT_CURVE, L"3"}};
struct OutputFormat {
    const char* name;
    uint32_t mediaType;
};
constexpr uint32_t kIspMonoMediaType = 0x01000000;
constexpr OutputFormat kOutputFormats[] = {
    {"CAMERA_MEDIA_TYPE_MONO", kIspMonoMediaType},        {"CAMERA_MEDIA_TYPE_RGB8", CAMERA_MEDIA_TYPE_RGB8},
    {"CAMERA_MEDIA_TYPE_BGR8", CAMERA_MEDIA_TYPE_BGR8},   {"CAMERA_MEDIA_TYPE_RGBA8", CAMERA_MEDIA_TYPE_RGBA8},
    {"CAMERA_MEDIA_TYPE_BGRA8", CAMERA_MEDIA_TYPE_BGRA8},
};

// A table is made only while there is none and refilled in place after, so
// that pointers handed out stay valid for the camera's life; only a count it
// cannot hold (never the case for one camera) makes it anew.
template <class Entry>
void Prepare(Entry*& table, uint32_t& tableCount, uint32_t count)
{
    if (table && count > tableCount) {
        delete[] table;
        table = nullptr;
    }
    // New entries start out zeroed and reused ones are cleared, so callers need to write only the
    // fields they have. With no table and a count of 0 the fill runs over an empty range.
    if (!table && count >= 1)
        table = new Entry[count]();
    else
        std::fill(table, table + count, Entry{});
    tableCount = table ? count : 0;
}

template <class Entry>
void FreeTable(Entry*& table)
{
    delete[] table;
    // Back to null, so that a later Prepare makes a new table and a second release deletes
    // nothing.
    table = nullptr;
}

// Walks the mask's known bits upward and appends one entry per set bit,
// never beyond the table's count.
template <class Entry, size_t N, class Known>
void FillTable(Entry*& table, uint32_t& tableCount, uint32_t count, uint32_t mask, const Known (&known)[N],
               auto fillEntry)
{
    Prepare(table, tableCount, count);
    count = tableCount;
    // Counts entries written, while bit counts mask positions. With mask 5 and count 2, bits 0 and
    // 2 give entries 0 and 1, and index holds the table position, not the bit. A count above the
    // number of known set bits leaves zeroed entries at the end; a smaller one drops the highest
    // bits.
    uint32_t next = 0;
    for (uint32_t bit = 0; bit < N && next < count; ++bit)
        if (mask & (1u << bit)) {
            table[next].index = next;
            fillEntry(table[next], known[bit]);
            ++next;
        }
}

void CopyRanges(CameraCapability& cap, const DevicePropertyConfig& config)
{
    // The length is that of the capability's array, so the configuration's array must be at least
    // as large; the same holds for imageFeatures below.
    std::memcpy(cap.wbGainLimits, config.wbGainLimits, sizeof cap.wbGainLimits);
    cap.saturationMin = config.saturationMin;
    cap.saturationMax = config.saturationMax;
    cap.gammaMin = config.gammaMin;
    cap.gammaMax = config.gammaMax;
    cap.lutContrastMin = config.lutContrastMin;
    cap.lutContrastMax = config.lutContrastMax;
    cap.contrastMin = config.contrastMin;
    cap.contrastMax = config.contrastMax;
    cap.sharpnessMin = config.sharpnessMin;
    cap.sharpnessMax = config.sharpnessMax;
    std::memcpy(cap.imageFeatures, config.imageFeatures, sizeof cap.imageFeatures);
}

void BuildNameTables(CameraCapability& cap, const DevicePropertyConfig& config, HMODULE strings)
{
    FillTable(cap.triggerModes, cap.triggerModeCount, config.triggerModeCount, config.triggerModeMask, kTriggerNames,
              [&](CameraNameEntry& e, UINT id) { LoadTableName(strings, id, L"", e.name); });
    static const char* const kBayerNames[] = {kBayerAverageName};
    // The copy stops one byte short of the field and Prepare has zeroed the entry, so the name
    // stays terminated.
    FillTable(cap.bayerAlgorithms, cap.bayerAlgorithmCount, config.bayerAlgorithmCount, config.bayerAlgorithmMask,
              kBayerNames, [](CameraNameEntry& e, const char* name) { std::strncpy(e.name, name, sizeof e.name - 1); });
    FillTable(cap.outputMediaTypes, cap.outputMediaTypeCount, config.outputFormatCount, config.outputFormatMask,
              kOutputFormats, [](CameraMediaTypeEntry& e, const OutputFormat& format) {
                  std::strncpy(e.name, format.name, sizeof e.name - 1);
                  e.mediaType = format.mediaType;
              });
    FillTable(cap.frameSpeeds, cap.frameSpeedCount, config.frameSpeedCount, config.frameSpeedMask, kFrameSpeedNames,
              [&](CameraNameEntry& e, UINT id) { LoadTableName(strings, id, L"", e.name); });
    FillTable(cap.lutPresets, cap.lutPresetCount, config.lutPresetCount, config.lutPresetMask, kLutPresetNames,
              [&](CameraNameEntry& e, const LutPresetName& n) { LoadTableName(strings, n.id, n.suffix, e.name); });
}

void BuildSensorMediaTypes(CQMDevice& device, CameraCapability& cap)
{
    CameraDeviceInfo info = {};
    device.GetDeviceInfo(&info, nullptr);
    uint32_t count = 0;
    CameraMediaTypeEntry* entries = nullptr;
    // A failure is not passed on: the camera then simply has an empty list of sensor media types.
    if (SensorInf::GetMediaTypes(&device, info.sensorId, &count, &entries) != CAMERA_STATUS_SUCCESS) {
        count = 0;
        entries = nullptr;
    }
    Prepare(cap.sensorMediaTypes, cap.sensorMediaTypeCount, entries ? count : 0);
    // Copied into the record's own table instead of adopting the new array, which keeps an
    // existing table at its address. The count is 0 whenever entries is null, so nothing is read
    // then.
    std::copy(entries, entries + cap.sensorMediaTypeCount, cap.sensorMediaTypes);
    delete[] entries;
}

} // namespace

void LoadTableName(HMODULE strings, UINT id, const wchar_t* suffix, char (&name)[32], UINT codePage)
{
    // Every early return below therefore leaves an empty name, and the final copy needs no
    // terminator of its own.
    std::memset(name, 0, sizeof name);
    wchar_t text[kStringChars] = {};
    const int chars = LoadStringW(strings ? strings : GetModuleInstance(), id, text, kStringChars);
    if (chars <= 0)
        return;
    // wcsncat writes its terminator beyond the given number of characters, hence the 1 taken off
    // the remaining room.
    std::wcsncat(text, suffix, kStringChars - 1 - std::wcslen(text));
    // Convert in full, then cut at a character boundary: converting straight
    // into the 32-byte field would give nothing at all for a longer name.
    char ansi[kStringChars * 2] = {};
    // The length -1 converts the terminator as well, which is what ends the loop below.
    const int bytes = WideCharToMultiByte(codePage, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
    if (bytes <= 0)
        return;
    size_t kept = 0;
    while (ansi[kept] != '\0') {
        // A lead byte and its trail byte are kept or dropped together. With 30 bytes kept, a
        // two-byte character would make 32, more than the 31 available, so the name ends at 30.
        const size_t step = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(ansi[kept])) && ansi[kept + 1] ? 2 : 1;
        if (kept + step > sizeof name - 1)
            break;
        kept += step;
    }
    std::memcpy(name, ansi, kept);
}

int SelectResolutionPresets(DevicePropertyConfig* config, uint32_t sensorId)
{
    PresetSelection selection{};
    // A sensor without a selection of its own keeps the count and mask already in the
    // configuration; that is not an error.
    if (PresetSelectionFor(sensorId, &selection)) {
        config->resolutionCount = selection.count;
        config->resolutionMask = selection.mask;
    }
    return CAMERA_STATUS_SUCCESS;
}

void BuildResolutionTable(CameraCapability* cap, const DevicePropertyConfig* config, uint32_t sensorId)
{
    // Sensor capability words 6..13 as copied into the config: height max, height min, width max, width min, mask.
    constexpr int kHeightMax = 0, kWidthMax = 2, kSkipBinMask = 4;
    // Sets resolutionCount to what the table really holds, and that number then bounds the
    // filling.
    Prepare(cap->resolutions, cap->resolutionCount, config->resolutionCount);
    const PresetContext context{sensorId, config->resolutionMask, config->sensorCapWords[kWidthMax],
                                config->sensorCapWords[kHeightMax], config->sensorCapWords[kSkipBinMask]};
    FillResolutionPresets(context, cap->resolutions, cap->resolutionCount);
}

int BuildCapability(CQMDevice& device, CameraCapability* cap, DevicePropertyConfig* config, uint32_t sensorId,
                    HMODULE strings)
{
    if (!cap || !config)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Tested before anything is written, so an invalid configuration leaves the capability record
    // as it was.
    if (config->valid != 1)
        return CAMERA_STATUS_PROPERTY_INVALID;
    // Has to run before BuildResolutionTable, which reads the count and mask that this may replace
    // in the configuration.
    SelectResolutionPresets(config, sensorId);
    CopyRanges(*cap, *config);
    BuildNameTables(*cap, *config, strings);
    BuildResolutionTable(cap, config, sensorId);
    BuildSensorMediaTypes(device, *cap);
    cap->outputCount = config->outputCount;
    cap->inputCount = config->inputCount;
    cap->userDataSize = config->userDataSize;
    cap->savedNameFilesAllowed = config->savedNameFilesAllowed;
    return CAMERA_STATUS_SUCCESS;
}

int CompleteCapability(CQMDevice& device, CameraCapability* cap, DevicePropertyConfig* config, uint32_t sensorId,
                       const SensorCapability& sensor)
{
    if (!cap || !config)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // Index of the heightMax field counted in 32-bit words. The block is copied from there as a
    // whole because BuildResolutionTable picks its values by position, so the field order of
    // SensorCapability matters.
    constexpr size_t kFirstSizeWord = offsetof(SensorCapability, heightMax) / sizeof(uint32_t);
    const auto* words = reinterpret_cast<const uint32_t*>(&sensor);
    std::memcpy(config->sensorCapWords, words + kFirstSizeWord, sizeof config->sensorCapWords);
    return BuildCapability(device, cap, config, sensorId);
}

int GetDeviceCapability(CQMDevice& device, CEEPromData* data, const CSensorFactory& sensors, CameraCapability* cap,
                        CameraDeviceInfo* info, DevicePropertyConfig* config, char fw[32])
{
    // A null info is allowed and skips this step, whereas a null cap or config is refused further
    // down.
    if (info && device.GetDeviceInfo(info, fw) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (config && device.GetPropertyConfig(config) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // The only caller asks for everything: an unfilled block is not success.
    if (!cap || !config)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!data)
        return CAMERA_STATUS_FAILED;
    uint32_t sensorId = 0;
    // The sensor must be known before its driver can be made, so a failed read ends here with its
    // own status.
    const int status = data->ReadSensorId(&sensorId);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    SensorCapability sensor = {};
    {
        // The driver lives only in this block: it is gone before CompleteCapability turns to the
        // device again for the media types.
        const std::unique_ptr<SensorInf> driver = sensors.Create(sensorId, &device);
        if (!driver)
            return CAMERA_STATUS_NO_SENSOR;
        driver->GetSensorCapability(&sensor);
    }
    return CompleteCapability(device, cap, config, sensorId, sensor);
}

void ReleaseCapabilityTables(CameraCapability* cap)
{
    if (!cap)
        return;
    FreeTable(cap->triggerModes);
    FreeTable(cap->resolutions);
    FreeTable(cap->sensorMediaTypes);
    FreeTable(cap->outputMediaTypes);
    FreeTable(cap->frameSpeeds);
    FreeTable(cap->lutPresets);
    FreeTable(cap->bayerAlgorithms);
    // The counts go to 0 along with the pointers, so nobody walks a freed table by its old length
    // and the record can be filled again.
    cap->triggerModeCount = cap->resolutionCount = cap->sensorMediaTypeCount = cap->outputMediaTypeCount = 0;
    cap->frameSpeedCount = cap->lutPresetCount = cap->bayerAlgorithmCount = 0;
}

} // namespace qmc

int CQMDevice::GetCapability(CameraCapability* cap, CameraDeviceInfo* info, DevicePropertyConfig* config, char fw[32])
{
    // The sensor factory is dereferenced here and so must exist before this call; the EEPROM data
    // may still be null, which is answered with CAMERA_STATUS_FAILED once the earlier checks have
    // passed.
    return qmc::GetDeviceCapability(*this, m_pEEPromData.get(), *m_pSensorFactory, cap, info, config, fw);
}
