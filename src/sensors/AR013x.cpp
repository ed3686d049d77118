/*
 * Carries the work that two sensor drivers have in common: power-up, window, exposure and timing.
 * The m_Res members hold the request, CalculateWindow turns them into the window members, and
 * WindowRegisters packs those for the chip, so a changed request has no effect until
 * CalculateWindow runs.
 */
#include "sensors/AR013x.h"

#include "device/imginf.h"
#include "sensors/SensorRegList.h"
#include "sensors/SensorSteps.h"

using namespace ar0130;

int CAR013x::PowerUpWith(std::span<const PowerSequence> sequences, uint32_t busPauseMs)
{
    return CSensorSteps()
        .Then([&] { return RunPowerSequence(m_Device, sequences, m_Device.GetDeviceType()); })
        .Then([this] { return m_Device.SetSensorBus(kBusAddress, kBusWidths); })
        .Pause(busPauseMs)
        .Status();
}

// Changes members only; the chip follows once the window rows are written. Blanking is an input
// too, so it must be set first.
void CAR013x::CalculateWindow()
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

WindowRegs CAR013x::WindowRegisters() const
{
    return {uint16_t(m_LineLength), uint16_t(m_FrameLength), m_ColumnStart, m_RowStart,
            m_OutputWidth, m_OutputHeight};
}

void CAR013x::Retime()
{
    RecomputeTiming();
    StoreExposure(m_ExposureLines);
}

void CAR013x::StoreInitialExposureAndGain(uint32_t gain)
{
    m_LineTimeUs = m_LineTimeNs / kNsPerUs;
    m_AnalogGain = gain;
    StoreExposure(kInitialExposureLines);
}

int CAR013x::Standby()
{
    WriteReg(kRegResetControl, kResetStandby);
    return CAMERA_STATUS_SUCCESS;
}

int CAR013x::SetExposureLines(uint32_t lines)
{
    // Program, store and report the same clamped value.
    lines = ClampExposure(lines, kExposureRegisterBits);
    StoreExposure(lines);
    // The clamp to 16 bits keeps this cast from losing anything: a request of 70000 cannot wrap to
    // 4464.
    return WriteReg(kRegCoarseIntegration, uint16_t(lines));
}

int CAR013x::SetExposureTime(double us)
{
    return SetExposureLines(ExposureLinesFor(us, m_Capability.exposureLinesMin, kExposureRegisterBits));
}

int CAR013x::SetBlackLevel(uint8_t)
{
    return CAMERA_STATUS_SUCCESS;
}

// The offsets are stored as given, and the six window rows are sent again without a reset or clock
// change.
int CAR013x::SetWindowStart(uint32_t x, uint32_t y)
{
    m_ResOffsetX = x;
    m_ResOffsetY = y;
    CalculateWindow();
    WriteEachUnchecked(m_Device, BuildWindowRows(WindowRegisters()));
    return CAMERA_STATUS_SUCCESS;
}
