/*
 * Drives the MT9V024 by combining one fixed chip list with a few writes that depend on the window,
 * device type and settings. InitSensor runs the whole bring-up as a chain of steps, and the later
 * setters each update the stored state and then the matching register. Device type decides the
 * pixel clock and the way a soft trigger is delivered. Continuous and triggered running differ in
 * the value of the chip control register.
 */
#include "sensors/MT9V024.h"

#include "device/imginf.h"
#include "platform/Clock.h"
#include "sensors/MT9M001_regs.h"
#include "sensors/MT9V024_regs.h"
#include "sensors/SensorConversions.h"
#include "sensors/SensorSteps.h"


using namespace mt9v024;

namespace {

constexpr char kModelColour[] = "MT9V024C";
constexpr char kModelMono[] = "MT9V024M";
constexpr char kDescription[] = "CMOS_0.36M";

constexpr uint32_t kDefaultHBlank = 500;
constexpr uint32_t kDefaultVBlank = 50;
constexpr uint32_t kFpgaClockHz = 48000000;
constexpr uint32_t kOwnClockHz = 24000000;
constexpr uint32_t kDeviceTypeOwnClock = 0;

constexpr uint8_t kBusAddress = 0xB8;
constexpr uint8_t kBusWidths = 0x21;
constexpr uint32_t kSettleMs = 10;
constexpr uint32_t kRegisterBits = 16;
constexpr uint16_t kBinMode = 1;
constexpr unsigned kColumnBinShift = 2;
constexpr uint16_t kReadModeBits = 0xFF;

// The gain register counts sixteenths, up to x4.
constexpr uint32_t kGainSteps = 16;
// Code 64 is 64/16, the same x4 limit that kMaxGain expresses in thousandths.
constexpr uint32_t kMaxGainCode = 64;
constexpr uint32_t kMaxGain = 4000;
constexpr uint32_t kThousandths = 1000;

constexpr CMT9Sensor::StartOffsets kStartOffsets = {5, 1};
// Used twice: handed to the base class and consulted by InitSensor to pick the 48 MHz clock. Type
// 0 is absent and so runs at 24 MHz.
constexpr DeviceTypeSet kFpgaTypes = {1, 2, 3, 200, 300, 301, 302};
constexpr CSensorBase::TriggerTimings kTriggerTimings = {10, 10, 50000};

} // namespace

CMT9V024::CMT9V024(imginf& device, uint32_t sensorId)
    : CMT9Sensor(device, sensorId, SensorClass::MT9V024,
                 sensorId == kMonoId ? CAMERA_MEDIA_TYPE_MONO8 : CAMERA_MEDIA_TYPE_BAYGR8, kFpgaTypes)
{
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    // A starting value only; InitSensor replaces it once the device type is read.
    m_PixelClockHz = kOwnClockHz;
    // The size class is set for every id, the model only for the chip's own.
    if (sensorId == kColourId || sensorId == kMonoId)
        SetIdentity(sensorId, sensorId == kMonoId ? kModelMono : kModelColour, kDescription);
    else
        SetIdentity(0, "", kDescription);
}

std::unique_ptr<SensorInf> CMT9V024::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CMT9V024>(device, sensorId);
}

int CMT9V024::PowerUp()
{
    return PowerUpWith(mt9::kPowerSequences, kBusAddress, kBusWidths);
}

// Line and frame length are taken from the output size after ApplyWindow. With the default
// blanking, a 752 x 480 output gives 1252 clocks per line and 530 lines per frame.
void CMT9V024::ApplyResolution()
{
    ApplyWindow(kStartOffsets);
    m_LineLength = m_HBlank + m_OutputWidth;
    m_FrameLength = m_VBlank + m_OutputHeight;
}

// Writes the start position, row noise setting, read mode, size and blanking from the stored
// window, so ApplyResolution must have run first. The read mode packs the column mode above the
// row mode: both at 1 give 1 << 2 | 1 = 5.
int CMT9V024::WriteWindow(uint32_t deviceType)
{
    using namespace mt9;
    // The qualified names pick this chip's own addresses, where column start comes before row
    // start.
    const SensorRegRow starts[] = {{mt9v024::kRegRowStart, m_RowStart}, {mt9v024::kRegColumnStart, m_ColumnStart}};
    // Row noise correction stays on unless type 0 bins columns.
    const uint16_t rowNoise = deviceType == kDeviceTypeOwnClock && m_ColumnMode != kBinMode ? kRowNoiseOn : 0;
    // The window size registers take the crop itself.
    const SensorRegRow window[] = {
        {kRegReadMode, uint16_t((m_ColumnMode << kColumnBinShift | m_RowMode) & kReadModeBits)},
        {kRegWindowHeight, uint16_t(m_CropHeight)},
        {kRegWindowWidth, uint16_t(m_CropWidth)},
        {kRegHBlank, uint16_t(m_HBlank)},
        {kRegVBlank, uint16_t(m_VBlank)},
    };
    return CSensorSteps()
        .Then([&] { return WriteList(starts); })
        .Then([&] { return WriteReg(kRegRowNoise, rowNoise); })
        .Then([&] { return WriteList(window); })
        .Status();
}

// The chip list precedes WriteWindow because it programs every register and would overwrite the
// window values. Exposure and gain are written last, after capture has been set up.
int CMT9V024::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const uint32_t type = m_Device.GetDeviceType();
    CSensorSteps run;
    run.Then([this] { return PowerUp(); })
        .Then([&] { return SetPixelFormat(param->mediaType); })
        .Then([&] {
            // Stored before SetFrameSpeed further down, which recomputes the timing.
            m_PixelClockHz = kFpgaTypes.Has(type) ? kFpgaClockHz : kOwnClockHz;
            return SetUpDeviceType(kDeviceTypeRows, type);
        })
        .Ignoring([&] {
            // The lambda yields the exposure line count, not a status, so its result must not
            // decide whether the chain goes on. The gain step below is the same.
            SetResolution(&param->resolution);
            ApplyResolution();
            return m_ExposureLines = kInitialExposureLines;
        })
        .Then([this] { return WriteList(kChipList); })
        .Then([&] { return SetFrameSpeed(param->frameSpeed); })
        .Pause(kSettleMs)
        .Then([&] { return WriteWindow(type); })
        .Then([&] { return CaptureWholeOutput(param->transferMode); })
        .Ignoring([this] { return m_GainCode = kInitialGainCode; })
        .Then([this] {
            const SensorRegRow rows[] = {{kRegShutter, kInitialExposureLines}, {kRegAnalogGain, kInitialGainCode}};
            return WriteList(rows);
        });
    if (!run.Ok())
        return run.Status();

    // Reached only when the chain succeeded, so a failed start leaves the reported exposure and
    // gain alone.
    m_LineTimeUs = m_LineTimeNs / sensors::kNsPerUs;
    StoreExposure(kInitialExposureLines);
    // Code 16 reports as 16 * 1000 / 16 = 1000, which is x1.
    m_AnalogGain = kInitialGainCode * kThousandths / kGainSteps;
    return CAMERA_STATUS_SUCCESS;
}

int CMT9V024::SetFrameSpeed(uint32_t)
{
    // The clock is the device type's; the speed changes nothing.
    RecomputeTiming();
    return CAMERA_STATUS_SUCCESS;
}

int CMT9V024::SetExposureLines(uint32_t lines)
{
    // The shutter register is 16 bits wide, so lines is limited before it is stored and narrowed
    // for the write.
    lines = ClampExposure(lines, kRegisterBits);
    StoreExposure(lines);
    return WriteReg(kRegShutter, uint16_t(lines));
}

int CMT9V024::SetExposureTime(double us)
{
    return SetExposureLines(ExposureLinesFor(us, 1, kRegisterBits));
}

int CMT9V024::SetAnalogGain(uint32_t gain)
{
    // Testing the limit first also keeps the multiplication from overflowing for huge gains.
    // Division truncates: 1100 gives code 17.
    const uint32_t code = gain >= kMaxGain ? kMaxGainCode : gain * kGainSteps / kThousandths;
    m_GainCode = code;
    // Reports the gain the code really gives, not the one requested: 1100 is kept as 1062.
    m_AnalogGain = code * kThousandths / kGainSteps;
    return WriteReg(kRegAnalogGain, uint16_t(code));
}

int CMT9V024::Standby()
{
    WriteReg(kRegChipControl, kControlStopped);
    return CAMERA_STATUS_SUCCESS;
}

int CMT9V024::Img_Enable()
{
    // The chip runs as its trigger mode set it; only the FPGA starts.
    StartFpgaCapture({0x9D, 0x9C});
    return CAMERA_STATUS_SUCCESS;
}

int CMT9V024::Img_Disable()
{
    return OutputOff(kControlStopped, {0x10D, 0x10C}, false);
}

int CMT9V024::SetTriggerMode(uint32_t mode)
{
    return SetTriggerModeWith(mode, kTriggerTimings, kTriggeredFlag1,
                              {kRegChipControl, kControlContinuous, kControlTriggered});
}

int CMT9V024::SoftTrigger()
{
    // Types without the FPGA get a pulse on the trigger pin; driving it low again leaves it ready
    // for the next rising edge.
    if (IsFpgaType())
        return m_Device.FpgaSoftTrigger();
    return CSensorSteps()
        .Then([this] { return m_Device.SetGpio(mt9::kPinTrigger, 1); })
        .Then([this] { return m_Device.SetGpio(mt9::kPinTrigger, 0); })
        .Status();
}

// The result lists row before column, the reverse of the register addresses.
CMT9Sensor::StartRegisters CMT9V024::WindowStartRegisters() const
{
    return {mt9v024::kRegRowStart, mt9v024::kRegColumnStart};
}
