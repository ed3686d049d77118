// Cross lines, image overlays and text through QMCamera.dll on a simulated
// camera, called through their stdcall entries.
#include "DllEntry.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

// Draws cross lines and text into small buffers through the DLL and checks single pixels of the
// result. The fixture holds the DLL and its entries, with the simulator switched on for the whole
// suite. One test opens a camera, since cross lines are set on a handle; the other draws text with
// no handle. Buffers start filled with kFill, so a written byte stands out from one left alone.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint8_t kFill = 0x33;

struct Api {
    const DllUnderTest& dll;
    QMC_DLL_ENTRY(CameraEnumerateDevice);
    QMC_DLL_ENTRY(CameraInit);
    QMC_DLL_ENTRY(CameraUnInit);
    QMC_DLL_ENTRY(CameraSetCrossLine);
    QMC_DLL_ENTRY(CameraGetCrossLine);
    QMC_DLL_ENTRY(CameraImageOverlay);
    QMC_DLL_ENTRY(CameraDrawText);
};

class OverlayExports : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "1"); }
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }
    // dll is declared before api and so is built first; Api keeps a reference to it.
    OverlayExports() : api{dll} {}

    DllUnderTest dll;
    Api api;
};

TEST_F(OverlayExports, CrossLinesAreKeptAndBurntIntoImages)
{
    ASSERT_NE(dll.Module(), nullptr);
    int count = 0;
    ASSERT_EQ(api.CameraEnumerateDevice(&count), 0);
    CameraHandle h = nullptr;
    ASSERT_EQ(api.CameraInit(&h, 0), 0);

    EXPECT_EQ(api.CameraSetCrossLine(h, 9, 1, 1, kRed, 1), CAMERA_STATUS_INVALID_ARGUMENT);
    // The flag 0x100 must read back as 1, so it is neither kept as given nor cut to its low byte,
    // which would be 0.
    ASSERT_EQ(api.CameraSetCrossLine(h, 2, 6, 4, kRed, 0x100), 0);
    int x = -1, y = -1, visible = -1;
    uint32_t colour = 0;
    ASSERT_EQ(api.CameraGetCrossLine(h, 2, &x, &y, &colour, &visible), 0);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(colour, kRed);
    EXPECT_EQ(visible, 1);
    x = -1;
    EXPECT_EQ(api.CameraGetCrossLine(h, 9, &x, &y, &colour, &visible), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(x, -1);

    CameraFrameHead head{};
    head.width = 10;
    head.height = 8;
    head.mediaType = CAMERA_MEDIA_TYPE_BGR8;
    std::vector<uint8_t> image(10 * 8 * 3, kFill);
    head.byteSize = uint32_t(image.size());
    ASSERT_EQ(api.CameraImageOverlay(h, image.data(), &head), 0);
    auto at = [&](int px, int py) { return &image[(size_t(py) * 10 + px) * 3]; };
    EXPECT_EQ(at(0, 4)[0], 0x00);
    EXPECT_EQ(at(0, 4)[2], 0xFF);
    EXPECT_EQ(at(6, 7)[2], 0xFF);
    EXPECT_EQ(at(1, 1)[2], kFill);

    head.mediaType = CAMERA_MEDIA_TYPE_MONO8;
    const std::vector<uint8_t> before = image;
    EXPECT_EQ(api.CameraImageOverlay(h, image.data(), &head), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(image, before);
    // Hidden again: the line would be saved with the parameter group.
    EXPECT_EQ(api.CameraSetCrossLine(h, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(api.CameraUnInit(h), 0);
}

TEST_F(OverlayExports, TextIsDrawnWithoutACamera)
{
    ASSERT_NE(dll.Module(), nullptr);
    CameraFrameHead head{};
    head.width = 40;
    head.height = 20;
    head.mediaType = CAMERA_MEDIA_TYPE_RGBA8;
    std::vector<uint8_t> image(40 * 20 * 4, kFill);
    head.byteSize = uint32_t(image.size());
    ASSERT_EQ(api.CameraDrawText(image.data(), &head, "Arial", 16, 16, "##", 0, 0, 40, 20, kRed, 0), 0);
    int red = 0, alphaTouched = 0;
    for (size_t i = 0; i < image.size(); i += 4) {
        // Counts fully red pixels only; a blended glyph edge adds nothing.
        red += image[i] == 0xFF && image[i + 1] == 0 && image[i + 2] == 0;
        alphaTouched += image[i + 3] != kFill;
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(alphaTouched, 0);
}

} // namespace
