#include "sensors/SensorDeviceTypes.h"

#include "device/imginf.h"
#include "sensors/SensorSteps.h"

namespace {

constexpr uint8_t kDirectionOutput = 0;
constexpr uint8_t kLevelLow = 0;

} // namespace

int RunDeviceTypeSetUp(imginf& device, const DeviceTypeRow& row, uint16_t transferFlag)
{
    CSensorSteps run;
    if (row.hasPll) {
        const PllWords& p = row.pll;
        run.Then([&] { return device.SetPllClocks(p.m, p.n, p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], p.c[5]); })
            .Pause(row.pllPauseMs);
    }
    if (row.capture != CaptureWord::None) {
        const uint16_t word =
            row.capture == CaptureWord::WithFlag ? uint16_t(row.captureWord | transferFlag) : row.captureWord;
        run.Then([&] { return device.SetCaptureControl(word); });
    }
    if (row.ioConfig)
        run.Then([&] { return device.SetIoConfig(0, 0, 1, 0); });
    if (row.hasLowPin)
        run.Then([&] { return device.SetGpioDirection(row.lowPin, kDirectionOutput); })
            .Then([&] { return device.SetGpio(row.lowPin, kLevelLow); });
    return run.Status();
}
