#pragma once
// The 21 preset resolutions of the capability block and the choice of
// presets per sensor id.

#include "QMCamera.h"

#include <cstdint>

namespace qmc {

struct PresetSelection {
    uint32_t count;
    uint32_t mask;
};

// The preset count and mask for a sensor id; false for ids without an entry
// (their stored count and mask stay).
bool PresetSelectionFor(uint32_t sensorId, PresetSelection* out);

// What the table of one camera depends on.
struct PresetContext {
    uint32_t sensorId;
    uint32_t mask;         // which presets (bit n = preset n)
    uint32_t maxWidth;     // sensor size, for centring the crop
    uint32_t maxHeight;
    uint32_t skipBinMask;  // bit n-1 grants skip/binning mode n
};

// Appends one record per selected preset, in the table's fixed order, to at
// most `capacity` records; returns how many were written.
uint32_t FillResolutionPresets(const PresetContext& context, CameraResolution* out, uint32_t capacity);

} // namespace qmc
