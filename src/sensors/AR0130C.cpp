#include "sensors/AR0130C.h"

#include "device/imginf.h"
#include "platform/Clock.h"
#include "sensors/AR0130_regs.h"

#include <algorithm>
#include <cstring>

using namespace ar0130;

namespace {

constexpr char kModel[] = "AR0130";
constexpr char kDescription[] = "CMOS_1.2M";

constexpr uint32_t kDefaultHBlank = 500;
constexpr uint32_t kDefaultVBlank = 50;

// Device types the driver tells apart.
constexpr uint32_t kTypeUnknown = 0;
constexpr uint32_t kTypeSlowClock = 100;
constexpr uint32_t kTypeNoModelCode = 200;
constexpr uint32_t kTypeOwnWindow = 303;

bool IsCaptureType(uint32_t type)
{
    switch (type) {
    case 1: case 2: case 3: case 200: case 300: case 301: case 302:
        return true;
    default:
        return false;
    }
}

bool IsMapBType(uint32_t type) { return type >= 300 && type <= 303; }
bool IsUsb2Type(uint32_t type) { return type >= 1 && type <= 3; }

// Power-up pins and pauses.
constexpr uint8_t kPinResetType100 = 0x1C;
constexpr uint8_t kPinResetUsb2 = 0x17;
constexpr uint8_t kPinMapBPower = 0x41;
constexpr uint8_t kPinMapBReset = 0x17;
constexpr uint8_t kPinMapBStandby = 0x47;
constexpr uint8_t kPinType0Reset = 0x42;
constexpr uint8_t kPinType0Power = 0x41;
constexpr uint8_t kPinTrigger = 0x43; // trigger line of the types without FPGA capture
constexpr uint8_t kDriveOutput = 0;
constexpr uint8_t kLow = 0;
constexpr uint8_t kHigh = 1;
constexpr uint32_t kSettleMs = 10;
constexpr uint32_t kSoftResetMs = 50;
constexpr uint32_t kType0PowerMs = 100;
constexpr uint32_t kBusSettleMs = 20;
constexpr uint32_t kPllSettleMs = 20;
constexpr uint16_t kFpgaPowerRegister = 15;

constexpr uint8_t kBusAddress = 0x20;
constexpr uint8_t kBusWidths = 0x22; // 16-bit registers, 16-bit values

// FPGA capture-control words.
constexpr uint16_t kCaptureSetUp = 0x0C;
constexpr uint16_t kCaptureRun = 0x8C;
constexpr uint16_t kCaptureStop = 0x10C;
constexpr uint16_t kCaptureRunOwnWindow = 0x84;
constexpr uint16_t kCaptureOff = 0;

// Blanking per device-type group.
struct Blanking {
    uint32_t h, v;
};
constexpr Blanking kBlankingType100 = {10, 10};
constexpr Blanking kBlankingUsb2 = {20, 10};
constexpr Blanking kBlankingMapB = {20, 10};
constexpr Blanking kBlankingOwnWindow = {200, 10};
constexpr Blanking kBlankingType200 = {10, 10};
constexpr Blanking kBlankingOther = {400, 10};

// Trigger set-up.
constexpr uint32_t kTriggerContinuous = 0;
constexpr uint32_t kTriggerSoftware = 1;
constexpr uint32_t kTriggerHardware = 2;
constexpr uint16_t kIoOutputsTriggered = 0x108;
constexpr uint32_t kIoModeSoftware = 6;
constexpr uint16_t kSoftTriggerTiming = 1;
constexpr uint16_t kHardTriggerTiming = 2000;
constexpr uint16_t kTriggerHoldTiming = 50000;

int Pause(uint32_t ms)
{
    SleepMs(ms);
    return CAMERA_STATUS_SUCCESS;
}

} // namespace

CAR0130C::CAR0130C(imginf& device, uint32_t sensorId)
    : CSensorBase(device, sensorId, SensorClass::AR0130C, CAMERA_MEDIA_TYPE_BAYGR8)
{
    m_HBlank = kDefaultHBlank;
    m_VBlank = kDefaultVBlank;
    if (sensorId == kSensorId) {
        m_SensorInfo.sensorId = sensorId;
        std::strncpy(m_SensorInfo.model, kModel, sizeof(m_SensorInfo.model) - 1);
        std::strncpy(m_SensorInfo.description, kDescription, sizeof(m_SensorInfo.description) - 1);
    }
}

std::unique_ptr<SensorInf> CAR0130C::Make(uint32_t sensorId, imginf& device)
{
    return std::make_unique<CAR0130C>(device, sensorId);
}

int CAR0130C::WriteList(std::span<const SensorRegRow> rows)
{
    return m_Device.WriteSensorRegList(rows.data(), rows.data() + rows.size());
}

int CAR0130C::WriteReg(uint16_t reg, uint16_t value)
{
    return m_Device.WriteSensorReg(reg, value);
}

int CAR0130C::PowerSequence(uint32_t type)
{
    int s = CAMERA_STATUS_SUCCESS;
    // Each step runs only while the previous ones succeeded.
    auto step = [&s](auto&& op) {
        if (s == CAMERA_STATUS_SUCCESS)
            s = op();
    };
    auto dir = [this](uint8_t pin) { return m_Device.SetGpioDirection(pin, kDriveOutput); };
    auto level = [this](uint8_t pin, uint8_t l) { return m_Device.SetGpio(pin, l); };

    if (type == kTypeSlowClock || IsUsb2Type(type)) {
        const uint8_t pin = type == kTypeSlowClock ? kPinResetType100 : kPinResetUsb2;
        step([&] { return dir(pin); });
        step([&] { return level(pin, kLow); });
        step([&] { return Pause(kSettleMs); });
        step([&] { return level(pin, kHigh); });
        step([&] { return Pause(kSettleMs); });
    } else if (IsMapBType(type)) {
        for (uint8_t pin : {kPinMapBPower, kPinMapBReset, kPinMapBStandby}) {
            step([&] { return dir(pin); });
            step([&] { return level(pin, kLow); });
        }
        step([&] { return Pause(kSettleMs); });
        step([&] { return level(kPinMapBReset, kHigh); });
        step([&] { return level(kPinMapBStandby, kHigh); });
        step([&] { return Pause(kSettleMs); });
    } else if (type == kTypeUnknown) {
        step([&] { return dir(kPinType0Reset); });
        step([&] { return dir(kPinType0Power); });
        step([&] { return level(kPinType0Reset, kLow); });
        step([&] { return level(kPinType0Power, kLow); });
        step([&] { return Pause(kType0PowerMs); });
        step([&] { return level(kPinType0Reset, kHigh); });
        step([&] { return Pause(kSettleMs); });
    } else if (type == kTypeNoModelCode) {
        // The register write carries 16 bits only, so both writes send the
        // value as read.
        uint32_t value = 0;
        step([&] { return m_Device.ReadFpgaReg(kFpgaPowerRegister, &value); });
        step([&] { return m_Device.WriteFpgaReg(kFpgaPowerRegister, uint16_t(value)); });
        step([&] { return Pause(kSettleMs); });
        step([&] { return m_Device.WriteFpgaReg(kFpgaPowerRegister, uint16_t(value)); });
        step([&] { return Pause(kSettleMs); });
    }
    return s;
}

int CAR0130C::PowerUp()
{
    const int s = PowerSequence(m_Device.GetDeviceType());
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    const int bus = m_Device.SetSensorBus(kBusAddress, kBusWidths);
    if (bus != CAMERA_STATUS_SUCCESS)
        return bus;
    return Pause(kBusSettleMs);
}

int CAR0130C::SetUpDeviceType(uint32_t type)
{
    const uint16_t capture = uint16_t(kCaptureSetUp | m_Transfer16Bit);
    auto pll = [this](uint32_t m, uint32_t n, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3,
                      uint32_t c4, uint32_t c5) {
        const int s = m_Device.SetPllClocks(m, n, c0, c1, c2, c3, c4, c5);
        return s != CAMERA_STATUS_SUCCESS ? s : Pause(kPllSettleMs);
    };
    auto captureAndIo = [this](uint16_t word) {
        const int s = m_Device.SetCaptureControl(word);
        return s != CAMERA_STATUS_SUCCESS ? s : m_Device.SetIoConfig(0, 0, 1, 0);
    };
    auto blank = [this](Blanking b) {
        m_HBlank = b.h;
        m_VBlank = b.v;
    };

    int s = CAMERA_STATUS_SUCCESS;
    switch (type) {
    case kTypeSlowClock:
        blank(kBlankingType100);
        s = pll(0x18, 1, 2, 2, 0x0D, 0x0D, 0x0D, 8);
        return s != CAMERA_STATUS_SUCCESS ? s : captureAndIo(capture);
    case 1: case 2: case 3:
        blank(kBlankingUsb2);
        s = pll(0x1A, 1, 2, 2, 0x0D, 0x0D, 0x0D, 0x0B);
        return s != CAMERA_STATUS_SUCCESS ? s : captureAndIo(capture);
    case 300: case 301: case 302:
        blank(kBlankingMapB);
        return captureAndIo(capture);
    case kTypeOwnWindow:
        blank(kBlankingOwnWindow);
        return m_Device.SetCaptureControl(kCaptureOff);
    case kTypeNoModelCode:
        blank(kBlankingType200);
        s = pll(0x18, 1, 3, 3, 0x12, 0x10, 0x24, 0x24);
        return s != CAMERA_STATUS_SUCCESS ? s : captureAndIo(kCaptureSetUp);
    default:
        blank(kBlankingOther);
        s = m_Device.SetGpioDirection(kPinTrigger, kDriveOutput);
        return s != CAMERA_STATUS_SUCCESS ? s : m_Device.SetGpio(kPinTrigger, kLow);
    }
}

void CAR0130C::CalculateWindow()
{
    const Window w = ComputeWindow({m_ResOffsetX, m_ResOffsetY, m_ResCropWidth, m_ResCropHeight,
                                    m_ResWidth, m_ResHeight, m_HBlank, m_VBlank});
    m_StartX = w.xStart;
    m_StartY = w.yStart;
    m_RowStart = w.rowStart;
    m_ColumnStart = w.columnStart;
    m_SkipMode = 0;
    m_OutputWidth = w.width;
    m_OutputHeight = w.height;
    m_CropWidth = w.cropWidth;
    m_CropHeight = w.cropHeight;
    m_LineLength = w.lineLength;
    m_FrameLength = w.frameLength;
}

void CAR0130C::RecomputeTiming()
{
    const Timing t = ComputeTiming(m_PixelClockHz, m_LineLength, m_FrameLength);
    m_PixelPeriodNs = t.pixelPeriodNs;
    m_LineTimeNs = t.lineTimeNs;
    m_FrameTimeNs = t.frameTimeNs;
    m_LineTimeUs = t.lineTimeUs;
}

WindowRegs CAR0130C::WindowRegisters() const
{
    return {uint16_t(m_LineLength), uint16_t(m_FrameLength), m_ColumnStart, m_RowStart,
            m_OutputWidth, m_OutputHeight};
}

int CAR0130C::InitSensor(const SensorInitParam* param)
{
    if (!param)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    int s = PowerUp();
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    SetPixelFormat(param->mediaType);

    if ((s = SetUpDeviceType(m_Device.GetDeviceType())) != CAMERA_STATUS_SUCCESS)
        return s;

    SetResolution(&param->resolution);
    CalculateWindow();

    if ((s = WriteReg(kRegResetControl, kResetSoft)) != CAMERA_STATUS_SUCCESS)
        return s;
    Pause(kSoftResetMs);
    if ((s = WriteReg(kRegResetControl, kResetIdle)) != CAMERA_STATUS_SUCCESS)
        return s;
    Pause(kSettleMs);

    if ((s = WriteList(kListA)) != CAMERA_STATUS_SUCCESS)
        return s;
    Pause(kSettleMs);
    if ((s = WriteReg(kRegResetControl, kResetIdle)) != CAMERA_STATUS_SUCCESS)
        return s;
    Pause(kSettleMs);

    if ((s = WriteList(BuildListB(WindowRegisters()))) != CAMERA_STATUS_SUCCESS)
        return s;
    if ((s = WriteReg(kRegDigitalBinning, 0x0000)) != CAMERA_STATUS_SUCCESS)
        return s;
    if ((s = WriteList(kListC)) != CAMERA_STATUS_SUCCESS)
        return s;

    if ((s = SetFrameSpeed(param->frameSpeed)) != CAMERA_STATUS_SUCCESS)
        return s;
    s = SetupCapture(0, 0, m_OutputWidth, m_OutputHeight, m_OutputWidth, m_OutputHeight,
                     MapCaptureMode(param->transferMode));
    if (s != CAMERA_STATUS_SUCCESS)
        return s;

    m_ExposureLines = kInitialExposureLines;
    if ((s = WriteList(kListD)) != CAMERA_STATUS_SUCCESS)
        return s;
    Pause(kSettleMs);

    m_LineTimeUs = m_LineTimeNs / kNsPerUs;
    m_AnalogGain = LookupGain(0).storedGain;
    m_ExposureUs = LinesToExposureUs(kInitialExposureLines, m_LineTimeNs);
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::Standby()
{
    WriteReg(kRegResetControl, kResetStandby);
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::SetFrameSpeed(uint32_t speed)
{
    const FrameSpeedClock* clock = LookupFrameSpeed(speed);
    if (!clock)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const ChipPll pll = ChipPllFor(m_Device.GetDeviceType());
    m_PixelClockHz = clock->pixelClockHz;
    m_FrameSpeed = speed;

    const int s = WriteList(BuildFrameSpeedList(clock->divider, pll.preDiv, pll.multiplier));
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    RecomputeTiming();
    // The chip keeps its lines; the time they make follows the new clock.
    m_ExposureUs = LinesToExposureUs(m_ExposureLines, m_LineTimeNs);
    return CAMERA_STATUS_SUCCESS;
}

uint32_t CAR0130C::MaxExposureLines() const
{
    constexpr uint32_t kRegisterMax = 0xFFFF;
    return std::min(m_Capability.exposureLinesMax, kRegisterMax);
}

int CAR0130C::SetExposureLines(uint32_t lines)
{
    // The register holds 16 bits and the capability promises its range:
    // program, store and report the same clamped value.
    lines = std::clamp(lines, m_Capability.exposureLinesMin, MaxExposureLines());
    m_ExposureLines = lines;
    m_ExposureUs = LinesToExposureUs(lines, m_LineTimeNs);
    return WriteReg(kRegCoarseIntegration, uint16_t(lines));
}

int CAR0130C::SetExposureTime(double us)
{
    return SetExposureLines(
        ExposureUsToLines(us, m_LineTimeNs, m_Capability.exposureLinesMin, MaxExposureLines()));
}

int CAR0130C::SetAnalogGain(uint32_t gain)
{
    const GainRow& row = LookupGain(gain);
    m_AnalogGain = row.storedGain;
    const SensorRegRow rows[] = {{kRegColumnGain, row.columnGain}, {kRegAdcGain, row.adcGain}};
    return WriteList(rows);
}

int CAR0130C::SetBlackLevel(uint8_t)
{
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::Img_Enable()
{
    const uint32_t type = m_Device.GetDeviceType();
    if (IsCaptureType(type))
        m_Device.SetCaptureControl(uint16_t(kCaptureRun | m_Transfer16Bit));
    else if (type == kTypeOwnWindow)
        m_Device.SetCaptureControl(kCaptureRunOwnWindow);
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::Img_Disable()
{
    WriteReg(kRegResetControl, kResetStandby);
    const uint32_t type = m_Device.GetDeviceType();
    if (IsCaptureType(type)) {
        m_Device.SetCaptureControl(uint16_t(kCaptureStop | m_Transfer16Bit));
        m_Device.SetStreamGate(false);
    } else if (type == kTypeOwnWindow) {
        m_Device.SetCaptureControl(kCaptureOff);
    }
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::SetTriggerMode(uint32_t mode)
{
    if (mode != kTriggerContinuous && mode != kTriggerSoftware && mode != kTriggerHardware)
        return CAMERA_STATUS_SUCCESS;

    if (IsCaptureType(m_Device.GetDeviceType())) {
        uint16_t outputs = 0, inputMode = 0, flag1 = 0, flag2 = 0;
        int s = m_Device.GetIoConfig(&outputs, &inputMode, &flag1, &flag2);
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
        const uint32_t x = outputs | kIoOutputsTriggered;
        if (mode == kTriggerContinuous) {
            s = m_Device.SetIoConfig(x, 0, 1, 0);
        } else {
            const bool soft = mode == kTriggerSoftware;
            s = m_Device.SetIoConfig(x, soft ? kIoModeSoftware : inputMode, 1, 1);
            if (s == CAMERA_STATUS_SUCCESS)
                s = m_Device.SetTriggerTiming(soft ? kSoftTriggerTiming : kHardTriggerTiming,
                                              kTriggerHoldTiming);
        }
        if (s != CAMERA_STATUS_SUCCESS)
            return s;
    }
    return WriteReg(kRegResetControl,
                    mode == kTriggerContinuous ? kResetStreaming : kResetTriggered);
}

int CAR0130C::SoftTrigger()
{
    if (IsCaptureType(m_Device.GetDeviceType()))
        return m_Device.FpgaSoftTrigger();
    const int s = m_Device.SetGpio(kPinTrigger, kHigh);
    if (s != CAMERA_STATUS_SUCCESS)
        return s;
    return m_Device.SetGpio(kPinTrigger, kLow);
}

int CAR0130C::GetImageInfo(CameraFrameHead* head)
{
    const int s = CSensorBase::GetImageInfo(head);
    if (s != CAMERA_STATUS_SUCCESS || m_Device.GetDeviceType() != kTypeOwnWindow)
        return s;
    // Type 303 sends two bytes per pixel whatever the media type.
    constexpr uint32_t kBytesPerPixelOwnWindow = 2;
    head->width = m_OutputWidth * kBytesPerPixelOwnWindow;
    head->byteSize = m_OutputWidth * m_OutputHeight * kBytesPerPixelOwnWindow;
    return CAMERA_STATUS_SUCCESS;
}

int CAR0130C::SetWindowStart(uint32_t x, uint32_t y)
{
    m_ResOffsetX = x;
    m_ResOffsetY = y;
    CalculateWindow();
    for (const SensorRegRow& row : BuildWindowRows(WindowRegisters()))
        WriteReg(row.reg, row.value);
    return CAMERA_STATUS_SUCCESS;
}
