// The processed-frame exports through QMCamera.dll on a simulated camera:
// each gives the image in the output format with its head, called with real
// arguments through its stdcall entry.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

// Takes frames from a playing simulated camera in four ways and holds each result to the same
// output head. The test first gets a raw frame, whose head becomes the reference for width and
// height, and has it processed into a buffer of its own. The three CameraGetImageBufferEx calls
// then wait for a frame themselves and are checked against that same reference, so the resolution
// must not change during the test.
constexpr uint32_t kFrameWaitMs = 3000;
constexpr uint32_t kBgrBytes = 3; // the simulated camera's factory output, BGR8
constexpr uint32_t kWidestPixel = 4;

struct Api {
    explicit Api(const DllUnderTest& dll)
    {
// The :: picks the function declared in the header, not the member of the same name, so each
// pointer gets the declared signature and calling convention.
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraPlay);
        QMC_GET(CameraGetRawImageBuffer);
        QMC_GET(CameraGetImageInfo);
        QMC_GET(CameraReleaseFrameHandle);
        QMC_GET(CameraGetOutImageBuffer);
        QMC_GET(CameraGetImageBufferEx);
        QMC_GET(CameraGetImageBufferEx1);
        QMC_GET(CameraGetImageBufferEx2);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraPlay) CameraPlay;
    decltype(&::CameraGetRawImageBuffer) CameraGetRawImageBuffer;
    decltype(&::CameraGetImageInfo) CameraGetImageInfo;
    decltype(&::CameraReleaseFrameHandle) CameraReleaseFrameHandle;
    decltype(&::CameraGetOutImageBuffer) CameraGetOutImageBuffer;
    decltype(&::CameraGetImageBufferEx) CameraGetImageBufferEx;
    decltype(&::CameraGetImageBufferEx1) CameraGetImageBufferEx1;
    decltype(&::CameraGetImageBufferEx2) CameraGetImageBufferEx2;
};

class ProcessedFrameExports : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "1"); }
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }

    ProcessedFrameExports() : api(dll) {}

    static void ExpectOutputHead(const CameraFrameHead& head, const CameraFrameHead& raw)
    {
        EXPECT_EQ(head.width, raw.width);
        EXPECT_EQ(head.height, raw.height);
        EXPECT_EQ(head.mediaType, CAMERA_MEDIA_TYPE_BGR8);
        // Rows carry no padding: a 640x480 frame would give 640 * 480 * 3 = 921600 bytes.
        EXPECT_EQ(head.byteSize, raw.width * raw.height * kBgrBytes);
    }

    // Must stay above api, whose constructor looks the entries up in it.
    DllUnderTest dll;
    Api api;
};

TEST_F(ProcessedFrameExports, EachCallGivesTheOutputFormatWithItsHead)
{
    ASSERT_NE(dll.Module(), nullptr);
    int count = 0;
    ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(count, 1);
    CameraHandle h = nullptr;
    ASSERT_EQ(api.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);

    // A raw frame processed by the caller into its own buffer.
    CameraFrameHandle frame = nullptr;
    ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    CameraFrameHead raw{};
    uint8_t* image = api.CameraGetImageInfo(h, frame, &raw);
    ASSERT_NE(image, nullptr);
    // Has room for four bytes a pixel although BGR8 needs three, and is used again by the Ex1 and
    // Ex2 calls below.
    std::vector<uint8_t> out(size_t{raw.width} * raw.height * kWidestPixel);
    // Goes in describing the raw image and comes back describing the output. The frame is released
    // only after this call, as image points into it.
    CameraFrameHead head = raw;
    EXPECT_EQ(api.CameraGetOutImageBuffer(h, &head, image, out.data()), CAMERA_STATUS_SUCCESS);
    ExpectOutputHead(head, raw);
    EXPECT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);

    // Cleared before each call, so that values left by the one before cannot pass the check.
    head = {};
    EXPECT_NE(api.CameraGetImageBufferEx(h, &head, kFrameWaitMs), nullptr);
    ExpectOutputHead(head, raw);

    head = {};
    EXPECT_EQ(api.CameraGetImageBufferEx1(h, out.data(), &head, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    ExpectOutputHead(head, raw);

    head = {};
    uint64_t stamp = 0;
    EXPECT_EQ(api.CameraGetImageBufferEx2(h, out.data(), &head, &stamp, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    ExpectOutputHead(head, raw);
    EXPECT_NE(stamp, 0u);

    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
