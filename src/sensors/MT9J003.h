#pragma once
// Driver of the MT9J003 sensor (3664 x 2748), colour (id 8) and mono (id 9):
// power-up and clocks per device type, the window with its odd increments,
// frame speed, exposure, the gain stage code, and trigger through the FPGA.
#include "sensors/MT9J003Timing.h"
#include "sensors/SensorBase.h"

#include <cstdint>
#include <memory>

class CMT9J003 : public CSensorBase {
public:
    static constexpr uint32_t kColourId = 8;
    static constexpr uint32_t kMonoId = 9;

    CMT9J003(imginf& device, uint32_t sensorId);

    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device);

    int PowerUp() override;
    int InitSensor(const SensorInitParam* param) override;
    int Standby() override;
    int SetExposureLines(uint32_t lines) override;
    int SetExposureTime(double us) override;
    int SetFrameSpeed(uint32_t speed) override;
    int SetAnalogGain(uint32_t gain) override;
    int SetBlackLevel(uint8_t level) override;
    int Img_Enable() override;
    int Img_Disable() override;
    int SetTriggerMode(uint32_t mode) override;
    int SoftTrigger() override;
    // Moves the window over the array: its start and end addresses, its
    // size and timing unchanged.
    int SetWindowStart(uint32_t x, uint32_t y) override;

    // The window from the stored resolution; writes no register.
    void ApplyResolution();

    const mt9j003::Window& CurrentWindow() const { return m_Window; }
    uint32_t GainCode() const { return m_GainCode; }

private:
    // Exposure lines as programmed: at most what the capability and the
    // 16-bit register take, 0 allowed.
    int ProgramExposure(uint32_t lines);

    mt9j003::Window m_Window{};
    uint32_t m_GainCode = 0;
};
