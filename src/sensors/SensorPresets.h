#pragma once
// What each chip driver class presets at construction: its mode word, words
// 0 to 10 of its SensorCapability and its SensorTraits.
#include "QMCamera.h"
#include "sensors/SensorRecords.h"

#include <cstdint>

enum class SensorClass {
    MT9T001,
    AR0130C,
    MT9P031,
    MT9V024,
    MT9M001,
    MT9J003,
    AR0134,
    IMX290,
    OV5640,
    IMX206,
    IMX178,
    OV7725,
};

struct SensorClassPresets {
    SensorClass sensorClass;
    uint32_t modeWord;
    uint32_t capability[11]; // SensorCapability words 0 to 10; the others are 0
    // Traits: the class number, whether both ones are written, and the
    // monochrome flag: fixed, or set only for monoId when monoId is not 0.
    uint32_t classNumber;
    bool bothOnes;
    uint8_t monochrome;
    uint32_t monoId;
};

const SensorClassPresets& PresetsOf(SensorClass sensorClass);

// The capability a driver of the class starts with.
SensorCapability PresetCapability(SensorClass sensorClass);

// Fills traits for sensorId as the class describes itself; returns traits.
SensorTraits* FillSensorTraits(SensorClass sensorClass, uint32_t sensorId, SensorTraits* traits);
