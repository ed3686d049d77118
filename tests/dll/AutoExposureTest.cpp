// Auto exposure through QMCamera.dll on a simulated camera opened with its
// factory settings: from far too dark and from far too bright, at the
// smallest resolution and at full frame, metering the whole image or a
// window, the brightness of the raw frames comes to the target and stays.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr int kFactorySettings = 255;
constexpr int kSmallest = 0;       // 512 x 384 from the middle of the sensor
constexpr int kFullFrame = 5;      // 1280 x 960
constexpr int kDeadBand = 10;
// How far the raw mean may lie from the target once the meter rests: the
// dead band, plus what the histogram meter does not see. Over the whole
// chart that is little (it takes each group of three levels at its lowest);
// inside a window of a few large patches it leaves out the brightest ones
// (each under a twentieth of the window) and rates the window up to a fifth
// below its mean.
constexpr double kMeterOffset = 2.0;
constexpr double kWindowMeterShare = 0.2;
constexpr int kMaxFrames = 90;
constexpr int kHoldFrames = 10;
constexpr double kMaxClipped = 0.02;
constexpr uint32_t kWidestPixel = 4;

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraPlay);
        QMC_GET(CameraLoadParameter);
        QMC_GET(CameraSetResolution);
        QMC_GET(CameraSetAeState);
        QMC_GET(CameraGetAeTarget);
        QMC_GET(CameraSetAeWindow);
        QMC_GET(CameraSetExposureTime);
        QMC_GET(CameraSetAnalogGain);
        QMC_GET(CameraGetExposureTime);
        QMC_GET(CameraGetAnalogGain);
        QMC_GET(CameraGetRawImageBuffer);
        QMC_GET(CameraGetImageInfo);
        QMC_GET(CameraReleaseFrameHandle);
        QMC_GET(CameraGetOutImageBuffer);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraPlay) CameraPlay;
    decltype(&::CameraLoadParameter) CameraLoadParameter;
    decltype(&::CameraSetResolution) CameraSetResolution;
    decltype(&::CameraSetAeState) CameraSetAeState;
    decltype(&::CameraGetAeTarget) CameraGetAeTarget;
    decltype(&::CameraSetAeWindow) CameraSetAeWindow;
    decltype(&::CameraSetExposureTime) CameraSetExposureTime;
    decltype(&::CameraSetAnalogGain) CameraSetAnalogGain;
    decltype(&::CameraGetExposureTime) CameraGetExposureTime;
    decltype(&::CameraGetAnalogGain) CameraGetAnalogGain;
    decltype(&::CameraGetRawImageBuffer) CameraGetRawImageBuffer;
    decltype(&::CameraGetImageInfo) CameraGetImageInfo;
    decltype(&::CameraReleaseFrameHandle) CameraReleaseFrameHandle;
    decltype(&::CameraGetOutImageBuffer) CameraGetOutImageBuffer;
};

// What one processed frame showed and what the camera then asked for.
struct Step {
    double mean = 0;     // raw samples inside the metered area
    double clipped = 0;  // share of the frame's raw samples at the top
    double frameMean = 0;
    double exposure = 0;
    int gain = 0;
};

struct Case {
    const char* name;
    int resolution;
    bool window;       // meter the middle quarter of the image
    double startUs;    // exposure and gain before auto exposure goes on
    int startGain;
};

// A window of one row: less than a 2x2 cell high. Auto exposure measures
// the cells it touches, rows 100 and 101.
constexpr int kStripLeft = 100, kStripTop = 100, kStripWidth = 64, kStripHeight = 1;
constexpr uint32_t kStripCellRows = 2;
constexpr double kNotBlack = 16.0;

class AeThroughTheDll : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "1"); }
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }

    AeThroughTheDll() : api(dll) {}

    // The first camera, opened with its factory settings; null on failure.
    CameraHandle OpenWithFactorySettings()
    {
        int count = 0;
        CameraHandle h = nullptr;
        if (!dll.Module() || api.CameraEnumerateDevice(&count) != CAMERA_STATUS_SUCCESS ||
            api.CameraInit(&h, 0) != CAMERA_STATUS_SUCCESS)
            return nullptr;
        if (api.CameraLoadParameter(h, kFactorySettings) != CAMERA_STATUS_SUCCESS) {
            api.CameraUnInit(h);
            return nullptr;
        }
        return h;
    }

    // Frames until exposure and gain rest for kHoldFrames with the metered
    // area within tolerance of the target, or kMaxFrames have passed.
    int HoldAtTarget(CameraHandle h, std::vector<Step>& steps, uint16_t target, double tolerance)
    {
        int held = 0;
        while (held < kHoldFrames && steps.size() < size_t{kMaxFrames}) {
            Step s;
            if (!Next(h, s))
                return -1;
            const Step& before = steps.back();
            const bool still = s.exposure == before.exposure && s.gain == before.gain;
            held = still && std::fabs(s.mean - target) <= tolerance ? held + 1 : 0;
            steps.push_back(s);
        }
        return held;
    }

    // One frame through the caller's own buffer, the way the demo goes.
    bool Next(CameraHandle h, Step& step)
    {
        CameraFrameHandle frame = nullptr;
        if (api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs) != CAMERA_STATUS_SUCCESS)
            return false;
        CameraFrameHead head{};
        uint8_t* raw = api.CameraGetImageInfo(h, frame, &head);
        bool ok = raw && head.mediaType == CAMERA_MEDIA_TYPE_BAYGR8;
        if (ok) {
            m_Out.resize(size_t{head.width} * head.height * kWidestPixel);
            CameraFrameHead out = head;
            ok = api.CameraGetOutImageBuffer(h, &out, raw, m_Out.data()) == CAMERA_STATUS_SUCCESS;
            Measure(head, raw, step);
        }
        api.CameraReleaseFrameHandle(h, frame);
        api.CameraGetExposureTime(h, &step.exposure);
        api.CameraGetAnalogGain(h, &step.gain);
        return ok;
    }

    void Measure(const CameraFrameHead& head, const uint8_t* raw, Step& step) const
    {
        uint32_t x0 = m_Window ? head.width / 4 : 0, y0 = m_Window ? head.height / 4 : 0;
        uint32_t x1 = head.width - x0, y1 = head.height - y0;
        if (m_Strip) {
            x0 = kStripLeft;
            y0 = kStripTop;
            x1 = x0 + kStripWidth;
            y1 = y0 + kStripCellRows;
        }
        uint64_t sum = 0, clipped = 0, all = 0;
        for (uint32_t y = 0; y < head.height; ++y)
            for (uint32_t x = 0; x < head.width; ++x) {
                const uint8_t v = raw[size_t{y} * head.width + x];
                clipped += v == 255;
                all += v;
                if (x >= x0 && x < x1 && y >= y0 && y < y1)
                    sum += v;
            }
        step.mean = double(sum) / (double(x1 - x0) * (y1 - y0));
        step.clipped = double(clipped) / (double(head.width) * head.height);
        step.frameMean = double(all) / (double(head.width) * head.height);
    }

    static std::string Describe(const std::vector<Step>& steps)
    {
        std::string text;
        char line[96];
        for (size_t i = 0; i < steps.size(); ++i) {
            std::snprintf(line, sizeof line, "%zu: mean %.1f clipped %.3f -> %.1f us gain %d\n", i,
                          steps[i].mean, steps[i].clipped, steps[i].exposure, steps[i].gain);
            text += line;
        }
        return text;
    }

    DllUnderTest dll;
    Api api;
    bool m_Window = false; // meter the middle quarter of the image
    bool m_Strip = false;  // meter the one-row strip

private:
    std::vector<uint8_t> m_Out;
};

class AutoExposureThroughTheDll : public AeThroughTheDll, public ::testing::WithParamInterface<Case> {};

TEST_P(AutoExposureThroughTheDll, BringsTheRawBrightnessToTheTargetAndHoldsIt)
{
    const Case& c = GetParam();
    m_Window = c.window;
    CameraHandle h = OpenWithFactorySettings();
    ASSERT_NE(h, nullptr);
    if (c.resolution != kFullFrame) {
        ASSERT_EQ(api.CameraSetResolution(h, c.resolution), CAMERA_STATUS_SUCCESS);
    }
    ASSERT_EQ(api.CameraSetExposureTime(h, c.startUs), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetAnalogGain(h, c.startGain), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetAeState(h, TRUE), CAMERA_STATUS_SUCCESS);
    uint16_t target = 0;
    ASSERT_EQ(api.CameraGetAeTarget(h, &target), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);

    std::vector<Step> steps;
    Step first;
    ASSERT_TRUE(Next(h, first));
    if (c.window) {
        // Set in the coordinates of the image the user sees.
        CameraFrameHandle frame = nullptr;
        ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
        CameraFrameHead head{};
        ASSERT_NE(api.CameraGetImageInfo(h, frame, &head), nullptr);
        api.CameraReleaseFrameHandle(h, frame);
        ASSERT_EQ(api.CameraSetAeWindow(h, int(head.width / 4), int(head.height / 4), int(head.width / 2),
                                        int(head.height / 2)),
                  CAMERA_STATUS_SUCCESS);
    }
    steps.push_back(first);
    EXPECT_GT(std::fabs(first.mean - target), 2 * kDeadBand) << "the start is far from the target";

    const double tolerance = kDeadBand + (c.window ? kWindowMeterShare * target : kMeterOffset);
    EXPECT_EQ(HoldAtTarget(h, steps, target, tolerance), kHoldFrames) << Describe(steps);
    EXPECT_LE(steps.back().clipped, kMaxClipped) << Describe(steps);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AutoExposureThroughTheDll,
    ::testing::Values(Case{"SmallestFromTooDark", kSmallest, false, 200.0, 1000},
                      Case{"SmallestWindowFromTooBright", kSmallest, true, 24000.0, 4000},
                      Case{"FullFrameWindowFromTooDark", kFullFrame, true, 200.0, 1000},
                      Case{"FullFrameFromTooBright", kFullFrame, false, 58000.0, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// From the factory settings, with a window of one row set before the first
// frame: the window is measured, so exposure brings it to the target instead
// of running down to the minimum on a brightness nobody measured.
TEST_F(AeThroughTheDll, WindowLowerThanACellIsMeteredOnItsCells)
{
    m_Strip = true;
    CameraHandle h = OpenWithFactorySettings();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(api.CameraSetAeState(h, TRUE), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetAeWindow(h, kStripLeft, kStripTop, kStripWidth, kStripHeight), CAMERA_STATUS_SUCCESS);
    uint16_t target = 0;
    ASSERT_EQ(api.CameraGetAeTarget(h, &target), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);

    std::vector<Step> steps(1);
    ASSERT_TRUE(Next(h, steps.back()));
    const int held = HoldAtTarget(h, steps, target, kDeadBand + kWindowMeterShare * target);
    EXPECT_EQ(held, kHoldFrames) << Describe(steps);
    EXPECT_GT(steps.back().frameMean, kNotBlack) << Describe(steps);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
