#pragma once
// Recording stand-ins for the automatic exposure and white balance, so that
// camera-control tests see what the camera hands them.
#include "control/ICameraExposure.h"
#include "control/ICameraWhiteBalance.h"

#include <array>
#include <vector>

struct FakeExposure : ICameraExposure {
    int inits = 0;
    CameraImageSettings lastSettings{};
    SensorCapability lastSensor{};
    double maxExposure = 0.0;
    std::vector<double> posted;
    std::vector<std::array<int, 4>> windows;

    int CE_Init(const SensorCapability& sensor, const CameraImageSettings& settings) override
    {
        ++inits;
        lastSensor = sensor;
        lastSettings = settings;
        return 0;
    }
    double CE_GetMaxExposure() override { return maxExposure; }
    void CE_PostMaxExposure(double us) override
    {
        posted.push_back(us);
        maxExposure = us;
    }
    int CE_CameraSetAeWindow(int l, int t, int w, int h) override
    {
        windows.push_back({l, t, w, h});
        return 0;
    }
};

struct FakeWhiteBalance : ICameraWhiteBalance {
    int inits = 0;
    uint32_t continuous = 0;
    uint32_t oneShot = 0;
    uint32_t limits[kGainLimitWords] = {};
    std::vector<std::array<int, 4>> windows;

    int CWB_Init(const CameraImageSettings&, const uint32_t (&gainLimits)[kGainLimitWords], uint32_t cont,
                 uint32_t once) override
    {
        ++inits;
        continuous = cont;
        oneShot = once;
        for (int i = 0; i < kGainLimitWords; ++i)
            limits[i] = gainLimits[i];
        return 0;
    }
    int CWB_CameraSetWbWindow(int l, int t, int w, int h) override
    {
        windows.push_back({l, t, w, h});
        return 0;
    }
};
