/*
 * Decodes PNG, JPEG and BMP files into a DecodedImage with tightly packed rows, top row first. PNG
 * goes through libpng's simplified API, JPEG through libjpeg with its fatal errors turned into a
 * false result by setjmp and longjmp, and BMP through a small parser over the raw bytes. Callers
 * must check ok first, because a failed decode can leave the dimensions filled in.
 */
#include "ImageDecode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>

std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DecodedImage DecodePng(const std::string& path)
{
    DecodedImage out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    const bool colour = image.format & PNG_FORMAT_FLAG_COLOR;
    image.format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    out.width = image.width;
    out.height = image.height;
    out.channels = colour ? 3 : 1;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    out.ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return out;
}

namespace {

// pub must stay the first member: BackToDecoder casts cinfo->err, which points at pub, to the
// whole struct.
struct DecodeError {
    jpeg_error_mgr pub;
    std::jmp_buf back;
};

[[noreturn]] void BackToDecoder(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<DecodeError*>(cinfo->err)->back, 1);
}

// Holds no locals that need a destructor, since longjmp leaves this frame without unwinding it.
void Decompress(jpeg_decompress_struct& cinfo, std::FILE* file, DecodedImage& out)
{
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    out.channels = cinfo.output_components;
    out.pixels.resize(std::size_t{out.width} * out.height * out.channels);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.pixels.data() + std::size_t{cinfo.output_scanline} * out.width * out.channels;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
}

bool DecompressGuarded(std::FILE* file, DecodedImage& out)
{
    jpeg_decompress_struct cinfo;
    // Zeroed so that jpeg_destroy_decompress finds no memory manager to free if creation itself
    // fails.
    std::memset(&cinfo, 0, sizeof cinfo);
    DecodeError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = BackToDecoder;
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    Decompress(cinfo, file, out);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The top byte is widened before its shift, so a value of 128 or more does not reach an int's
    // sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

} // namespace

DecodedImage DecodeJpeg(const std::string& path)
{
    DecodedImage out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return out;
    out.ok = DecompressGuarded(file, out);
    std::fclose(file);
    return out;
}

DecodedImage DecodeBmp(const std::string& path)
{
    DecodedImage out;
    const auto bytes = ReadFileBytes(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return out;
    const std::uint32_t offset = Le32(bytes, 10);
    out.width = Le32(bytes, 18);
    out.height = Le32(bytes, 22);
    out.channels = (bytes[28] | (bytes[29] << 8)) / 8;
    // Rows are padded to four bytes: 5 pixels of 3 channels take 15 bytes and a stride of 16.
    const std::size_t stride = (std::size_t{out.width} * out.channels + 3) / 4 * 4;
    if (offset + stride * out.height > bytes.size())
        return out;
    for (std::uint32_t y = 0; y < out.height; ++y) {
        // Stored rows run bottom up: with height 3, y = 0 reads stored row 2. The padding is left
        // out.
        const auto* row = &bytes[offset + (out.height - 1 - y) * stride];
        out.pixels.insert(out.pixels.end(), row, row + std::size_t{out.width} * out.channels);
    }
    out.ok = true;
    return out;
}
