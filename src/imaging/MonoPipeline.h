#pragma once
// The mono pipelines: a raw Mono8 frame, or Mono12 in little-endian 16-bit
// words, to one-byte grey or to RGB8, BGR8, RGBA8 or BGRA8 with the grey level
// in every colour byte. Each starts with CameraISP::GetOutFrameHead and
// returns its status (0, or -4 with nothing written, also for Bayer output).
// Hot-pixel removal rewrites the raw buffer in place. Called by
// CameraISP::Process with the object's lock held.

#include "imaging/CameraISP.h"

#include <cstdint>

// Plain variants.
int ProcessMono8(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                 uint8_t* out);
int ProcessMono12(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                  uint8_t* out);

// SSE4.1 variants, chosen from SSE level 5 up.
int ProcessMono8Sse(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                    uint8_t* out);
int ProcessMono12Sse(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                     uint8_t* out);
