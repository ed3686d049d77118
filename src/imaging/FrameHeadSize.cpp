/*
 * Works in bits first, so that media types with a fractional number of bytes per pixel are sized
 * exactly.
 */
#include "imaging/FrameHeadSize.h"

namespace qmc {
namespace {
constexpr uint64_t kBitsPerByte = 8;
} // namespace

uint64_t ImageBytesOf(const CameraFrameHead& head)
{
    const uint64_t bits = uint64_t{head.width} * head.height * CAMERA_MEDIA_TYPE_BITS(head.mediaType);
    // Rounds up: 3 x 1 pixels at 12 bits are 36 bits, so 5 bytes.
    return (bits + kBitsPerByte - 1) / kBitsPerByte;
}

bool HeadHoldsImage(const CameraFrameHead& head)
{
    return uint64_t{head.byteSize} >= ImageBytesOf(head);
}

} // namespace qmc
