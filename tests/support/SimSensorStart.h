#pragma once
// Brings a simulated camera with the default sensor (AR0130) to where its
// driver leaves it: FPGA loaded and started, the chip on its bus with the
// reset-control word given (streaming by default), for tests that drive the
// device layer below the sensor driver.
#include "device/UsbCamera.h"

#include <cstdint>

namespace simsensor {
constexpr uint16_t kResetControl = 0x301A;
constexpr uint16_t kStreaming = 0x1D94;   // continuous
constexpr uint16_t kWaitsForPin = 0x1D90; // a frame per trigger pulse
constexpr uint16_t kStandby = 0x0058;
} // namespace simsensor

inline int StartSimulatedSensor(CUsbCamera& camera, uint16_t resetControl = simsensor::kStreaming)
{
    if (camera.GetDeviceType() != 0)
        if (const int r = camera.LoadFpga())
            return r;
    if (const int r = camera.SetSensorBus(0x20, 0x22))
        return r;
    return camera.WriteSensorReg(simsensor::kResetControl, resetControl);
}
