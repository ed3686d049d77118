/*
 * Sets up the chip and the FPGA for one of four window modes and then keeps exposure, frame speed
 * and window position consistent with each other. PlanWindow picks the mode and its base line and
 * frame length; SetFrameSpeed scales these into the current lengths, and SetExposureLines places
 * the shutter within the current frame or lets the frame grow. For the long-exposure id,
 * SetLongExposure can also slow the pixel clock and stretch the line, and it takes both back for
 * shorter times. Retime has to follow a change of clock or line length, since exposure times are
 * converted with the line time it computes. m_Streaming records whether the camera runs, so that
 * calls which stop it can start it again.
 */
#include "sensors/IMX290.h"

#include "control/DebugLog.h"
#include "device/imginf.h"
#include "sensors/IMX290_regs.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorSteps.h"

#include <algorithm>

using namespace imx290;

namespace {

constexpr char kModel[] = "IMX290";
constexpr char kDescription[] = "CMOS_2M";

constexpr uint8_t kBusAddress = 0x34;
constexpr uint32_t kClockPauseMs = 20;
constexpr uint32_t kSetUpPauseMs = 50;
constexpr uint32_t kFrameSpeedPauseMs = 10;
constexpr uint32_t kStopPauseMs = 10;

constexpr uint16_t kCaptureRun = 0xC0;
constexpr uint16_t kCaptureStop = 0x140;
constexpr uint16_t kSkipBit = 0x2000;
constexpr uint32_t kSkipMode2 = 2;
constexpr uint16_t kExtraBitsGroupA = 0x0C;
constexpr uint16_t kExtraBitsHd720B = 4;
constexpr uint16_t kOutputOffsetHd720B = 0xE0;
constexpr uint16_t kOutputOffsetB = 0xF0;

constexpr uint32_t kClocksPerPixel = 4;
constexpr uint32_t kSlowPixelClockHz = 4000000;
constexpr uint32_t kNormalPixelClockHz = 36705882;
constexpr double kSlowClockAboveUs = 100000000.0; // 100 s
constexpr double kLongestExposureUs = 1.8e9;      // word 5 holds the lines of 1800 s
constexpr double kHalfLine = 0.5;

constexpr CSensorBase::TriggerTimings kTriggerTimings = {10, 10, 65535};
constexpr uint16_t kHardwareInputPreset = 1;
const DeviceTypeSet kSupportedTypes = {4, 5, 102, 105, 200};
// A subset of the supported types. These use output offset 0 and the group's own extra bits in
// each window mode.
const DeviceTypeSet kGroupA = {4, 200};

} // namespace

CIMX290::CIMX290(imginf& device, uint32_t sensorId)
    : CImxSensor(device, sensorId, SensorClass::IMX290, kModel, kDescription)
{
}

std::unique_ptr<SensorInf> CIMX290::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CIMX290>(device, sensorId);
}

bool CIMX290::OnSupportedType() const
{
    return OnDeviceType(kSupportedTypes);
}

bool CIMX290::GroupA() const
{
    return OnDeviceType(kGroupA);
}

int CIMX290::PowerUp()
{
    return PowerUpWith(kPowerSequences, kBusAddress);
}

void CIMX290::Retime()
{
    const sensors::LineTiming t = sensors::ComputeLineTiming(m_InternalClockHz, m_LineLength, m_FrameLength);
    m_PixelPeriodNs = t.pixelPeriodNs; // the internal clock's period
    m_LineTimeNs = t.lineTimeNs;
    m_FrameTimeNs = t.frameTimeNs;
    m_LineTimeUs = t.lineTimeUs;
    // The line time is checked first to avoid a division by zero. The minimum is taken in double
    // because converting a value beyond 32 bits would be undefined; that happens below a line time
    // of about 0.42 us. A line of 30 us gives 60000000 lines.
    if (m_SensorId == kLongExposureId && m_LineTimeUs > 0)
        m_Capability.exposureLinesMax = uint32_t(std::min(kLongestExposureUs / m_LineTimeUs, double(UINT32_MAX)));
}

int CIMX290::SetUpClock(uint32_t frameSpeed)
{
    const ClockRow* row = ClockFor(m_Device.GetDeviceType());
    if (!row)
        return CAMERA_STATUS_NOT_SUPPORTED;
    // Speeds 0 and 1 share one set of PLL words and higher speeds use the fast set.
    // SetLongExposure repeats this choice when it leaves the slow clock, so both places must
    // agree.
    const PllWords& p = frameSpeed <= 1 ? row->pll : row->pllFast;
    m_PixelClockHz = row->pixelClockHz;
    m_ExtraBits = row->extraBits;
    // The PLL is about to get a normal clock, so a slow clock left from an earlier long exposure
    // no longer applies.
    m_SlowClock = false;
    CSensorSteps run;
    run.Then([&] { return m_Device.SetPllClocks(p.m, p.n, p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], p.c[5]); });
    if (row->pllPauseMs)
        run.Pause(row->pllPauseMs);
    return run.Pause(kClockPauseMs)
        .Then([&] { return m_Device.SetCaptureControl(CaptureWord(uint16_t(row->baseWord | m_DepthBit))); })
        .Then([this] { return m_Device.SetIoConfig(0, 0, 1, 0); })
        .Status();
}

WindowPlan CIMX290::Plan() const
{
    // Reads the start and output size, so ApplyResolution must have run after a change of
    // resolution or offset.
    return PlanWindow({m_OutputWidth, m_OutputHeight, m_SkipMode, m_SensorId, GroupA(), m_StartX, m_StartY});
}

int CIMX290::ProgramWindowMode(const WindowPlan& plan)
{
    const bool a = GroupA();
    const uint16_t d = Depth();
    CSensorSteps run;
    // The rows are copied into the step, so a list built as a temporary in the call stays alive
    // while it is written.
    auto list = [&](auto rows) { run.Then([&, rows] { return WriteList(rows); }); };
    auto reg = [&](uint16_t r, uint16_t v) { run.Then([&, r, v] { return WriteReg(r, v); }); };
    switch (plan.mode) {
    case WindowMode::Hd720:
        list(std::span<const SensorRegRow>(kHd720Rows));
        list(BuildOutputRows(true, d, a ? 0 : kOutputOffsetHd720B));
        // Replaces the extra bits SetUpClock took from the clock row.
        m_ExtraBits = a ? kExtraBitsGroupA : kExtraBitsHd720B;
        list(std::span<const SensorRegRow>(kHd720Tail));
        break;
    case WindowMode::Skip360: {
        const SensorRegRow mode[] = {{kRegWindowMode, kWindowModeFullHd}};
        list(std::span<const SensorRegRow>(mode));
        list(std::span<const SensorRegRow>(kSkip360Rows));
        list(BuildOutputRows(true, d, a ? 0 : kOutputOffsetB));
        m_ExtraBits = a ? kExtraBitsGroupA : 0;
        list(std::span<const SensorRegRow>(kFullTail));
        break;
    }
    case WindowMode::FullHd:
    case WindowMode::Custom:
        if (plan.mode == WindowMode::FullHd) {
            reg(kRegWindowMode, kWindowModeFullHd);
        } else {
            reg(kRegWindowMode, kWindowModeCrop);
            list(BuildWindowRows(m_StartX, m_StartY, plan.windowWidth, plan.windowHeight));
        }
        if (a) {
            list(BuildOutputRows(false, d, 0));
            m_ExtraBits = kExtraBitsGroupA;
        } else {
            // Outside group A the extra bits are left alone here, so the full and custom windows
            // keep the value from the clock row.
            reg(kRegAdBits, d);
            list(BuildOutputRows(false, d, kOutputOffsetB));
        }
        list(std::span<const SensorRegRow>(kFullTail));
        break;
    }
    return run.Status();
}

int CIMX290::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    CSensorSteps run;
    run.Then([this] { return PowerUp(); }).Then([&] { return SetPixelFormat(param->mediaType); });
    if (!run.Ok())
        return run.Status();
    // Forgets the stretched line and the grown frame of an earlier run, since the chip is
    // programmed afresh. A leftover saved length would make SetLongExposure write back the line
    // length of the former window mode.
    m_Streaming = false;
    m_SavedLineLength = 0;
    m_FrameLengthOverride = false;
    // The inverse of Depth(): depth 0 gives 1 and depth 1 gives 0. It must be known before
    // SetUpClock, which puts it into the first capture word.
    m_DepthBit = uint16_t(1 - Depth());

    run.Then([&] { return SetUpClock(param->frameSpeed); });
    if (!run.Ok())
        return run.Status();
    SetResolution(&param->resolution);
    ApplyResolution();

    const WindowPlan plan = Plan();
    run.Then([this] { return WriteList(kResetList); })
        .Then([this] { return WriteList(kBlackLevelList); })
        .Then([this] { return WriteList(kClampList); })
        .Then([this] {
            // Must be set before SetFrameSpeed calls Retime. A pixel clock of 36705882 Hz gives an
            // internal clock of 146823528 Hz.
            m_InternalClockHz = kClocksPerPixel * m_PixelClockHz;
            return WriteList(kSetUpList);
        })
        .Pause(kSetUpPauseMs)
        .Then([&] {
            m_CaptureX = plan.captureX;
            m_CaptureY = plan.captureY;
            // The base lengths stay fixed until the next initialisation, while the current ones
            // follow the frame speed and, for the line, a long exposure.
            m_BaseLineLength = m_LineLength = plan.lineLength;
            m_BaseFrameLength = m_FrameLength = plan.frameLength;
            return ProgramWindowMode(plan);
        })
        .Ignoring([&] { return SetFrameSpeed(param->frameSpeed); })
        .Pause(kFrameSpeedPauseMs)
        .Then([&] {
            return SetupCapture(m_CaptureX, m_CaptureY, m_OutputWidth, m_OutputHeight, m_CropWidth, m_CropHeight,
                                MapCaptureMode(param->transferMode));
        });
    if (!run.Ok())
        return run.Status();
    m_SkipBit = m_SkipMode == kSkipMode2 ? kSkipBit : 0;
    StartAtInitialGainAndExposure();
    return CAMERA_STATUS_SUCCESS;
}

int CIMX290::SetFrameSpeed(uint32_t speed)
{
    if (!OnSupportedType())
        return CAMERA_STATUS_NOT_SUPPORTED;
    SpeedPlan plan{};
    // Scaled from the window mode's lengths, so a second call does not compound.
    if (!PlanFrameSpeed(m_Device.GetDeviceType(), m_Transfer16Bit != 0, speed, m_BaseLineLength, m_BaseFrameLength,
                        &plan))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    m_FrameSpeed = speed;
    m_LastFrameSpeed = speed;
    // Kept because SetAnalogGain writes the same register again and must not change the frame
    // rate.
    m_Selector = plan.selector;
    const int s = CSensorSteps()
                      .Then([this] { return WriteReg(kRegFrameRate, m_Selector); })
                      .Then([&] { return WriteList(BuildLengthRows(plan.frameLength, plan.lineLength)); })
                      .Status();
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    // The rows just written put the normal frame length back on the chip, so SetExposureLines need
    // not restore it. The lengths are taken over only after that write has succeeded.
    m_FrameLengthOverride = false;
    m_LineLength = plan.lineLength;
    m_FrameLength = plan.frameLength;
    Retime();
    StoreExposure(m_ExposureLines);
    return CAMERA_STATUS_SUCCESS;
}

int CIMX290::SetExposureLines(uint32_t lines)
{
    const uint32_t requested = std::max(lines, kMinExposureLines);
    LogExposureLines(requested);
    StoreExposure(std::min(requested, kMaxExposureLines));
    const uint32_t e = m_ExposureLines;
    // An exposure as long as the frame already belongs here, since the shutter line below would
    // come out as 0. m_FrameLength keeps the normal length, which is needed to shrink the frame
    // again later.
    if (e >= m_FrameLength) {
        // The frame grows to the exposure, the shutter opening at its start.
        const int s = WriteList(BuildLongFrameRows(e));
        if (s == CAMERA_STATUS_SUCCESS)
            m_FrameLengthOverride = true;
        return s;
    }
    // The chip still runs the grown frame. Its normal length must return before the shutter line
    // is written, because that line is counted from the normal frame.
    if (m_FrameLengthOverride) {
        const int s = WriteList(BuildFrameLengthRows(m_FrameLength));
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
        m_FrameLengthOverride = false;
    }
    return WriteList(BuildShutterRows(m_FrameLength - e));
}

int CIMX290::SetExposureTime(double us)
{
    if (m_SensorId == kLongExposureId)
        return SetLongExposure(us);
    return SetExposureLines(LinesForTime(us, kMaxExposureLines));
}

int CIMX290::SetPixelClock(const PllWords* pll, uint32_t pixelClockHz, bool slow)
{
    // Without PLL words the clock stays as it is, but the flag below is still recorded. A device
    // type with no slow clock is therefore not asked to switch again on each long exposure.
    if (pll) {
        const int s = m_Device.SetPllClocks(pll->m, pll->n, pll->c[0], pll->c[1], pll->c[2], pll->c[3], pll->c[4],
                                            pll->c[5]);
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
        m_PixelClockHz = pixelClockHz;
    }
    m_InternalClockHz = kClocksPerPixel * m_PixelClockHz;
    m_SlowClock = slow;
    Retime();
    return CAMERA_STATUS_SUCCESS;
}

int CIMX290::StretchLine(double us)
{
    // Saved only on the first stretch; a second one in a row would otherwise store the stretched
    // length as the normal one.
    if (m_SavedLineLength == 0)
        m_SavedLineLength = m_LineLength;
    m_LineLength = StretchedLineLength(us, m_PixelPeriodNs);
    DebugLog(L"m_dHMax:%x\n", m_LineLength);
    const int s = WriteList(BuildLineLengthRows(m_LineLength));
    // The longer line changes the line time, so the caller must work out its line count again
    // after this call.
    Retime();
    return s;
}

int CIMX290::SetLongExposure(double us)
{
    const uint32_t type = m_Device.GetDeviceType();
    int s = CAMERA_STATUS_SUCCESS;
    // Switches only when the 100 s limit is crossed: 120 s on the normal clock changes to the slow
    // one, and a further 150 s leaves the clock alone.
    if (us > kSlowClockAboveUs && !m_SlowClock) {
        s = SetPixelClock(SlowClockFor(type), kSlowPixelClockHz, true);
    } else if (us <= kSlowClockAboveUs && m_SlowClock) {
        // Back to the clock InitSensor set for the last frame speed.
        const ClockRow* row = SlowClockFor(type) ? ClockFor(type) : nullptr;
        const PllWords* pll = row ? (m_LastFrameSpeed <= 1 ? &row->pll : &row->pllFast) : nullptr;
        s = SetPixelClock(pll, kNormalPixelClockHz, false);
    } else if (LinesForTime(us, UINT32_MAX) == m_ExposureLines) {
        // The same line count at an unchanged clock needs no write and does not interrupt the
        // stream. After a clock switch this test is not reached, because equal lines would then
        // last a different time.
        return CAMERA_STATUS_SUCCESS;
    }
    if (s != CAMERA_STATUS_SUCCESS)
        return s;

    // Must be read before Img_Disable, which clears the flag.
    const bool wasStreaming = m_Streaming;
    // Rounds to the nearest line once the result is cut to an integer: 1000 us at 30000 ns per
    // line is 33.83, so 33 lines. It reads the current line time, so it is called again after each
    // Retime.
    auto linesAt = [&] { return m_LineTimeNs > 0 ? us * sensors::kNsPerUs / m_LineTimeNs + kHalfLine : 0.0; };
    double lines = std::max(double(kExposureFloorLines), linesAt());
    Img_Disable();
    bool stretch = lines >= kMaxExposureLines;
    // A line stretched earlier is first put back to its normal length. The count is then taken
    // again, and the line is stretched anew only if the normal one needs too many lines.
    if (!stretch && m_SavedLineLength != 0) {
        m_LineLength = m_SavedLineLength;
        m_SavedLineLength = 0;
        s = WriteList(BuildLineLengthRows(m_LineLength));
        Retime();
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
        lines = linesAt();
        stretch = lines > kMaxExposureLines;
    }
    if (stretch) {
        s = StretchLine(us);
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
        lines = linesAt();
    }
    // Capped while still a double, so the conversion stays in range; SetExposureLines then applies
    // the chip's own limits.
    s = SetExposureLines(uint32_t(std::min(lines, double(UINT32_MAX))));
    // A camera that was not streaming stays stopped.
    if (wasStreaming)
        Img_Enable();
    return s;
}

int CIMX290::SetAnalogGain(uint32_t gain)
{
    const uint32_t g = sensors::ClampGain(gain, m_Capability);
    const uint32_t code = imx290::GainCode(g) & 0xFF;
    const int s = CSensorSteps()
                      .Then([&] { return WriteReg(kRegGain, uint16_t(code)); })
                      .Then([&] {
                          // Recorded as soon as the gain register is written, ahead of the
                          // selector write. m_AnalogGain below waits for both, and it keeps the
                          // clamped request rather than the gain recomputed from the code.
                          m_GainCode = code;
                          return WriteReg(kRegFrameRate, m_Selector);
                      })
                      .Status();
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    m_AnalogGain = g;
    return CAMERA_STATUS_SUCCESS;
}

int CIMX290::SetBlackLevel(uint8_t level)
{
    m_BlackLevel = level;
    return m_SensorId == kLongExposureId ? WriteReg(kRegBlackLevel, level) : CAMERA_STATUS_SUCCESS;
}

int CIMX290::Img_Enable()
{
    // The chip leaves standby and starts its master before the FPGA begins to capture. The
    // streaming flag is set only if all steps succeed.
    const int s = CSensorSteps()
                      .Then([this] { return WriteReg(kRegStandby, 0); })
                      .Then([this] { return WriteReg(kRegMasterStop, 0); })
                      .Then([this] {
                          return OnSupportedType() ? m_Device.SetCaptureControl(ControlWord(kCaptureRun | m_SkipBit))
                                                   : CAMERA_STATUS_SUCCESS;
                      })
                      .Status();
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    m_Streaming = true;
    return CAMERA_STATUS_SUCCESS;
}

int CIMX290::Img_Disable()
{
    m_Streaming = false;
    if (!OnSupportedType())
        return CAMERA_STATUS_SUCCESS;
    // The reverse order of enabling: the FPGA stops first, and the chip goes to standby after a
    // pause of 10 ms.
    return CSensorSteps()
        .Then([this] { return m_Device.SetCaptureControl(ControlWord(kCaptureStop)); })
        .Pause(kStopPauseMs)
        .Then([this] { return WriteReg(kRegStandby, 1); })
        .Then([this] { return WriteReg(kRegMasterStop, 1); })
        .Status();
}

int CIMX290::SetTriggerMode(uint32_t mode)
{
    return SetTriggerIo(mode, kSupportedTypes, kTriggerTimings, kHardwareInputPreset);
}

int CIMX290::SoftTrigger()
{
    if (!OnSupportedType())
        return CAMERA_STATUS_NOT_SUPPORTED;
    // The capture is stopped around the trigger and resumed only if it ran before. The returned
    // status is that of the trigger itself.
    const bool wasStreaming = m_Streaming;
    Img_Disable();
    const int s = m_Device.FpgaSoftTrigger();
    if (wasStreaming)
        Img_Enable();
    return s;
}

int CIMX290::SetWindowStart(uint32_t x, uint32_t y)
{
    m_ResOffsetX = x;
    m_ResOffsetY = y;
    ApplyResolution();
    // The window mode InitSensor chose; its lengths, the frame-speed
    // scaling and the exposure state stay as they are.
    const WindowPlan plan = Plan();
    m_CaptureX = plan.captureX;
    m_CaptureY = plan.captureY;
    switch (plan.mode) {
    case WindowMode::Hd720:
        // The 720 window moves in the FPGA's capture window, so the chip's registers stay
        // untouched.
        return SetCaptureWindow(m_CaptureX, m_CaptureY, m_OutputWidth, m_OutputHeight, m_CropWidth, m_CropHeight);
    case WindowMode::Skip360:
    case WindowMode::FullHd:
        return CAMERA_STATUS_SUCCESS;
    case WindowMode::Custom:
        break;
    }
    const bool control = OnSupportedType();
    const bool wasStreaming = m_Streaming;
    // Only the FPGA's capture is halted while the chip's window rows change; the chip does not go
    // to standby. Img_Disable is not used, so m_Streaming keeps its value, and an idle camera is
    // not started.
    return CSensorSteps()
        .Then([&] { return control ? m_Device.SetCaptureControl(ControlWord(kCaptureStop)) : 0; })
        .Then([&] { return WriteList(BuildWindowRows(m_StartX, m_StartY, plan.windowWidth, plan.windowHeight)); })
        .Then([&] { return control && wasStreaming ? m_Device.SetCaptureControl(ControlWord(kCaptureRun)) : 0; })
        .Status();
}
