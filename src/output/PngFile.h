#pragma once
// PNG files through libpng's stdio interface. libpng's errors return to the
// writer through its setjmp path (never end the process); the writer answers -1.

#include <cstdint>
#include <cstdio>

namespace qmc {

// libpng's colour types as the writer takes them.
constexpr int kPngColorTypeGrey = 0; // PNG_COLOR_TYPE_GRAY
constexpr int kPngColorTypeRgb = 2;  // PNG_COLOR_TYPE_RGB

// 0; -4 for a format not accepted (no file is created); -1 on any failure.
int WritePngImage(const std::uint8_t* image, const char* fileName, std::uint32_t width, std::uint32_t height,
                  std::uint32_t mediaType);

// Writes top-down rows of 8-bit samples as an 8-bit grey or RGB PNG: 0, or
// -1 when the file cannot be created or written, for another colour type, or
// when libpng reports an error.
int write_png_file(std::uint32_t width, std::uint32_t height, int colorType, std::uint8_t* samples,
                   const char* fileName);

// The same into an open stream, which stays open.
int EncodePng(std::FILE* stream, std::uint32_t width, std::uint32_t height, int colorType, std::uint8_t* samples);

} // namespace qmc
