/*
 * Sets up and runs a sensor that reads out its whole frame while the FPGA cuts the wanted window
 * from it. InitSensor completes only on the device type that OnType104 tests for: it powers up,
 * sets the PLL and capture control, writes the chip's lists and then sets up capture. ProgramChip
 * stores the line and frame lengths that SetFrameSpeed writes, so it has to run first.
 */
#include "sensors/IMX178.h"

#include "device/imginf.h"
#include "sensors/IMX178_regs.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorRegList.h"
#include "sensors/SensorSteps.h"

#include <algorithm>
#include <cmath>

using namespace imx178;

namespace {

constexpr char kModel[] = "IMX178";
constexpr char kDescription[] = "CMOS_6M";

constexpr uint8_t kBusAddress = 0x34;
constexpr uint32_t kPllPauseMs = 20;
constexpr uint32_t kFrameSpeedPauseMs = 10;
constexpr PllWords kPll = {0x1B, 1, {1, 1, 0x0A, 0x0D, 0x0D, 6}};

constexpr uint16_t kW2Narrow = 1; // 8-bit transfer
constexpr uint16_t kCaptureSetUp = 0x40;
// The run and stop words are the set-up word 0x40 with 0x80 or 0x100 added.
constexpr uint16_t kCaptureRun = 0xC0;
constexpr uint16_t kCaptureStop = 0x140;
constexpr uint32_t kCaptureModeFixed = 0; // the transfer mode is not used here

constexpr uint32_t kMaxFrameSpeed = 2;
constexpr double kTenthDbPerDecade = 200.0; // 20 dB per decade in 0.1 dB steps
constexpr double kUnityGain = 1000.0;

constexpr CSensorBase::TriggerTimings kTriggerTimings = {10, 10, 50000};
const DeviceTypeSet kType104 = {CIMX178::kDeviceType};

} // namespace

CIMX178::CIMX178(imginf& device, uint32_t sensorId)
    : CImxSensor(device, sensorId, SensorClass::IMX178, kModel, kDescription)
{
    m_PixelClockHz = kPixelClockHz;
}

bool CIMX178::OnType104() const
{
    return m_Device.GetDeviceType() == kDeviceType;
}

std::unique_ptr<SensorInf> CIMX178::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CIMX178>(device, sensorId);
}

int CIMX178::PowerUp()
{
    return PowerUpWith(kPowerSequences, kBusAddress);
}

int CIMX178::ProgramChip()
{
    return CSensorSteps()
        .Then([this] { return WriteList(kSetUpList); })
        .Then([this] { return WriteList(kListB); })
        .Then([this] { return WriteList(kListC); })
        .Then([this] {
            // The chip's own window starts at 0, 0 with fixed lengths; the crop offset is kept
            // apart in m_StartX and m_StartY.
            m_RowStart = m_ColumnStart = 0;
            m_LineLength = kLineLength;
            m_FrameLength = kFrameLength;
            return WriteList(kListD);
        })
        .Status();
}

int CIMX178::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CSensorSteps run;
    run.Then([this] { return PowerUp(); }).Then([&] { return SetPixelFormat(param->mediaType); });
    if (!run.Ok())
        return run.Status();
    m_W2 = m_Transfer16Bit ? 0 : kW2Narrow;
    // Other types get this far with power and pixel format set, then are turned away before the
    // PLL or any chip list is touched.
    if (!OnType104())
        return CAMERA_STATUS_NOT_SUPPORTED;

    run.Then([this] { return m_Device.SetPllClocks(kPll.m, kPll.n, kPll.c[0], kPll.c[1], kPll.c[2], kPll.c[3],
                                                   kPll.c[4], kPll.c[5]); })
        .Pause(kPllPauseMs)
        .Then([this] {
            m_W1 = 0;
            return m_Device.SetCaptureControl(ControlWord(kCaptureSetUp));
        })
        .Then([this] { return m_Device.SetIoConfig(0, 0, 1, 0); });
    if (!run.Ok())
        return run.Status();
    SetResolution(&param->resolution);
    ApplyResolution();

    // The speed step must follow ProgramChip, whose lengths it writes. Its status is ignored, so a
    // speed above 2 does not fail the set-up.
    run.Then([this] { return ProgramChip(); })
        .Ignoring([this] { return WriteReg(kRegInitTail, kInitTailValue); })
        .Ignoring([&] { return SetFrameSpeed(param->frameSpeed); })
        .Pause(kFrameSpeedPauseMs)
        // The chip reads out its whole frame: the FPGA takes the window from
        // the crop offset.
        .Then([this] {
            return SetupCapture(m_StartX, m_StartY, m_OutputWidth, m_OutputHeight, m_CropWidth, m_CropHeight,
                                kCaptureModeFixed);
        })
        .Then([this] { return WriteList(kListE); });
    return run.Status();
}

int CIMX178::SetFrameSpeed(uint32_t speed)
{
    if (!OnType104())
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (speed > kMaxFrameSpeed)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    m_FrameSpeed = speed;
    // Every speed runs the same fixed timing.
    CSensorRegList list;
    // The mask keeps 17 bits of the frame length, sent as three bytes with the lowest first:
    // 0x00C30 goes out as 0x30, 0x0C, 0x00. The line length takes two bytes.
    list.LowByteFirst(kRegFrameLength, m_FrameLength & 0x1FFFF, 3).LowByteFirst(kRegLineLength, m_LineLength, 2);
    const int s = list.WriteTo(m_Device);
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    RecomputeTiming();
    // The line count is unchanged, but it is stored again so that the time it stands for follows
    // the recomputed timing.
    StoreExposure(m_ExposureLines);
    return CAMERA_STATUS_SUCCESS;
}

int CIMX178::SetExposureLines(uint32_t lines)
{
    LogExposureLines(lines);
    StoreExposure(std::min(lines, kMaxExposureLines));
    return CAMERA_STATUS_SUCCESS;
}

int CIMX178::SetExposureTime(double us)
{
    return SetExposureLines(LinesForTime(us, kMaxExposureLines));
}

int CIMX178::SetAnalogGain(uint32_t gain)
{
    m_AnalogGain = sensors::ClampGain(gain, m_Capability);
    // The code counts tenths of a decibel and drops the fraction: gain 2000 gives 200 x log10(2) =
    // 60.2, so 60, or 6 dB. m_AnalogGain keeps the clamped gain itself, and the code is capped at
    // kMaxGainCode.
    const double code = kTenthDbPerDecade * std::log10(m_AnalogGain / kUnityGain);
    m_GainCode = std::min(uint32_t(code), kMaxGainCode);
    return CAMERA_STATUS_SUCCESS;
}

int CIMX178::SetBlackLevel(uint8_t level)
{
    m_BlackLevel = level;
    // The level is kept for every id, but it is written to the chip only for kSensorId.
    return m_SensorId == kSensorId ? WriteReg(kRegBlackLevel, level) : CAMERA_STATUS_SUCCESS;
}

int CIMX178::Img_Enable()
{
    // Capture starts before the chip leaves standby, and a failure here returns without touching
    // the chip's registers.
    if (OnType104()) {
        const int s = m_Device.SetCaptureControl(ControlWord(kCaptureRun));
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
    }
    WriteReg(kRegStandby, 0);
    return WriteReg(kRegMasterStop, 0);
}

int CIMX178::Img_Disable()
{
    if (!OnType104())
        return CAMERA_STATUS_SUCCESS;
    const int s = CSensorSteps()
                      .Then([this] { return m_Device.SetCaptureControl(ControlWord(kCaptureStop)); })
                      .Then([this] { return WriteReg(kRegStandby, kStandbyOn); })
                      .Then([this] { return WriteReg(kRegMasterStop, kMasterStopOn); })
                      .Status();
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    // The gate is switched off last, and only if the capture and chip steps reported no error.
    m_Device.SetStreamGate(false);
    return CAMERA_STATUS_SUCCESS;
}

int CIMX178::SetTriggerMode(uint32_t mode)
{
    return SetTriggerIo(mode, kType104, kTriggerTimings);
}

int CIMX178::SoftTrigger()
{
    if (OnType104())
        m_Device.FpgaSoftTrigger();
    return CAMERA_STATUS_SUCCESS;
}

int CIMX178::SetWindowStart(uint32_t x, uint32_t y)
{
    m_ResOffsetX = x;
    m_ResOffsetY = y;
    // The start position is worked out again before it is passed on. No chip list is needed, since
    // the chip goes on reading its whole frame.
    ApplyResolution();
    return SetCaptureWindow(m_StartX, m_StartY, m_OutputWidth, m_OutputHeight, m_CropWidth, m_CropHeight);
}
