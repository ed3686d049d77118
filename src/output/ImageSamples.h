#pragma once
// The pixel formats that the BMP, JPEG and PNG writers take, and their
// conversion into 8-bit samples.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qmc {

// Buffers and the size fields of BMP files are 32-bit; a 32-bit process
// cannot hold more anyway.
constexpr std::uint64_t kMaxImageBufferBytes = 0x7FFFFFFF;

struct WritableFormat {
    std::uint32_t mediaType;
    std::uint32_t bytesPerPixel; // in the caller's image
    bool grey;                   // one sample per pixel
    std::uint8_t red;            // byte offsets of R and B in a colour pixel
    std::uint8_t blue;
};

// Null for a format the writers do not accept.
const WritableFormat* FindWritableFormat(std::uint32_t mediaType);

// The samples a writer wants per pixel; grey formats always give one.
enum class SampleOrder { Rgb, Bgr, Bgra };

// One row of width pixels into dst; Bgra is for four-byte formats only.
void ConvertRow(const WritableFormat& format, const std::uint8_t* src, std::uint32_t width, SampleOrder order,
                std::uint8_t* dst);

// rows x rowBytes, or nothing when that exceeds kMaxImageBufferBytes.
std::optional<std::size_t> BufferBytes(std::uint64_t rowBytes, std::uint32_t rows);

// Top-down rows of grey or R, G, B samples, as the JPEG and PNG writers take them.
struct SampleImage {
    std::vector<std::uint8_t> samples;
    bool grey = false;
};

// 0; -4 for a format not accepted; -1 for an image too large to convert.
int ToTopDownSamples(const std::uint8_t* image, std::uint32_t width, std::uint32_t height, std::uint32_t mediaType,
                     SampleImage& out);

} // namespace qmc
