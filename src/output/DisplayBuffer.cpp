/*
 * Classifies a frame's media type once, checks that the destination is large enough, then converts
 * the image row by row with either the scalar or the SSE4.1 routine. Both routines must give the
 * same bytes for the same row, because the vector one hands its last width % 4 pixels to the
 * scalar one. Rows are taken as tightly packed on both sides, and no state is kept between calls.
 */
#include "output/DisplayBuffer.h"

#include "output/ImageSamples.h"

#include <algorithm>
#include <cstring>

namespace qmc {
namespace {

constexpr uint32_t kSingleChannel = 0x01;
constexpr int kGrey12Shift = 4; // as the image files show 12-bit words
constexpr uint32_t kMaxSample = 255;

// The 12-bit formats are listed one by one, so a one-channel type that is neither 8-bit nor named
// here stays unsupported.
bool IsTwelveBitGrey(uint32_t mediaType)
{
    switch (mediaType) {
    case CAMERA_MEDIA_TYPE_MONO12:
    case CAMERA_MEDIA_TYPE_BAYGR12:
    case CAMERA_MEDIA_TYPE_BAYRG12:
    case CAMERA_MEDIA_TYPE_BAYGB12:
    case CAMERA_MEDIA_TYPE_BAYBG12:
        return true;
    default:
        return false;
    }
}

void Grey(uint8_t v, uint8_t* dst)
{
    dst[0] = dst[1] = dst[2] = v;
    dst[3] = 0;
}

} // namespace

std::optional<DisplaySource> DisplaySourceOf(uint32_t mediaType)
{
    switch (mediaType) {
    case CAMERA_MEDIA_TYPE_BGR8: return DisplaySource::Bgr24;
    case CAMERA_MEDIA_TYPE_RGB8: return DisplaySource::Rgb24;
    case CAMERA_MEDIA_TYPE_BGRA8: return DisplaySource::Bgra32;
    case CAMERA_MEDIA_TYPE_RGBA8: return DisplaySource::Rgba32;
    default: break;
    }
    // 8-bit Bayer passes this test as well as Mono8, so its mosaic is shown as plain grey without
    // demosaicing.
    if ((mediaType >> 24) == kSingleChannel && CAMERA_MEDIA_TYPE_BITS(mediaType) == 8)
        return DisplaySource::Grey8;
    if (IsTwelveBitGrey(mediaType))
        return DisplaySource::Grey12;
    return std::nullopt;
}

std::size_t SourceBytesPerPixel(DisplaySource source)
{
    switch (source) {
    case DisplaySource::Bgr24:
    case DisplaySource::Rgb24: return 3;
    case DisplaySource::Bgra32:
    case DisplaySource::Rgba32: return 4;
    case DisplaySource::Grey8: return 1;
    case DisplaySource::Grey12: return 2;
    }
    return 0;
}

std::optional<std::size_t> DisplayBufferBytes(uint32_t width, uint32_t height)
{
    // The width is widened before the multiplication: 0x40000000 pixels give 4 GiB here, where
    // 32-bit arithmetic would wrap to 0 and pass the size check.
    return BufferBytes(uint64_t{width} * kDisplayBytesPerPixel, height);
}

void ConvertDisplayRow(DisplaySource source, const uint8_t* src, uint32_t width, uint8_t* dst)
{
    for (uint32_t x = 0; x < width; ++x, dst += kDisplayBytesPerPixel) {
        switch (source) {
        case DisplaySource::Bgr24:
            dst[0] = src[3 * x], dst[1] = src[3 * x + 1], dst[2] = src[3 * x + 2], dst[3] = 0;
            break;
        case DisplaySource::Rgb24:
            dst[0] = src[3 * x + 2], dst[1] = src[3 * x + 1], dst[2] = src[3 * x], dst[3] = 0;
            break;
        case DisplaySource::Bgra32:
            // The fourth byte comes along unchanged, as it does for RGBA; the 3-byte and grey
            // formats set it to 0.
            std::memcpy(dst, src + 4 * x, 4);
            break;
        case DisplaySource::Rgba32:
            dst[0] = src[4 * x + 2], dst[1] = src[4 * x + 1], dst[2] = src[4 * x], dst[3] = src[4 * x + 3];
            break;
        case DisplaySource::Grey8:
            Grey(src[x], dst);
            break;
        case DisplaySource::Grey12: {
            // Words are little-endian. 0x0800 becomes 128, while 0x1000, beyond 12 bits, gives 256
            // and is clamped to 255 instead of wrapping to 0.
            const uint32_t word = uint32_t(src[2 * x]) | uint32_t(src[2 * x + 1]) << 8;
            Grey(uint8_t(std::min(word >> kGrey12Shift, kMaxSample)), dst);
            break;
        }
        }
    }
}

// The format is judged before the pointers and sizes, so an unsupported type is reported as such
// even with a null buffer. The caller must pass an image that holds every source row, and set
// sse41 only on a processor that has those instructions.
int ConvertToDisplayBuffer(uint8_t* dst, std::size_t dstBytes, const uint8_t* image, const CameraFrameHead& head,
                           bool sse41)
{
    const auto source = DisplaySourceOf(head.mediaType);
    if (!source)
        return CAMERA_STATUS_NOT_SUPPORTED;
    const auto needed = DisplayBufferBytes(head.width, head.height);
    // A larger destination is accepted, and the bytes past the image are left as they were.
    if (!needed || *needed > dstBytes || !dst || !image)
        return CAMERA_STATUS_FAILED;
    const std::size_t srcRow = std::size_t(head.width) * SourceBytesPerPixel(*source);
    const std::size_t dstRow = std::size_t(head.width) * kDisplayBytesPerPixel;
    for (uint32_t y = 0; y < head.height; ++y) {
        const uint8_t* s = image + y * srcRow;
        uint8_t* d = dst + y * dstRow;
        if (sse41)
            ConvertDisplayRowSse41(*source, s, head.width, d);
        else
            ConvertDisplayRow(*source, s, head.width, d);
    }
    return CAMERA_STATUS_SUCCESS;
}

} // namespace qmc
