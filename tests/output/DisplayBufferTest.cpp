// Every shown format into the display's B, G, R, X pixels, on the plain and
// the vector path: the same bytes, and no byte read or written outside the
// image and the buffer (both end where an inaccessible page begins).
#include "output/DisplayBuffer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Fills every writable byte before a test writes to it, so a byte that is no longer 0xC7 shows
// that something was stored there.
constexpr uint8_t kGuard = 0xC7;
constexpr uint32_t kRows = 3;

// Bytes that end where a page no one may touch begins, with guard bytes
// in front.
class PageEndBuffer {
public:
    static constexpr size_t kFront = 64;
    explicit PageEndBuffer(size_t bytes) : m_bytes(bytes)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        m_page = si.dwPageSize;
        // Rounds front guard plus data up to whole pages, then adds the page that gets locked.
        // With 4096-byte pages and 204 data bytes, 64 + 204 rounds up to 4096 and m_total is 8192.
        m_total = (kFront + bytes + m_page - 1) / m_page * m_page + m_page;
        m_base = static_cast<uint8_t*>(VirtualAlloc(nullptr, m_total, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        std::memset(m_base, kGuard, m_total - m_page);
        DWORD old;
        // Protection works on whole pages, so the data has to end exactly at the page border for
        // an access one byte past it to fault.
        VirtualProtect(m_base + m_total - m_page, m_page, PAGE_NOACCESS, &old);
    }
    // MEM_RELEASE takes the address VirtualAlloc returned and a size of 0; the pointer from Data()
    // would not do.
    ~PageEndBuffer() { VirtualFree(m_base, 0, MEM_RELEASE); }
    // A copy would release the same pages a second time.
    PageEndBuffer(const PageEndBuffer&) = delete;
    PageEndBuffer& operator=(const PageEndBuffer&) = delete;

    // Counted back from the locked page, so the start has whatever alignment the size gives: 3
    // bytes of MONO8 begin at offset 4093 of a 4096-byte page, and both paths must accept such an
    // address.
    uint8_t* Data() { return m_base + m_total - m_page - m_bytes; }
    size_t Size() const { return m_bytes; }
    bool FrontIntact() const
    {
        const uint8_t* front = m_base + m_total - m_page - m_bytes - kFront;
        return std::all_of(front, front + kFront, [](uint8_t b) { return b == kGuard; });
    }
    // A copy, because the results are compared after the output buffer of each pass is gone.
    std::vector<uint8_t> Bytes() { return {Data(), Data() + m_bytes}; }

private:
    size_t m_bytes, m_page = 0, m_total = 0;
    uint8_t* m_base = nullptr;
};

struct Format {
    uint32_t mediaType;
    uint32_t bytesPerPixel;
};

// What a pixel must become, written from the formats' definitions.
std::array<uint8_t, 4> Expected(uint32_t mediaType, const uint8_t* p)
{
    switch (mediaType) {
    case CAMERA_MEDIA_TYPE_BGR8: return {p[0], p[1], p[2], 0};
    case CAMERA_MEDIA_TYPE_RGB8: return {p[2], p[1], p[0], 0};
    case CAMERA_MEDIA_TYPE_BGRA8: return {p[0], p[1], p[2], p[3]};
    case CAMERA_MEDIA_TYPE_RGBA8: return {p[2], p[1], p[0], p[3]};
    case CAMERA_MEDIA_TYPE_MONO12:
    case CAMERA_MEDIA_TYPE_BAYGR12: {
        // The word is little-endian and its top 8 of 12 bits are kept: 0x0ABC gives 0xAB. Bits
        // above the twelfth saturate rather than wrap: 0x1234 >> 4 is 291, which becomes 255.
        const uint8_t v = uint8_t(std::min(((p[0] | p[1] << 8)) >> 4, 255));
        return {v, v, v, 0};
    }
    // One byte per pixel, Bayer mosaics included: the raw sample is shown as grey, with no colour
    // interpolation.
    default: return {p[0], p[0], p[0], 0};
    }
}

TEST(DisplayBuffer, EveryShownFormatConvertsAlikeOnBothPathsWithinItsBytes)
{
    const Format formats[] = {
        {CAMERA_MEDIA_TYPE_BGR8, 3},  {CAMERA_MEDIA_TYPE_RGB8, 3},   {CAMERA_MEDIA_TYPE_BGRA8, 4},
        {CAMERA_MEDIA_TYPE_RGBA8, 4}, {CAMERA_MEDIA_TYPE_MONO8, 1},  {CAMERA_MEDIA_TYPE_BAYGR8, 1},
        {CAMERA_MEDIA_TYPE_BAYBG8, 1}, {CAMERA_MEDIA_TYPE_MONO12, 2}, {CAMERA_MEDIA_TYPE_BAYGR12, 2},
    };
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Format& f : formats) {
        // Widths on, just below and just above 4 and 16 leave different remainders for a path that
        // takes several pixels at a time. Rows are packed without padding, so 17 MONO8 pixels by 3
        // rows are exactly 51 bytes.
        for (uint32_t width : {1u, 3u, 4u, 5u, 15u, 16u, 17u}) {
            SCOPED_TRACE(testing::Message() << std::hex << f.mediaType << std::dec << " width " << width);
            CameraFrameHead head{};
            head.width = width;
            head.height = kRows;
            head.mediaType = f.mediaType;
            PageEndBuffer input(size_t{width} * kRows * f.bytesPerPixel);
            // Random bytes: 16-bit words reach past 12 bits, so clamping shows.
            for (size_t i = 0; i < input.Size(); ++i)
                input.Data()[i] = uint8_t(random());
            std::vector<uint8_t> results[2];
            for (bool sse : {false, true}) {
                PageEndBuffer output(size_t{width} * kRows * 4);
                ASSERT_EQ(qmc::ConvertToDisplayBuffer(output.Data(), output.Size(), input.Data(), head, sse), 0);
                EXPECT_TRUE(output.FrontIntact()) << "sse " << sse;
                results[sse] = output.Bytes();
            }
            // Once both paths agree, checking results[0] against Expected covers the two of them.
            EXPECT_EQ(results[0], results[1]);
            for (size_t px = 0; px < size_t{width} * kRows; ++px) {
                const auto want = Expected(f.mediaType, input.Data() + px * f.bytesPerPixel);
                ASSERT_TRUE(std::equal(want.begin(), want.end(), results[0].begin() + px * 4)) << "pixel " << px;
            }
        }
    }
}

TEST(DisplayBuffer, FormatsThatCannotBeShownAreRefusedAndTheBufferKept)
{
    const uint32_t refused[] = {CAMERA_MEDIA_TYPE_MONO10, CAMERA_MEDIA_TYPE_MONO16, CAMERA_MEDIA_TYPE_BAYGR10,
                                CAMERA_MEDIA_TYPE_BAYGR16, CAMERA_MEDIA_TYPE_MONO12_PACKED, 0};
    for (uint32_t mediaType : refused) {
        CameraFrameHead head{};
        head.width = 8;
        head.height = 2;
        head.mediaType = mediaType;
        // The buffer has the full 64 bytes that 8 x 2 pixels need, so the refusal can only come
        // from the format.
        std::vector<uint8_t> image(8 * 2 * 2, 0x11), buffer(8 * 2 * 4, kGuard);
        for (bool sse : {false, true})
            EXPECT_EQ(qmc::ConvertToDisplayBuffer(buffer.data(), buffer.size(), image.data(), head, sse),
                      CAMERA_STATUS_NOT_SUPPORTED)
                << std::hex << mediaType;
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kGuard; }));
    }
}

TEST(DisplayBuffer, BufferSizeFollowsTheGeometryAndIsChecked)
{
    EXPECT_EQ(qmc::DisplayBufferBytes(640, 480), size_t{640} * 480 * 4);
    // In 32 bits this product would wrap to 0 and look like a tiny buffer, hence the empty
    // optional.
    EXPECT_FALSE(qmc::DisplayBufferBytes(0x10000, 0x10000).has_value()); // 2^34 bytes
    EXPECT_FALSE(qmc::DisplayBufferBytes(0xFFFFFFFF, 1).has_value());
    CameraFrameHead head{};
    head.width = 4;
    head.height = 4;
    head.mediaType = CAMERA_MEDIA_TYPE_MONO8;
    // 63 bytes, one short of the 64 needed; the call must fail before it writes a single pixel.
    std::vector<uint8_t> image(16), buffer(4 * 4 * 4 - 1, kGuard);
    EXPECT_EQ(qmc::ConvertToDisplayBuffer(buffer.data(), buffer.size(), image.data(), head, false),
              CAMERA_STATUS_FAILED);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kGuard; }));
}

} // namespace
