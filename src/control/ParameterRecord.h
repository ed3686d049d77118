#pragma once
// The camera's parameter record: its defaults and the values that the
// parameter files fix up when they are read.

#include "QMCamera.h"

#include <cstdint>

namespace qmc {

constexpr uint32_t kDefaultTriggerFrameCount = 1;
constexpr uint32_t kDefaultSignalType = 1;
constexpr uint32_t kDefaultJitterTime = 50000;
constexpr uint32_t kDefaultStrobePolarity = 1;
constexpr uint32_t kDefaultStrobePulseWidth = 1000;
constexpr uint8_t kIoModeStrobe = 0;
constexpr uint8_t kIoModeGeneralOutput = 1;
constexpr uint8_t kInputModeTrigger = 0;
constexpr uint8_t kInputModeGeneral = 1;
constexpr uint32_t kLightFrequency50Hz = 1;
constexpr uint32_t kLightFrequency60Hz = 2;
constexpr uint32_t kMinPacketSize = 1500;
constexpr uint32_t kMaxPacketSize = 9000;
constexpr uint32_t kPacketSizeStep = 4;
constexpr uint32_t kDefaultPacketSize = kMaxPacketSize;

// Writes magic, version, trigger, IO, light frequency, packet size and
// transfer mode; every other field keeps what the record held (in practice
// the device's factory image settings).
void SetDefaults(CameraParameterRecord* rec);

// Light frequency 1 unless it is 1 or 2; packet size into 1500..9000 and a
// multiple of 4; transfer mode 0. Applied to every record read from a file.
void FixUpReadRecord(CameraParameterRecord& rec);

} // namespace qmc
