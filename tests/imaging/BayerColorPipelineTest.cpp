// The Bayer colour pipelines through CameraISP::Process: small golden frames
// for each variant and format, and bit-exact agreement with a whole-frame
// model of each variant's rules on random frames.
#include "BayerColorModel.h"
#include "IspFixtures.h"

#include "imaging/BayerColorPipeline.h"
#include "imaging/CameraISP.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// Covers pixels of three, four and one bytes. The bit-for-bit test derives its mirror flags from
// the index of a format in this list, so a new order changes which mirrors each format is tested
// with.
constexpr uint32_t kFormats[] = {CAMERA_MEDIA_TYPE_RGB8, CAMERA_MEDIA_TYPE_BGR8, CAMERA_MEDIA_TYPE_RGBA8,
                                 CAMERA_MEDIA_TYPE_BGRA8, CAMERA_MEDIA_TYPE_MONO8};

// bits12 selects two-byte samples and the raw type given to Init. sse selects the level forced on
// CameraISP, which is how a test reaches one variant through the common Process call. name goes
// only into failure messages and selects nothing.
struct Variant {
    bool bits12;
    bool sse;
    const char* name;
};
constexpr Variant kVariants[] = {
    {false, false, "ProcessBayer8"}, {true, false, "ProcessBayer12"},
    {false, true, "ProcessBayer8Sse"}, {true, true, "ProcessBayer12Sse"}};

// For example, a three-byte RGB format has 24 bits and gives 3, and MONO8 gives 1. A format with
// less than 8 bits per pixel would give 0.
int BytesPerPixel(uint32_t type) { return static_cast<int>(CAMERA_MEDIA_TYPE_BITS(type)) / 8; }

// One pipeline object set up from the model's settings.
class Pipeline {
public:
    Pipeline(const BayerModelSettings& s, bool bits12, bool sse) : s_(s), bits12_(bits12)
    {
        // Forcing the level lets one machine run both the plain and the vector rules. Level 0
        // selects the plain code.
        isp_.ForceSseLevel(sse ? kSseLevelSse41 : 0);
        CameraImageSettings cs = NeutralIspSettings(s.outType);
        cs.sharpness = static_cast<uint32_t>(s.sharpness);
        cs.saturation = static_cast<uint32_t>(s.saturation);
        cs.contrast = static_cast<uint32_t>(s.contrast);
        cs.gamma = static_cast<uint32_t>(s.gamma);
        cs.mirrorH = s.mirrorH;
        cs.mirrorV = s.mirrorV;
        cs.monochrome = s.monochrome;
        // The model's black level is signed. The cast keeps a negative value modulo 2^32, so -200
        // is passed as 4294967096, and GainsAndBlackLevelScaleEachChannel relies on it still
        // acting as -200.
        cs.blackLevel = static_cast<uint32_t>(s.blackLevel);
        std::copy(s.matrix.begin(), s.matrix.end(), cs.colorMatrix);
        // The raw type given here has to match the one Run puts into the frame head. Both are
        // derived from bits12, so they cannot drift apart. A mono sensor is an argument of Init,
        // while monochrome output is one of the settings above.
        isp_.Init(cs, s.monoSensor ? 1 : 0, 0, bits12 ? CAMERA_MEDIA_TYPE_BAYGR12 : CAMERA_MEDIA_TYPE_BAYGR8);
        isp_.SetContrastLevels(s.levelR, s.levelGr, s.levelGb, s.levelB);
    }

    // Hands the model the tone tables that this pipeline itself uses, in the order R, G, B, or
    // three null pointers when the tone stage is off. A comparison with the model therefore checks
    // how the tables are applied, not what they hold. The pointers lead into isp_, so use them
    // only while this object lives.
    std::array<const uint16_t*, 3> Tone() const
    {
        if (!isp_.ToneStageOn())
            return {nullptr, nullptr, nullptr};
        return {isp_.ChannelTable(0).data(), isp_.ChannelTable(1).data(), isp_.ChannelTable(2).data()};
    }

    // Runs raw (levels, changed in place like the caller's buffer) into an image.
    std::vector<uint8_t> Run(std::vector<int>& raw, int w, int h, int* status = nullptr)
    {
        const size_t sites = static_cast<size_t>(w) * h;
        std::vector<uint8_t> in(sites * (bits12_ ? 2 : 1));
        for (size_t i = 0; i < sites; ++i) {
            if (bits12_) {
                // Low byte first. Bits 8 to 15 all go into the second byte, so a word above 12
                // bits, such as 0x1000, reaches the pipeline unmasked as the bytes 00 and 10.
                in[2 * i] = static_cast<uint8_t>(raw[i]);
                in[2 * i + 1] = static_cast<uint8_t>(raw[i] >> 8);
            } else {
                in[i] = static_cast<uint8_t>(raw[i]);
            }
        }
        const CameraFrameHead head = FrameHead(static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                               bits12_ ? CAMERA_MEDIA_TYPE_BAYGR12 : CAMERA_MEDIA_TYPE_BAYGR8);
        CameraFrameHead outHead{};
        // The 0xCD filling makes a byte that the pipeline leaves unwritten show up in the
        // comparisons, where zeros could pass for black.
        std::vector<uint8_t> out(sites * BytesPerPixel(s_.outType), 0xCD);
        // The gains are arguments of each call and not part of Init, which is why they are read
        // from the stored settings here.
        const int st = isp_.Process(head, in.data(), outHead, out.data(), s_.gainR, s_.gainG, s_.gainB);
        if (status)
            *status = st;
        else
            EXPECT_EQ(st, CAMERA_STATUS_SUCCESS);
        // Process replaces hot pixels in the input buffer itself. Reading the samples back lets
        // callers check those replacements, and it means that a second run on the same vector
        // starts from the corrected mosaic.
        for (size_t i = 0; i < sites; ++i)
            raw[i] = bits12_ ? in[2 * i] | (in[2 * i + 1] << 8) : in[i];
        return out;
    }

    CameraISP& Isp() { return isp_; }

private:
    // A copy, because Run still needs the output type and the gains after the constructor has
    // returned, whatever the caller does with its own settings meanwhile.
    BayerModelSettings s_;
    bool bits12_;
    CameraISP isp_;
};

std::vector<int> Flat(int w, int h, int v) { return std::vector<int>(static_cast<size_t>(w) * h, v); }

// Smooth fields with noise and some hot spikes, so that every rule is hit.
std::vector<int> Noisy(int w, int h, bool bits12, std::mt19937& rng)
{
    // A spike of 0 comes up at about one site in 40, which leaves most hot pixels with ordinary
    // neighbours.
    std::uniform_int_distribution<int> noise(-14, 14), spike(0, 39), base(60, 230);
    const int b0 = base(rng), b1 = base(rng);
    std::vector<int> raw(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Blends from b0 at the left to b1 at the right. With b0 = 100, b1 = 200 and w = 20,
            // column 10 gives (1000 + 2000) / 20 = 150. Sites with x + y odd are the red and blue
            // ones in this mosaic, and the extra 15 sets them apart from green.
            int v = (b0 * (w - x) + b1 * x) / w + ((x + y) % 2 ? 15 : 0) + noise(rng);
            if (spike(rng) == 0)
                v = 255;
            v = std::clamp(v, 0, 255);
            // The low four bits are random, and the highest word is 255 * 16 + 15 = 4095, so it
            // stays within 12 bits. The extra draw happens only at this depth, so the same seed
            // gives different fields for 8 and 12 bits.
            raw[static_cast<size_t>(y) * w + x] = bits12 ? v * 16 + (noise(rng) & 15) : v;
        }
    return raw;
}

std::string Describe(const Variant& v, uint32_t type, int w, int h, const BayerModelSettings& s)
{
    char text[200];
    // Gains, gamma, black level, matrix and contrast levels are not in the text. snprintf cuts a
    // text that outgrows the buffer.
    std::snprintf(text, sizeof text, "%s type %08X %dx%d mirror %d%d mono %d/%d sharp %d sat %d contrast %d",
                  v.name, type, w, h, s.mirrorH, s.mirrorV, s.monochrome, s.monoSensor, s.sharpness,
                  s.saturation, s.contrast);
    return text;
}

// With neutral settings no stage may move a level, at the borders as little as in the middle. At
// level 100 the colour formats give 100, while MONO8 gives 25500 >> 8 = 99.
TEST(BayerColorPipeline, FlatFrameGivesItsLevelEverywhere)
{
    for (const Variant& v : kVariants)
        for (uint32_t type : kFormats)
            for (auto [w, h] : {std::pair{8, 8}, std::pair{20, 12}}) {
                BayerModelSettings s;
                s.outType = type;
                Pipeline p(s, v.bits12, v.sse);
                const int level = 100;
                std::vector<int> raw = Flat(w, h, v.bits12 ? level << 4 : level);
                const std::vector<uint8_t> out = p.Run(raw, w, h);
                const int n = BytesPerPixel(type);
                // Grey from colour goes through Y, whose weights sum to 255/256.
                const int expect = type == CAMERA_MEDIA_TYPE_MONO8 ? (255 * level) >> 8 : level;
                for (size_t i = 0; i < out.size(); ++i) {
                    // The fourth byte of the four-byte formats is alpha, which has to be opaque
                    // whatever the level.
                    const int want = (n == 4 && i % 4 == 3) ? 255 : expect;
                    ASSERT_EQ(out[i], want) << v.name << " type " << std::hex << type << std::dec << " " << w << "x"
                                            << h << " byte " << i;
                }
            }
}

// The hot site is at row 4, column 12, a green site of the Gr rows. Its neighbours are all at the
// flat level, so the only fitting replacement is that level. The output check then shows that
// interpolation saw the replaced value, since a remaining spike would spread into the pixels
// around it.
TEST(BayerColorPipeline, HotPixelIsReplacedAlsoInTheCallersBuffer)
{
    for (const Variant& v : kVariants) {
        BayerModelSettings s;
        Pipeline p(s, v.bits12, v.sse);
        const int w = 32, h = 8, level = v.bits12 ? 20 << 4 : 20;
        std::vector<int> raw = Flat(w, h, level);
        // Column 12 lies in a block that the vector rule covers (not the first or last whole block).
        const size_t hot = 4 * w + 12;
        raw[hot] = v.bits12 ? 4095 : 255;
        const std::vector<uint8_t> out = p.Run(raw, w, h);
        EXPECT_EQ(raw[hot], level) << v.name;
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], 20) << v.name << " byte " << i;
    }
}

// Compares pixel (x, y) of the plain image with (w - 1 - x, h - 1 - y) of the turned one: in a
// 36x10 frame the first pixel lands at index 359. The bytes within a pixel keep their order.
// Mirroring must not disturb the colours either, although the raw mosaic itself is the same in
// both runs.
TEST(BayerColorPipeline, BothMirrorsRotateByHalfATurn)
{
    std::mt19937 rng(7);
    for (const Variant& v : kVariants)
        for (uint32_t type : kFormats) {
            const int w = 36, h = 10, n = BytesPerPixel(type);
            const std::vector<int> raw = Noisy(w, h, v.bits12, rng);
            BayerModelSettings s;
            s.outType = type;
            s.sharpness = 20;
            // Each run needs its own copy, because Run writes hot pixel replacements back. Sharing
            // one vector would give the second run an already corrected frame.
            std::vector<int> a = raw, b = raw;
            const std::vector<uint8_t> plain = Pipeline(s, v.bits12, v.sse).Run(a, w, h);
            s.mirrorH = s.mirrorV = true;
            const std::vector<uint8_t> turned = Pipeline(s, v.bits12, v.sse).Run(b, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ(turned[((h - 1 - y) * w + (w - 1 - x)) * n + i], plain[(y * w + x) * n + i])
                            << v.name << " type " << std::hex << type << std::dec << " at " << x << "," << y;
        }
}

TEST(BayerColorPipeline, SaturationZeroAndMonochromeGiveLuma)
{
    std::mt19937 rng(11);
    for (const Variant& v : kVariants) {
        const int w = 20, h = 12;
        const std::vector<int> raw = Noisy(w, h, v.bits12, rng);
        BayerModelSettings colour;
        std::vector<int> r0 = raw;
        // The default output format has three bytes per pixel with red first, which the indices in
        // the luma formula below depend on.
        const std::vector<uint8_t> rgb = Pipeline(colour, v.bits12, v.sse).Run(r0, w, h);
        // Mode 0 takes the colour away through saturation, mode 1 through the monochrome flag.
        // Both must arrive at the same grey.
        for (int mode = 0; mode < 2; ++mode) {
            BayerModelSettings s;
            s.outType = CAMERA_MEDIA_TYPE_BGRA8;
            if (mode == 0)
                s.saturation = 0;
            else
                s.monochrome = true;
            std::vector<int> r1 = raw;
            const std::vector<uint8_t> grey = Pipeline(s, v.bits12, v.sse).Run(r1, w, h);
            for (int i = 0; i < w * h; ++i) {
                // Luma is taken from the finished colour bytes. The weights add up to 255 and not
                // 256, so a white pixel gives 65025 >> 8 = 254.
                const int y = (150 * rgb[3 * i + 1] + 76 * rgb[3 * i] + 29 * rgb[3 * i + 2]) >> 8;
                ASSERT_EQ(grey[4 * i], y) << v.name << " mode " << mode << " pixel " << i;
                ASSERT_EQ(grey[4 * i + 1], y);
                ASSERT_EQ(grey[4 * i + 2], y);
                ASSERT_EQ(grey[4 * i + 3], 255);
            }
        }
    }
}

// Expected values show that black is subtracted before the gain: (100 - 10) * 2 = 180, where the
// other order would give 190. Likewise blue gives 45 and not 40.
TEST(BayerColorPipeline, GainsAndBlackLevelScaleEachChannel)
{
    struct Case {
        // A gain of 128 is neutral. The type is unsigned because one case uses 4000000000, which a
        // signed 32-bit integer cannot hold.
        uint32_t gainR, gainG, gainB;
        int black;
        int plain[3];
        // Kept apart from plain because the two rule sets round the brightness step differently:
        // with all gains at 100, the scaled level 78 ends as 94 in the plain code and as 95 in the
        // vector code.
        int vector[3];
    };
    const Case cases[] = {
        // (100 - 10) scaled by 2, 1 and 1/2; Y above neutral never brightens.
        {256, 128, 64, 10, {180, 90, 45}, {180, 90, 45}},
        // Gains all 100: 100 * 100 >> 7 = 78, then k = 121 (plain) or e = 156 (vector).
        {100, 100, 100, 0, {94, 94, 94}, {95, 95, 95}},
        // A negative black level lifts levels but never past white.
        {128, 128, 128, -200, {255, 255, 255}, {255, 255, 255}},
        // A gain far beyond white saturates its channel without wrapping.
        {4000000000u, 128, 128, 0, {255, 100, 100}, {255, 100, 100}},
    };
    for (const Variant& v : kVariants)
        for (const Case& c : cases) {
            BayerModelSettings s;
            s.gainR = c.gainR;
            s.gainG = c.gainG;
            s.gainB = c.gainB;
            // For the case of -200, level 100 becomes 100 + 200 = 300, which must clamp to 255.
            s.blackLevel = c.black;
            const int w = 20, h = 8;
            std::vector<int> raw = Flat(w, h, v.bits12 ? 100 << 4 : 100);
            const std::vector<uint8_t> out = Pipeline(s, v.bits12, v.sse).Run(raw, w, h);
            const int* want = v.sse ? c.vector : c.plain;
            for (int i = 0; i < w * h; ++i)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(out[3 * i + ch], want[ch]) << v.name << " gains " << c.gainR << " pixel " << i;
        }
}

// The two curve levels catch different mistakes. 0xFFFF gives entries of 4095, whose low byte is
// 255, so cutting them to a byte would still look white. 0x1000 gives 256, whose low byte is 0, so
// the same cut would turn white into black.
TEST(BayerColorPipeline, CurvesAboveTwelveBitsGiveWhite)
{
    // 0x1000 gives channel entries of 256: just past a byte.
    for (const Variant& v : kVariants)
        for (uint16_t level : {uint16_t(0xFFFF), uint16_t(0x1000)}) {
            CameraISP isp;
            isp.ForceSseLevel(v.sse ? kSseLevelSse41 : 0);
            // The slots have to exist before CustomLut is dereferenced below.
            isp.AllocateLutSlots();
            for (int c = 0; c < kColourChannels; ++c)
                isp.CustomLut(c)->fill(level);
            CameraImageSettings cs = NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8);
            cs.lutMode = kLutModeCustom;
            isp.Init(cs, 0, 0, v.bits12 ? CAMERA_MEDIA_TYPE_BAYGR12 : CAMERA_MEDIA_TYPE_BAYGR8);
            const uint32_t w = 20, h = 6;
            // The output starts black, so every byte must really be written as white.
            std::vector<uint8_t> in(w * h * (v.bits12 ? 2 : 1), 0), out(w * h * 3, 0);
            // In 12-bit frames this sets only the low byte of each word, so the sample is 100 and
            // its top eight bits are 6. The level does not matter, since the curves are flat.
            for (size_t i = 0; i < in.size(); i += v.bits12 ? 2 : 1)
                in[i] = 100;
            const CameraFrameHead head = FrameHead(w, h, v.bits12 ? CAMERA_MEDIA_TYPE_BAYGR12 : CAMERA_MEDIA_TYPE_BAYGR8);
            CameraFrameHead outHead{};
            ASSERT_EQ(isp.Process(head, in.data(), outHead, out.data(), 128, 128, 128), CAMERA_STATUS_SUCCESS);
            EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 255)) << v.name << " curve level " << level;
        }
}

// 0x1000 >> 4 is 256, just past a byte. Masking the word to 12 bits would make it black. The
// Bayer-output pipelines follow another rule and do mask their input, as
// TwelveBitSamplesAreMaskedOnInput shows.
TEST(BayerColorPipeline, TwelveBitWordsWithHighBitsCountAsWhite)
{
    for (bool sse : {false, true}) {
        BayerModelSettings s;
        Pipeline p(s, true, sse);
        std::vector<int> raw = Flat(20, 6, 0x1000);
        const std::vector<uint8_t> out = p.Run(raw, 20, 6);
        EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 255)) << "sse " << sse;
    }
}

// The colour pipelines must ignore the low four bits of a 12-bit sample: 809 and 800 both count as
// level 50. Sharpening, saturation, contrast and gamma are switched on so that no later stage
// brings those bits back in.
TEST(BayerColorPipeline, TwelveBitEqualsEightBitOfTheTopBits)
{
    std::mt19937 rng(3);
    for (bool sse : {false, true})
        for (uint32_t type : kFormats) {
            const int w = 36, h = 12;
            std::vector<int> raw12(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    raw12[y * w + x] = 800 + 40 * x + 25 * y + ((x ^ y) & 1) * 160 + (rng() & 15);
            std::vector<int> raw8(raw12.size());
            for (size_t i = 0; i < raw12.size(); ++i)
                raw8[i] = raw12[i] >> 4;
            BayerModelSettings s;
            s.outType = type;
            s.sharpness = 30;
            s.saturation = 160;
            s.contrast = 65;
            s.gamma = 140;
            const std::vector<uint8_t> a = Pipeline(s, true, sse).Run(raw12, w, h);
            const std::vector<uint8_t> b = Pipeline(s, false, sse).Run(raw8, w, h);
            EXPECT_EQ(a, b) << "sse " << sse << " type " << std::hex << type;
        }
}

// Settings under which each variant is compared with the model.
std::vector<BayerModelSettings> ModelCases()
{
    std::vector<BayerModelSettings> cases;
    cases.push_back({});
    BayerModelSettings all;
    all.sharpness = 15;
    all.saturation = 90;
    all.contrast = 70;
    all.gamma = 150;
    all.blackLevel = 6;
    all.gainR = 150;
    all.gainG = 100;
    all.gainB = 90;
    // Each group of three adds up to 256, which stands for 1, so grey stays grey while the single
    // entries still mix the channels.
    all.matrix = {300, -30, -14, -20, 280, -4, -10, -40, 306};
    // Four different levels, so that a mix-up between channels, or between the two greens, can
    // show.
    all.levelR = 90;
    all.levelGr = 120;
    all.levelGb = 111;
    all.levelB = 70;
    cases.push_back(all);
    BayerModelSettings low = all;
    // A contrast of 50 is neutral, so 30 is a factor of 0.6 and flattens, where the 70 of the case
    // above is 1.4 and stretches.
    low.contrast = 30;
    low.sharpness = 60;
    low.gainR = low.gainG = low.gainB = 100;
    cases.push_back(low);
    BayerModelSettings mono = all;
    mono.monoSensor = true;
    cases.push_back(mono);
    BayerModelSettings monochrome = all;
    monochrome.monochrome = true;
    cases.push_back(monochrome);
    // Matrix entries beyond 16 bits: small levels still come out in range.
    BayerModelSettings wide = all;
    // The large entries almost cancel. The first three add up to 100, so a grey of 200 comes out
    // as 20000 >> 8 = 78, although the single product 200 * 40000 = 8000000 is far beyond 16 bits.
    wide.matrix = {40000, -39000, -900, -20, 33000, -32600, 70, -50000, 50200};
    // A sharpening strength whose scaled differences need more than 16 bits.
    wide.sharpness = 100000;
    // A contrast factor of 1.5: half-way levels round to even.
    wide.contrast = 75;
    cases.push_back(wide);
    return cases;
}

// Runs pipeline and model on equal copies of one frame, then compares the corrected mosaic and the
// image. One generator serves all cases, so adding or removing a case changes the frames of those
// after it. No width is a multiple of 16, so rows also end in a shorter remainder, and width 4
// with height 2 leaves hardly anything but border.
TEST(BayerColorPipeline, EachVariantFollowsItsRulesBitForBit)
{
    std::mt19937 rng(1234);
    for (const Variant& v : kVariants)
        for (const BayerModelSettings& base : ModelCases())
            for (int w : {4, 8, 12, 20, 36, 644})
                for (int h : {2, 4, 6, 10})
                    for (size_t t = 0; t < std::size(kFormats); ++t) {
                        BayerModelSettings s = base;
                        s.outType = kFormats[t];
                        // All heights are even, so mirrorH follows the format index alone, while
                        // mirrorV also changes with the height: for t = 0 it is on at h = 2 and
                        // off at h = 4.
                        s.mirrorH = (t + h) & 1;
                        s.mirrorV = ((t + h) >> 1) & 1;
                        std::vector<int> raw = Noisy(w, h, v.bits12, rng);
                        std::vector<int> modelRaw = raw;
                        // Needs a name, as the model reads the tone tables inside this object
                        // while it runs.
                        Pipeline p(s, v.bits12, v.sse);
                        const std::vector<uint8_t> got = p.Run(raw, w, h);
                        const std::vector<uint8_t> want = BayerModel(s, w, h, v.bits12, v.sse, p.Tone()).Run(modelRaw);
                        // Checked before the image, so that a wrong hot pixel replacement is
                        // reported as such and not as the colour differences it causes.
                        ASSERT_EQ(raw, modelRaw) << "raw after hot pixels: " << Describe(v, s.outType, w, h, s);
                        if (got != want) {
                            size_t i = 0;
                            // Needs no bound as long as both images have the same length, because
                            // they are known to differ somewhere.
                            while (got[i] == want[i])
                                ++i;
                            FAIL() << Describe(v, s.outType, w, h, s) << ": byte " << i << " is " << int(got[i])
                                   << ", rules give " << int(want[i]);
                        }
                    }
}

// Holds only where the two rule sets give equal results, so the gains stay neutral: the brightness
// step alone would already give 94 against 95, as in GainsAndBlackLevelScaleEachChannel. Contrast
// and sharpness keep their defaults too.
TEST(BayerColorPipeline, PlainEqualsSseWhereTheirRulesAgree)
{
    std::mt19937 rng(99);
    for (bool bits12 : {false, true})
        for (int gamma : {100, 150})
            for (uint32_t type : kFormats)
                for (int w : {12, 36, 644}) {
                    const int h = 10;
                    // Constant green, smooth red and blue, so no hot pixel, no green balancing, no rounding.
                    const int r0 = 40 + rng() % 100, b0 = 40 + rng() % 100;
                    std::vector<int> raw(static_cast<size_t>(w) * h);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            // Green is where x and y are both even or both odd. The remaining
                            // sites are red in even rows and blue in odd ones.
                            const bool green = (y % 2) == (x % 2 == 0 ? 0 : 1);
                            // Red rises by one level every 8 columns and blue by one level per
                            // row. Even at width 644 red stays at or below 139 + 80 = 219, so
                            // nothing clamps.
                            const int v = green ? 120 : (y % 2 == 0 ? r0 + x / 8 : b0 + y);
                            raw[y * w + x] = bits12 ? v << 4 : v;
                        }
                    BayerModelSettings s;
                    s.outType = type;
                    s.gamma = gamma;
                    s.saturation = 100;
                    std::vector<int> a = raw, b = raw;
                    const std::vector<uint8_t> plain = Pipeline(s, bits12, false).Run(a, w, h);
                    const std::vector<uint8_t> sse = Pipeline(s, bits12, true).Run(b, w, h);
                    EXPECT_EQ(plain, sse) << "bits12 " << bits12 << " type " << std::hex << type << std::dec << " w " << w;
                }
}

// Calls the entry functions directly, without Init or Process, so each must refuse an odd width,
// an odd height or an empty frame by itself, before it touches the output.
TEST(BayerColorPipeline, PartialCellsWriteNothing)
{
    using Entry = int (*)(CameraISP&, const CameraFrameHead&, uint8_t*, CameraFrameHead&, uint8_t*, uint32_t,
                          uint32_t, uint32_t);
    const Entry entries[] = {ProcessBayer8, ProcessBayer12, ProcessBayer8Sse, ProcessBayer12Sse};
    for (Entry entry : entries)
        for (auto [w, h] : {std::pair{7u, 8u}, std::pair{8u, 5u}, std::pair{0u, 8u}}) {
            CameraISP isp;
            // Large enough for a full 8x8 frame at two bytes per input sample and three per output
            // pixel, so one pair of buffers suits all the entries and sizes.
            std::vector<uint8_t> in(2 * 8 * 8, 50), out(3 * 8 * 8, 0xCD);
            CameraFrameHead head{}, outHead{};
            head.width = w;
            head.height = h;
            EXPECT_EQ(entry(isp, head, in.data(), outHead, out.data(), 128, 128, 128), CAMERA_STATUS_NOT_SUPPORTED);
            EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xCD));
        }
}

} // namespace
