// What the header and the README promise an application, through the DLL on
// a simulated camera: which frame calls callback mode refuses, that a
// software resize applies to custom resolutions only, the display's default
// mode, and the unit of the frame timestamps.
#include "DllApi.h"

#include <windows.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kFrameWaitMs = 3000;
constexpr uint32_t kCustomIndex = 255;

// The exports these tests need beyond the shared table.
struct GuideApi {
    explicit GuideApi(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraSetCallbackFunction);
        QMC_GET(CameraGetImageBufferEx2);
        QMC_GET(CameraDisplayInit);
        QMC_GET(CameraSetDisplayCallbackFun);
        QMC_GET(CameraDisplay);
        QMC_GET(CameraSetDisplayMode);
        QMC_GET(CameraSetDisplayScaleRadio);
        QMC_GET(CameraGetFrameTime);
#undef QMC_GET
    }
    decltype(&::CameraSetCallbackFunction) CameraSetCallbackFunction;
    decltype(&::CameraGetImageBufferEx2) CameraGetImageBufferEx2;
    decltype(&::CameraDisplayInit) CameraDisplayInit;
    decltype(&::CameraSetDisplayCallbackFun) CameraSetDisplayCallbackFun;
    decltype(&::CameraDisplay) CameraDisplay;
    decltype(&::CameraSetDisplayMode) CameraSetDisplayMode;
    decltype(&::CameraSetDisplayScaleRadio) CameraSetDisplayScaleRadio;
    decltype(&::CameraGetFrameTime) CameraGetFrameTime;
};

class ApplicationGuide : public DllSimulatorTest {
protected:
    ApplicationGuide() : guide(dll) {}
    GuideApi guide;
};

void QMC_API CountFrame(CameraHandle, uint8_t*, CameraFrameHead*, void* context)
{
    ++*static_cast<std::atomic<int>*>(context);
}

// Callback mode refuses only the buffered processed calls; the raw frame
// and the snap still hand out frames, shared with the capture thread.
TEST_F(ApplicationGuide, CallbackModeRefusesOnlyTheBufferedProcessedCalls)
{
    CameraHandle h = OpenFirst(false);
    ASSERT_NE(h, nullptr);
    std::atomic<int> callbacks{0};
    ASSERT_EQ(guide.CameraSetCallbackFunction(h, &CountFrame, &callbacks, nullptr), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);

    int width = 0, height = 0;
    ASSERT_EQ(api.CameraGetOutImageSize(h, &width, &height), CAMERA_STATUS_SUCCESS);
    std::vector<uint8_t> out(size_t(width) * height * 4);
    CameraFrameHead head{};
    uint64_t stamp = 0;
    EXPECT_EQ(api.CameraGetImageBufferEx(h, &head, kFrameWaitMs), nullptr);
    EXPECT_EQ(api.CameraGetImageBufferEx1(h, out.data(), &head, kFrameWaitMs), CAMERA_STATUS_FAILED);
    EXPECT_EQ(guide.CameraGetImageBufferEx2(h, out.data(), &head, &stamp, kFrameWaitMs), CAMERA_STATUS_FAILED);

    CameraFrameHandle frame = nullptr;
    ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    EXPECT_NE(api.CameraGetImageInfo(h, frame, &head), nullptr);
    EXPECT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);
    uint8_t* raw = nullptr;
    ASSERT_EQ(api.CameraSnapToBuffer(h, &frame, &head, &raw, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    EXPECT_NE(raw, nullptr);
    EXPECT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);

    for (int i = 0; i < 300 && callbacks.load() == 0; ++i)
        Sleep(10);
    EXPECT_GT(callbacks.load(), 0) << "the capture thread delivers frames meanwhile";
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

// A resize in the record reaches the frames only when the record becomes the
// custom resolution; a preset keeps its own size.
TEST_F(ApplicationGuide, SoftwareResizeAppliesToCustomResolutionsOnly)
{
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    CameraResolution preset{};
    ASSERT_EQ(api.CameraGetCurResolution(h, &preset), CAMERA_STATUS_SUCCESS);
    ASSERT_NE(preset.index, kCustomIndex);
    const struct {
        uint32_t index;
        uint32_t expectedIndex, expectedWidth, expectedHeight;
    } cases[] = {
        {preset.index, preset.index, preset.width, preset.height},
        {kCustomIndex, kCustomIndex, preset.width / 2, preset.height / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        CameraResolution res = preset;
        res.index = c.index;
        res.resizeWidth = preset.width / 2;
        res.resizeHeight = preset.height / 2;
        ASSERT_EQ(api.CameraSetResolutionEx(h, &res), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(res.index, c.expectedIndex);
        int index = -1, w = 0, hh = 0;
        ASSERT_EQ(api.CameraGetResolution(h, &index), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(index, static_cast<int>(c.expectedIndex));
        ASSERT_EQ(api.CameraGetOutImageSize(h, &w, &hh), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(w, static_cast<int>(c.expectedWidth));
        EXPECT_EQ(hh, static_cast<int>(c.expectedHeight));
        CameraFrameHandle frame = nullptr;
        ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
        CameraFrameHead head{};
        ASSERT_NE(api.CameraGetImageInfo(h, frame, &head), nullptr);
        EXPECT_EQ(head.width, c.expectedWidth);
        EXPECT_EQ(head.height, c.expectedHeight);
        EXPECT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);
    }
    EXPECT_EQ(api.CameraSetResolution(h, static_cast<int>(preset.index)), CAMERA_STATUS_SUCCESS); // kept in "SAVE"
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

struct ShownView {
    int calls = 0;
    CameraDisplayInfo info{};
};

void QMC_API RecordView(CameraHandle, CameraDeviceContext, CameraDisplayInfo* info, void* context)
{
    auto* view = static_cast<ShownView*>(context);
    ++view->calls;
    view->info = *info;
}

// Without CameraSetDisplayMode the display is in mode 1 at 100 %: a frame
// larger than the window shows its top-left part, pixel for pixel. Mode 0
// fits the whole frame and refuses a scale.
TEST_F(ApplicationGuide, TheDisplayStartsInScaleModeAt100PercentFromTheTopLeft)
{
    constexpr int kClientWidth = 320, kClientHeight = 240;
    // Not shown: no other suite's window reading is disturbed.
    HWND window = CreateWindowExA(0, "STATIC", "display", WS_POPUP, 0, 0, kClientWidth, kClientHeight, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(guide.CameraDisplayInit(h, window), CAMERA_STATUS_SUCCESS);
    ShownView view;
    ASSERT_EQ(guide.CameraSetDisplayCallbackFun(h, &RecordView, &view, nullptr), CAMERA_STATUS_SUCCESS);

    auto showFrame = [&] {
        CameraFrameHead head{};
        uint8_t* image = api.CameraGetImageBufferEx(h, &head, kFrameWaitMs);
        ASSERT_NE(image, nullptr);
        ASSERT_GT(head.width, uint32_t(kClientWidth));
        ASSERT_GT(head.height, uint32_t(kClientHeight));
        ASSERT_EQ(guide.CameraDisplay(h, image, &head), CAMERA_STATUS_SUCCESS);
    };
    showFrame();
    ASSERT_EQ(view.calls, 1);
    EXPECT_EQ(view.info.source.left, 0);
    EXPECT_EQ(view.info.source.top, 0);
    EXPECT_EQ(view.info.source.right, kClientWidth);
    EXPECT_EQ(view.info.source.bottom, kClientHeight);
    EXPECT_EQ(guide.CameraSetDisplayScaleRadio(h, 100), CAMERA_STATUS_SUCCESS) << "scale mode takes a scale";

    ASSERT_EQ(guide.CameraSetDisplayMode(h, 0), CAMERA_STATUS_SUCCESS);
    showFrame();
    ASSERT_EQ(view.calls, 2);
    EXPECT_EQ(view.info.source.right, view.info.width) << "fit mode shows the whole frame";
    EXPECT_EQ(view.info.source.bottom, view.info.height);
    EXPECT_EQ(guide.CameraSetDisplayScaleRadio(h, 100), CAMERA_STATUS_FAILED) << "fit mode refuses a scale";

    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    DestroyWindow(window);
}

// Timestamps count microseconds: two frames of a sensor-paced camera lie a
// whole number of frame times apart, in the frame time's own unit.
TEST_F(ApplicationGuide, FrameTimestampsCountMicroseconds)
{
    CameraHandle h = OpenFirst();
    ASSERT_NE(h, nullptr);
    // A short manual exposure: the frame time alone paces the frames.
    int aeWas = 0;
    double exposureWas = 0.0;
    ASSERT_EQ(api.CameraGetAeState(h, &aeWas), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraGetExposureTime(h, &exposureWas), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetAeState(h, 0), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(api.CameraSetExposureTime(h, 1000.0), CAMERA_STATUS_SUCCESS);
    double frameUs = 0.0;
    ASSERT_EQ(guide.CameraGetFrameTime(h, &frameUs), CAMERA_STATUS_SUCCESS);
    ASSERT_GT(frameUs, 1000.0);

    std::vector<uint64_t> stamps;
    for (int i = 0; i < 5; ++i) {
        CameraFrameHandle frame = nullptr;
        ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
        uint64_t stamp = 0;
        EXPECT_EQ(api.CameraGetImageTimestamp(h, frame, &stamp), CAMERA_STATUS_SUCCESS);
        stamps.push_back(stamp);
        EXPECT_EQ(api.CameraReleaseFrameHandle(h, frame), CAMERA_STATUS_SUCCESS);
    }
    // The first frames may still have been paced by the exposure of before.
    for (size_t i = 3; i < stamps.size(); ++i) {
        ASSERT_GT(stamps[i], stamps[i - 1]);
        const double apart = double(stamps[i] - stamps[i - 1]);
        const double periods = std::round(apart / frameUs);
        EXPECT_GE(periods, 1.0) << apart << " us apart, frame time " << frameUs << " us";
        EXPECT_NEAR(apart, periods * frameUs, 0.01 * periods * frameUs);
    }
    // The "SAVE" file keeps the settings for the next opening.
    EXPECT_EQ(api.CameraSetExposureTime(h, exposureWas), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraSetAeState(h, aeWas), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
}

} // namespace
