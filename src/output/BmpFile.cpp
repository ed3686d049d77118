#include "output/BmpFile.h"

#include "QMCamera.h"
#include "output/ImageSamples.h"
#include "output/OutputFile.h"

#include <cstring>
#include <vector>

namespace qmc {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPaletteEntries = 256;
constexpr std::uint32_t kPaletteBytes = kPaletteEntries * 4;
constexpr std::uint32_t kGapBytes = 4; // zero bytes between the headers (and palette) and the pixels
constexpr std::uint32_t kRowAlignment = 4;

// Field offsets of the two headers, from the start of the file.
constexpr std::size_t kOffType = 0;
constexpr std::size_t kOffFileSize = 2;
constexpr std::size_t kOffDataOffset = 10;
constexpr std::size_t kOffHeaderSize = 14;
constexpr std::size_t kOffWidth = 18;
constexpr std::size_t kOffHeight = 22;
constexpr std::size_t kOffPlanes = 26;
constexpr std::size_t kOffBitCount = 28;
constexpr std::size_t kOffImageSize = 34;
constexpr std::size_t kOffColoursUsed = 46;
constexpr std::size_t kOffPalette = kFileHeaderBytes + kInfoHeaderBytes;

void Put16(std::uint8_t* at, std::uint32_t v)
{
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t v)
{
    Put16(at, v);
    Put16(at + 2, v >> 16);
}

std::uint32_t BitsPerPixel(const WritableFormat& f) { return f.grey ? 8 : f.bytesPerPixel * 8; }

SampleOrder OrderFor(const WritableFormat& f) { return f.bytesPerPixel == 4 ? SampleOrder::Bgra : SampleOrder::Bgr; }

void WriteHeaders(std::uint8_t* file, std::uint32_t dataOffset, std::uint32_t pixelBytes, std::uint32_t width,
                  std::uint32_t height, std::uint32_t bits)
{
    std::memcpy(file + kOffType, "BM", 2);
    Put32(file + kOffFileSize, dataOffset + pixelBytes);
    Put32(file + kOffDataOffset, dataOffset);
    Put32(file + kOffHeaderSize, kInfoHeaderBytes);
    Put32(file + kOffWidth, width);
    Put32(file + kOffHeight, height);
    Put16(file + kOffPlanes, 1);
    Put16(file + kOffBitCount, bits);
    Put32(file + kOffImageSize, pixelBytes);
    if (bits == 8) {
        Put32(file + kOffColoursUsed, kPaletteEntries);
        for (std::uint32_t i = 0; i < kPaletteEntries; ++i)
            std::memset(file + kOffPalette + 4 * i, static_cast<int>(i), 3);
    }
}

// The whole file in memory; empty for a size that does not fit the file's
// 32-bit fields.
std::vector<std::uint8_t> BuildBmpFile(const std::uint8_t* image, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t mediaType)
{
    const WritableFormat* format = FindWritableFormat(mediaType);
    if (!format)
        return {};
    const std::uint32_t bits = BitsPerPixel(*format);
    const std::uint64_t srcRow = std::uint64_t{width} * format->bytesPerPixel;
    const std::uint64_t dstRow = (std::uint64_t{width} * bits / 8 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const std::uint32_t dataOffset = kOffPalette + (bits == 8 ? kPaletteBytes : 0) + kGapBytes;
    const auto pixelBytes = BufferBytes(dstRow, height);
    if (!pixelBytes || !BufferBytes(srcRow, height) || *pixelBytes > kMaxImageBufferBytes - dataOffset)
        return {};

    std::vector<std::uint8_t> file(dataOffset + *pixelBytes, 0);
    WriteHeaders(file.data(), dataOffset, static_cast<std::uint32_t>(*pixelBytes), width, height, bits);
    std::uint8_t* rows = file.data() + dataOffset;
    for (std::uint32_t y = 0; y < height; ++y)
        ConvertRow(*format, image + (height - 1 - y) * srcRow, width, OrderFor(*format), rows + y * dstRow);
    return file;
}

} // namespace

int WriteBmpImage(const std::uint8_t* image, const char* fileName, std::uint32_t width, std::uint32_t height,
                  std::uint32_t mediaType)
{
    if (!FindWritableFormat(mediaType))
        return CAMERA_STATUS_NOT_SUPPORTED;
    const std::vector<std::uint8_t> content = BuildBmpFile(image, width, height, mediaType);
    if (content.empty())
        return CAMERA_STATUS_FAILED;
    OutputFile file(fileName);
    if (!file.IsOpen() || !file.Write(content.data(), content.size()) || !file.Close())
        return CAMERA_STATUS_FAILED;
    return CAMERA_STATUS_SUCCESS;
}

} // namespace qmc
