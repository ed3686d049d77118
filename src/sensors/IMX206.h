#pragma once
// Driver of the IMX206 colour sensor (id 16, a 4608 x 3456 array) on device
// types 6, 103 and 200. The FPGA drives the chip's sync; the resolution
// index selects the binned or the full readout, exposures longer than a
// frame are counted in whole frames, and the pixel clock follows the
// frame speed through the FPGA's PLL at each initialisation.
#include "sensors/ImxSensor.h"

#include <cstdint>
#include <memory>

class CIMX206 : public CImxSensor {
public:
    static constexpr uint32_t kSensorId = 16;
    static constexpr uint32_t kPresetPixelClockHz = 72000000;

    CIMX206(imginf& device, uint32_t sensorId);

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
    int SetResolution(const CameraResolution* res) override;
    int SetWindowStart(uint32_t x, uint32_t y) override;

    uint32_t LineLength() const { return m_LineLength; }   // HMAX
    uint32_t FrameLength() const { return m_FrameLength; } // VMAX
    uint16_t ReadoutFlag() const { return m_ReadoutFlag; }
    uint16_t FrameCountCopy() const { return m_FrameCountCopy; }
    uint32_t PixelClockHz() const { return m_PixelClockHz; }

private:
    bool OnSupportedType() const;
    uint16_t ControlWord(uint16_t bits) const { return CaptureWord(uint16_t(bits | m_ReadoutFlag)); }
    int SetUpClock(uint32_t frameSpeed);
    int SetReadoutMode();
    int SetWindowRegs();
    int StartChip();

    uint32_t m_ResolutionIndex = 0;
    uint16_t m_ReadoutFlag = 0;
    uint16_t m_FrameCountCopy = 0;
};
