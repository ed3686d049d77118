// The mono pipelines through CameraISP::Process: every output format at
// neutral settings, black level, hot pixels, 12-bit white, contrast centres,
// mirrors, Bayer output refused, and bit-exact agreement with a whole-frame
// model of each variant's rules. Raw and output buffers end at an
// inaccessible page, so a read or write past either end faults.
#include "IspFixtures.h"
#include "MonoModel.h"

#include "imaging/CameraISP.h"
#include "imaging/MonoPipeline.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <random>
#include <string>

namespace {

constexpr uint32_t kFormats[] = {CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_RGB8, CAMERA_MEDIA_TYPE_BGR8,
                                 CAMERA_MEDIA_TYPE_RGBA8, CAMERA_MEDIA_TYPE_BGRA8};
constexpr uint8_t kSentinel = 0xA5;

// The same two flags drive both sides of a comparison: bits12 picks the raw type, and sse picks
// the forced SSE level in MonoRun and the vector rules in MonoModel.
struct Variant {
    bool bits12;
    bool sse;
    const char* name;
};
constexpr Variant kVariants[] = {{false, false, "ProcessMono8"},
                                 {true, false, "ProcessMono12"},
                                 {false, true, "ProcessMono8Sse"},
                                 {true, true, "ProcessMono12Sse"}};

int BytesPerPixel(uint32_t type) { return static_cast<int>(CAMERA_MEDIA_TYPE_BITS(type)) / 8; }

// Bytes that end where an inaccessible page begins; the bytes in front of
// them, up to the page start, hold a sentinel that must survive.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t bytes) : bytes_(bytes)
    {
        // Rounds up to whole pages and adds one, so at least 4096 sentinel bytes lie in front of
        // the data. For 198 bytes that is 2 pages, with the data starting at offset 8192 - 198 =
        // 7994.
        const size_t pages = (bytes + kPage - 1) / kPage + 1;
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, (pages + 1) * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base_ + pages * kPage, kPage, PAGE_NOACCESS, &old);
        // Placing the end, not the start, on the page boundary makes an overrun of a single byte
        // fault. The start is therefore often unaligned.
        data_ = base_ + pages * kPage - bytes;
        // Fills the data area as well, so output bytes that a pipeline leaves out show up as 0xA5.
        std::memset(base_, kSentinel, pages * kPage);
    }
    // MEM_RELEASE takes the address VirtualAlloc returned and a size of 0, which is why base_ is
    // kept beside data_.
    ~GuardedBuffer() { VirtualFree(base_, 0, MEM_RELEASE); }
    // A copy would release the same pages a second time.
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() { return data_; }
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(data_, data_ + bytes_); }
    bool FrontUntouched() const
    {
        // The pages in front are writable, so a stray write there does not fault and is found only
        // by this scan after the run.
        for (const uint8_t* p = base_; p < data_; ++p)
            if (*p != kSentinel)
                return false;
        return true;
    }

private:
    static constexpr size_t kPage = 4096;
    size_t bytes_;
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
};

// One pipeline object set up from the model's settings.
class MonoRun {
public:
    MonoRun(const MonoModelSettings& s, bool bits12, bool sse) : s_(s), bits12_(bits12)
    {
        isp_.ForceSseLevel(sse ? kSseLevelSse41 : 0);
        CameraImageSettings cs = NeutralIspSettings(s.outType);
        cs.sharpness = static_cast<uint32_t>(s.sharpness);
        cs.contrast = static_cast<uint32_t>(s.contrast);
        cs.gamma = static_cast<uint32_t>(s.gamma);
        cs.mirrorH = s.mirrorH;
        cs.mirrorV = s.mirrorV;
        // A negative level travels as its wrapped unsigned value: -200 becomes 4294967096, and the
        // black level test expects it to act as -200 again.
        cs.blackLevel = static_cast<uint32_t>(s.blackLevel);
        isp_.Init(cs, 1, 0, RawType());
        isp_.SetContrastLevels(s.levelR, s.levelGr, s.levelGb, s.levelR);
    }

    uint32_t RawType() const { return bits12_ ? CAMERA_MEDIA_TYPE_MONO12 : CAMERA_MEDIA_TYPE_MONO8; }
    // Null stands for a tone stage that is off, which is the form MonoModel takes. The answer
    // depends on the settings given to Init.
    const uint16_t* Tone() const { return isp_.ToneStageOn() ? isp_.ChannelTable(kChannelR).data() : nullptr; }
    CameraISP& Isp() { return isp_; }

    // Runs raw (levels, changed in place like the caller's buffer) into an image.
    std::vector<uint8_t> Run(std::vector<int>& raw, int w, int h)
    {
        const size_t pixels = static_cast<size_t>(w) * h;
        const size_t sample = bits12_ ? 2 : 1;
        GuardedBuffer in(pixels * sample), out(pixels * BytesPerPixel(s_.outType));
        for (size_t i = 0; i < pixels; ++i) {
            // Levels are written byte by byte, low byte first, because the raw buffer holds 12-bit
            // samples as two-byte words; 4095 becomes 0xFF, 0x0F.
            in.data()[sample * i] = static_cast<uint8_t>(raw[i]);
            if (bits12_)
                in.data()[2 * i + 1] = static_cast<uint8_t>(raw[i] >> 8);
        }
        const CameraFrameHead head = FrameHead(static_cast<uint32_t>(w), static_cast<uint32_t>(h), RawType());
        CameraFrameHead outHead{};
        // EXPECT rather than ASSERT throughout, since a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_EQ(isp_.Process(head, in.data(), outHead, out.data(), 128, 128, 128), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(outHead.mediaType, s_.outType);
        EXPECT_EQ(outHead.byteSize, pixels * BytesPerPixel(s_.outType));
        EXPECT_TRUE(in.FrontUntouched() && out.FrontUntouched()) << "written in front of a buffer";
        // Copies the buffer back so that the caller sees the hot pixels replaced by the pipeline
        // and can compare the whole raw frame.
        for (size_t i = 0; i < pixels; ++i)
            raw[i] = bits12_ ? in.data()[2 * i] | (in.data()[2 * i + 1] << 8) : in.data()[i];
        return out.Bytes();
    }

private:
    MonoModelSettings s_;
    bool bits12_;
    CameraISP isp_;
};

// Every colour byte of every pixel must be want(x, y); a fourth byte 255.
template <typename Want>
void ExpectGrey(const std::vector<uint8_t>& out, uint32_t type, int w, int h, Want want, const std::string& what)
{
    const int n = BytesPerPixel(type);
    // The size is checked before any indexing. A failure leaves only this helper, not the test
    // that called it.
    ASSERT_EQ(out.size(), static_cast<size_t>(w) * h * n) << what;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < n; ++i) {
                const int expect = i == 3 ? 255 : want(x, y);
                ASSERT_EQ(out[(static_cast<size_t>(y) * w + x) * n + i], expect)
                    << what << " at " << x << "," << y << " byte " << i;
            }
}

std::string Describe(const Variant& v, uint32_t type, int w, int h)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s to %08X %dx%d", v.name, type, w, h);
    return text;
}

TEST(MonoPipeline, NeutralSettingsGiveEachLevelInEveryColourByte)
{
    // A ramp: every interior pixel has a brighter neighbour, so none is hot and each comes out as it went in.
    auto level = [](int x, int y) { return 40 + 2 * x + 3 * y; };
    for (const Variant& v : kVariants)
        for (uint32_t type : kFormats)
            for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{17, 4}, std::pair{33, 6}}) {
                // The sizes go from a frame without any interior, through one narrower than a
                // block of eight, to widths with whole blocks and one column over.
                MonoModelSettings s;
                s.outType = type;
                std::vector<int> raw(static_cast<size_t>(w) * h);
                // In 12 bits the low four bits vary and must be dropped: at (1, 1) the word is 45
                // * 16 + 2 = 722, and 722 >> 4 is 45 again. The right neighbour still stays at
                // least 32 - 15 = 17 higher, so the ramp has no hot pixel.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        raw[y * w + x] = v.bits12 ? (level(x, y) << 4) | ((x + y) & 15) : level(x, y);
                const std::vector<uint8_t> out = MonoRun(s, v.bits12, v.sse).Run(raw, w, h);
                ExpectGrey(out, type, w, h, level, Describe(v, type, w, h));
            }
}

TEST(MonoPipeline, TwelveBitWhiteAndStrayHighBitsGiveWhite)
{
    struct Tone {
        uint32_t mode;
        int lutContrast;
        const char* name;
    };
    const Tone tones[] = {{kLutModeDynamic, 100, "tone off"},
                          {kLutModePreset, 100, "straight-line preset"},
                          {kLutModeDynamic, 150, "LUT contrast 150"}};
    // Shifted right by 4, the words give 255, 4095 and 256. The last two exceed a byte and must be
    // capped before output or table lookup; 256 merely cut to a byte would come out black. The
    // frame is uniform, so hot-pixel removal has nothing to replace.
    for (bool sse : {false, true})
        for (const Tone& tone : tones)
            for (int word : {4095, 0xFFFF, 0x1000}) {
                CameraISP isp;
                isp.ForceSseLevel(sse ? kSseLevelSse41 : 0);
                CameraImageSettings cs = NeutralIspSettings(CAMERA_MEDIA_TYPE_BGRA8);
                cs.lutMode = tone.mode;
                cs.lutContrast = static_cast<uint32_t>(tone.lutContrast);
                isp.Init(cs, 1, 0, CAMERA_MEDIA_TYPE_MONO12);
                // Confirms that each case really has the tone stage on or off as named; otherwise
                // two cases could test the same path unnoticed.
                ASSERT_EQ(isp.ToneStageOn(), tone.mode != kLutModeDynamic || tone.lutContrast != 100);
                const int w = 33, h = 6;
                GuardedBuffer in(w * h * 2), out(w * h * 4);
                for (int i = 0; i < w * h; ++i) {
                    in.data()[2 * i] = static_cast<uint8_t>(word);
                    in.data()[2 * i + 1] = static_cast<uint8_t>(word >> 8);
                }
                CameraFrameHead outHead{};
                ASSERT_EQ(isp.Process(FrameHead(w, h, CAMERA_MEDIA_TYPE_MONO12), in.data(), outHead, out.data(), 128,
                                      128, 128),
                          CAMERA_STATUS_SUCCESS);
                ExpectGrey(out.Bytes(), CAMERA_MEDIA_TYPE_BGRA8, w, h, [](int, int) { return 255; },
                           std::string(sse ? "SSE " : "plain ") + tone.name + " word " + std::to_string(word));
            }
}

TEST(MonoPipeline, BlackLevelIsSubtractedAndClamped)
{
    struct Case {
        int black, raw, want;
    };
    // 10 - 16 = -6 clamps to 0, 100 - 16 is 84, and 100 + 200 = 300 clamps to 255.
    const Case cases[] = {{16, 10, 0}, {16, 100, 84}, {-200, 100, 255}};
    for (const Variant& v : kVariants)
        for (const Case& c : cases) {
            MonoModelSettings s;
            s.blackLevel = c.black;
            const int w = 33, h = 5;
            // The black level counts in 8-bit levels and applies after the shift, so a 12-bit word
            // of 100 << 4 = 1600 must give the same result as an 8-bit 100.
            std::vector<int> raw(static_cast<size_t>(w) * h, v.bits12 ? c.raw << 4 : c.raw);
            const std::vector<uint8_t> out = MonoRun(s, v.bits12, v.sse).Run(raw, w, h);
            ExpectGrey(out, s.outType, w, h, [&](int, int) { return c.want; },
                       std::string(v.name) + " black " + std::to_string(c.black) + " raw " + std::to_string(c.raw));
        }
}

TEST(MonoPipeline, HotPixelIsReplacedInTheCallersBufferWhereItsRuleReaches)
{
    // In the model the vector rule starts at rows r = 2 to h - 3 = 5 and judges r and r + 1, hence
    // rows 2 to 6. Of the five blocks in 40 columns it leaves out the first and the last. The
    // plain rule reaches everything but the outermost rows and columns.
    struct Case {
        int x, y;
        bool plain, vector; // replaced by the plain, the vector rule
        const char* where;
    };
    // A 40x8 frame: the vector rule covers rows 2 to 6 and the blocks of columns 8 to 31.
    const Case cases[] = {
        {12, 4, true, true, "interior"},
        {12, 0, false, false, "top row"},
        {12, 7, false, false, "bottom row"},
        {0, 4, false, false, "left column"},
        {39, 4, false, false, "right column"},
        {12, 1, true, false, "second row"},
        {12, 6, true, true, "last row but one"},
        {3, 4, true, false, "first block"},
        {35, 4, true, false, "last whole block"},
    };
    for (const Variant& v : kVariants)
        for (const Case& c : cases) {
            const int w = 40, h = 8, level = 20;
            std::vector<int> raw(static_cast<size_t>(w) * h, v.bits12 ? level << 4 : level);
            const size_t hot = static_cast<size_t>(c.y) * w + c.x;
            // The rise is 235 in 8 bits and 4095 - 320 = 3775 in 12, far over the threshold of 30.
            // All four neighbours are equal, so the replacement is exactly the background level.
            raw[hot] = v.bits12 ? 4095 : 255;
            MonoModelSettings s;
            const std::vector<uint8_t> out = MonoRun(s, v.bits12, v.sse).Run(raw, w, h);
            const bool replaced = v.sse ? c.vector : c.plain;
            EXPECT_EQ(raw[hot], replaced ? (v.bits12 ? level << 4 : level) : (v.bits12 ? 4095 : 255))
                << v.name << " " << c.where;
            // Checks the image as well as the raw buffer: a replaced pixel must feed the later
            // stages, and one out of reach must come through as white, 4095 >> 4 = 255.
            ExpectGrey(out, s.outType, w, h,
                       [&](int x, int y) { return x == c.x && y == c.y && !replaced ? 255 : level; },
                       std::string(v.name) + " " + c.where);
        }
}

TEST(MonoPipeline, ContrastTurnsAroundTheLevelsOfEachPath)
{
    // f = 2; the plain rule centres on (Gr + Gb) / 2 = 50, the vector interior on R = 100.
    for (const Variant& v : kVariants) {
        MonoModelSettings s;
        s.contrast = 100;
        s.levelR = 100;
        s.levelGr = 40;
        s.levelGb = 60;
        // Three rows leave row 1 as the only interior one; rows 0 and 2 follow the plain rule even
        // in the vector variants. The plain result is (80 - 50) * 2 + 50 = 110, the vector one (80
        // - 100) * 2 + 100 = 60. Twenty columns are two blocks and four over, which must obey the
        // same rule.
        const int w = 20, h = 3;
        std::vector<int> raw(static_cast<size_t>(w) * h, v.bits12 ? 80 << 4 : 80);
        const std::vector<uint8_t> out = MonoRun(s, v.bits12, v.sse).Run(raw, w, h);
        ExpectGrey(out, s.outType, w, h, [&](int, int y) { return v.sse && y == 1 ? 60 : 110; }, v.name);
    }
}

TEST(MonoPipeline, BothMirrorsRotateByHalfATurn)
{
    std::mt19937 rng(7);
    for (const Variant& v : kVariants)
        for (uint32_t type : kFormats) {
            const int w = 37, h = 9, n = BytesPerPixel(type);
            std::vector<int> raw(static_cast<size_t>(w) * h);
            for (auto& x : raw)
                x = static_cast<int>(rng() % (v.bits12 ? 4096 : 256));
            MonoModelSettings s;
            s.outType = type;
            // Sharpening makes the place of the mirror matter. By the model's rule the vector form
            // sharpens columns 2 to 33 of 37, which is not symmetric, so mirroring before the
            // filters would give a different image.
            s.sharpness = 20;
            // Two copies, because Run changes its input and both runs must start from the same raw
            // frame.
            std::vector<int> a = raw, b = raw;
            const std::vector<uint8_t> upright = MonoRun(s, v.bits12, v.sse).Run(a, w, h);
            s.mirrorH = s.mirrorV = true;
            const std::vector<uint8_t> turned = MonoRun(s, v.bits12, v.sse).Run(b, w, h);
            // Pixel (0, 0) lands at (36, 8), while the bytes within a pixel keep their order.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ(turned[((h - 1 - y) * w + (w - 1 - x)) * n + i], upright[(y * w + x) * n + i])
                            << Describe(v, type, w, h) << " at " << x << "," << y;
        }
}

TEST(MonoPipeline, BayerOutputWritesNothing)
{
    using Entry = int (*)(CameraISP&, const CameraFrameHead&, uint8_t*, CameraFrameHead&, uint8_t*);
    // The order matters: odd indexes are the 12-bit entries and indexes from 2 up the SSE ones,
    // and the loop derives the raw type and SSE level from that.
    const Entry entries[] = {ProcessMono8, ProcessMono12, ProcessMono8Sse, ProcessMono12Sse};
    for (uint32_t bayer : {CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR12})
        for (size_t e = 0; e < std::size(entries); ++e) {
            const bool bits12 = e % 2 == 1;
            const uint32_t rawType = bits12 ? CAMERA_MEDIA_TYPE_MONO12 : CAMERA_MEDIA_TYPE_MONO8;
            const uint32_t w = 33, h = 6;
            // A hot pixel that any pipeline that ran would clean away.
            std::vector<uint8_t> in(w * h * 2, 20);
            // In 12 bits the background bytes form words of 0x1414, and this low byte makes one of
            // them 0x14FF, a rise of 235. Row 3, column 12 lies within reach of both the plain and
            // the vector rule.
            in[(3 * w + 12) * (bits12 ? 2 : 1)] = 255;
            const std::vector<uint8_t> rawBefore = in;
            std::vector<uint8_t> out(w * h * 4, kSentinel);
            CameraFrameHead outHead{};
            outHead.byteSize = 99;
            // Both routes must refuse on their own: the entry function called directly and the
            // choice made by Process. The buffers are shared between them, so a change by the
            // first would still show after the second.
            for (bool viaProcess : {false, true}) {
                CameraISP isp;
                isp.ForceSseLevel(e >= 2 ? kSseLevelSse41 : 0);
                isp.Init(NeutralIspSettings(bayer), 1, 0, rawType);
                const CameraFrameHead head = FrameHead(w, h, rawType);
                const int status = viaProcess ? isp.Process(head, in.data(), outHead, out.data(), 128, 128, 128)
                                              : entries[e](isp, head, in.data(), outHead, out.data());
                EXPECT_EQ(status, CAMERA_STATUS_NOT_SUPPORTED) << e << " via Process " << viaProcess;
                EXPECT_EQ(in, rawBefore) << e;
                EXPECT_EQ(out, std::vector<uint8_t>(out.size(), kSentinel)) << e;
                EXPECT_EQ(outHead.byteSize, 99u) << e;
            }
        }
}

// Smooth fields with noise and some hot spikes (and, in 12 bits, words with
// stray high bits), so that every rule is hit.
std::vector<int> Noisy(int w, int h, bool bits12, std::mt19937& rng)
{
    // About one pixel in thirty becomes a white spike, and in 12 bits about one in thirty gets
    // stray high bits. The distributions' results depend on the standard library, so a fixed seed
    // repeats a frame only with the same library.
    std::uniform_int_distribution<int> noise(-14, 14), spike(0, 29), base(30, 230);
    const int b0 = base(rng), b1 = base(rng);
    std::vector<int> raw(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = std::clamp((b0 * (w - x) + b1 * x) / w + noise(rng), 0, 255);
            const int s = spike(rng);
            if (s == 0)
                v = 255;
            // Masking a negative value still gives 0 to 15, for example -14 & 15 = 2, so the word
            // stays within 4095. The hot threshold of 30 is under two 8-bit levels here, so noise
            // alone makes hot pixels in 12 bits.
            int word = bits12 ? v * 16 + (noise(rng) & 15) : v;
            if (bits12 && s == 1)
                word |= 0xF000;
            raw[static_cast<size_t>(y) * w + x] = word;
        }
    return raw;
}

std::vector<MonoModelSettings> ModelCases()
{
    std::vector<MonoModelSettings> cases;
    cases.push_back({});
    MonoModelSettings all;
    all.sharpness = 15;
    all.contrast = 70;
    all.gamma = 150;
    all.blackLevel = 6;
    all.levelR = 90;
    all.levelGr = 120;
    // 120 + 111 = 231 halves to 115 in integers, so the rounding of the plain centre is covered,
    // and the centre differs clearly from the R level of 90.
    all.levelGb = 111;
    cases.push_back(all);
    MonoModelSettings low = all;
    low.contrast = 30;
    // The strength becomes 60 * 128 / 25 = 307. A pixel 50 above its local mean then moves by 153
    // in the plain form and 119 in the vector form, enough to reach the clamps.
    low.sharpness = 60;
    low.gamma = 100;
    low.blackLevel = 0;
    cases.push_back(low);
    return cases;
}

TEST(MonoPipeline, EachVariantFollowsItsRulesBitForBit)
{
    // Widths 18 and 26 end exactly on a sharpening block counted from column 2; 41 and 67 leave 7
    // and 1 columns over. Height 1 has no interior row, and of these heights only 9 is tall enough
    // for vector hot-pixel removal.
    std::mt19937 rng(1234);
    for (const Variant& v : kVariants)
        for (const MonoModelSettings& base : ModelCases())
            for (int w : {18, 26, 41, 67})
                for (int h : {1, 3, 4, 9})
                    for (size_t t = 0; t < std::size(kFormats); ++t) {
                        MonoModelSettings s = base;
                        s.outType = kFormats[t];
                        // Five consecutive values of t + h run through all four mirror
                        // combinations for each height.
                        s.mirrorH = (t + h) & 1;
                        s.mirrorV = ((t + h) >> 1) & 1;
                        std::vector<int> raw = Noisy(w, h, v.bits12, rng);
                        std::vector<int> modelRaw = raw;
                        // Kept as a named object because Tone() is asked after the run: the model
                        // must use the table of this very pipeline, so only the rules around it
                        // are compared.
                        MonoRun run(s, v.bits12, v.sse);
                        const std::vector<uint8_t> got = run.Run(raw, w, h);
                        const std::vector<uint8_t> want = MonoModel(s, w, h, v.bits12, v.sse, run.Tone()).Run(modelRaw);
                        const std::string what = Describe(v, s.outType, w, h) + " sharp " + std::to_string(s.sharpness) +
                                                 " contrast " + std::to_string(s.contrast);
                        // Compared first, since a difference in the raw frame would carry through
                        // every later stage and hide where the image went wrong.
                        ASSERT_EQ(raw, modelRaw) << "raw after hot pixels: " << what;
                        if (got != want) {
                            size_t i = 0;
                            // Needs no bound: both images hold w * h * n bytes and are known to
                            // differ. Naming the first differing byte is more useful than printing
                            // two whole frames.
                            while (got[i] == want[i])
                                ++i;
                            FAIL() << what << ": byte " << i << " is " << int(got[i]) << ", rules give " << int(want[i]);
                        }
                    }
}

} // namespace
