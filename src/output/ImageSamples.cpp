/*
 * Keeps the table of writable pixel formats and converts their rows to 8-bit samples.
 * ToTopDownSamples looks the format up, checks the source and destination sizes, then converts row
 * by row into a tightly packed buffer. FindWritableFormat, ConvertRow and BufferBytes also work
 * alone and share no changing state.
 */
#include "output/ImageSamples.h"

#include "QMCamera.h"

#include <algorithm>
#include <iterator>

namespace qmc {
namespace {

constexpr int kMono12Shift = 4;          // 12 significant bits down to 8
constexpr std::uint32_t kMaxSample = 255;

// Each entry gives the media type, bytes per pixel, whether it is grey, then the byte offsets of
// red and blue. Green is taken from byte 1, and the offsets of grey entries are not used.
constexpr WritableFormat kWritableFormats[] = {
    {CAMERA_MEDIA_TYPE_RGB8, 3, false, 0, 2},  {CAMERA_MEDIA_TYPE_BGR8, 3, false, 2, 0},
    {CAMERA_MEDIA_TYPE_RGBA8, 4, false, 0, 2}, {CAMERA_MEDIA_TYPE_BGRA8, 4, false, 2, 0},
    {CAMERA_MEDIA_TYPE_MONO8, 1, true, 0, 0},  {CAMERA_MEDIA_TYPE_MONO12, 2, true, 0, 0},
};

// Words beyond 12 bits clamp rather than wrap into dark values.
std::uint8_t Mono12ToGrey(const std::uint8_t* word)
{
    // The low byte comes first: 0x0800 gives 128, and 0x1234 gives 291, which is clamped to 255.
    const std::uint32_t value = (word[0] | (word[1] << 8)) >> kMono12Shift;
    return static_cast<std::uint8_t>(std::min(value, kMaxSample));
}

void ConvertGreyRow(const WritableFormat& format, const std::uint8_t* src, std::uint32_t width, std::uint8_t* dst)
{
    // Any grey format other than Mono8 is read as 16-bit words, so a new grey entry in the table
    // needs its own branch here.
    if (format.mediaType == CAMERA_MEDIA_TYPE_MONO8) {
        std::copy(src, src + width, dst);
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x)
        dst[x] = Mono12ToGrey(src + 2 * x);
}

} // namespace

const WritableFormat* FindWritableFormat(std::uint32_t mediaType)
{
    auto it = std::find_if(std::begin(kWritableFormats), std::end(kWritableFormats),
                           [&](const WritableFormat& f) { return f.mediaType == mediaType; });
    // The result points into the constant table, so it stays valid and must not be freed.
    return it == std::end(kWritableFormats) ? nullptr : &*it;
}

void ConvertRow(const WritableFormat& format, const std::uint8_t* src, std::uint32_t width, SampleOrder order,
                std::uint8_t* dst)
{
    // Grey rows ignore the sample order and write one byte a pixel.
    if (format.grey) {
        ConvertGreyRow(format, src, width, dst);
        return;
    }
    const std::uint32_t step = format.bytesPerPixel;
    const bool rgb = order == SampleOrder::Rgb;
    // Any order other than Rgb puts blue first. For BGR8 written as Rgb, first is 2 and third is
    // 0, which swaps the outer bytes.
    const std::uint8_t first = rgb ? format.red : format.blue;
    const std::uint8_t third = rgb ? format.blue : format.red;
    for (std::uint32_t x = 0; x < width; ++x, src += step) {
        *dst++ = src[first];
        *dst++ = src[1];
        *dst++ = src[third];
        // This reads a fourth source byte, so Bgra needs a format of 4 bytes per pixel, and dst
        // needs 4 bytes a pixel instead of 3.
        if (order == SampleOrder::Bgra)
            *dst++ = src[3];
    }
}

std::optional<std::size_t> BufferBytes(std::uint64_t rowBytes, std::uint32_t rows)
{
    // The row is tested alone first, so the product is formed only from a row already within the
    // limit.
    if (rowBytes > kMaxImageBufferBytes || rowBytes * rows > kMaxImageBufferBytes)
        return std::nullopt;
    return static_cast<std::size_t>(rowBytes * rows);
}

int ToTopDownSamples(const std::uint8_t* image, std::uint32_t width, std::uint32_t height, std::uint32_t mediaType,
                     SampleImage& out)
{
    const WritableFormat* format = FindWritableFormat(mediaType);
    if (!format)
        return CAMERA_STATUS_NOT_SUPPORTED;
    const std::uint64_t srcRow = std::uint64_t{width} * format->bytesPerPixel;
    const std::uint64_t dstRow = std::uint64_t{width} * (format->grey ? 1 : 3);
    const auto srcBytes = BufferBytes(srcRow, height);
    // The two sizes differ for Mono12 and the 4-byte formats, whose source is larger than the
    // samples made from it.
    const auto dstBytes = BufferBytes(dstRow, height);
    if (!srcBytes || !dstBytes)
        return CAMERA_STATUS_FAILED;
    out.grey = format->grey;
    // The output is resized only after the checks, so a failed call leaves it as it was.
    out.samples.resize(*dstBytes);
    for (std::uint32_t y = 0; y < height; ++y)
        ConvertRow(*format, image + y * srcRow, width, SampleOrder::Rgb, out.samples.data() + y * dstRow);
    return CAMERA_STATUS_SUCCESS;
}

} // namespace qmc
