#pragma once
// The camera's automatic exposure as the camera control drives it: set-up on
// opening, reloading and restarting the stream, and the settings its setters
// post for the next frame.
#include "QMCamera.h"

#include <cstdint>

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

    // Posted settings, each taken at the start of the next frame.
    virtual int CE_CameraSetAeTarget(uint32_t target) = 0;
    virtual int CE_CameraSetAeExposureMode(uint32_t mode) = 0;
    virtual int CE_CameraSetAeExposureRange(double minUs, double maxUs) = 0;
    virtual int CE_CameraSetAeAnalogGainRange(uint32_t minGain, uint32_t maxGain) = 0;
    virtual void CE_PostAeState(bool on) = 0;
    virtual void CE_PostAntiFlick(bool on) = 0;
    virtual void CE_PostLightFrequency(uint8_t frequency) = 0;
    // After a manual exposure or gain change: the next measurement waits.
    virtual void CE_ResetFrameCount() = 0;
};
