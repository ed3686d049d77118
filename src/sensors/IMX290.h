#pragma once
// Driver of the IMX290 colour sensor (ids 13 and 14, at most 1920 x 1080)
// on device types 4, 5, 102, 105 and 200. The window mode sets the line and
// frame length, the frame speed scales them; exposures longer than the
// frame stretch the frame length, and id 13 reaches exposures of many
// seconds through a slow clock and a stretched line length.
#include "sensors/IMX290Timing.h"
#include "sensors/ImxSensor.h"

#include <cstdint>
#include <memory>

class CIMX290 : public CImxSensor {
public:
    static constexpr uint32_t kLongExposureId = 13;
    static constexpr uint32_t kWindowModesId = 14;
    static constexpr uint32_t kInitialInternalClockHz = 146824000;

    CIMX290(imginf& device, uint32_t sensorId);

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device);

    int PowerUp() override;
    int InitSensor(const SensorInitParam* param) override;
    int SetExposureLines(uint32_t lines) override;
    int SetExposureTime(double us) override;
    int SetFrameSpeed(uint32_t speed) override;
    int SetAnalogGain(uint32_t gain) override;
    int SetBlackLevel(uint8_t level) override;
    int Img_Enable() override;
    int Img_Disable() override;
    int SetTriggerMode(uint32_t mode) override;
    int SoftTrigger() override;
    int SetWindowStart(uint32_t x, uint32_t y) override;

    // The id-13 path of SetExposureTime.
    int SetLongExposure(double us);

    uint32_t LineLength() const { return m_LineLength; }   // HMAX in force
    uint32_t FrameLength() const { return m_FrameLength; } // VMAX in force
    uint32_t InternalClockHz() const { return m_InternalClockHz; }
    uint32_t GainCode() const { return m_GainCode; }
    uint16_t CaptureX() const { return m_CaptureX; }
    uint16_t CaptureY() const { return m_CaptureY; }
    bool Streaming() const { return m_Streaming; }

private:
    bool OnSupportedType() const;
    bool GroupA() const;
    uint16_t Depth() const { return m_Transfer16Bit ? 1 : 0; }
    uint16_t ControlWord(uint16_t bits) const
    {
        return CaptureWord(uint16_t(bits | m_DepthBit | m_ExtraBits));
    }
    imx290::WindowPlan Plan() const;
    int SetUpClock(uint32_t frameSpeed);
    int ProgramWindowMode(const imx290::WindowPlan& plan);
    // Clock period, line and frame time, and for id 13 the longest exposure.
    void Retime();
    int SetPixelClock(const PllWords* pll, uint32_t pixelClockHz, bool slow);
    int StretchLine(double us);

    uint32_t m_InternalClockHz = kInitialInternalClockHz;
    uint32_t m_BaseLineLength = 0;  // as the window mode sets them
    uint32_t m_BaseFrameLength = 0;
    uint16_t m_CaptureX = 0, m_CaptureY = 0;
    uint16_t m_ExtraBits = 0;
    uint16_t m_DepthBit = 0;
    uint16_t m_SkipBit = 0;
    uint8_t m_Selector = 0;
    uint32_t m_LastFrameSpeed = 0;
    bool m_SlowClock = false;
    uint32_t m_SavedLineLength = 0;
    bool m_FrameLengthOverride = false;
    bool m_Streaming = false;
    uint32_t m_GainCode = 0;
};
