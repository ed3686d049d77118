// Grey frames through QMCamera.dll on a simulated camera: a caller's Mono8
// and Mono12 frames processed by CameraGetOutImageBuffer into grey and
// three-byte output, and the frames of a simulated mono camera fetched with
// CameraGetImageBufferEx.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr uint32_t kWidestPixel = 4;
constexpr int kNameBySerial = 2; // parameter files named by serial number

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraPlay);
        QMC_GET(CameraGetOutImageBuffer);
        QMC_GET(CameraGetImageBufferEx);
        QMC_GET(CameraSetIspOutFormat);
        QMC_GET(CameraSetLutMode);
        QMC_GET(CameraSetGamma);
        QMC_GET(CameraSetContrastLut);
        QMC_GET(CameraSetContrast);
        QMC_GET(CameraSetSharpness);
        QMC_GET(CameraSetBlackLevel);
        QMC_GET(CameraSetParameterMode);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraPlay) CameraPlay;
    decltype(&::CameraGetOutImageBuffer) CameraGetOutImageBuffer;
    decltype(&::CameraGetImageBufferEx) CameraGetImageBufferEx;
    decltype(&::CameraSetIspOutFormat) CameraSetIspOutFormat;
    decltype(&::CameraSetLutMode) CameraSetLutMode;
    decltype(&::CameraSetGamma) CameraSetGamma;
    decltype(&::CameraSetContrastLut) CameraSetContrastLut;
    decltype(&::CameraSetContrast) CameraSetContrast;
    decltype(&::CameraSetSharpness) CameraSetSharpness;
    decltype(&::CameraSetBlackLevel) CameraSetBlackLevel;
    decltype(&::CameraSetParameterMode) CameraSetParameterMode;
};

class MonoFrameExports : public ::testing::Test {
protected:
    MonoFrameExports() : api(dll) {}
    ~MonoFrameExports() override { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }

    // Opens the one simulated camera the text describes; its status. Its
    // parameter files are named by its own serial number, so the settings it
    // saves on closing reach no camera of another test.
    int Open(const char* simulator, CameraHandle& h)
    {
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", simulator);
        int count = 0;
        EXPECT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(count, 1);
        const int status = api.CameraInit(&h, 0);
        if (status == CAMERA_STATUS_SUCCESS) {
            EXPECT_EQ(api.CameraSetParameterMode(h, kNameBySerial), CAMERA_STATUS_SUCCESS);
        }
        return status;
    }

    // Every pixel of a w x h image of n bytes a pixel: one level in each colour
    // byte (the given one, when given), 255 in a fourth.
    static void ExpectGreyPixels(const uint8_t* image, uint32_t w, uint32_t h, uint32_t n,
                                 const std::vector<uint8_t>* levels, const std::string& what)
    {
        for (uint32_t i = 0; i < w * h; ++i) {
            const uint8_t* px = image + size_t{i} * n;
            for (uint32_t b = 1; b < n && b < 3; ++b) {
                ASSERT_EQ(px[b], px[0]) << what << " pixel " << i << " byte " << b;
            }
            if (n == 4) {
                ASSERT_EQ(px[3], 255) << what << " pixel " << i;
            }
            if (levels) {
                ASSERT_EQ(px[0], (*levels)[i]) << what << " pixel " << i;
            }
        }
    }

    DllUnderTest dll;
    Api api;
};

TEST_F(MonoFrameExports, CallersMonoFramesComeBackGrey)
{
    CameraHandle h = nullptr;
    ASSERT_EQ(Open("sensor=2,sn=MONO-OUT-01,name=MonoOut", h), CAMERA_STATUS_SUCCESS);
    // Neutral tone, contrast and sharpening: the pipeline hands each level on.
    EXPECT_EQ(api.CameraSetLutMode(h, 0), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraSetGamma(h, 100), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraSetContrastLut(h, 100), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraSetContrast(h, 50), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraSetSharpness(h, 0), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraSetBlackLevel(h, 0), CAMERA_STATUS_SUCCESS);

    // A ramp: no pixel stands out from its neighbours, so none is taken for a hot one.
    constexpr uint32_t w = 37, h2 = 9;
    std::vector<uint8_t> levels(w * h2);
    for (uint32_t y = 0; y < h2; ++y)
        for (uint32_t x = 0; x < w; ++x)
            levels[y * w + x] = static_cast<uint8_t>(30 + 4 * x + 7 * y);

    struct Case {
        uint32_t raw, out, bytes;
    };
    const Case cases[] = {{CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_BGR8, 3},
                          {CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_MONO8, 1},
                          {CAMERA_MEDIA_TYPE_MONO12, CAMERA_MEDIA_TYPE_RGBA8, 4}};
    for (const Case& c : cases) {
        ASSERT_EQ(api.CameraSetIspOutFormat(h, c.out), CAMERA_STATUS_SUCCESS);
        const bool twelve = c.raw == CAMERA_MEDIA_TYPE_MONO12;
        std::vector<uint8_t> raw(levels.size() * (twelve ? 2 : 1));
        for (size_t i = 0; i < levels.size(); ++i) {
            if (twelve) {
                const uint16_t word = static_cast<uint16_t>(levels[i] << 4 | (i & 15));
                raw[2 * i] = static_cast<uint8_t>(word);
                raw[2 * i + 1] = static_cast<uint8_t>(word >> 8);
            } else {
                raw[i] = levels[i];
            }
        }
        CameraFrameHead head{};
        head.width = w;
        head.height = h2;
        head.mediaType = c.raw;
        head.byteSize = static_cast<uint32_t>(raw.size());
        std::vector<uint8_t> out(levels.size() * kWidestPixel + 1, 0xA5);
        ASSERT_EQ(api.CameraGetOutImageBuffer(h, &head, raw.data(), out.data()), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(head.mediaType, c.out);
        EXPECT_EQ(head.byteSize, w * h2 * c.bytes);
        const std::string what = "raw " + std::to_string(c.raw) + " out " + std::to_string(c.out);
        ExpectGreyPixels(out.data(), w, h2, c.bytes, &levels, what);
        EXPECT_EQ(out[w * h2 * c.bytes], 0xA5) << what << ": written past the image";
    }
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

TEST_F(MonoFrameExports, MonoCameraDeliversGreyImages)
{
    CameraHandle h = nullptr;
    // Sensor id 10 is the mono AR0134: without its driver in the library the
    // camera's capability cannot be built and opening fails with -1.
    const int status = Open("sensor=10,sn=MONO-CAM-01,name=MonoCam", h);
    if (status == CAMERA_STATUS_FAILED)
        GTEST_SKIP() << "no driver for the mono sensor yet";
    ASSERT_EQ(status, CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    for (uint32_t out : {CAMERA_MEDIA_TYPE_BGR8, CAMERA_MEDIA_TYPE_MONO8}) {
        ASSERT_EQ(api.CameraSetIspOutFormat(h, out), CAMERA_STATUS_SUCCESS);
        CameraFrameHead head{};
        const uint8_t* image = api.CameraGetImageBufferEx(h, &head, kFrameWaitMs);
        ASSERT_NE(image, nullptr);
        const uint32_t bytes = out == CAMERA_MEDIA_TYPE_BGR8 ? 3 : 1;
        EXPECT_EQ(head.mediaType, out);
        EXPECT_EQ(head.byteSize, head.width * head.height * bytes);
        ASSERT_GT(head.width * head.height, 0u);
        ExpectGreyPixels(image, head.width, head.height, bytes, nullptr, "output " + std::to_string(out));
        // The chart's patches differ: a grey image, not a blank one.
        bool varies = false;
        for (uint32_t i = 1; i < head.width * head.height && !varies; ++i)
            varies = image[size_t{i} * bytes] != image[0];
        EXPECT_TRUE(varies);
    }
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
