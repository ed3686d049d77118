/*
 * Fixes the byte layout of the parameter record at compile time, fills a record with defaults and
 * corrects one that was read. Parameter files hold the record as raw bytes, so a shifted field
 * would make saved files read wrongly. On reading, SetDefaults runs before the file's values go in
 * and FixUpReadRecord after, so the first fills gaps and the second checks what the file brought.
 */
#include "control/ParameterRecord.h"

#include <cstddef>

// The offsets of the shared records that the file layout needs beyond the
// ones asserted with the public records.
static_assert(offsetof(CameraResolution, reserved9) == 9 * 4);
static_assert(offsetof(CameraResolution, reserved12) == 12 * 4);
static_assert(offsetof(CameraResolution, offsetY) == 14 * 4);
static_assert(offsetof(CameraResolution, cropHeight) == 16 * 4);
static_assert(offsetof(CameraResolution, height) == 18 * 4);
static_assert(offsetof(CameraResolution, reserved19) == 19 * 4);
static_assert(offsetof(CameraResolution, resizeHeight) == 22 * 4);
static_assert(offsetof(CameraImageSettings, reserved4) == 4);
static_assert(offsetof(CameraImageSettings, reserved22) == 22);
static_assert(offsetof(CameraImageSettings, reserved28) == 28);
static_assert(offsetof(CameraImageSettings, aeGainMax) == 52);
static_assert(offsetof(CameraImageSettings, saturation) == 168);
static_assert(offsetof(CameraImageSettings, contrast) == 172);
static_assert(offsetof(CameraImageSettings, gamma) == 180);
static_assert(offsetof(CameraImageSettings, lutContrast) == 184);
static_assert(offsetof(CameraImageSettings, reserved192) == 192);
static_assert(offsetof(CameraImageSettings, mirrorV) == 224);
static_assert(offsetof(CameraImageSettings, reserved236) == 236);

static_assert(sizeof(CameraCrossLine) == 16);
static_assert(offsetof(CameraCrossLine, color) == 8);
static_assert(offsetof(CameraCrossLine, visible) == 12);

static_assert(sizeof(CameraWindowReference) == 100);
static_assert(offsetof(CameraWindowReference, mirrorH) == 92);
static_assert(offsetof(CameraWindowReference, mirrorV) == 96);

static_assert(sizeof(CameraTriggerInput) == 12);
static_assert(offsetof(CameraTriggerInput, signalType) == 4);
static_assert(offsetof(CameraTriggerInput, jitterTime) == 8);

// The two leading bytes are padded to 4, where the words begin; the last word, at 24, ends the
// record at 28.
static_assert(sizeof(CameraOutputIo) == 28);
static_assert(offsetof(CameraOutputIo, outputState) == 1);
static_assert(offsetof(CameraOutputIo, strobeMode) == 4);
static_assert(offsetof(CameraOutputIo, strobeDelay) == 8);
static_assert(offsetof(CameraOutputIo, strobePolarity) == 12);
static_assert(offsetof(CameraOutputIo, strobePulseWidth) == 16);
static_assert(offsetof(CameraOutputIo, pwmHighTime) == 20);
static_assert(offsetof(CameraOutputIo, pwmPeriod) == 24);

// This is also the number of bytes read and written for a version 3 record, with the tables
// directly behind, so a changed size breaks existing files.
static_assert(sizeof(CameraParameterRecord) == 1208);
static_assert(offsetof(CameraParameterRecord, version) == 4);
static_assert(offsetof(CameraParameterRecord, deviceKind) == 8);
static_assert(offsetof(CameraParameterRecord, aeMethod) == 12);
static_assert(offsetof(CameraParameterRecord, awbMethod) == 16);
static_assert(offsetof(CameraParameterRecord, bayerMode) == 20);
static_assert(offsetof(CameraParameterRecord, bayerThreshold) == 24);
static_assert(offsetof(CameraParameterRecord, customResolution) == 28);
static_assert(offsetof(CameraParameterRecord, snapResolution) == 120);
static_assert(offsetof(CameraParameterRecord, m_bAeWinVisible) == 212);
static_assert(offsetof(CameraParameterRecord, reserved316) == 316);
static_assert(offsetof(CameraParameterRecord, aeWindowRef) == 216);
// The AE window ends at 216 + 100 = 316; three bytes lie between, and this flag takes the last one
// before the next window at 320.
static_assert(offsetof(CameraParameterRecord, m_bWbWinVisible) == 319);
static_assert(offsetof(CameraParameterRecord, wbWindowRef) == 320);
static_assert(offsetof(CameraParameterRecord, m_CrossLine) == 420);
static_assert(offsetof(CameraParameterRecord, reserved564) == 564);
static_assert(offsetof(CameraParameterRecord, image) == 568);
// The version 2 reader copies all bytes before this offset in one block, so a field moved across
// it changes what old files deliver.
static_assert(offsetof(CameraParameterRecord, triggerFrameCount) == 808);
static_assert(offsetof(CameraParameterRecord, triggerDelay) == 812);
static_assert(offsetof(CameraParameterRecord, inputs) == 816);
static_assert(offsetof(CameraParameterRecord, outputs) == 840);
static_assert(offsetof(CameraParameterRecord, sensorMediaType) == 952);
static_assert(offsetof(CameraParameterRecord, packetSize) == 956);
static_assert(offsetof(CameraParameterRecord, transferMode) == 960);
static_assert(offsetof(CameraParameterRecord, reserved964) == 964);

namespace qmc {
namespace {

void SetOutputDefaults(CameraOutputIo& out, uint8_t ioMode)
{
    out.ioMode = ioMode;
    out.outputState = 0;
    out.strobeMode = 0;
    out.strobeDelay = 0;
    out.strobePolarity = kDefaultStrobePolarity;
    out.strobePulseWidth = kDefaultStrobePulseWidth;
    out.pwmHighTime = 0;
    out.pwmPeriod = 0;
}

void SetInputDefaults(CameraTriggerInput& in, uint8_t mode)
{
    in.mode = mode;
    in.signalType = kDefaultSignalType;
    in.jitterTime = kDefaultJitterTime;
}

// Anything but the two known values becomes 50 Hz.
uint32_t ValidLightFrequency(uint32_t value)
{
    return value == kLightFrequency50Hz || value == kLightFrequency60Hz ? value : kLightFrequency50Hz;
}

} // namespace

// Sets the fields that need a fixed start and leaves the rest, such as windows, cross lines and
// resolutions, as the caller had them; it is no full reset.
void SetDefaults(CameraParameterRecord* rec)
{
    if (!rec)
        return;
    rec->magic = CAMERA_PARAMETER_MAGIC;
    rec->version = CAMERA_PARAMETER_VERSION;
    rec->triggerFrameCount = kDefaultTriggerFrameCount;
    rec->triggerDelay = 0;
    // The first input triggers and the first output strobes; the others start as general ones.
    SetInputDefaults(rec->inputs[0], kInputModeTrigger);
    SetInputDefaults(rec->inputs[1], kInputModeGeneral);
    SetOutputDefaults(rec->outputs[0], kIoModeStrobe);
    for (int i = 1; i < CAMERA_OUTPUT_IO_COUNT; ++i)
        SetOutputDefaults(rec->outputs[i], kIoModeGeneralOutput);
    rec->image.lightFrequency = ValidLightFrequency(rec->image.lightFrequency);
    rec->packetSize = kDefaultPacketSize;
    rec->transferMode = 0;
}

void FixUpReadRecord(CameraParameterRecord& rec)
{
    rec.image.lightFrequency = ValidLightFrequency(rec.image.lightFrequency);
    // The step is checked before the maximum. A size that is too large and off the step therefore
    // gets the minimum, while one that is too large but on the step gets the maximum.
    if (rec.packetSize < kMinPacketSize || rec.packetSize % kPacketSizeStep != 0)
        rec.packetSize = kMinPacketSize;
    else if (rec.packetSize > kMaxPacketSize)
        rec.packetSize = kMaxPacketSize;
    // Cleared whatever the file held, so a saved transfer mode is not restored.
    rec.transferMode = 0;
}

} // namespace qmc
