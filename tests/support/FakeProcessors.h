#pragma once
// Recording stand-ins for the automatic exposure and white balance, so that
// camera-control tests see what the camera hands them.
#include "control/ICameraExposure.h"
#include "control/ICameraWhiteBalance.h"

#include <array>
#include <string>
#include <vector>

// One posted setting: its call and up to two values.
struct FakePost {
    std::string op;
    double a = 0.0;
    double b = 0.0;
};

// The posts of one processing object, in order.
struct FakePostLog {
    std::vector<FakePost> posts;

    void Add(const char* op, double a = 0.0, double b = 0.0) { posts.push_back({op, a, b}); }
    size_t Count(const std::string& op) const
    {
        size_t n = 0;
        for (const auto& p : posts)
            n += p.op == op;
        return n;
    }
    // The last post of op; an empty one when there is none.
    FakePost Last(const std::string& op) const
    {
        for (auto it = posts.rbegin(); it != posts.rend(); ++it)
            if (it->op == op)
                return *it;
        return {};
    }
};

struct FakeExposure : ICameraExposure, FakePostLog {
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
    int CE_CameraSetAeTarget(uint32_t target) override
    {
        Add("AeTarget", target);
        return 0;
    }
    int CE_CameraSetAeExposureMode(uint32_t mode) override
    {
        Add("AeExposureMode", mode);
        return 0;
    }
    int CE_CameraSetAeExposureRange(double minUs, double maxUs) override
    {
        Add("AeExposureRange", minUs, maxUs);
        return 0;
    }
    int CE_CameraSetAeAnalogGainRange(uint32_t minGain, uint32_t maxGain) override
    {
        Add("AeAnalogGainRange", minGain, maxGain);
        return 0;
    }
    void CE_PostAeState(bool on) override { Add("AeState", on); }
    void CE_PostAntiFlick(bool on) override { Add("AntiFlick", on); }
    void CE_PostLightFrequency(uint8_t frequency) override { Add("LightFrequency", frequency); }
    void CE_ResetFrameCount() override { Add("ResetFrameCount"); }
};

struct FakeWhiteBalance : ICameraWhiteBalance, FakePostLog {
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
    void CWB_PostWbMode(bool automatic) override { Add("WbMode", automatic); }
    int CWB_CameraSetOnceWB() override
    {
        Add("OnceWB");
        return 0;
    }
};
