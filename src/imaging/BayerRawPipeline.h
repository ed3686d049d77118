#pragma once
// The Bayer-output pipelines: each 2x2 cell of a Bayer GRBG frame corrected
// in place of demosaicing and written back at its own sites, in 8 or 12 bits.
// The input is never changed. Called by CameraISP::Process with the object's
// lock held; each starts with GetOutFrameHead and returns its status.

#include "imaging/CameraISP.h"

#include <cstdint>

int ProcessBayer8Raw(CameraISP& isp, const CameraFrameHead& inHead, const uint8_t* in,
                     CameraFrameHead& outHead, uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB);
int ProcessBayer8To12Raw(CameraISP& isp, const CameraFrameHead& inHead, const uint8_t* in,
                         CameraFrameHead& outHead, uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB);
int ProcessBayer12Raw(CameraISP& isp, const CameraFrameHead& inHead, const uint8_t* in,
                      CameraFrameHead& outHead, uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB);
int ProcessBayer12To8Raw(CameraISP& isp, const CameraFrameHead& inHead, const uint8_t* in,
                         CameraFrameHead& outHead, uint8_t* out, uint32_t gainR, uint32_t gainG, uint32_t gainB);
