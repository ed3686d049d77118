/*
 * Checks the image writers from the outside: small synthetic images are saved into a TempFolder,
 * then read back either byte for byte or through the decoders and compared with the scene that
 * produced them. MakeImage encodes one scene in the media type under test, and Save passes it to
 * SaveImageFile with a matching head. The parameterised tests repeat this for the accepted
 * formats, while the later ones cover refused arguments, name length, failing streams, library
 * errors and the exported call. Paths are given to Save without an extension, but read back with
 * the one that belongs to the file type.
 */
#include "ImageDecode.h"
#include "TempFolder.h"

#include "QMCamera.h"
#include "control/OpenCameraSet.h"
#include "output/ImageFile.h"
#include "output/JpegFile.h"
#include "output/OutputFile.h"
#include "output/PngFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// Differs from the channel values Gradient yields in the 5x3 images, so alpha landing in a colour
// channel shows up as a mismatch.
constexpr std::uint8_t kAlpha = 0x7F;
// Non-zero, so a writer that used the low bits would give a wrong grey value: red 170 becomes the
// word 0xAAA, and 0xAAA >> 4 is 170 again.
constexpr std::uint16_t kMono12LowBits = 0xA; // dropped by the shift to 8 bits

// Covers just the two grey formats in kAcceptedFormats; Mono10 and Mono16 answer false here and
// appear only among the refused cases.
bool IsGrey(std::uint32_t mediaType)
{
    return mediaType == CAMERA_MEDIA_TYPE_MONO8 || mediaType == CAMERA_MEDIA_TYPE_MONO12;
}

// An image in one of the accepted formats; grey formats take the scene's red value.
struct TestImage {
    std::uint32_t width, height, mediaType;
    std::vector<std::uint8_t> bytes;

    // Built afresh from the current bytes, so byteSize follows changes made to the vector after
    // construction. Fields not set here stay zero.
    CameraFrameHead Head() const
    {
        CameraFrameHead head{};
        head.width = width;
        head.height = height;
        head.mediaType = mediaType;
        head.byteSize = static_cast<std::uint32_t>(bytes.size());
        return head;
    }
};

// Fills the buffer top row first with no padding between rows. The scene is called once per pixel
// with (x, y), in storage order.
TestImage MakeImage(std::uint32_t mediaType, std::uint32_t w, std::uint32_t h,
                    const std::function<Rgb(std::uint32_t, std::uint32_t)>& scene)
{
    TestImage image{w, h, mediaType, {}};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const Rgb c = scene(x, y);
            auto& out = image.bytes;
            switch (mediaType) {
            case CAMERA_MEDIA_TYPE_RGB8: out.insert(out.end(), {c.r, c.g, c.b}); break;
            case CAMERA_MEDIA_TYPE_BGR8: out.insert(out.end(), {c.b, c.g, c.r}); break;
            case CAMERA_MEDIA_TYPE_RGBA8: out.insert(out.end(), {c.r, c.g, c.b, kAlpha}); break;
            case CAMERA_MEDIA_TYPE_BGRA8: out.insert(out.end(), {c.b, c.g, c.r, kAlpha}); break;
            case CAMERA_MEDIA_TYPE_MONO8: out.push_back(c.r); break;
            case CAMERA_MEDIA_TYPE_MONO12: {
                // The 8-bit red moves to the top of the 12-bit value and is stored low byte first:
                // red 10 gives 0x0AA, bytes AA 00.
                const std::uint16_t word = static_cast<std::uint16_t>(c.r << 4 | kMono12LowBits);
                out.insert(out.end(), {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
                break;
            }
            // Marks the test as failed but carries on, adding no bytes for the pixel, so the image
            // ends up shorter than its dimensions imply.
            default: ADD_FAILURE() << "no test pattern for " << std::hex << mediaType;
            }
        }
    return image;
}

// Repeats words across the image in reading order, low byte first. The list must not be empty,
// because its size is the divisor of the index.
TestImage Mono12Words(std::uint32_t w, std::uint32_t h, const std::vector<std::uint16_t>& words)
{
    TestImage image{w, h, CAMERA_MEDIA_TYPE_MONO12, {}};
    for (std::uint32_t i = 0; i < w * h; ++i) {
        const std::uint16_t word = words[i % words.size()];
        image.bytes.insert(image.bytes.end(), {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
    }
    return image;
}

// Red grows with x, green with y, and blue falls with x, so swapped axes or channels change the
// picture. In the 5x3 images red and blue differ in each column: 10/200, 50/170, 90/140, 130/110,
// 170/80. Wider images wrap modulo 256, for example red 290 becomes 34 at x = 7.
Rgb Gradient(std::uint32_t x, std::uint32_t y)
{
    return {static_cast<std::uint8_t>(40 * x + 10), static_cast<std::uint8_t>(60 * y + 20),
            static_cast<std::uint8_t>(200 - 30 * x)};
}

// Takes the path without its extension. The head is derived from the image at each call and lives
// only as long as that call, and the writer's status is returned unchanged.
int Save(const std::string& base, TestImage& image, int fileType, int quality = 90)
{
    const CameraFrameHead head = image.Head();
    return qmc::SaveImageFile(base.c_str(), image.bytes.data(), &head, fileType, quality);
}

// Supplies the suffix of the parameterised test names, which GoogleTest requires to be unique and
// free of spaces. A format added to kAcceptedFormats needs its own case here, or it would share
// the name Mono12.
std::string FormatName(std::uint32_t mediaType)
{
    switch (mediaType) {
    case CAMERA_MEDIA_TYPE_RGB8: return "RGB8";
    case CAMERA_MEDIA_TYPE_BGR8: return "BGR8";
    case CAMERA_MEDIA_TYPE_RGBA8: return "RGBA8";
    case CAMERA_MEDIA_TYPE_BGRA8: return "BGRA8";
    case CAMERA_MEDIA_TYPE_MONO8: return "Mono8";
    default: return "Mono12";
    }
}

// Drives the three EveryAcceptedFormat tests. An entry added here also needs a case in MakeImage,
// and one in IsGrey if it is grey.
const std::uint32_t kAcceptedFormats[] = {CAMERA_MEDIA_TYPE_RGB8,  CAMERA_MEDIA_TYPE_BGR8,  CAMERA_MEDIA_TYPE_RGBA8,
                                          CAMERA_MEDIA_TYPE_BGRA8, CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_MONO12};

// ------------------------------------------------------------------ BMP layout

TEST(BmpFile, RgbImageOfThreeByTwoIsByteExact)
{
    TempFolder dir;
    TestImage image{3, 2, CAMERA_MEDIA_TYPE_RGB8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
    ASSERT_EQ(Save(dir / "rgb", image, ImageFileBmp), 0);

    // Each row holds 9 bytes of pixels and 3 of padding, so the image size is 2 * 12 = 24. The
    // pixels start at 54 + 4 = 58, and the file ends at 58 + 24 = 82.
    const std::vector<std::uint8_t> expected = {
        'B', 'M', 82, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0,                    // file header
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,      // info header ...
        24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // ... image size, resolution, colours
        0, 0, 0, 0,                                                        // gap
        12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0,                       // bottom row first, B G R, padded
        3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0};
    EXPECT_EQ(ReadFileBytes(dir / "rgb.bmp"), expected);
}

TEST(BmpFile, MonoImageOfFourByFourHasItsGreyPalette)
{
    TempFolder dir;
    TestImage image{4, 4, CAMERA_MEDIA_TYPE_MONO8, {}};
    for (int i = 0; i < 16; ++i)
        image.bytes.push_back(static_cast<std::uint8_t>(i * 16));
    ASSERT_EQ(Save(dir / "mono", image, ImageFileBmp), 0);

    // The data offset is 54 header bytes + 256 * 4 palette bytes + a gap of 4 = 1082 (0x043A).
    // Sixteen pixels then bring the file to 1098 (0x044A).
    std::vector<std::uint8_t> expected = {
        'B', 'M', 0x4A, 0x04, 0, 0, 0, 0, 0, 0, 0x3A, 0x04, 0, 0,           // 1098 bytes, data at 1082
        40, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,
        16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};     // 256 colours used
    for (int i = 0; i < 256; ++i)
        expected.insert(expected.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
    expected.insert(expected.end(), {0, 0, 0, 0});
    // Rows of 4 bytes need no padding, and the bottom row comes first, so the pixel data starts
    // with 192, 208, 224, 240.
    for (int row = 3; row >= 0; --row)
        for (int x = 0; x < 4; ++x)
            expected.push_back(static_cast<std::uint8_t>((row * 4 + x) * 16));

    const auto bytes = ReadFileBytes(dir / "mono.bmp");
    // Has to stop the test on a mismatch, because the iterators below reach up to offset 858 and a
    // shorter file would put them out of range.
    ASSERT_EQ(bytes.size(), 1098u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54 + 200 * 4, bytes.begin() + 54 + 201 * 4),
              (std::vector<std::uint8_t>{200, 200, 200, 0}));
    EXPECT_EQ(bytes, expected);
}

// --------------------------------------------------- content in every format

class EveryAcceptedFormat : public ::testing::TestWithParam<std::uint32_t> {
protected:
    // GoogleTest constructs the fixture anew for each test and parameter, so the img files of
    // different formats never meet in one folder.
    TempFolder dir;
};

// Odd width: BMP rows need padding in the 8-bit and 24-bit layouts.
TEST_P(EveryAcceptedFormat, BmpHoldsThePixelsBottomUpInBgrOrder)
{
    // Five pixels make rows of 5 bytes stored as 8, 15 stored as 16, or 20 stored as they are,
    // depending on the format.
    TestImage image = MakeImage(GetParam(), 5, 3, Gradient);
    ASSERT_EQ(Save(dir / "img", image, ImageFileBmp), 0);
    const DecodedImage bmp = DecodeBmp(dir / "img.bmp");
    ASSERT_TRUE(bmp.ok);
    const bool grey = IsGrey(GetParam());
    const bool alpha = GetParam() == CAMERA_MEDIA_TYPE_RGBA8 || GetParam() == CAMERA_MEDIA_TYPE_BGRA8;
    // BMP keeps the fourth channel of RGBA8 and BGRA8, and Mono12 is reduced to one byte per
    // pixel.
    ASSERT_EQ(bmp.channels, grey ? 1 : alpha ? 4 : 3);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 5; ++x) {
            const Rgb c = Gradient(x, y);
            const std::uint8_t* p = bmp.At(x, y);
            if (grey) {
                EXPECT_EQ(p[0], c.r) << x << "," << y;
                continue;
            }
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{c.b, c.g, c.r})) << x << "," << y;
            if (alpha) {
                EXPECT_EQ(p[3], kAlpha);
            }
        }
}

TEST_P(EveryAcceptedFormat, PngDecodesToExactlyTheImage)
{
    TestImage image = MakeImage(GetParam(), 5, 3, Gradient);
    ASSERT_EQ(Save(dir / "img", image, ImageFilePng), 0);
    const DecodedImage png = DecodePng(dir / "img.png");
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 5u);
    ASSERT_EQ(png.height, 3u);
    // Alpha is not carried into the PNG: the four-byte formats are expected to decode as plain
    // RGB.
    ASSERT_EQ(png.channels, IsGrey(GetParam()) ? 1 : 3);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 5; ++x) {
            const Rgb c = Gradient(x, y);
            const std::uint8_t* p = png.At(x, y);
            if (png.channels == 1) {
                EXPECT_EQ(p[0], c.r) << x << "," << y;
            } else {
                EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{c.r, c.g, c.b})) << x << "," << y;
            }
        }
}

// A flat colour survives JPEG's chroma subsampling; its channels must not swap.
TEST_P(EveryAcceptedFormat, JpegDecodesToTheImageWithinItsLoss)
{
    // The three values lie far beyond the tolerance from one another, so exchanging any two
    // channels fails. Grey formats are compared with 200, the red value.
    constexpr Rgb kFlat{200, 100, 50};
    constexpr int kTolerance = 3;
    TestImage image = MakeImage(GetParam(), 24, 16, [&](std::uint32_t, std::uint32_t) { return kFlat; });
    ASSERT_EQ(Save(dir / "img", image, ImageFileJpg, 100), 0);
    const DecodedImage jpg = DecodeJpeg(dir / "img.jpg");
    ASSERT_TRUE(jpg.ok);
    ASSERT_EQ(jpg.width, 24u);
    ASSERT_EQ(jpg.height, 16u);
    ASSERT_EQ(jpg.channels, IsGrey(GetParam()) ? 1 : 3);
    const int want[3] = {kFlat.r, kFlat.g, kFlat.b};
    // The remainder picks the channel: with three channels sample 4 is green of the second pixel,
    // and with one channel each sample is compared with want[0].
    for (std::size_t i = 0; i < jpg.pixels.size(); ++i)
        ASSERT_NEAR(jpg.pixels[i], want[i % jpg.channels], kTolerance) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryAcceptedFormat, ::testing::ValuesIn(kAcceptedFormats),
                         [](const auto& info) { return FormatName(info.param); });

// Words at and beyond 12 bits are white, never wrapped into dark values.
TEST(Mono12, ValuesFrom4095UpBecome255InEveryFormat)
{
    TempFolder dir;
    // The word 4096 is the telling one: 4096 >> 4 is 256, which would wrap to 0 in a byte. The
    // other three give 255 even when cut to eight bits. Each word fills 16 of the 64 pixels.
    TestImage image = Mono12Words(8, 8, {4095, 4096, 0x1FF0, 0xFFFF});
    ASSERT_EQ(Save(dir / "m", image, ImageFileBmp), 0);
    ASSERT_EQ(Save(dir / "m", image, ImageFilePng), 0);
    ASSERT_EQ(Save(dir / "m", image, ImageFileJpg, 100), 0);
    const DecodedImage files[] = {DecodeBmp(dir / "m.bmp"), DecodePng(dir / "m.png"), DecodeJpeg(dir / "m.jpg")};
    for (const DecodedImage& file : files) {
        ASSERT_TRUE(file.ok);
        ASSERT_EQ(file.pixels.size(), 64u);
        for (std::uint8_t v : file.pixels)
            ASSERT_GE(v, 254);
    }
    for (std::size_t i = 0; i < 64; ++i) {
        ASSERT_EQ(files[0].pixels[i], 255) << "bmp " << i;
        ASSERT_EQ(files[1].pixels[i], 255) << "png " << i;
    }
}

// ------------------------------------------------------------------- JPEG quality

// libjpeg keeps the low byte of the quality within 1..100: 0 and 256 are the
// lowest quality, -1 (low byte 255) the highest.
TEST(JpegQuality, OutOfRangeValuesWriteTheNearestValidQuality)
{
    TempFolder dir;
    TestImage image = MakeImage(CAMERA_MEDIA_TYPE_RGB8, 32, 16, Gradient);
    // same is the valid quality expected to yield an identical file. The low byte of 355 is 99, so
    // it matches quality 99 rather than the maximum of 100.
    const struct {
        int quality;
        int same;
    } cases[] = {{0, 1}, {256, 1}, {-1, 100}, {355, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        ASSERT_EQ(Save(dir / "q", image, ImageFileJpg, c.quality), 0);
        // Read before the second Save, which overwrites the same q.jpg.
        const auto asked = ReadFileBytes(dir / "q.jpg");
        EXPECT_TRUE(DecodeJpeg(dir / "q.jpg").ok);
        ASSERT_EQ(Save(dir / "q", image, ImageFileJpg, c.same), 0);
        EXPECT_EQ(asked, ReadFileBytes(dir / "q.jpg"));
    }
}

// ------------------------------------------------------------------------ RAW

TEST(RawFile, HoldsTheHeadsByteSizeOfTheImageUnchanged)
{
    TempFolder dir;
    const std::uint32_t formats[] = {CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_MEDIA_TYPE_MONO8,
                                     CAMERA_MEDIA_TYPE_MONO12};
    for (std::uint32_t format : formats) {
        SCOPED_TRACE(format);
        // Formats that are not 8 bits deep occupy two bytes per pixel, so the 4x2 image takes 8 or
        // 16 bytes.
        const std::uint32_t bytesPerPixel = CAMERA_MEDIA_TYPE_BITS(format) == 8 ? 1 : 2;
        TestImage image{4, 2, format, {}};
        // Runs from 0xF0 to at most 0xFF. In Mono12 the first word is 0xF1F0, beyond 12 bits, so
        // clamping as in the other file types would alter the file.
        for (std::uint32_t i = 0; i < 8 * bytesPerPixel; ++i)
            image.bytes.push_back(static_cast<std::uint8_t>(0xF0 + i));
        // The formats share one file name, so the 8-byte Mono8 image replaces a 16-byte one and
        // would expose a leftover tail.
        ASSERT_EQ(Save(dir / "r", image, ImageFileRaw), 0);
        EXPECT_EQ(ReadFileBytes(dir / "r.raw"), image.bytes);
    }
}

// -------------------------------------------------------------- refused calls

struct RefusedCase {
    const char* what;
    int fileType;
    std::uint32_t mediaType;
    int expected;
};

// Two kinds of refusal: an unknown file type, or RAW asked for a colour format, is an invalid
// argument, while a known picture type given a format it cannot encode is not supported.
const RefusedCase kRefusedCases[] = {
    {"type 3", 3, CAMERA_MEDIA_TYPE_MONO8, CAMERA_STATUS_INVALID_ARGUMENT},
    {"type 0", 0, CAMERA_MEDIA_TYPE_MONO8, CAMERA_STATUS_INVALID_ARGUMENT},
    {"type 16", 16, CAMERA_MEDIA_TYPE_MONO8, CAMERA_STATUS_INVALID_ARGUMENT},
    {"raw of RGB8", ImageFileRaw, CAMERA_MEDIA_TYPE_RGB8, CAMERA_STATUS_INVALID_ARGUMENT},
    {"raw of BGRA8", ImageFileRaw, CAMERA_MEDIA_TYPE_BGRA8, CAMERA_STATUS_INVALID_ARGUMENT},
    {"bmp of Bayer", ImageFileBmp, CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_STATUS_NOT_SUPPORTED},
    {"png of Mono10", ImageFilePng, CAMERA_MEDIA_TYPE_MONO10, CAMERA_STATUS_NOT_SUPPORTED},
    {"jpg of Bayer 12", ImageFileJpg, CAMERA_MEDIA_TYPE_BAYGR12, CAMERA_STATUS_NOT_SUPPORTED},
    {"bmp of Mono16", ImageFileBmp, CAMERA_MEDIA_TYPE_MONO16, CAMERA_STATUS_NOT_SUPPORTED},
};

// Every refused call leaves the file it would have written as it was.
TEST(SaveImage, RefusedTypeOrFormatLeavesAnExistingFileIntact)
{
    TempFolder dir;
    const char* extensions[] = {"jpg", "bmp", "raw", "png"};
    const std::string kept = "an earlier image";
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before any save is tried.
    for (const char* ext : extensions)
        std::ofstream(dir / ("old." + std::string(ext)), std::ios::binary) << kept;
    // Enough for 8x8 pixels at four bytes each, the widest format in the table.
    std::vector<std::uint8_t> pixels(64 * 4);
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.what);
        CameraFrameHead head{8, 8, std::uint32_t(pixels.size()), c.mediaType, 0, 0, 0, 0};
        EXPECT_EQ(qmc::SaveImageFile((dir / "old").c_str(), pixels.data(), &head, c.fileType, 80), c.expected);
    }
    // Still four files: the unknown types 0, 3 and 16 have not created one under some other name
    // either.
    EXPECT_EQ(dir.Files().size(), 4u);
    for (const char* ext : extensions) {
        const auto bytes = ReadFileBytes(dir / ("old." + std::string(ext)));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kept) << ext;
    }
}

TEST(SaveImage, NullPointersAndInconsistentHeadsAreBadArguments)
{
    TempFolder dir;
    const std::string base = dir / "n";
    std::vector<std::uint8_t> pixels(16);
    CameraFrameHead head{4, 4, 16, CAMERA_MEDIA_TYPE_MONO8, 0, 0, 0, 0};
    CameraFrameHead oversized = head;
    // The 4x4 Mono8 frame holds 16 bytes, so 17 breaks the agreement between dimensions and size.
    oversized.byteSize = 17; // more than a 4x4 8-bit frame holds
    for (int type : {ImageFileJpg, ImageFileBmp, ImageFileRaw, ImageFilePng}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(qmc::SaveImageFile(nullptr, pixels.data(), &head, type, 80), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(qmc::SaveImageFile(base.c_str(), nullptr, &head, type, 80), CAMERA_STATUS_INVALID_ARGUMENT);
        EXPECT_EQ(qmc::SaveImageFile(base.c_str(), pixels.data(), nullptr, type, 80), CAMERA_STATUS_INVALID_ARGUMENT);
    }
    EXPECT_EQ(qmc::SaveImageFile(base.c_str(), pixels.data(), &oversized, ImageFileRaw, 0),
              CAMERA_STATUS_INVALID_ARGUMENT);
    // An empty folder shows that the arguments are checked before an output file is created.
    EXPECT_TRUE(dir.Files().empty());
}

// The formatted name has 256 characters with its NUL: one more would cut the extension.
TEST(SaveImage, NameThatDoesNotFitIsRefusedUncut)
{
    TempFolder dir;
    TestImage image = MakeImage(CAMERA_MEDIA_TYPE_MONO8, 2, 2, Gradient);
    const std::string prefix = dir.Path() + "\\";
    // Guards the subtraction below, which is unsigned and would wrap to a huge length if the
    // prefix were longer than 251 characters.
    ASSERT_LT(prefix.size(), 200u);
    // Base and \".bmp\" together make 255 characters, which with the NUL fill the 256 exactly.
    // Appending the b below goes one over.
    const std::string longest = prefix + std::string(255 - 4 - prefix.size(), 'a');
    EXPECT_EQ(Save(longest + "b", image, ImageFileBmp), CAMERA_STATUS_INVALID_ARGUMENT);
    // A name cut to fit would have left a file with a damaged extension here.
    EXPECT_TRUE(dir.Files().empty());
    EXPECT_EQ(Save(longest, image, ImageFileBmp), 0);
    EXPECT_EQ(dir.Files().size(), 1u);
}

TEST(SaveImage, UnwritablePathFailsForEveryType)
{
    TempFolder dir;
    TestImage image = MakeImage(CAMERA_MEDIA_TYPE_MONO8, 4, 4, Gradient);
    for (int type : {ImageFileJpg, ImageFileBmp, ImageFileRaw, ImageFilePng}) {
        SCOPED_TRACE(type);
        // The folder in the path does not exist, so the arguments are valid and only opening the
        // file can fail. That is reported as a failure, not as a bad argument.
        EXPECT_EQ(Save(dir / "no such folder\\img", image, type), CAMERA_STATUS_FAILED);
    }
}

// -------------------------------------------- failures that must not end the process

// A stream opened for reading refuses every write, as a full disk would.
std::FILE* StreamRefusingWrites(const TempFolder& dir)
{
    // The file has to exist before it can be opened with \"rb\", hence the byte written first. The
    // caller receives the open stream and must see that it is closed.
    const std::string path = dir / "readonly.bin";
    std::ofstream(path, std::ios::binary) << "x";
    return std::fopen(path.c_str(), "rb");
}

TEST(WriteFailure, EveryWriterAnswersFailureWhenTheStreamRefusesWrites)
{
    TempFolder dir;
    std::vector<std::uint8_t> samples(16 * 16 * 3, 0x55);
    {
        OutputFile file(StreamRefusingWrites(dir));
        ASSERT_TRUE(file.IsOpen());
        EXPECT_FALSE(file.Write(samples.data(), samples.size()));
    }
    {
        OutputFile file(StreamRefusingWrites(dir));
        EXPECT_EQ(qmc::EncodeJpeg(file.Stream(), 16, 16, qmc::kJpegColorSpaceRgb, 90, samples.data()),
                  CAMERA_STATUS_FAILED);
    }
    {
        OutputFile file(StreamRefusingWrites(dir));
        EXPECT_EQ(qmc::EncodePng(file.Stream(), 16, 16, qmc::kPngColorTypeRgb, samples.data()), CAMERA_STATUS_FAILED);
    }
}

// Images the libraries refuse come back as -1 from the writer.
TEST(WriteFailure, LibraryErrorsReturnToTheWriter)
{
    TempFolder dir;
    // One full RGB row of 70000 pixels, so the first call passes a complete buffer and is refused
    // for its width alone.
    std::vector<std::uint8_t> samples(70000 * 3);
    const std::string jpg = dir / "e.jpg";
    const std::string png = dir / "e.png";
    // libjpeg's default error handler exits the process, so reaching the next statement already
    // shows that the error came back to the caller.
    EXPECT_EQ(qmc::WriteJpegFile(70000, 1, qmc::kJpegColorSpaceRgb, 90, samples.data(), jpg.c_str()),
              CAMERA_STATUS_FAILED); // beyond libjpeg's largest dimension
    EXPECT_EQ(qmc::WriteJpegFile(0, 1, qmc::kJpegColorSpaceGrey, 90, samples.data(), jpg.c_str()),
              CAMERA_STATUS_FAILED);
    EXPECT_EQ(qmc::write_png_file(0, 1, qmc::kPngColorTypeGrey, samples.data(), png.c_str()), CAMERA_STATUS_FAILED);
    EXPECT_EQ(qmc::write_png_file(4, 1, 6, samples.data(), png.c_str()), CAMERA_STATUS_FAILED); // RGBA not written
}

// ---------------------------------------------------------------------- export

TEST(CameraSaveImageExport, RefusesHandlesThatAreNotOpenAndWritesThroughAnOpenOne)
{
    TempFolder dir;
    TestImage image = MakeImage(CAMERA_MEDIA_TYPE_RGB8, 3, 2, Gradient);
    CameraFrameHead head = image.Head();
    const std::string base = dir / "export";
    int camera = 0; // the writers never look behind the handle
    // The same address is refused here and accepted after Add, so membership in the open set
    // decides, not the pointer's value.
    for (void* refused : {static_cast<void*>(nullptr), static_cast<void*>(&camera)})
        EXPECT_EQ(CameraSaveImage(refused, base.c_str(), image.bytes.data(), &head, ImageFilePng, 0),
                  CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_TRUE(dir.Files().empty());
    COpenCameraSet::Process().Add(&camera);
    // An EXPECT rather than an ASSERT, so that a failure still reaches Remove. Otherwise the
    // process-wide set would keep the address of a local that is gone.
    EXPECT_EQ(CameraSaveImage(&camera, base.c_str(), image.bytes.data(), &head, ImageFilePng, 0), 0);
    COpenCameraSet::Process().Remove(&camera);
    EXPECT_TRUE(DecodePng(base + ".png").ok);
}

} // namespace
