#pragma once
// The camera's automatic exposure as the camera control drives it when it
// opens, reloads and restarts the stream.
#include "QMCamera.h"

class ICameraExposure {
public:
    virtual ~ICameraExposure() = default;

    // (Re)starts the object from the sensor's limits and the image settings.
    virtual int CE_Init(const SensorCapability& sensor, const CameraImageSettings& settings) = 0;
    // The maximum exposure in force, microseconds: the sensor's frame time.
    virtual double CE_GetMaxExposure() = 0;
    // Posts a new maximum exposure (the sensor's frame time).
    virtual void CE_PostMaxExposure(double frameTimeUs) = 0;
    // Posts the measuring window in raw-frame pixels.
    virtual int CE_CameraSetAeWindow(int left, int top, int width, int height) = 0;
};
