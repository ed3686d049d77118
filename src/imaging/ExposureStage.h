#pragma once
// The exposure stage of the frame path: runs the automatic exposure on one
// raw frame, records exposure time and gain in the image settings and,
// while AE is on, sends changed lines and gain to the sensor.

#include "QMCamera.h"
#include "imaging/CameraExposure.h"
#include "imaging/ExposureSensor.h"

#include <cstdint>

// settings: exposureUs and analogGain are written; wbGain is handed to the
// meters. Returns the result of the last sensor call, 0 when none failed.
int RunExposureStage(ICameraExposure& exposure, ExposureSensor& sensor, const CameraFrameHead& head,
                     const uint8_t* image, uint32_t meteringMode, CameraImageSettings& settings);
