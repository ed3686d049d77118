/*
 * Turns a sensor id and a preset mask into a table of resolution records. PresetSelectionFor looks
 * up the mask for a sensor. FillResolutionPresets walks the preset list with such a mask and has
 * MakeRecord build a record per set bit, from the crop rule for the sensor and the skip/binning
 * modes it grants. The tables are constant and no state is kept, so the calls are independent and
 * the caller owns the output array.
 */
#include "device/ResolutionTableBuilder.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

namespace qmc {
namespace {

// Ids({1, 3}) gives 0x0A. Ids must be below 32, the width of the set.
constexpr uint32_t Ids(std::initializer_list<uint32_t> ids)
{
    uint32_t set = 0;
    for (uint32_t id : ids)
        set |= 1u << id;
    return set;
}
constexpr uint32_t kAnySensor = 0xFFFFFFFF;

// Crop and mode of a preset for a group of sensors. Mode n is granted only
// when bit n-1 of the sensor's skip/binning mask is set.
struct PresetRule {
    // A rule left out of a preset's list is zero-initialised, so its empty set matches no sensor
    // and RuleFor passes over it.
    uint32_t sensors;
    uint32_t cropWidth, cropHeight;
    uint32_t mode;
    const char* name = nullptr; // null: the preset's own name
    bool centred = true;
};

struct ResolutionPreset {
    uint32_t number;
    const char* name;
    uint32_t width, height;
    PresetRule rules[3]; // the first that names the sensor applies; the last catches all
};

constexpr uint32_t kMaxRuleCount = 3;

// In the order the table lists them (roughly by size).
constexpr ResolutionPreset kPresets[] = {
    {8, "320X240", 320, 240,
     {{Ids({1, 3, 4, 15}), 1280, 960, 3}, {Ids({5, 6, 7, 12}), 640, 480, 1},
      {Ids({13, 14}), 320, 240, 0, "320X240 crop"}}},
    {0, "512X384", 512, 384, {{Ids({1, 3, 4, 15}), 2048, 1536, 3}, {Ids({7, 12}), 1024, 768, 1}}},
    {19, "640x360", 640, 360, {{Ids({14}), 1920, 1080, 2, "640x360 skip"}, {kAnySensor, 640, 360, 2}}},
    {1, "640X480", 640, 480, {{Ids({1, 3, 4, 7, 8, 9, 12, 15}), 1280, 960, 1}}},
    {12, "752X480", 752, 480, {}},
    {13, "768X576", 768, 576, {{Ids({1, 8, 9}), 1536, 1152, 1}, {Ids({3, 4, 15}), 2304, 1728, 2}}},
    {2, "800X600", 800, 600, {{Ids({1, 3, 4, 8, 9, 15}), 1600, 1200, 1}}},
    {3, "1024X768", 1024, 768, {{Ids({1, 3, 4, 8, 9, 15}), 2048, 1536, 1}}},
    {4, "1280X720", 1280, 720, {{Ids({8, 9}), 2560, 1440, 1}, {Ids({14}), 1280, 720, 0, nullptr, false}}},
    {5, "1280X960", 1280, 960, {{Ids({8, 9}), 2560, 1920, 1}}},
    {9, "1280X1024", 1280, 1024, {}},
    {10, "1600X1200", 1600, 1200, {}},
    {15, "1920X1080", 1920, 1080, {}},
    {6, "1920X1280", 1920, 1280, {}},
    {16, "2304X1296", 2304, 1296, {{Ids({16}), 2304, 1296, 0, "2304X1296 binning crop"}}},
    {7, "2048X1536", 2048, 1536, {}},
    {17, "2304X1728", 2304, 1728, {{Ids({16}), 2304, 1728, 0, "2304X1728 binning"}}},
    {11, "2592X1944", 2592, 1944, {}},
    {20, "3072X2048", 3072, 2048, {}},
    {14, "3664X2748", 3664, 2748, {}},
    {18, "4608X3456", 4608, 3456, {}},
};
// The preset number is the bit position in the selection mask, so numbers must be unique and below
// 32.
static_assert(std::size(kPresets) == 21);

// Without a rule for the sensor the crop is the output size, mode 0.
PresetRule RuleFor(const ResolutionPreset& preset, uint32_t sensorId)
{
    // An id of 32 or more would be an undefined shift. With bit 0 it can match only a kAnySensor
    // rule, or else the default below.
    const uint32_t bit = sensorId < 32 ? 1u << sensorId : 0;
    for (const PresetRule& rule : preset.rules)
        if (rule.sensors == kAnySensor || (rule.sensors & bit))
            return rule;
    return {kAnySensor, preset.width, preset.height, 0};
}

uint32_t GrantedMode(uint32_t mode, uint32_t skipBinMask)
{
    // Mode 0 is tested first because it would shift by -1. Mode 3 needs bit 2: mask 0x4 grants it,
    // while mask 0x3 yields 0 and leaves the rule's crop as it is.
    return mode != 0 && (skipBinMask & (1u << (mode - 1))) ? mode : 0;
}

CameraResolution MakeRecord(const ResolutionPreset& preset, const PresetContext& context)
{
    const PresetRule rule = RuleFor(preset, context.sensorId);
    CameraResolution r{};
    r.index = preset.number;
    // The record starts zeroed and the last byte is not written, so even a cut name stays
    // terminated.
    std::strncpy(r.name, rule.name ? rule.name : preset.name, sizeof r.name - 1);
    r.skipBinMode = GrantedMode(rule.mode, context.skipBinMask);
    r.cropWidth = rule.cropWidth;
    r.cropHeight = rule.cropHeight;
    // A 1280x960 crop on a 2592x1944 sensor starts at (656, 492). Without centring the offsets
    // stay 0.
    if (rule.centred) {
        // Signed and truncating: a crop larger than the sensor gives a negative offset.
        const int32_t x = (static_cast<int32_t>(context.maxWidth) - static_cast<int32_t>(rule.cropWidth)) / 2;
        const int32_t y = (static_cast<int32_t>(context.maxHeight) - static_cast<int32_t>(rule.cropHeight)) / 2;
        // The sign survives only as two's complement: -384 is stored as 4294966912, and readers
        // must cast back to see it.
        r.offsetX = static_cast<uint32_t>(x);
        r.offsetY = static_cast<uint32_t>(y);
    }
    r.width = preset.width;
    r.height = preset.height;
    return r;
}

struct SelectionRow {
    uint32_t sensors;
    PresetSelection selection;
};

// In each row the count equals the number of bits set in the mask: 0x1103 has bits 0, 1, 8 and 12,
// hence 4. Keep both in step when a preset is added.
constexpr SelectionRow kSelections[] = {
    {Ids({1}), {12, 0x27FF}},        {Ids({2, 10, 11}), {8, 0x213F}}, {Ids({3, 4, 15}), {13, 0x2FFF}},
    {Ids({5, 6}), {4, 0x1103}},      {Ids({7, 12}), {10, 0x333F}},    {Ids({8, 9}), {9, 0x647E}},
    {Ids({13}), {2, 0x8100}},        {Ids({14}), {4, 0x88110}},       {Ids({16}), {3, 0x70000}},
    {Ids({17}), {2, 0x108000}},      {Ids({18}), {1, 0x2}},
};

} // namespace

bool PresetSelectionFor(uint32_t sensorId, PresetSelection* out)
{
    // Guards the shift below. On false, *out is left untouched.
    if (sensorId >= 32)
        return false;
    for (const SelectionRow& row : kSelections)
        if (row.sensors & (1u << sensorId)) {
            *out = row.selection;
            return true;
        }
    return false;
}

uint32_t FillResolutionPresets(const PresetContext& context, CameraResolution* out, uint32_t capacity)
{
    uint32_t written = 0;
    for (const ResolutionPreset& preset : kPresets) {
        // Tested before the write, so a capacity of 0 never touches `out`. Presets beyond the
        // capacity are dropped from the end of the table order, not by number.
        if (written >= capacity)
            break;
        if (context.mask & (1u << preset.number))
            out[written++] = MakeRecord(preset, context);
    }
    return written;
}

} // namespace qmc
