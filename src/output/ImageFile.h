#pragma once
// Saving an image with its frame head to a file of a chosen kind: the back
// end of CameraSaveImage. The caller's base name gets the kind's extension.

#include "QMCamera.h"

#include <cstddef>
#include <cstdint>

namespace qmc {

constexpr std::size_t kImageFileNameChars = 256; // including the terminating NUL

// 0 or a status: -6 for a null name, image or head, a file type not listed,
// RAW for a colour format, a head whose byte size cannot hold its image (or,
// for RAW, exceeds it), or a name that does not fit kImageFileNameChars; -4 for a format the writer
// does not accept; -1 when the file cannot be created or written. No file is
// created or touched before these checks have passed.
int SaveImageFile(const char* fileBase, const std::uint8_t* image, const CameraFrameHead* head, int fileType,
                  int quality);

// Writes byteSize bytes of image unchanged: 0, or -1 when the file cannot be
// created or written.
int WriteRawImage(const std::uint8_t* image, std::uint32_t byteSize, const char* fileName);

} // namespace qmc
