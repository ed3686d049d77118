#pragma once
// The Bayer colour pipelines: a raw Bayer GRBG frame (8-bit, or 12-bit in
// little-endian 16-bit words) to RGB8, BGR8, RGBA8, BGRA8 or one-byte grey,
// with the settings, tables and work buffers of the pipeline object. Each
// starts with CameraISP::GetOutFrameHead and returns its status (0 or -4).
// Hot-pixel removal rewrites the raw buffer in place. Called by
// CameraISP::Process with the object's lock held.

#include "imaging/CameraISP.h"

#include <cstdint>

// Plain variants.
int ProcessBayer8(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                  uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB);
int ProcessBayer12(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                   uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB);

// SSE4.1 variants, chosen from SSE level 5 up.
int ProcessBayer8Sse(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                     uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB);
int ProcessBayer12Sse(CameraISP& isp, const CameraFrameHead& inHead, uint8_t* in, CameraFrameHead& outHead,
                      uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB);
