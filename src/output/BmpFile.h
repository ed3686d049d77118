#pragma once
// The library's own BMP writer: bottom-up rows padded to four bytes, 8-bit
// files with a grey palette, 24-bit B,G,R and 32-bit B,G,R,A files.

#include <cstdint>

namespace qmc {

// 0; -4 for a format not accepted (checked before the file is created);
// -1 when the file cannot be created or written, or the image is too large.
int WriteBmpImage(const std::uint8_t* image, const char* fileName, std::uint32_t width, std::uint32_t height,
                  std::uint32_t mediaType);

} // namespace qmc
