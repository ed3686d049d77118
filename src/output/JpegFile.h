#pragma once
// JPEG files through libjpeg's stdio destination. A library error returns to
// the writer (never ends the process) and the writer answers -1.

#include <cstdint>
#include <cstdio>

namespace qmc {

// libjpeg's colour spaces as the writer takes them.
constexpr int kJpegColorSpaceGrey = 1; // JCS_GRAYSCALE
constexpr int kJpegColorSpaceRgb = 2;  // JCS_RGB

// 0; -4 for a format not accepted (no file is created); -1 on any failure.
// Only the low byte of quality counts; libjpeg keeps it within 1..100.
int WriteJpegImage(const std::uint8_t* image, const char* fileName, std::uint32_t width, std::uint32_t height,
                   std::uint32_t mediaType, int quality);

// Compresses top-down rows of 8-bit samples (1 per pixel for grey, 3 for RGB)
// into fileName: 0, or -1 when the file cannot be created or written or
// libjpeg reports an error.
int WriteJpegFile(std::uint32_t width, std::uint32_t height, int colorSpace, int quality, std::uint8_t* samples,
                  const char* fileName);

// The same into an open stream, which stays open.
int EncodeJpeg(std::FILE* stream, std::uint32_t width, std::uint32_t height, int colorSpace, int quality,
               std::uint8_t* samples);

} // namespace qmc
