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

    // Frame path: the frame's own lines and the gain word are handed back
    // unless a test scripts new ones.
    int frames = 0;
    uint32_t lastMeteringMode = 0;
    std::array<uint32_t, 3> channelGains{};
    bool aeOn = false;
    uint32_t scriptLines = 0; // 0: the frame's own
    uint32_t scriptGain = 0;  // 0: leave the gain word
    int32_t levels[4] = {128, 128, 128, 128};
    std::vector<std::string>* trace = nullptr;

    int CE_Process(const CameraFrameHead* head, const uint8_t*, uint32_t meteringMode, uint32_t* outLines,
                   uint32_t* outGain) override
    {
        ++frames;
        lastMeteringMode = meteringMode;
        if (trace)
            trace->push_back("exposure");
        const uint32_t own =
            head->lineTimeUs > 0.0 ? static_cast<uint32_t>(head->exposureUs / head->lineTimeUs + 0.5) : 0;
        *outLines = scriptLines ? scriptLines : own;
        if (scriptGain)
            *outGain = scriptGain;
        return 0;
    }
    void SetChannelGains(uint32_t r, uint32_t g, uint32_t b) override { channelGains = {r, g, b}; }
    bool CE_AeOn() override { return aeOn; }
    void CE_GetChannelLevels(int32_t (&out)[4]) override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = levels[i];
    }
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
    int CWB_CameraSetWbMode(uint32_t mode) override
    {
        Add("WbMode", mode);
        return 0;
    }
    int CWB_CameraSetOnceWB() override
    {
        Add("OnceWB");
        return 0;
    }

    // Frame path: records the gains it was handed and writes scripted ones.
    int frames = 0;
    uint32_t lastSearchMode = 0;
    std::array<uint32_t, 3> gainsSeen{};
    std::array<uint32_t, 3> scriptGains{}; // all 0: gains left alone
    std::vector<std::string>* trace = nullptr;

    int CWB_Process(const uint8_t*, const CameraFrameHead*, uint32_t* r, uint32_t* g, uint32_t* b,
                    uint32_t searchMode) override
    {
        ++frames;
        lastSearchMode = searchMode;
        if (trace)
            trace->push_back("whitebalance");
        gainsSeen = {*r, *g, *b};
        if (scriptGains[0] || scriptGains[1] || scriptGains[2]) {
            *r = scriptGains[0];
            *g = scriptGains[1];
            *b = scriptGains[2];
        }
        return 0;
    }
};
