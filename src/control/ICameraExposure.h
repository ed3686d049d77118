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

    // The frame path. Once per processed frame: applies posted settings,
    // meters when due and, while AE is on, regulates; outLines and outGain
    // always receive a value.
    virtual int CE_Process(const CameraFrameHead* head, const uint8_t* image, uint32_t meteringMode,
                           uint32_t* outLines, uint32_t* outGain) = 0;
    // White-balance gains (128 = 1.0) the meters weigh with, before each frame.
    virtual void SetChannelGains(uint32_t r, uint32_t g, uint32_t b) = 0;
    // Automatic exposure in force for the frame just processed.
    virtual bool CE_AeOn() = 0;
    // Mean levels of the R, Gr, Gb and B sites of the last measurement (8-bit).
    virtual void CE_GetChannelLevels(int32_t (&levels)[4]) = 0;
};
