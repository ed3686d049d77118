#pragma once
// Driver of the IMX178 colour sensor (id 17, at most 3072 x 2048) on device
// type 104. The chip always reads out its full frame at a fixed line and
// frame length; the FPGA cuts the window. Exposure and gain are kept and
// reported but reach no register.
#include "sensors/ImxSensor.h"

#include <cstdint>
#include <memory>

class CIMX178 : public CImxSensor {
public:
    static constexpr uint32_t kSensorId = 17;
    static constexpr uint32_t kDeviceType = 104;
    static constexpr uint32_t kPixelClockHz = 54000000;
    static constexpr uint32_t kMaxExposureLines = 0xFFFF0;
    static constexpr uint32_t kMaxGainCode = 0xFF; // the code's 8 bits

    CIMX178(imginf& device, uint32_t sensorId);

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

    // The gain in steps of 0.1 dB, as the last SetAnalogGain made it.
    uint32_t GainCode() const { return m_GainCode; }

private:
    bool OnType104() const;
    // Capture-control word with both control words and the transfer flag.
    uint16_t ControlWord(uint16_t bits) const { return CaptureWord(uint16_t(bits | m_W1 | m_W2)); }
    int ProgramChip();

    uint16_t m_W1 = 0;
    uint16_t m_W2 = 0;
    uint32_t m_GainCode = 0;
};
