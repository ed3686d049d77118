// Layouts of the public records, fixed by the files and callers that use them.
#include "QMCamera.h"

#include <cstddef>

static_assert(sizeof(CameraResolution) == 92);
static_assert(offsetof(CameraResolution, name) == 4);
static_assert(offsetof(CameraResolution, skipBinMode) == 11 * 4);
static_assert(offsetof(CameraResolution, offsetX) == 13 * 4);
static_assert(offsetof(CameraResolution, cropWidth) == 15 * 4);
static_assert(offsetof(CameraResolution, width) == 17 * 4);
static_assert(offsetof(CameraResolution, resizeWidth) == 21 * 4);

static_assert(sizeof(CameraFrameHead) == 40);
static_assert(offsetof(CameraFrameHead, mediaType) == 12);
static_assert(offsetof(CameraFrameHead, exposureUs) == 16);
static_assert(offsetof(CameraFrameHead, lineTimeUs) == 24);
static_assert(offsetof(CameraFrameHead, analogGain) == 32);

static_assert(sizeof(CameraImageSettings) == 240);
static_assert(offsetof(CameraImageSettings, exposureUs) == 8);
static_assert(offsetof(CameraImageSettings, analogGain) == 16);
static_assert(offsetof(CameraImageSettings, aeTarget) == 20);
static_assert(offsetof(CameraImageSettings, aeExposureMode) == 24);
static_assert(offsetof(CameraImageSettings, aeExposureMin) == 32);
static_assert(offsetof(CameraImageSettings, aeExposureMax) == 40);
static_assert(offsetof(CameraImageSettings, aeGainMin) == 48);
static_assert(offsetof(CameraImageSettings, antiFlicker) == 56);
static_assert(offsetof(CameraImageSettings, lightFrequency) == 60);
static_assert(offsetof(CameraImageSettings, aeWindow) == 64);
static_assert(offsetof(CameraImageSettings, awbOn) == 80);
static_assert(offsetof(CameraImageSettings, wbGain) == 84);
static_assert(offsetof(CameraImageSettings, wbWindow) == 96);
static_assert(offsetof(CameraImageSettings, colorMatrix) == 112);
static_assert(offsetof(CameraImageSettings, triggerMode) == 148);
static_assert(offsetof(CameraImageSettings, resolutionIndex) == 152);
static_assert(offsetof(CameraImageSettings, outputMediaType) == 156);
static_assert(offsetof(CameraImageSettings, frameSpeed) == 160);
static_assert(offsetof(CameraImageSettings, sharpness) == 164);
static_assert(offsetof(CameraImageSettings, lutMode) == 176);
static_assert(offsetof(CameraImageSettings, lutPreset) == 188);
static_assert(offsetof(CameraImageSettings, paramNameMode) == 212);
static_assert(offsetof(CameraImageSettings, paramGroup) == 216);
static_assert(offsetof(CameraImageSettings, mirrorH) == 220);
static_assert(offsetof(CameraImageSettings, monochrome) == 228);
static_assert(offsetof(CameraImageSettings, blackLevel) == 232);

static_assert(sizeof(CameraCrossLine) == 16);
static_assert(sizeof(CameraRect) == 16);
static_assert(sizeof(CameraDisplayInfo) == 40);
static_assert(offsetof(CameraDisplayInfo, destination) == 8);
static_assert(offsetof(CameraDisplayInfo, source) == 24);
