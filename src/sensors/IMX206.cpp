/*
 * Turns requests for resolution, frame speed, exposure and gain into register rows for the chip
 * and into clock, sync and capture commands for the FPGA. InitSensor runs the bring-up in a fixed
 * order, because each stage feeds the next: the resolution index and the readout flag pick the
 * readout mode, and that mode leaves the line and frame length behind. The sync timing, the
 * exposure limit and the shutter position are then worked out from those lengths. While the frame
 * length is 0, an exposure is stored but not written.
 */
#include "sensors/IMX206.h"

#include "device/imginf.h"
#include "sensors/IMX206_regs.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorSteps.h"

#include <algorithm>

using namespace imx206;

namespace {

constexpr char kModel[] = "IMX206";
constexpr char kDescription[] = "CMOS_16M";

constexpr uint8_t kBusAddress = 0x81;
constexpr uint32_t kClockPauseMs = 10;
constexpr uint32_t kResetPulseMs = 1;
constexpr uint32_t kStartPauseMs = 100;
constexpr uint8_t kSyncWidth = 18;

// Run is the set-up word plus 0x80, stop is the set-up word plus 0x100. All three leave bit 0
// clear, which is where ControlWord puts the readout flag.
constexpr uint16_t kCaptureSetUp = 0x44;
constexpr uint16_t kCaptureRun = 0xC4;
constexpr uint16_t kCaptureStop = 0x144;

constexpr uint16_t kBinnedCaptureX = 49, kBinnedCaptureY = 8;
constexpr uint16_t kFullCaptureX = 97, kFullCaptureY = 16;
// The last index of ClockRow::speeds. SetUpClock indexes that array after checking against this
// limit, so the two must change together.
constexpr uint32_t kMaxFrameSpeed = 2;

constexpr CSensorBase::TriggerTimings kTriggerTimings = {10, 10, 50000};
constexpr uint16_t kHardwareInputPreset = 1;
// The same three types have rows in kClockRows and kPowerSequences; a new type needs an entry in
// all three places.
const DeviceTypeSet kSupportedTypes = {6, 103, 200};

} // namespace

CIMX206::CIMX206(imginf& device, uint32_t sensorId)
    : CImxSensor(device, sensorId, SensorClass::IMX206, kModel, kDescription)
{
    // Holds until SetUpClock has programmed the PLL. It also stays in force when the first
    // initialisation asks for a speed above kMaxFrameSpeed.
    m_PixelClockHz = kPresetPixelClockHz;
}

std::unique_ptr<SensorInf> CIMX206::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CIMX206>(device, sensorId);
}

bool CIMX206::OnSupportedType() const
{
    return OnDeviceType(kSupportedTypes);
}

int CIMX206::PowerUp()
{
    return PowerUpWith(kPowerSequences, kBusAddress);
}

int CIMX206::SetResolution(const CameraResolution* res)
{
    // The readout mode, the window and the capture origin are chosen by this index, not by width
    // and height. A null res keeps the former index.
    if (res)
        m_ResolutionIndex = res->index;
    return CImxSensor::SetResolution(res);
}

int CIMX206::SetUpClock(uint32_t frameSpeed)
{
    const ClockRow* row = RowForDeviceType<ClockRow>(kClockRows, m_Device.GetDeviceType());
    if (!row)
        return CAMERA_STATUS_NOT_SUPPORTED;
    CSensorSteps run;
    // A speed the chip lacks keeps the clock it has.
    if (frameSpeed <= kMaxFrameSpeed) {
        const ClockOfSpeed& c = row->speeds[frameSpeed];
        const PllWords& p = c.pll;
        // The new pixel clock is recorded in a step of its own behind the PLL call. On type 6,
        // speed 1 gives 13565217 Hz.
        run.Then([&] { return m_Device.SetPllClocks(p.m, p.n, p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], p.c[5]); })
            .Then([&] {
                m_PixelClockHz = c.pixelClockHz;
                return CAMERA_STATUS_SUCCESS;
            });
    }
    return run.Pause(kClockPauseMs)
        .Then([this] { return m_Device.SetCaptureControl(ControlWord(kCaptureSetUp)); })
        .Then([this] { return m_Device.SetIoConfig(0, 0, 1, 0); })
        .Status();
}

int CIMX206::SetReadoutMode()
{
    const ReadoutMode mode = ReadoutModeFor(m_ReadoutFlag, m_ResolutionIndex);
    const int s = WriteList(BuildReadoutRows(mode));
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    // Taken over only after the rows are written, so a failed write leaves the former lengths in
    // place.
    m_LineLength = mode.lineLength;
    m_FrameLength = mode.frameLength;
    return CAMERA_STATUS_SUCCESS;
}

int CIMX206::SetWindowRegs()
{
    // The binned indexes write constant rows and ignore the window start. The others need
    // ApplyResolution to have run, as their rows come from the start and output size it prepares.
    if (m_ResolutionIndex == kIndexBinnedCrop)
        return WriteList(kWindowBinnedCrop);
    if (m_ResolutionIndex == kIndexBinned)
        return WriteList(kWindowBinned);
    return WriteList(BuildWindowRows(ComputeWindowRegs(m_StartX, m_StartY, uint16_t(m_OutputWidth),
                                                       uint16_t(m_OutputHeight))));
}

int CIMX206::StartChip()
{
    const SensorRegRow kShutterReset[] = {{0x03, 0x00}};
    const SensorRegRow kStandbyPulse[] = {{0x00, 0x02}};
    const SensorRegRow kOperating[] = {{0x00, 0x00}};
    const SensorRegRow kStart1[] = {{0x01, 0x01}};
    const SensorRegRow kStart2[] = {{0x02, 0x01}};
    // Needs the line length SetReadoutMode left. Register 0x00 is pulsed to 0x02 for a millisecond
    // and must be back at 0x00 before the two start registers are set.
    return CSensorSteps()
        .Then([this] { return WriteList(BuildLineLengthRows(m_LineLength)); })
        .Then([&] { return WriteList(kShutterReset); })
        .Then([&] { return WriteList(kStandbyPulse); })
        .Pause(kResetPulseMs)
        .Then([&] { return WriteList(kOperating); })
        .Then([&] { return WriteList(kStart1); })
        .Then([&] { return WriteList(kStart2); })
        .Pause(kStartPauseMs)
        .Status();
}

int CIMX206::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CSensorSteps run;
    run.Then([this] { return PowerUp(); }).Then([&] { return SetPixelFormat(param->mediaType); });
    if (!run.Ok())
        return run.Status();
    // The resolution is settled before any list is written, since the flag, readout mode, window
    // and capture set-up below all depend on it.
    SetResolution(&param->resolution);
    ApplyResolution();
    // 0 needs both a 16-bit transfer and the full index; a 16-bit crop still gets 1. It must be
    // set before SetUpClock, whose capture word already carries it.
    m_ReadoutFlag = m_Transfer16Bit && m_ResolutionIndex == kIndexFull ? 0 : 1;

    const bool binned = IsBinnedIndex(m_ResolutionIndex);
    // A frame speed above 2 does not stop the bring-up: SetUpClock skips the PLL, and the refusal
    // by SetFrameSpeed further down is ignored.
    run.Then([&] { return SetUpClock(param->frameSpeed); })
        .Then([this] { return WriteList(kListA); })
        .Then([this] { return WriteList(kListB); })
        .Then([this] { return WriteList(kListC); })
        .Then([this] { return WriteList(kListD); })
        .Then([this] { return SetReadoutMode(); })
        .Then([this] { return WriteList(kListE); })
        .Then([this] { return SetWindowRegs(); })
        .Then([this] { return StartChip(); })
        .Then([this] {
            // StartChip has just zeroed the frame-count registers. With a stale copy of 2,
            // SetExposureLines would skip the write for the next two-frame exposure and the chip
            // would stay at 0.
            m_FrameCountCopy = 0;
            return m_Device.SetSyncTiming(uint16_t(m_FrameLength), uint16_t(m_LineLength), kSyncWidth);
        })
        .Ignoring([&] { return SetFrameSpeed(param->frameSpeed); })
        .Then([&] {
            return SetupCapture(binned ? kBinnedCaptureX : kFullCaptureX, binned ? kBinnedCaptureY : kFullCaptureY,
                                m_OutputWidth, m_OutputHeight, m_OutputWidth, m_OutputHeight,
                                MapCaptureMode(param->transferMode));
        });
    if (!run.Ok())
        return run.Status();
    StartAtInitialGainAndExposure();
    return CAMERA_STATUS_SUCCESS;
}

int CIMX206::SetFrameSpeed(uint32_t speed)
{
    if (!OnSupportedType())
        return CAMERA_STATUS_NOT_SUPPORTED;
    if (speed > kMaxFrameSpeed)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    m_FrameSpeed = speed;
    // The clock was set by InitSensor; here only the timing follows it.
    RecomputeTiming();
    // The full readout's 3575 lines give a limit of 8 * 3575 - 10 = 28590 lines. Without a frame
    // length the former limit stays.
    if (m_FrameLength)
        m_Capability.exposureLinesMax = LongestExposureLines(m_FrameLength);
    StoreExposure(m_ExposureLines);
    return CAMERA_STATUS_SUCCESS;
}

int CIMX206::SetExposureLines(uint32_t lines)
{
    LogExposureLines(lines);
    StoreExposure(ClampExposure(lines, 32));
    // Without a frame length the lines cannot be placed: they wait for the
    // next initialisation.
    if (m_FrameLength == 0)
        return CAMERA_STATUS_NOT_INITIALIZED;
    const ExposureSplit split = SplitExposure(m_ExposureLines, m_FrameLength);
    if (split.frames != m_FrameCountCopy) {
        const SensorRegRow frames[] = {{kRegFramesLow, uint16_t(split.frames & 0xFF)},
                                       {kRegFramesHigh, uint16_t(split.frames >> 8)}};
        const int s = WriteList(frames);
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
        // Updated only once both bytes are written, so that a failed write is tried again by the
        // next call.
        m_FrameCountCopy = split.frames;
    }
    const SensorRegRow shutter[] = {{kRegShutterHigh, uint16_t((split.shutter >> 8) & 0xFF)},
                                    {kRegShutterLow, uint16_t(split.shutter & 0xFF)}};
    return WriteList(shutter);
}

int CIMX206::SetExposureTime(double us)
{
    // No limit is set here because SetExposureLines clamps the count.
    return SetExposureLines(LinesForTime(us, UINT32_MAX));
}

int CIMX206::SetAnalogGain(uint32_t gain)
{
    const uint16_t code = GainCode(sensors::ClampGain(gain, m_Capability));
    const int s = CSensorSteps()
                      .Then([this] { return WriteReg(kRegDigitalGain, 0); })
                      .Then([&] { return WriteReg(kRegGainHigh, uint16_t(code >> 8)); })
                      .Then([&] { return WriteReg(kRegGainLow, uint16_t(code & 0xFF)); })
                      .Status();
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    // Keeps the gain the code really gives, not the request: 3000 becomes code 1365, which reads
    // back as 2998.
    m_AnalogGain = GainOfCode(code);
    return CAMERA_STATUS_SUCCESS;
}

int CIMX206::SetBlackLevel(uint8_t level)
{
    // The level is only remembered; no register is written.
    m_BlackLevel = level;
    return CAMERA_STATUS_SUCCESS;
}

int CIMX206::Img_Enable()
{
    return OnSupportedType() ? m_Device.SetCaptureControl(ControlWord(kCaptureRun)) : CAMERA_STATUS_SUCCESS;
}

int CIMX206::Img_Disable()
{
    if (!OnSupportedType())
        return CAMERA_STATUS_SUCCESS;
    const int s = m_Device.SetCaptureControl(ControlWord(kCaptureStop));
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    // The gate is closed only after the FPGA has accepted the stop word.
    m_Device.SetStreamGate(false);
    return CAMERA_STATUS_SUCCESS;
}

int CIMX206::SetTriggerMode(uint32_t mode)
{
    return SetTriggerIo(mode, kSupportedTypes, kTriggerTimings, kHardwareInputPreset);
}

int CIMX206::SoftTrigger()
{
    return OnSupportedType() ? m_Device.FpgaSoftTrigger() : CAMERA_STATUS_NOT_SUPPORTED;
}

int CIMX206::SetWindowStart(uint32_t x, uint32_t y)
{
    // ApplyResolution must follow the new offsets, as SetWindowRegs reads the start position and
    // not the offsets.
    m_ResOffsetX = x;
    m_ResOffsetY = y;
    ApplyResolution();
    // The binned modes read a fixed window; the others hold their start in
    // the chip's window registers.
    return IsBinnedIndex(m_ResolutionIndex) ? CAMERA_STATUS_SUCCESS : SetWindowRegs();
}
