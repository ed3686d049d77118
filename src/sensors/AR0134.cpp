/*
 * Brings an image sensor up, then sets its speed, gain and trigger mode. InitSensor is the main
 * path: power and device-type set-up, window, chip tables, clocks, then the first exposure and
 * gain. Gain, trigger mode and frame speed share m_ColumnGainCopy, because all three write
 * register 0x30B0 and must keep each other's bits. In this class only SetTriggerMode writes the
 * streaming or triggered reset value, so it has to follow InitSensor, SetFrameSpeed or Img_Disable
 * to set the chip going.
 */
#include "sensors/AR0134.h"

#include "device/imginf.h"
#include "sensors/AR0134_regs.h"
#include "sensors/SensorSteps.h"

#include <cstring>

using namespace ar0134;

namespace {

constexpr char kModelMono[] = "AR0134M";
constexpr char kModelColour[] = "AR0134C";
constexpr char kDescription[] = "CMOS_1.2M";

constexpr uint32_t kDefaultHBlank = 400;
constexpr uint32_t kDefaultVBlank = 10;

// These are the types that kDeviceTypeRows gives a PLL row, so the two lists must change together.
// Any other type is triggered by a GPIO pulse instead of the FPGA.
bool IsCaptureType(uint32_t type)
{
    constexpr DeviceTypeSet kCaptureTypes = {1, 2, 3, 100, 200, 300, 301, 302};
    return kCaptureTypes.Has(type);
}

constexpr uint8_t kLow = 0;
constexpr uint8_t kHigh = 1;
constexpr uint32_t kBusSettleMs = 10;
constexpr uint32_t kTriggerPulseMs = 1;

constexpr uint16_t kCaptureRun = 0x8C;
constexpr uint16_t kCaptureStop = 0x10C;

constexpr CSensorBase::TriggerTimings kTriggerTimings = {2000, 2000, 50000};

uint32_t DefaultMediaType(uint32_t sensorId)
{
    return sensorId == CAR0134::kMonoId ? CAMERA_MEDIA_TYPE_MONO8 : CAMERA_MEDIA_TYPE_BAYGR8;
}

} // namespace

CAR0134::CAR0134(imginf& device, uint32_t sensorId)
    : CAR013x(device, sensorId, SensorClass::AR0134, DefaultMediaType(sensorId)),
      m_ColumnGainCopy(kColumnGainCopyPreset)
{
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    if (sensorId == kMonoId || sensorId == kColourId) {
        m_SensorInfo.sensorId = sensorId;
        const char* model = sensorId == kMonoId ? kModelMono : kModelColour;
        std::strncpy(m_SensorInfo.model, model, sizeof(m_SensorInfo.model) - 1);
        std::strncpy(m_SensorInfo.description, kDescription, sizeof(m_SensorInfo.description) - 1);
    }
}

std::unique_ptr<SensorInf> CAR0134::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CAR0134>(device, sensorId);
}

int CAR0134::PowerUp()
{
    return PowerUpWith(ar0134::kPowerSequences, kBusSettleMs);
}

int CAR0134::ProgramChip()
{
    // The soft reset has to come first, since it would undo tables written before it. The window
    // list is built from members, so CalculateWindow must have run.
    return CSensorSteps()
        .Then([this] { return WriteList(kResetList); })
        .Pause(kSettleMs)
        .Ignoring([this] { return WriteList(kSequencerList); })
        .Then([this] { return WriteList(BuildWindowList(WindowRegisters())); })
        .Status();
}

// Null is refused before any hardware is touched. Device-type set-up comes before CalculateWindow,
// which reads the blanking members, and ProgramChip comes after it to write the result.
int CAR0134::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CSensorSteps run;
    run.Then([this] { return PowerUp(); })
        .Ignoring([&] { return SetPixelFormat(param->mediaType); })
        .Then([this] { return SetUpDeviceType(ar0134::kDeviceTypeRows, m_Device.GetDeviceType()); });
    if (!run.Ok())
        return run.Status();
    SetResolution(&param->resolution);
    CalculateWindow();

    run.Then([this] { return ProgramChip(); })
        .Then([&] { return CaptureWholeOutput(param->transferMode); })
        .Then([this] { return WriteList(kCaptureList); });
    if (!run.Ok())
        return run.Status();
    // The gain starts again at x1: the frame-speed list must not carry the
    // previous gain's bits back into the chip.
    m_ColumnGainCopy = uint16_t(m_ColumnGainCopy & ~kColumnGainBits);
    // This sends the cleared copy to the chip. A trigger bit set earlier survives a repeated
    // set-up: 0x04B0 has become 0x0480 here.
    SetFrameSpeed(param->frameSpeed);
    m_ExposureLines = kInitialExposureLines;
    run.Then([this] { return WriteList(kExposureList); });
    if (!run.Ok())
        return run.Status();
    // Gain 0 reaches the table's last row, whose stored gain is 1000, that is x1.
    StoreInitialExposureAndGain(LookupGainStep(0).storedGain);
    return CAMERA_STATUS_SUCCESS;
}

int CAR0134::SetFrameSpeed(uint32_t speed)
{
    const uint16_t divider = FrameSpeedDivider(speed);
    if (divider == 0)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const ClockOfType clock = ClockFor(m_Device.GetDeviceType());
    // On type 1 at speed 0 this is 54000000 / 4 = 13500000 Hz. It must be set before Retime, which
    // works from it.
    m_PixelClockHz = clock.inputClockHz / divider;
    m_FrameSpeed = speed;

    const int s = WriteList(BuildFrameSpeedList(divider, clock.preDiv, clock.multiplier, m_ColumnGainCopy));
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    Retime();
    return CAMERA_STATUS_SUCCESS;
}

int CAR0134::SetAnalogGain(uint32_t gain)
{
    // The gain is rounded down to a table step, and the step is what gets stored: a clamped 4500
    // picks the 4000 row. A copy of 0x0480 then becomes 0x04A0, trigger bit intact.
    const GainStep& step = LookupGainStep(sensors::ClampGain(gain, m_Capability));
    m_AnalogGain = step.storedGain;
    m_ColumnGainCopy = uint16_t((m_ColumnGainCopy & ~kColumnGainBits) | step.columnGain);
    const SensorRegRow rows[] = {{kRegColumnGain, m_ColumnGainCopy}, {kRegDigitalGain, step.digitalGain}};
    return WriteList(rows);
}

int CAR0134::Img_Enable()
{
    if (IsCaptureType(m_Device.GetDeviceType()))
        m_Device.SetCaptureControl(uint16_t(kCaptureRun | m_Transfer16Bit));
    return CAMERA_STATUS_SUCCESS;
}

int CAR0134::Img_Disable()
{
    const int s = WriteReg(kRegResetControl, kResetStandby);
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    if (IsCaptureType(m_Device.GetDeviceType())) {
        m_Device.SetCaptureControl(uint16_t(kCaptureStop | m_Transfer16Bit));
        m_Device.SetStreamGate(false);
    }
    return CAMERA_STATUS_SUCCESS;
}

int CAR0134::SetTriggerMode(uint32_t mode)
{
    if (!IsTriggerMode(mode))
        return CAMERA_STATUS_SUCCESS;
    CSensorSteps run;
    run.Then([&] { return IsCaptureType(m_Device.GetDeviceType()) ? SetFpgaTriggerIo(mode, kTriggerTimings) : 0; });
    if (!run.Ok())
        return run.Status();
    const bool continuous = mode == kTriggerContinuous;
    // Every accepted mode but continuous sets bit 10, so the preset 0x0080 becomes 0x0480.
    // Changing the kept copy lets later gain and speed writes carry the bit too.
    m_ColumnGainCopy = continuous ? uint16_t(m_ColumnGainCopy & ~kTriggerBit) : uint16_t(m_ColumnGainCopy | kTriggerBit);
    const uint16_t reset = continuous ? kResetStreaming : kResetTriggered;
    if (mode == kTriggerHardware) {
        // The hardware mode writes the two registers one at a time.
        return run.Then([this] { return WriteReg(kRegColumnGain, m_ColumnGainCopy); })
            .Then([&] { return WriteReg(kRegResetControl, reset); })
            .Status();
    }
    const SensorRegRow rows[] = {{kRegColumnGain, m_ColumnGainCopy}, {kRegResetControl, reset}};
    return WriteList(rows);
}

int CAR0134::SoftTrigger()
{
    if (IsCaptureType(m_Device.GetDeviceType()))
        return m_Device.FpgaSoftTrigger();
    // The pin goes back low after 1 ms so that the next call can raise it again.
    return CSensorSteps()
        .Then([this] { return m_Device.SetGpio(kPinTrigger, kHigh); })
        .Pause(kTriggerPulseMs)
        .Then([this] { return m_Device.SetGpio(kPinTrigger, kLow); })
        .Status();
}
