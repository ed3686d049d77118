#pragma once
// Whether a frame head's byte size covers its image: width x height pixels
// at the bits per pixel of its media type. Every entry that reads or writes
// a caller's buffer described by a caller's head checks this first, since
// the byte size is the only word of the head that speaks for the buffer.

#include "QMCamera.h"

#include <cstdint>

namespace qmc {

// Bytes that width x height pixels of the head's media type take.
uint64_t ImageBytesOf(const CameraFrameHead& head);

// True when head.byteSize holds ImageBytesOf(head).
bool HeadHoldsImage(const CameraFrameHead& head);

} // namespace qmc
