#include "output/JpegFile.h"

#include "QMCamera.h"
#include "output/ImageSamples.h"
#include "output/OutputFile.h"

#include <csetjmp>
#include <cstring>

#include <jpeglib.h>

namespace qmc {
namespace {

static_assert(kJpegColorSpaceGrey == JCS_GRAYSCALE && kJpegColorSpaceRgb == JCS_RGB);

constexpr int kQualityMask = 0xFF;

// libjpeg's error manager with a way back to the writer; pub comes first
// so that the library's pointer to it is a pointer to the whole.
struct JpegErrorReturn {
    jpeg_error_mgr pub;
    std::jmp_buf back;
};

// Replaces the default error exit, which ends the process.
[[noreturn]] void ReturnToWriter(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrorReturn*>(cinfo->err)->back, 1);
}

struct JpegJob {
    std::FILE* stream;
    std::uint32_t width;
    std::uint32_t height;
    int components;
    J_COLOR_SPACE colorSpace;
    int quality;
    std::uint8_t* samples;
};

// Every step that libjpeg may fail; an error leaves through ReturnToWriter.
void Compress(jpeg_compress_struct& cinfo, const JpegJob& job)
{
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, job.stream);
    cinfo.image_width = job.width;
    cinfo.image_height = job.height;
    cinfo.input_components = job.components;
    cinfo.in_color_space = job.colorSpace;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality & kQualityMask, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t{job.width} * job.components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = job.samples + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
}

// The error exit lands here; nothing but job's address lives across setjmp.
int CompressReturningOnError(const JpegJob& job)
{
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo); // destroy is safe however early an error comes
    JpegErrorReturn err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ReturnToWriter;
    if (setjmp(err.back)) {
        jpeg_destroy_compress(&cinfo);
        return CAMERA_STATUS_FAILED;
    }
    Compress(cinfo, job);
    jpeg_destroy_compress(&cinfo);
    return CAMERA_STATUS_SUCCESS;
}

} // namespace

int EncodeJpeg(std::FILE* stream, std::uint32_t width, std::uint32_t height, int colorSpace, int quality,
               std::uint8_t* samples)
{
    if (colorSpace != JCS_GRAYSCALE && colorSpace != JCS_RGB)
        return CAMERA_STATUS_FAILED;
    return CompressReturningOnError({stream, width, height, colorSpace == JCS_GRAYSCALE ? 1 : 3,
                                     static_cast<J_COLOR_SPACE>(colorSpace), quality, samples});
}

int WriteJpegFile(std::uint32_t width, std::uint32_t height, int colorSpace, int quality, std::uint8_t* samples,
                  const char* fileName)
{
    OutputFile file(fileName);
    if (!file.IsOpen())
        return CAMERA_STATUS_FAILED;
    if (EncodeJpeg(file.Stream(), width, height, colorSpace, quality, samples) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FAILED;
    return file.Close() ? CAMERA_STATUS_SUCCESS : CAMERA_STATUS_FAILED;
}

int WriteJpegImage(const std::uint8_t* image, const char* fileName, std::uint32_t width, std::uint32_t height,
                   std::uint32_t mediaType, int quality)
{
    SampleImage converted;
    const int status = ToTopDownSamples(image, width, height, mediaType, converted);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    return WriteJpegFile(width, height, converted.grey ? kJpegColorSpaceGrey : kJpegColorSpaceRgb, quality,
                         converted.samples.data(), fileName);
}

} // namespace qmc
