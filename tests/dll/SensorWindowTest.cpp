// Every simulated sensor through QMCamera.dll shows the part of its pixel
// array that its window covers: a crop is the full frame's pixels at the
// crop's offset, two crops of one size at two offsets differ, a skip or
// binning mode shows the whole field at the reduced size, and the black
// level offsets the pixels where the chip has a black-level register.
//
// The simulator has no noise. Exposure is programmed in whole lines and the
// line time follows the window, so two windows expose up to a few per cent
// apart: each comparison scales the full frame's pixels by the ratio of the
// two images' sums over the compared pixels and allows one level of
// rounding.
#include "DllUnderTest.h"
#include "QMCamera.h"
#include "RawFrameSession.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 8000;
constexpr int kSettleFrames = 2; // a setting reaches the image one frame late
constexpr int kNameBySerial = 2;
constexpr double kExposureUs = 6000;
constexpr int kRoundingLevels = 1;
constexpr uint32_t kCropWidth = 320, kCropHeight = 240;
// Offsets that every driver keeps as they are: even, and multiples of 8.
constexpr uint32_t kFirstX = 64, kFirstY = 48;
constexpr uint32_t kSecondX = 320, kSecondY = 200;

// The raw-frame exports and the ones that set windows and the black level.
struct Api : RawFrameApi {
    explicit Api(const DllUnderTest& dll) : RawFrameApi(dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraSetParameterMode);
        QMC_GET(CameraSetResolutionEx);
        QMC_GET(CameraGetCapability);
        QMC_GET(CameraSetBlackLevel);
#undef QMC_GET
    }
    decltype(&::CameraSetParameterMode) CameraSetParameterMode;
    decltype(&::CameraSetResolutionEx) CameraSetResolutionEx;
    decltype(&::CameraGetCapability) CameraGetCapability;
    decltype(&::CameraSetBlackLevel) CameraSetBlackLevel;
};

// One raw frame as samples.
struct Image {
    uint32_t width = 0, height = 0;
    double exposureUs = 0;
    std::vector<uint16_t> samples;
    uint16_t At(uint32_t x, uint32_t y) const { return samples[size_t(y) * width + x]; }
};

// How a reduced mode reads the array: every n-th pixel (pairs of pixels on
// a colour chip, as its Bayer mosaic keeps), or the mean of an n x n cell.
struct ReducedMode {
    bool present = false;
    bool preset = false; // a preset index instead of a custom mode
    uint32_t value = 0;  // the skip or binning mode, or the preset index
    uint32_t step = 1;
    bool binned = false;
};

struct SimulatedSensor {
    const char* simulator; // QMCAMERA_SIMULATOR
    bool mono;
    bool wordSamples;      // two bytes a pixel whatever the media type
    ReducedMode reduced;
    // 8-bit levels that one step of CameraSetBlackLevel adds: the MT9 chips
    // count their offset in 8-bit levels (the MT9T001 in sixteenths of
    // 12-bit ones, the driver writing 16 a step), the IMX chips in 12-bit
    // levels; the others have no black-level register.
    double blackLevelStep = 0.0;
};

std::string Name(const ::testing::TestParamInfo<SimulatedSensor>& info)
{
    std::string name = info.param.simulator;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The array column of the i-th pixel read with a step.
uint32_t SkipPosition(uint32_t i, uint32_t step, bool pairs)
{
    if (pairs && step % 2 == 0)
        return (i & ~1u) * step + (i & 1);
    return i * step;
}

class SensorWindow : public ::testing::TestWithParam<SimulatedSensor> {
protected:
    ~SensorWindow() override
    {
        if (h) {
            // The settings saved at closing reach the next camera of the
            // model: leave it no black level.
            api.CameraSetBlackLevel(h, 0);
            EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
        }
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr);
    }

    void SetUp() override
    {
        // Parameter files of its own: nothing another test saved reaches it.
        std::string serial = "WIN";
        for (const char* c = GetParam().simulator; *c; ++c)
            if (isalnum(static_cast<unsigned char>(*c)))
                serial += *c;
        const std::string simulator = std::string(GetParam().simulator) + ",sn=" + serial;
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", simulator.c_str());
        ASSERT_NE(dll.Module(), nullptr);
        int count = 0;
        ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(count, 1);
        ASSERT_EQ(api.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetParameterMode(h, kNameBySerial), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetAeState(h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetAnalogGain(h, 1000), CAMERA_STATUS_SUCCESS);
        // Whatever level the camera's saved settings held.
        ASSERT_EQ(api.CameraSetBlackLevel(h, 0), CAMERA_STATUS_SUCCESS);
        CameraCapability capability{};
        ASSERT_EQ(api.CameraGetCapability(h, &capability), CAMERA_STATUS_SUCCESS);
        maxWidth = capability.sensorCap.sensor.widthMax;
        maxHeight = capability.sensorCap.sensor.heightMax;
        ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    }

    // Applies a custom window and returns a frame exposed with it.
    Image Window(uint32_t x, uint32_t y, uint32_t cropWidth, uint32_t cropHeight, uint32_t mode = 0)
    {
        CameraResolution res{};
        res.index = 255;
        res.skipBinMode = mode;
        res.offsetX = x;
        res.offsetY = y;
        res.cropWidth = cropWidth;
        res.cropHeight = cropHeight;
        res.width = cropWidth / (mode + 1);
        res.height = cropHeight / (mode + 1);
        EXPECT_EQ(api.CameraSetResolutionEx(h, &res), CAMERA_STATUS_SUCCESS);
        return Settled();
    }

    Image Settled()
    {
        EXPECT_EQ(api.CameraSetExposureTime(h, kExposureUs), CAMERA_STATUS_SUCCESS);
        for (int i = 0; i < kSettleFrames; ++i)
            Next();
        return Next();
    }

    Image Next()
    {
        Image image;
        CameraFrameHandle frame = nullptr;
        if (api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs) != CAMERA_STATUS_SUCCESS)
            return image;
        CameraFrameHead head{};
        const uint8_t* raw = api.CameraGetImageInfo(h, frame, &head);
        const bool words = GetParam().wordSamples || CAMERA_MEDIA_TYPE_BITS(head.mediaType) > 8;
        image.width = GetParam().wordSamples ? head.width / 2 : head.width;
        image.height = head.height;
        image.exposureUs = head.exposureUs;
        const size_t samples = size_t(image.width) * image.height;
        for (size_t i = 0; raw && i < samples; ++i)
            image.samples.push_back(words ? uint16_t(raw[2 * i] | (raw[2 * i + 1] << 8)) : raw[i]);
        api.CameraReleaseFrameHandle(h, frame);
        return image;
    }

    // Whether a sample of one frame is the expected value of another,
    // scaled to its exposure; clipped samples say nothing.
    static bool Matches(uint16_t actual, double expected, double scale, uint16_t clip)
    {
        if (expected >= clip || actual >= clip)
            return true;
        return std::fabs(actual - expected * scale) <= kRoundingLevels;
    }

    // The crop equals the full frame's pixels at its offset; returns the
    // number of samples that differ.
    static size_t Mismatches(const Image& crop, const Image& full, uint32_t x0, uint32_t y0)
    {
        double cropSum = 0, fullSum = 0;
        for (uint32_t y = 0; y < crop.height; ++y)
            for (uint32_t x = 0; x < crop.width; ++x) {
                cropSum += crop.At(x, y);
                fullSum += full.At(x0 + x, y0 + y);
            }
        const double scale = fullSum > 0 ? cropSum / fullSum : 1.0;
        const uint16_t clip = Clip(full);
        size_t bad = 0;
        for (uint32_t y = 0; y < crop.height; ++y)
            for (uint32_t x = 0; x < crop.width; ++x)
                if (!Matches(crop.At(x, y), full.At(x0 + x, y0 + y), scale, clip) && bad++ == 0)
                    ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << crop.At(x, y)
                                  << " for " << full.At(x0 + x, y0 + y) * scale;
        return bad;
    }

    static uint16_t Clip(const Image& image)
    {
        uint16_t top = 0;
        for (uint16_t v : image.samples)
            top = std::max(top, v);
        return top > 255 ? 4095 : 255;
    }

    DllUnderTest dll;
    Api api{dll};
    CameraHandle h = nullptr;
    uint32_t maxWidth = 0, maxHeight = 0;
};

} // namespace

TEST_P(SensorWindow, CropsShowTheFullFrameAtTheirOffsets)
{
    const Image full = Window(0, 0, maxWidth, maxHeight);
    ASSERT_EQ(full.width, maxWidth);
    ASSERT_EQ(full.height, maxHeight);
    ASSERT_EQ(full.samples.size(), size_t(maxWidth) * maxHeight);

    const Image first = Window(kFirstX, kFirstY, kCropWidth, kCropHeight);
    const Image second = Window(kSecondX, kSecondY, kCropWidth, kCropHeight);
    for (const Image* crop : {&first, &second}) {
        ASSERT_EQ(crop->width, kCropWidth);
        ASSERT_EQ(crop->height, kCropHeight);
        ASSERT_EQ(crop->samples.size(), size_t(kCropWidth) * kCropHeight);
    }
    EXPECT_EQ(Mismatches(first, full, kFirstX, kFirstY), 0u);
    EXPECT_EQ(Mismatches(second, full, kSecondX, kSecondY), 0u);
    size_t differing = 0;
    for (size_t i = 0; i < first.samples.size(); ++i)
        differing += first.samples[i] != second.samples[i];
    EXPECT_GT(differing, first.samples.size() / 4);
}

TEST_P(SensorWindow, AReducedModeShowsTheFullField)
{
    const ReducedMode mode = GetParam().reduced;
    if (!mode.present)
        GTEST_SKIP() << "the sensor's driver offers no skip or binning mode";
    const Image full = Window(0, 0, maxWidth, maxHeight);
    ASSERT_EQ(full.samples.size(), size_t(maxWidth) * maxHeight);
    Image reduced;
    if (mode.preset) {
        ASSERT_EQ(api.CameraSetResolution(h, int(mode.value)), CAMERA_STATUS_SUCCESS);
        reduced = Settled();
    } else {
        reduced = Window(0, 0, maxWidth, maxHeight, mode.value);
    }
    ASSERT_EQ(reduced.width, maxWidth / mode.step);
    ASSERT_EQ(reduced.height, maxHeight / mode.step);
    ASSERT_EQ(reduced.samples.size(), size_t(reduced.width) * reduced.height);

    const bool pairs = !GetParam().mono;
    const uint32_t pitch = pairs ? 2 : 1;
    const uint32_t cells = mode.binned ? mode.step : 1;
    // What each reduced pixel sees of the full frame: the pixel it keeps,
    // or the mean of its cell.
    std::vector<double> expected;
    std::vector<uint16_t> tops;
    double expectedSum = 0, reducedSum = 0;
    for (uint32_t y = 0; y < reduced.height; ++y)
        for (uint32_t x = 0; x < reduced.width; ++x) {
            const uint32_t ax = SkipPosition(x, mode.step, pairs), ay = SkipPosition(y, mode.step, pairs);
            double sum = 0;
            uint16_t top = 0;
            for (uint32_t j = 0; j < cells; ++j)
                for (uint32_t i = 0; i < cells; ++i) {
                    const uint16_t v = full.At(ax + i * pitch, ay + j * pitch);
                    sum += v;
                    top = std::max(top, v);
                }
            expected.push_back(sum / (cells * cells));
            tops.push_back(top);
            expectedSum += expected.back();
            reducedSum += reduced.At(x, y);
        }
    const double scale = expectedSum > 0 ? reducedSum / expectedSum : 1.0;
    const uint16_t clip = Clip(full);
    size_t bad = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // A mean of rounded samples is within half a level of the rounded mean.
        const uint16_t actual = reduced.samples[i];
        const bool ok = tops[i] >= clip || actual >= clip ||
                        std::fabs(actual - expected[i] * scale) <= kRoundingLevels + (cells > 1 ? 0.5 : 0.0);
        if (!ok && bad++ == 0)
            ADD_FAILURE() << "first difference at sample " << i << ": " << actual << " for " << expected[i] * scale;
    }
    EXPECT_EQ(bad, 0u);
}

TEST_P(SensorWindow, TheBlackLevelOffsetsThePixels)
{
    constexpr int kLevel = 40;
    constexpr uint16_t kBelowClipping = 180;
    // Each level with a new stream, so that no frame of the pool predates it.
    const Image plain = Window(kFirstX, kFirstY, kCropWidth, kCropHeight);
    ASSERT_EQ(plain.samples.size(), size_t(kCropWidth) * kCropHeight);
    ASSERT_EQ(api.CameraSetBlackLevel(h, kLevel), CAMERA_STATUS_SUCCESS);
    Window(kSecondX, kSecondY, kCropWidth - 32, kCropHeight);
    const Image offset = Window(kFirstX, kFirstY, kCropWidth, kCropHeight);
    ASSERT_EQ(offset.samples.size(), plain.samples.size());
    const double levels = kLevel * GetParam().blackLevelStep; // the frames carry 8-bit samples
    size_t bad = 0;
    for (size_t i = 0; i < plain.samples.size(); ++i) {
        if (plain.samples[i] >= kBelowClipping)
            continue;
        if (std::fabs(offset.samples[i] - plain.samples[i] - levels) > kRoundingLevels && bad++ == 0)
            ADD_FAILURE() << "sample " << i << ": " << offset.samples[i] << " after " << plain.samples[i];
    }
    EXPECT_EQ(bad, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EverySensor, SensorWindow,
    ::testing::Values(SimulatedSensor{"sensor=1,type=1", false, false, {true, false, 1, 2, false}, 16.0 * 255 / 4095},
                      SimulatedSensor{"sensor=2,type=1", false, false, {}},
                      SimulatedSensor{"sensor=3,type=1", false, false, {true, false, 1, 2, false}, 1.0},
                      SimulatedSensor{"sensor=4,type=1", true, false, {true, false, 1, 2, false}, 1.0},
                      SimulatedSensor{"sensor=5,type=1", false, false, {true, false, 1, 2, true}, 1.0},
                      SimulatedSensor{"sensor=6,type=1", true, false, {true, false, 1, 2, true}, 1.0},
                      SimulatedSensor{"sensor=7,type=1", true, false, {true, false, 1, 2, false}, 1.0},
                      SimulatedSensor{"sensor=8,type=1", false, false, {true, false, 1, 2, false}},
                      SimulatedSensor{"sensor=9,type=1", true, false, {true, false, 1, 2, false}},
                      SimulatedSensor{"sensor=10,type=1", true, false, {}},
                      SimulatedSensor{"sensor=11,type=1", false, false, {}},
                      SimulatedSensor{"sensor=12,type=1", false, false, {true, false, 1, 2, false}, 1.0},
                      SimulatedSensor{"sensor=13,type=4", false, false, {}, 255.0 / 4095},
                      SimulatedSensor{"sensor=14,type=102", false, false, {true, true, 19, 3, false}},
                      SimulatedSensor{"sensor=16,type=103", false, false, {true, true, 17, 2, true}},
                      SimulatedSensor{"sensor=17,type=104", false, false, {true, false, 1, 2, false}, 255.0 / 4095},
                      SimulatedSensor{"sensor=18,type=303", false, true, {}}),
    Name);
