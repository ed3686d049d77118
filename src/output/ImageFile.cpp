/*
 * Checks a save request, builds the file name and hands the image to the writer of the chosen
 * kind. The checks must stay ahead of the writers, which may create or replace the file as soon as
 * they are called.
 */
#include "output/ImageFile.h"

#include "imaging/FrameHeadSize.h"
#include "output/BmpFile.h"
#include "output/JpegFile.h"
#include "output/OutputFile.h"
#include "output/PngFile.h"

#include <cstdio>

namespace qmc {
namespace {

constexpr std::uint32_t kOneChannelBit = 1u << 24; // mono and Bayer formats: what RAW files take
constexpr std::uint32_t kEightBitsPerPixel = 8;

// Null marks an unknown file type, which SaveImageFile rejects before its own switch. The base
// name is only an argument to these formats, so a percent sign in it is harmless.
const char* NameFormat(int fileType)
{
    switch (fileType) {
    case ImageFileJpg: return "%s.jpg";
    case ImageFileBmp: return "%s.bmp";
    case ImageFileRaw: return "%s.raw";
    case ImageFilePng: return "%s.png";
    default: return nullptr;
    }
}

// A one-channel frame holds one byte per pixel at 8 bits, two otherwise.
bool RawFits(const CameraFrameHead& head)
{
    // For 640 x 480 pixels the limit is 307200 bytes at 8 bits and 614400 otherwise.
    const std::uint64_t bytesPerPixel = CAMERA_MEDIA_TYPE_BITS(head.mediaType) == kEightBitsPerPixel ? 1 : 2;
    return head.byteSize <= std::uint64_t{head.width} * head.height * bytesPerPixel;
}

} // namespace

int WriteRawImage(const std::uint8_t* image, std::uint32_t byteSize, const char* fileName)
{
    OutputFile file(fileName);
    // The steps stop at the first failure, and a failed close counts as a failed write.
    if (!file.IsOpen() || !file.Write(image, byteSize) || !file.Close())
        return CAMERA_STATUS_FAILED;
    return CAMERA_STATUS_SUCCESS;
}

int SaveImageFile(const char* fileBase, const std::uint8_t* image, const CameraFrameHead* head, int fileType,
                  int quality)
{
    const char* format = NameFormat(fileType);
    // The null test on head must come before HeadHoldsImage, which receives it dereferenced.
    if (!fileBase || !image || !head || !format || !HeadHoldsImage(*head))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (fileType == ImageFileRaw && (!(head->mediaType & kOneChannelBit) || !RawFits(*head)))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    char fileName[kImageFileNameChars];
    const int length = std::snprintf(fileName, sizeof fileName, format, fileBase);
    // snprintf returns the length the full name needs. A base of 251 characters plus ".jpg" makes
    // 255 and fits with its NUL; 252 is refused.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof fileName)
        return CAMERA_STATUS_INVALID_ARGUMENT; // a cut name could lose its extension

    switch (fileType) {
    case ImageFileRaw: return WriteRawImage(image, head->byteSize, fileName);
    case ImageFileBmp: return WriteBmpImage(image, fileName, head->width, head->height, head->mediaType);
    case ImageFilePng: return WritePngImage(image, fileName, head->width, head->height, head->mediaType);
    // Only JPEG can arrive here, as NameFormat has already turned unknown types away.
    default: return WriteJpegImage(image, fileName, head->width, head->height, head->mediaType, quality);
    }
}

} // namespace qmc
