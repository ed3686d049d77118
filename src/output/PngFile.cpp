/*
 * Turns a camera image into a PNG file. WritePngImage converts the pixels to top-down samples,
 * write_png_file opens and closes the file around them, and EncodePng drives libpng on the open
 * stream. The conversion comes before the opening, so a refused image does not touch an existing
 * file of that name.
 */
#include "output/PngFile.h"

#include "QMCamera.h"
#include "output/ImageSamples.h"
#include "output/OutputFile.h"

#include <vector>

#include <png.h>

namespace qmc {
namespace {

static_assert(kPngColorTypeGrey == PNG_COLOR_TYPE_GRAY && kPngColorTypeRgb == PNG_COLOR_TYPE_RGB);

constexpr int kBitDepth = 8;

} // namespace

int EncodePng(std::FILE* stream, std::uint32_t width, std::uint32_t height, int colorType, std::uint8_t* samples)
{
    if (colorType != PNG_COLOR_TYPE_GRAY && colorType != PNG_COLOR_TYPE_RGB)
        return CAMERA_STATUS_FAILED;
    const std::size_t rowBytes = std::size_t{width} * (colorType == PNG_COLOR_TYPE_GRAY ? 1 : 3);
    // libpng takes one pointer per row; in an RGB image 640 wide, row 2 starts at byte 2 * 1920 =
    // 3840. The vector is built before setjmp, so a jump back does not skip its destruction.
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y)
        rows[y] = samples + y * rowBytes;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return CAMERA_STATUS_FAILED;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return CAMERA_STATUS_FAILED;
    }
    // Changed between setjmp and a possible longjmp; without volatile its value after the jump
    // would be indeterminate.
    volatile bool ending = false;
    // libpng's default error handler jumps back here, so a failure in any call below ends in this
    // branch, which frees both structs.
    if (setjmp(png_jmpbuf(png))) {
        if (ending)
            std::puts("[write_png_file] Error during end of write");
        png_destroy_write_struct(&png, &info);
        return CAMERA_STATUS_FAILED;
    }
    png_init_io(png, stream);
    png_set_IHDR(png, info, width, height, kBitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The header chunks must precede the pixel rows, and png_write_end closes the PNG data after
    // them.
    png_write_info(png, info);
    png_write_image(png, rows.data());
    ending = true;
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return CAMERA_STATUS_SUCCESS;
}

int write_png_file(std::uint32_t width, std::uint32_t height, int colorType, std::uint8_t* samples,
                   const char* fileName)
{
    OutputFile file(fileName);
    if (!file.IsOpen())
        return CAMERA_STATUS_FAILED;
    if (EncodePng(file.Stream(), width, height, colorType, samples) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FAILED;
    // Stdio buffers its output, so a full disk may show only at this flush and close.
    return file.Close() ? CAMERA_STATUS_SUCCESS : CAMERA_STATUS_FAILED;
}

int WritePngImage(const std::uint8_t* image, const char* fileName, std::uint32_t width, std::uint32_t height,
                  std::uint32_t mediaType)
{
    SampleImage converted;
    const int status = ToTopDownSamples(image, width, height, mediaType, converted);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    return write_png_file(width, height, converted.grey ? kPngColorTypeGrey : kPngColorTypeRgb,
                          converted.samples.data(), fileName);
}

} // namespace qmc
