#pragma once
// Automatic exposure of one camera: meters each raw frame and, while it is
// on, works out the exposure lines and analog gain that bring the brightness
// to the target. Setters post a change from any thread; the next frame
// applies it first.

#include "QMCamera.h"
#include "control/ICameraExposure.h"

#include <array>
#include <cstdint>
#include <mutex>
#include "platform/Mutexes.h"

// Settings in force and settings posted; in the posted copy gain and lines
// are the regulation's targets.
struct CameraExposureParam {
    uint32_t aeOn = 0;
    uint16_t target = 0;
    uint32_t gain = 0;             // thousandths, 1000 = x1
    uint32_t lines = 0;            // sensor lines
    uint8_t windowEnabled = 0;
    uint8_t windowPosted = 0;
    std::array<int32_t, 4> window{}; // left, top, width, height
    uint32_t antiFlicker = 0;
    uint8_t lightFrequency = 1;    // 1 = 50 Hz, 2 = 60 Hz
    double maxExposure = 0.0;      // microseconds: the sensor's frame time
    uint32_t exposureMode = 0;     // 1: limited by the frame time
    double exposureMin = -1.0;     // microseconds, -1.0 = no limit of its own
    double exposureMax = -1.0;
    uint32_t gainMin = 0;
    uint32_t gainMax = 0;
};

// Which change was posted last (0 = nothing pending).
enum AeChangeCode : uint16_t {
    kAeChangeNone = 0,
    kAeChangeState = 1,
    kAeChangeTarget = 2,
    kAeChangeWindow = 5,
    kAeChangeAntiFlicker = 6,
    kAeChangeLightFrequency = 7,
    kAeChangeMaxExposure = 8,
    kAeChangeGainRange = 10,
    kAeChangeExposureRange = 11,
    kAeChangeExposureMode = 12,
};

// Metering modes of the parameter record.
constexpr uint32_t kAeMeterMean = 0;
constexpr uint32_t kAeMeterHistogram = 1;
constexpr uint32_t kAeMeterZones = 2;

// Light frequencies and their anti-flicker periods (half a mains cycle).
constexpr uint8_t kLight50Hz = 1;
constexpr uint8_t kLight60Hz = 2;
constexpr double kFlickerPeriod50HzUs = 10000.0;
constexpr double kFlickerPeriod60HzUs = 8333.0;

constexpr int kAeHistogramBins = 256;
constexpr int kAeHistoryLength = 4;
constexpr uint8_t kAeNeutralBrightness = 128;

using AeHistogram = std::array<uint32_t, kAeHistogramBins>;

// Channel brightness slots of the last histogram measurement.
enum AeChannel { kAeChannelR, kAeChannelG, kAeChannelG1, kAeChannelG2, kAeChannelB, kAeChannels };

class CameraExposure : public ICameraExposure {
public:
    CameraExposure() = default;
    ~CameraExposure() override = default;
    CameraExposure(const CameraExposure&) = delete;
    CameraExposure& operator=(const CameraExposure&) = delete;

    // (Re)starts the object from the sensor's limits and the image settings. 0.
    int CE_Init(const SensorCapability& sensor, const CameraImageSettings& settings) override;

    // Once per frame: applies posted settings, meters when due and, while AE
    // is on, regulates. outLines and outGain always receive a value. 0.
    int CE_Process(const CameraFrameHead* head, const uint8_t* image, uint32_t meteringMode,
                   uint32_t* outLines, uint32_t* outGain) override;

    // Setters: post into the pending settings with their change code. 0.
    int CE_CameraSetAeTarget(uint32_t target) override;
    int CE_CameraSetAeWindow(int left, int top, int width, int height) override;
    int CE_CameraSetAeExposureMode(uint32_t mode) override;
    int CE_CameraSetAeExposureRange(double minUs, double maxUs) override;
    int CE_CameraSetAeAnalogGainRange(uint32_t minGain, uint32_t maxGain) override;
    // Posted by the camera control.
    void CE_PostAeState(bool on) override;
    void CE_PostAntiFlick(bool on) override;
    void CE_PostLightFrequency(uint8_t frequency) override;
    void CE_PostMaxExposure(double frameTimeUs) override;
    double CE_GetMaxExposure() override;
    // After a manual exposure or gain change: the next measurement comes on
    // the third frame.
    void CE_ResetFrameCount() override;

    // The frame's own exposure in lines; 0 without a line time.
    static uint32_t FrameLines(const CameraFrameHead& head);

    // White-balance gains (128 = 1.0), copied in before every frame.
    void SetChannelGains(uint32_t r, uint32_t g, uint32_t b) override;

    bool CE_AeOn() override { return mCurrent.aeOn != 0; }
    void CE_GetChannelLevels(int32_t (&levels)[4]) override
    {
        levels[0] = mChannel[kAeChannelR];
        levels[1] = mChannel[kAeChannelG1];
        levels[2] = mChannel[kAeChannelG2];
        levels[3] = mChannel[kAeChannelB];
    }

    uint8_t Brightness() const { return mBrightness; }
    uint8_t ChannelBrightness(AeChannel c) const { return mChannel[c]; }
    const CameraExposureParam& Current() const { return mCurrent; }
    CameraExposureParam Pending();
    uint16_t ChangeCode();
    uint32_t FrameCounter() const { return mFrameCounter; }
    double FlickerPeriod() const { return mFlickerPeriod; }
    double LineTime() const { return mLineTime; }

    // The meters and the histogram analysis. A meter returns false when it
    // cannot measure the frame (no image, a format or an area it cannot
    // walk) and leaves out unchanged.
    static bool MeterMean(const CameraFrameHead& head, const uint8_t* image, uint8_t& out);
    static bool MeterZones(const CameraFrameHead& head, const uint8_t* image, uint8_t& out);
    bool MeterHistogram(const CameraFrameHead& head, const uint8_t* image, uint8_t& out);
    bool MeterHistogramWindow(const CameraFrameHead& head, const uint8_t* image, uint8_t& out);
    static uint8_t AnalyzeHistogram(const AeHistogram& histogram, uint64_t pixels);

    // Regulation pieces, public for the tests; they work on the current
    // settings, the line time and the targets.
    void Regulate();
    void StepUp(double ratio);
    void StepDown(double ratio);
    void ApplyExposure(uint32_t& outLines, uint32_t& outGain);
    uint32_t MaxLines() const;
    uint32_t MinLines() const;

private:
    // A rectangle of the frame in pixels: columns left..right-1, rows top..bottom-1.
    struct Area {
        uint32_t left, top, right, bottom;
    };

    static bool IsBayer(uint32_t mediaType);
    static Area WholeCells(const Area& area, const CameraFrameHead& head);
    void ApplyPending();
    // False when the frame gave no measurement: the brightness stays, and
    // nothing may be regulated on it.
    bool Measure(const CameraFrameHead& head, const uint8_t* image, uint32_t meteringMode);
    uint8_t SmoothBrightness(uint8_t sample);
    bool MeterHistogramArea(const CameraFrameHead& head, const uint8_t* image, const Area& area,
                            uint8_t& out);
    bool AntiFlickerActive() const;
    // Whether the brightness measured now, scaled from the exposure x gain
    // in use to another, would lie above the dead band around the target.
    bool Overshoots(int64_t exposureTimesGain, int64_t nowTimesGain) const;
    void SetTargets(uint32_t lines, uint32_t gain);
    double PeriodForFrequency(uint8_t frequency) const;

    CameraExposureParam mCurrent;
    double mLineTime = 0.0;
    uint8_t mBrightness = kAeNeutralBrightness;
    uint8_t mHistoryCount = 0;
    std::array<uint8_t, kAeHistoryLength> mHistory{};
    double mFlickerPeriod = kFlickerPeriod50HzUs;
    uint32_t mFrameCounter = 2;
    std::array<uint32_t, 3> mGains{128, 128, 128};
    // Start at the neutral level so the pipeline's contrast centres are sane
    // before the histogram meter has run.
    std::array<uint8_t, kAeChannels> mChannel{128, 128, 128, 128, 128};
    // The gain the last regulation asked for, and the frame's gain then.
    uint32_t mAskedGain = 0, mAskedFromGain = 0;
    CameraExposureParam mPending;
    uint16_t mChangeCode = kAeChangeNone;
    uint32_t mTargetMin = 0, mTargetMax = 255, mGainLimitMin = 0, mGainLimitMax = 0;
    qmc::RecursiveMutex mLock;
};
