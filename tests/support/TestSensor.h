#pragma once
// A sensor driver with the common base and no chip behind it: it counts its
// power-ups and initialisations and lets tests set the shared state.
#include "device/imginf.h"
#include "sensors/SensorBase.h"

#include <memory>

class TestSensor : public CSensorBase {
public:
    static constexpr SensorClass kClass = SensorClass::MT9T001;
    static constexpr uint32_t kModeWord = 7; // MT9T001's preset

    TestSensor(imginf& device, uint32_t sensorId, uint32_t defaultMediaType = CAMERA_MEDIA_TYPE_BAYGR8)
        : CSensorBase(device, sensorId, kClass, defaultMediaType)
    {
        ++Constructed();
    }

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device)
    {
        return std::make_unique<TestSensor>(device, sensorId);
    }
    // Counters across all instances, reset by each test.
    static int& Constructed() { static int n = 0; return n; }
    static int& PowerUps() { static int n = 0; return n; }
    static int& PowerUpResult() { static int r = 0; return r; }
    static void ResetCounters() { Constructed() = PowerUps() = PowerUpResult() = 0; }

    int initCalls = 0;
    int initResult = 0;

    int PowerUp() override
    {
        ++PowerUps();
        return PowerUpResult();
    }
    int InitSensor(const SensorInitParam*) override
    {
        ++initCalls;
        return initResult;
    }
    int Standby() override { return 0; }
    int SetExposureLines(uint32_t lines) override { m_ExposureLines = lines; return 0; }
    int SetExposureTime(double us) override { m_ExposureUs = us; return 0; }
    int SetFrameSpeed(uint32_t speed) override { m_FrameSpeed = speed; return 0; }
    int SetAnalogGain(uint32_t gain) override { m_AnalogGain = gain; return 0; }
    int SetBlackLevel(uint8_t level) override { m_BlackLevel = level; return 0; }
    int Img_Enable() override { return 0; }
    int Img_Disable() override { return 0; }
    int SetTriggerMode(uint32_t) override { return 0; }
    int SoftTrigger() override { return 0; }

    // Shared state a chip driver would compute.
    void SetOutputSize(uint32_t w, uint32_t h) { m_OutputWidth = w; m_OutputHeight = h; }
    void SetWindow(uint16_t x, uint16_t y, uint16_t mode, uint32_t cropW, uint32_t cropH)
    {
        m_StartX = x; m_StartY = y; m_SkipMode = mode; m_CropWidth = cropW; m_CropHeight = cropH;
    }
    void SetTiming(double lineTimeNs, double frameTimeNs)
    {
        m_LineTimeNs = lineTimeNs; m_LineTimeUs = lineTimeNs / 1000.0; m_FrameTimeNs = frameTimeNs;
    }
    void SetCapability(const SensorCapability& cap) { m_Capability = cap; }
    const uint32_t& StoredResWidth() const { return m_ResWidth; }
    uint32_t StoredResOffsetY() const { return m_ResOffsetY; }
    uint32_t ModeWord() const { return m_ModeWord; }
};
