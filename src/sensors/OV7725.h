#pragma once
// Driver of the OV7725 sensor (id 18, at most 640 x 480, 8-bit registers on
// an 8-bit bus): the set-up list with the window, frame speed, exposure over
// two registers and gain with doubling bits. It leaves the FPGA's capture
// window and frame ring alone and has no trigger.
#include "sensors/OV7725Timing.h"
#include "sensors/OV7725_regs.h"
#include "sensors/SensorBase.h"

#include <cstdint>
#include <memory>

class COV7725 : public CSensorBase {
public:
    static constexpr uint32_t kSensorId = 18;

    COV7725(imginf& device, uint32_t sensorId);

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
    int GetImageInfo(CameraFrameHead* head) override;
    int SetWindowStart(uint32_t x, uint32_t y) override;

    uint8_t GainCode() const { return m_GainCode; }

private:
    void CalculateWindow();
    ov7725::WindowRegs WindowRegisters() const;
    // The set-up list, the frame speed, exposure and gain as they were last
    // set: the chip as the driver left it.
    int ProgramChip();

    uint8_t m_GainCode = 0;
    bool m_ChipReset = false; // disabling resets every register
};
