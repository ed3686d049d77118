// Settings exports through QMCamera.dll on a simulated camera: what a setter
// refuses leaves the camera as it was, and resolution changes reach the
// frames and the measuring windows.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr uint32_t kWidestPixel = 4;

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraPlay);
        QMC_GET(CameraGetRawImageBuffer);
        QMC_GET(CameraGetImageInfo);
        QMC_GET(CameraReleaseFrameHandle);
        QMC_GET(CameraGetImageBufferEx1);
        QMC_GET(CameraSaveParameter);
        QMC_GET(CameraLoadParameter);
        QMC_GET(CameraSetAeState);
        QMC_GET(CameraGetAeState);
        QMC_GET(CameraGetResolution);
        QMC_GET(CameraSetOutputIOMode);
        QMC_GET(CameraGetOutputIOMode);
        QMC_GET(CameraSetOutputIOState);
        QMC_GET(CameraGetOutputIOState);
        QMC_GET(CameraSetInputIOMode);
        QMC_GET(CameraGetInputIOMode);
        QMC_GET(CameraSetAeExposureRange);
        QMC_GET(CameraGetAeExposureRange);
        QMC_GET(CameraSetSensorOutPixelFormat);
        QMC_GET(CameraGetSensorOutPixelFormat);
        QMC_GET(CameraSetImageTransferMode);
        QMC_GET(CameraGetImageTransferMode);
        QMC_GET(CameraSetLightFrequency);
        QMC_GET(CameraGetLightFrequency);
        QMC_GET(CameraSetAeExposureMode);
        QMC_GET(CameraGetAeExposureMode);
        QMC_GET(CameraSetIspOutFormat);
        QMC_GET(CameraGetIspOutFormat);
        QMC_GET(CameraSetResolution);
        QMC_GET(CameraSetResolutionEx);
        QMC_GET(CameraGetCurResolution);
        QMC_GET(CameraGetResolutionEx);
        QMC_GET(CameraSetAeWindow);
        QMC_GET(CameraGetAeWindow);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraPlay) CameraPlay;
    decltype(&::CameraGetRawImageBuffer) CameraGetRawImageBuffer;
    decltype(&::CameraGetImageInfo) CameraGetImageInfo;
    decltype(&::CameraReleaseFrameHandle) CameraReleaseFrameHandle;
    decltype(&::CameraGetImageBufferEx1) CameraGetImageBufferEx1;
    decltype(&::CameraSaveParameter) CameraSaveParameter;
    decltype(&::CameraLoadParameter) CameraLoadParameter;
    decltype(&::CameraSetAeState) CameraSetAeState;
    decltype(&::CameraGetAeState) CameraGetAeState;
    decltype(&::CameraGetResolution) CameraGetResolution;
    decltype(&::CameraSetOutputIOMode) CameraSetOutputIOMode;
    decltype(&::CameraGetOutputIOMode) CameraGetOutputIOMode;
    decltype(&::CameraSetOutputIOState) CameraSetOutputIOState;
    decltype(&::CameraGetOutputIOState) CameraGetOutputIOState;
    decltype(&::CameraSetInputIOMode) CameraSetInputIOMode;
    decltype(&::CameraGetInputIOMode) CameraGetInputIOMode;
    decltype(&::CameraSetAeExposureRange) CameraSetAeExposureRange;
    decltype(&::CameraGetAeExposureRange) CameraGetAeExposureRange;
    decltype(&::CameraSetSensorOutPixelFormat) CameraSetSensorOutPixelFormat;
    decltype(&::CameraGetSensorOutPixelFormat) CameraGetSensorOutPixelFormat;
    decltype(&::CameraSetImageTransferMode) CameraSetImageTransferMode;
    decltype(&::CameraGetImageTransferMode) CameraGetImageTransferMode;
    decltype(&::CameraSetLightFrequency) CameraSetLightFrequency;
    decltype(&::CameraGetLightFrequency) CameraGetLightFrequency;
    decltype(&::CameraSetAeExposureMode) CameraSetAeExposureMode;
    decltype(&::CameraGetAeExposureMode) CameraGetAeExposureMode;
    decltype(&::CameraSetIspOutFormat) CameraSetIspOutFormat;
    decltype(&::CameraGetIspOutFormat) CameraGetIspOutFormat;
    decltype(&::CameraSetResolution) CameraSetResolution;
    decltype(&::CameraSetResolutionEx) CameraSetResolutionEx;
    decltype(&::CameraGetCurResolution) CameraGetCurResolution;
    decltype(&::CameraGetResolutionEx) CameraGetResolutionEx;
    decltype(&::CameraSetAeWindow) CameraSetAeWindow;
    decltype(&::CameraGetAeWindow) CameraGetAeWindow;
};

class SettingsExports : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "1"); }
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }

    SettingsExports() : api(dll) {}
    // Closing saves the settings for the next opening: the suites after this
    // one find the resolution and the exposure state they would have found.
    ~SettingsExports() override
    {
        if (!h)
            return;
        api.CameraSetResolution(h, openedResolution);
        api.CameraSetAeState(h, openedAeState);
        api.CameraUnInit(h);
    }

    void OpenPlaying()
    {
        ASSERT_NE(dll.Module(), nullptr);
        int count = 0;
        ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraGetResolution(h, &openedResolution), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraGetAeState(h, &openedAeState), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
    }
    // The head of the next raw frame.
    CameraFrameHead RawHead()
    {
        CameraFrameHandle frame = nullptr;
        CameraFrameHead head{};
        EXPECT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
        if (frame) {
            EXPECT_NE(api.CameraGetImageInfo(h, frame, &head), nullptr);
            EXPECT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);
        }
        return head;
    }
    // The head of the next processed frame; its media type 0 when none came.
    CameraFrameHead ProcessedHead()
    {
        const CameraFrameHead raw = RawHead();
        std::vector<uint8_t> out(size_t{raw.width} * raw.height * kWidestPixel);
        CameraFrameHead head{};
        if (api.CameraGetImageBufferEx1(h, out.data(), &head, kFrameWaitMs) != CAMERA_STATUS_SUCCESS)
            head.mediaType = 0;
        return head;
    }

    DllUnderTest dll;
    Api api;
    CameraHandle h = nullptr;
    int openedResolution = 0;
    int openedAeState = 0;
};

std::string Text(std::initializer_list<double> values)
{
    std::string s;
    for (double v : values)
        s += std::to_string(v) + " ";
    return s;
}

TEST_F(SettingsExports, RefusedSettersLeaveTheCameraAsItWas)
{
    OpenPlaying();
    ASSERT_EQ(api.CameraSetAeState(h, 1), CAMERA_STATUS_SUCCESS); // the exposure settings need it on
    const CameraFrameHead rawBefore = RawHead();
    const CameraFrameHead outBefore = ProcessedHead();
    ASSERT_NE(outBefore.mediaType, 0u);

    const Api& a = api;
    const struct {
        const char* name;
        std::function<int(CameraHandle)> set;
        std::function<std::string(CameraHandle)> read;
    } cases[] = {
        {"output mode 256", [&](CameraHandle c) { return a.CameraSetOutputIOMode(c, 0, 256); },
         [&](CameraHandle c) { int m = -1; a.CameraGetOutputIOMode(c, 0, &m); return Text({double(m)}); }},
        {"output state 256", [&](CameraHandle c) { return a.CameraSetOutputIOState(c, 0, 256); },
         [&](CameraHandle c) { int s = -1; a.CameraGetOutputIOState(c, 0, &s); return Text({double(s)}); }},
        {"input mode 256", [&](CameraHandle c) { return a.CameraSetInputIOMode(c, 0, 256); },
         [&](CameraHandle c) { int m = -1; a.CameraGetInputIOMode(c, 0, &m); return Text({double(m)}); }},
        {"exposure range from -1e300", [&](CameraHandle c) { return a.CameraSetAeExposureRange(c, -1e300, 1e300); },
         [&](CameraHandle c) {
             double lo = 0, hi = 0;
             a.CameraGetAeExposureRange(c, &lo, &hi);
             return Text({lo, hi});
         }},
        {"sensor format 0xFFFFFFFF", [&](CameraHandle c) { return a.CameraSetSensorOutPixelFormat(c, 0xFFFFFFFFu); },
         [&](CameraHandle c) { uint32_t t = 0; a.CameraGetSensorOutPixelFormat(c, &t); return Text({double(t)}); }},
        {"transfer mode 7", [&](CameraHandle c) { return a.CameraSetImageTransferMode(c, 7); },
         [&](CameraHandle c) { int m = -1; a.CameraGetImageTransferMode(c, &m); return Text({double(m)}); }},
        {"light frequency 3", [&](CameraHandle c) { return a.CameraSetLightFrequency(c, 3); },
         [&](CameraHandle c) { int f = -1; a.CameraGetLightFrequency(c, &f); return Text({double(f)}); }},
        {"exposure mode 5", [&](CameraHandle c) { return a.CameraSetAeExposureMode(c, 5); },
         [&](CameraHandle c) { int m = -1; a.CameraGetAeExposureMode(c, &m); return Text({double(m)}); }},
        {"output format 0x01080009", [&](CameraHandle c) { return a.CameraSetIspOutFormat(c, 0x01080009); },
         [&](CameraHandle c) { uint32_t t = 0; a.CameraGetIspOutFormat(c, &t); return Text({double(t)}); }},
    };
    for (const auto& c : cases) {
        const std::string before = c.read(h);
        EXPECT_EQ(c.set(h), CAMERA_STATUS_INVALID_ARGUMENT) << c.name;
        EXPECT_EQ(c.read(h), before) << c.name;
    }

    // The frames are as they were, also from the group saved and loaded again.
    EXPECT_EQ(RawHead().mediaType, rawBefore.mediaType);
    ASSERT_EQ(api.CameraSaveParameter(h, 0), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraLoadParameter(h, 0), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(RawHead().mediaType, rawBefore.mediaType);
    EXPECT_EQ(ProcessedHead().mediaType, outBefore.mediaType);
}

CameraResolution Custom(uint32_t x, uint32_t y)
{
    CameraResolution r{};
    r.index = 255;
    r.width = r.cropWidth = 640;
    r.height = r.cropHeight = 480;
    r.offsetX = x;
    r.offsetY = y;
    return r;
}

TEST_F(SettingsExports, CustomResolutionReachesTheFramesAndKeepsTheWindowInside)
{
    OpenPlaying();
    // Whatever group the camera opened with, from its widest preset.
    int widest = -1;
    uint32_t widestWidth = 0;
    for (int i = 0; i < 32; ++i) {
        CameraResolution preset{};
        if (api.CameraGetResolutionEx(h, i, &preset) == CAMERA_STATUS_SUCCESS && preset.width > widestWidth) {
            widest = i;
            widestWidth = preset.width;
        }
    }
    ASSERT_EQ(api.CameraSetResolution(h, widest), CAMERA_STATUS_SUCCESS);
    const CameraFrameHead full = RawHead();
    ASSERT_GT(full.width, 740u) << "room for the window beyond the custom image";

    // A custom resolution stored earlier, then back to the whole sensor.
    CameraResolution first = Custom(0, 0);
    ASSERT_EQ(api.CameraSetResolutionEx(h, &first), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetResolution(h, widest), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(RawHead().width, full.width);
    ASSERT_EQ(api.CameraSetAeWindow(h, int(full.width) - 280, 0, 200, 100), CAMERA_STATUS_SUCCESS);

    // Only its offset differs from the stored one, yet it is not streaming.
    CameraResolution moved = Custom(100, 50);
    ASSERT_EQ(api.CameraSetResolutionEx(h, &moved), CAMERA_STATUS_SUCCESS);
    CameraResolution cur{};
    ASSERT_EQ(api.CameraGetCurResolution(h, &cur), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(cur.width, 640u);
    EXPECT_EQ(cur.height, 480u);
    const CameraFrameHead small = RawHead();
    EXPECT_EQ(small.width, 640u);
    EXPECT_EQ(small.height, 480u);

    int left = -1, top = -1, width = -1, height = -1;
    ASSERT_EQ(api.CameraGetAeWindow(h, &left, &top, &width, &height), CAMERA_STATUS_SUCCESS);
    EXPECT_GE(width, 0);
    EXPECT_GE(height, 0);
    EXPECT_GE(left, 0);
    EXPECT_LE(left + width, 640);
    EXPECT_LE(top + height, 480);
}

} // namespace
