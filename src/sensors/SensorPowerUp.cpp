#include "sensors/SensorPowerUp.h"

#include "device/imginf.h"
#include "platform/Clock.h"
#include "sensors/SensorSteps.h"

namespace {

constexpr uint16_t kFpgaPowerRegister = 15;
constexpr uint32_t kFpgaPowerPauseMs = 10;
constexpr uint8_t kDirectionOutput = 0;

} // namespace

int RunFpgaPowerCycle(imginf& device)
{
    uint32_t value = 0;
    // The power line sits in bit 16, which a 16-bit register write cannot
    // carry: clearing and setting it both send the value that was read.
    return CSensorSteps()
        .Then([&] { return device.ReadFpgaReg(kFpgaPowerRegister, &value); })
        .Then([&] { return device.WriteFpgaReg(kFpgaPowerRegister, uint16_t(value)); })
        .Pause(kFpgaPowerPauseMs)
        .Then([&] { return device.WriteFpgaReg(kFpgaPowerRegister, uint16_t(value)); })
        .Pause(kFpgaPowerPauseMs)
        .Status();
}

int RunPowerSteps(imginf& device, std::span<const PowerStep> steps)
{
    CSensorSteps run;
    for (const PowerStep& step : steps) {
        switch (step.op) {
        case PowerOp::Drive:
            run.Then([&] { return device.SetGpioDirection(step.pin, kDirectionOutput); });
            break;
        case PowerOp::Level:
            run.Then([&] { return device.SetGpio(step.pin, uint8_t(step.value)); });
            break;
        case PowerOp::Pause:
            run.Pause(step.value);
            break;
        case PowerOp::FpgaPowerCycle:
            run.Then([&] { return RunFpgaPowerCycle(device); });
            break;
        }
    }
    return run.Status();
}

int RunPowerSequence(imginf& device, std::span<const PowerSequence> sequences, uint32_t deviceType)
{
    const PowerSequence* sequence = RowForDeviceType(sequences, deviceType);
    return sequence ? RunPowerSteps(device, sequence->steps) : CAMERA_STATUS_SUCCESS;
}
