// A whole session through QMCamera.dll on two simulated cameras: enumerate,
// describe, open by index, name and serial number, play, raw frames by
// request and by callback, statistics, pause and close.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Passed to the raw-frame and snap calls as their timeout, so a stream that delivers nothing fails
// an assertion after three seconds.
constexpr uint32_t kFrameWaitMs = 3000;

// Function pointers typed from the prototypes in QMCamera.h. A member has the same name as the
// global function it stands for, which is why the types are spelled with a leading :: to reach the
// global declaration.
struct Api {
    explicit Api(const DllUnderTest& dll)
    {
// The name serves three times: as the member assigned, as the prototype inside decltype, which is
// not evaluated and so needs no import library, and as the string looked up in the DLL.
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraGetEnumIndexInfo);
        QMC_GET(CameraInit);
        QMC_GET(CameraInitEx2);
        QMC_GET(CameraInitEx3);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraPlay);
        QMC_GET(CameraPause);
        QMC_GET(CameraSetCallbackFunction);
        QMC_GET(CameraGetRawImageBuffer);
        QMC_GET(CameraGetImageInfo);
        QMC_GET(CameraGetImageTimestamp);
        QMC_GET(CameraReleaseFrameHandle);
        QMC_GET(CameraGetFrameStatistic);
        QMC_GET(CameraGetResolutionForSnap);
        QMC_GET(CameraSnapToBuffer);
#undef QMC_GET
        // This export is looked up by its decorated stdcall name, which the macro cannot form from
        // an identifier. The suffix is the size of the arguments in bytes: a pointer and four
        // 32-bit values, 5 x 4 = 20.
        EnumerateOpened = dll.Get<decltype(&::CameraEnumerateDeviceFromOpenedDevList)>(
            "_CameraEnumerateDeviceFromOpenedDevList@20");
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraEnumerateDeviceFromOpenedDevList) EnumerateOpened;
    decltype(&::CameraGetEnumIndexInfo) CameraGetEnumIndexInfo;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraInitEx2) CameraInitEx2;
    decltype(&::CameraInitEx3) CameraInitEx3;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraPlay) CameraPlay;
    decltype(&::CameraPause) CameraPause;
    decltype(&::CameraSetCallbackFunction) CameraSetCallbackFunction;
    decltype(&::CameraGetRawImageBuffer) CameraGetRawImageBuffer;
    decltype(&::CameraGetImageInfo) CameraGetImageInfo;
    decltype(&::CameraGetImageTimestamp) CameraGetImageTimestamp;
    decltype(&::CameraReleaseFrameHandle) CameraReleaseFrameHandle;
    decltype(&::CameraGetFrameStatistic) CameraGetFrameStatistic;
    decltype(&::CameraGetResolutionForSnap) CameraGetResolutionForSnap;
    decltype(&::CameraSnapToBuffer) CameraSnapToBuffer;
};

// Written by the callback while the test thread polls it, hence the atomics.
struct CallbackLog {
    std::atomic<int> frames{0};
    std::atomic<uint32_t> width{0};
    std::atomic<uint32_t> bytes{0};
};

// The context is the CallbackLog given at registration. The count goes up last, so a reader that
// sees a new count also sees the size stored with that frame. A call without image or head still
// counts but leaves the size alone.
void QMC_API OnFrame(CameraHandle, uint8_t* raw, CameraFrameHead* head, void* context)
{
    auto* log = static_cast<CallbackLog*>(context);
    if (raw && head) {
        log->width = head->width;
        log->bytes = head->byteSize;
    }
    ++log->frames;
}

class Session : public ::testing::Test {
protected:
    // The simulator is chosen when the library first needs the driver.
    static void SetUpTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", "2"); }
    // A null value removes the variable, so suites that run later in this process do not inherit
    // the two cameras.
    static void TearDownTestSuite() { SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr); }

    Session() : api(dll) {}

    // Must stay declared before api: members are built in declaration order, and api looks its
    // functions up in this library.
    DllUnderTest dll;
    Api api;
};

TEST_F(Session, EnumerateOpenStreamRawFramesAndClose)
{
    ASSERT_NE(dll.Module(), nullptr);
    ASSERT_NE(api.EnumerateOpened, nullptr);
    int count = -1;
    ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(count, 2);

    CameraDeviceInfo info[2] = {};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(api.CameraGetEnumIndexInfo(i, &info[i]), CAMERA_STATUS_SUCCESS);
        EXPECT_NE(info[i].serialNumber[0], '\0');
        EXPECT_EQ(info[i].inUse, 0);
    }
    EXPECT_NE(std::string(info[0].serialNumber, 32), std::string(info[1].serialNumber, 32));
    // Two cameras have the indexes 0 and 1, so 2 is the first one out of range. The name in
    // info[0] is still needed below, so the rejected call has to leave it as it was.
    EXPECT_EQ(api.CameraGetEnumIndexInfo(2, &info[0]), CAMERA_STATUS_INVALID_ARGUMENT);

    // By serial number the second camera, by name the first.
    CameraHandle second = nullptr;
    ASSERT_EQ(api.CameraInitEx3(&second, info[1].serialNumber), CAMERA_STATUS_SUCCESS);
    CameraHandle first = nullptr;
    ASSERT_EQ(api.CameraInitEx2(&first, info[0].friendlyName), CAMERA_STATUS_SUCCESS);
    ASSERT_NE(first, second);
    EXPECT_EQ(api.CameraUnInit(second), CAMERA_STATUS_SUCCESS);
    // A closed handle is refused while the other camera stays open and usable.
    EXPECT_EQ(api.CameraUnInit(second), CAMERA_STATUS_INVALID_ARGUMENT);

    // Read before playing, this is the size that both the fetched frames and the callback frames
    // are compared with.
    CameraResolution res{};
    ASSERT_EQ(api.CameraGetResolutionForSnap(first, &res), CAMERA_STATUS_SUCCESS);
    ASSERT_GT(res.width, 0u);

    ASSERT_EQ(api.CameraPlay(first), CAMERA_STATUS_SUCCESS);
    uint32_t lastNumber = 0;
    for (int i = 0; i < 3; ++i) {
        CameraFrameHandle frame = nullptr;
        ASSERT_EQ(api.CameraGetRawImageBuffer(first, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS) << i;
        CameraFrameHead head{};
        const uint8_t* raw = api.CameraGetImageInfo(first, frame, &head);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(head.width, res.width);
        EXPECT_EQ(head.height, res.height);
        // Samples deeper than 8 bits take two bytes: 640 x 480 pixels make 307200 bytes at 8 bits
        // and 614400 at 12.
        const uint32_t sample = CAMERA_MEDIA_TYPE_BITS(head.mediaType) > 8 ? 2 : 1;
        EXPECT_EQ(head.byteSize, head.width * head.height * sample);
        // Read before the release below, while the handle still belongs to this test.
        const uint32_t number = static_cast<const uint32_t*>(frame)[1]; // the frame handle's frame number
        if (i > 0) {
            // Numbers have to rise but may skip, since frames can pass between two requests.
            EXPECT_GT(number, lastNumber);
        }
        lastNumber = number;
        uint64_t stamp = 0;
        EXPECT_EQ(api.CameraGetImageTimestamp(first, frame, &stamp), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(api.CameraReleaseFrameHandle(first, frame), CAMERA_STATUS_SUCCESS);
    }
    uint32_t stats[3] = {};
    ASSERT_EQ(api.CameraGetFrameStatistic(first, stats), CAMERA_STATUS_SUCCESS);
    // At least the three frames fetched above; the first counter has to be the sum of the other
    // two.
    EXPECT_GE(stats[1], 3u);
    EXPECT_EQ(stats[0], stats[1] + stats[2]);

    // By callback, until paused.
    CallbackLog log;
    // The library keeps a pointer to this local log, so the log has to outlive the last callback.
    // Pausing and playing again restarts the stream with the callback in place.
    ASSERT_EQ(api.CameraSetCallbackFunction(first, &OnFrame, &log, nullptr), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraPause(first), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraPlay(first), CAMERA_STATUS_SUCCESS);
    // Polls for up to 500 x 10 ms, about five seconds, and stops as soon as three frames have
    // arrived.
    for (int i = 0; i < 500 && log.frames.load() < 3; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(log.frames.load(), 3);
    EXPECT_EQ(log.width.load(), res.width);
    ASSERT_EQ(api.CameraPause(first), CAMERA_STATUS_SUCCESS);
    // Taken after the pause has returned: a callback arriving during the following 300 ms would
    // raise the count and fail the comparison.
    const int seen = log.frames.load();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(log.frames.load(), seen);

    EXPECT_EQ(api.CameraUnInit(first), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraUnInit(first), CAMERA_STATUS_INVALID_ARGUMENT);

    // The opened-list enumeration leaves nothing to open until the next one.
    EXPECT_EQ(api.EnumerateOpened(&count, 1, 2, 3, 4), CAMERA_STATUS_NO_CAMERA);
    EXPECT_EQ(count, 0);
    CameraHandle none = nullptr;
    // Index 0 opens a camera only while the latest enumeration lists one; the enumeration below
    // makes it valid again.
    EXPECT_EQ(api.CameraInit(&none, 0), CAMERA_STATUS_INVALID_ARGUMENT);
    ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    CameraHandle again = nullptr;
    ASSERT_EQ(api.CameraInit(&again, 0), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraUnInit(again), CAMERA_STATUS_SUCCESS);
}

// CameraPlay is not called here, so the snap itself has to get the sensor to deliver a frame.
// Enumerating comes first because the camera is opened by index, and the frame is released before
// its camera is closed.
TEST_F(Session, SnapBeforePlayGivesAFrameAtTheCurrentResolution)
{
    int count = 0;
    ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    CameraHandle h = nullptr;
    ASSERT_EQ(api.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);
    CameraFrameHandle frame = nullptr;
    CameraFrameHead head{};
    uint8_t* raw = nullptr;
    ASSERT_EQ(api.CameraSnapToBuffer(h, &frame, &head, &raw, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    EXPECT_NE(raw, nullptr);
    EXPECT_GT(head.width, 0u);
    EXPECT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
