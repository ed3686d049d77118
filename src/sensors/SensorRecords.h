#pragma once
// Records of the sensor interface (SensorCapability is public, in QMCamera.h).
#include "QMCamera.h"

#include <cstddef>
#include <cstdint>

// What the camera asks the sensor driver to program at stream start.
struct SensorInitParam {
    CameraResolution resolution;
    uint32_t frameSpeed;    // 0 low, 1 normal, 2 high
    uint32_t mediaType;     // requested pixel format
    uint32_t transferMode;  // the image transfer mode; see MapCaptureMode
};

// Identity of the chip a driver was built for.
struct SensorInfo {
    uint32_t sensorId;
    char model[32];         // "AR0130", "IMX178", ...
    char description[32];   // size class, "CMOS_1.2M", ...
};

// Small description record of a driver class.
struct SensorTraits {
    uint8_t monochrome;
    uint32_t one1;
    uint32_t one2;
    uint32_t classNumber;
};

static_assert(sizeof(SensorInitParam) == 92 + 3 * 4);
static_assert(offsetof(SensorInitParam, frameSpeed) == 92);
static_assert(offsetof(SensorInitParam, transferMode) == 100);
static_assert(sizeof(SensorInfo) == 68);
static_assert(offsetof(SensorInfo, description) == 36);
static_assert(offsetof(SensorTraits, one1) == 4);
static_assert(offsetof(SensorTraits, classNumber) == 12);
