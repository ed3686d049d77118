#pragma once
// Frames of every shown format converted to the display's 32-bit pixels:
// B, G, R, X, width pixels a row, rows one after the other.

#include "QMCamera.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qmc {

constexpr uint32_t kDisplayBytesPerPixel = 4;

// How the pixels of a shown format are laid out.
enum class DisplaySource {
    Bgr24,  // BGR8
    Rgb24,  // RGB8
    Bgra32, // BGRA8: copied
    Rgba32, // RGBA8: R and B swapped, the fourth byte kept
    Grey8,  // one byte a pixel: Mono8 and 8-bit Bayer
    Grey12, // 12 bits in 16-bit words: Mono12 and 12-bit Bayer
};

// Nothing for a format that cannot be shown.
std::optional<DisplaySource> DisplaySourceOf(uint32_t mediaType);
std::size_t SourceBytesPerPixel(DisplaySource source);

// width x height x 4, or nothing when that is too large for a buffer.
std::optional<std::size_t> DisplayBufferBytes(uint32_t width, uint32_t height);

// One row of width pixels; the vector path converts four pixels a step and
// reads and writes nothing beyond the row.
void ConvertDisplayRow(DisplaySource source, const uint8_t* src, uint32_t width, uint8_t* dst);
void ConvertDisplayRowSse41(DisplaySource source, const uint8_t* src, uint32_t width, uint8_t* dst);

// The whole image into dst (dstBytes long). 0; -4 for a format that cannot
// be shown; -1 when dst is too small or the image too large.
int ConvertToDisplayBuffer(uint8_t* dst, std::size_t dstBytes, const uint8_t* image, const CameraFrameHead& head,
                           bool sse41);

} // namespace qmc
