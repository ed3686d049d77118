// Through the DLL on a simulated camera: a paused camera snaps after its
// stream restarted, a capture callback may pause its camera as often as it
// likes, measuring windows on a mirrored crop off the centre and a moved crop
// stay where they were set, and the capability tables handed out stay valid.
#include "DllApi.h"
#include "ImportHook.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kFrameWaitMs = 3000;
constexpr int kMirrorH = 0, kMirrorV = 1;
constexpr uint32_t kCustom = 255;

// The exports these tests need beyond the common set.
struct StateApi {
    // The macro builds each export's name from the member's, so SetMirror is looked up as
    // "CameraSetMirror". The pointer type comes from the header's declaration, so a changed
    // signature shows up when the tests are compiled.
    explicit StateApi(const DllUnderTest& dll)
#define QMC_STATE_GET(name) name(dll.Get<decltype(&::Camera##name)>("Camera" #name))
        : QMC_STATE_GET(SetCallbackFunction), QMC_STATE_GET(SetMirror), QMC_STATE_GET(SetAeWindow),
          QMC_STATE_GET(GetAeWindow), QMC_STATE_GET(SetWbWindow), QMC_STATE_GET(GetWbWindow),
          QMC_STATE_GET(GetCapability)
#undef QMC_STATE_GET
    {
    }
    decltype(&::CameraSetCallbackFunction) SetCallbackFunction;
    decltype(&::CameraSetMirror) SetMirror;
    decltype(&::CameraSetAeWindow) SetAeWindow;
    decltype(&::CameraGetAeWindow) GetAeWindow;
    decltype(&::CameraSetWbWindow) SetWbWindow;
    decltype(&::CameraGetWbWindow) GetWbWindow;
    decltype(&::CameraGetCapability) GetCapability;
};

bool WaitFor(const std::function<bool()>& done)
{
    // Gives up after 500 waits of 10 ms, about five seconds, and then lets one last check decide.
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(10ms);
    return done();
}

class AcquisitionState : public DllSimulatorTest {
protected:
    AcquisitionState() : more(dll) {}
    ~AcquisitionState() override
    {
        // Closes the camera when a failed assertion has left the test early. A test that closes it
        // itself sets h to null, so that it is not closed twice.
        if (h)
            api.CameraUnInit(h);
    }
    int Snap()
    {
        CameraFrameHandle frame = nullptr;
        CameraFrameHead head{};
        uint8_t* raw = nullptr;
        const int r = api.CameraSnapToBuffer(h, &frame, &head, &raw, kFrameWaitMs);
        // A frame is held only after success, and it is released at once, so repeated snaps do not
        // use up the camera's frames.
        if (r == CAMERA_STATUS_SUCCESS)
            api.CameraReleaseFrameHandle(h, frame);
        return r;
    }
    StateApi more;
    CameraHandle h = nullptr;
};

TEST_F(AcquisitionState, APausedCameraSnapsAfterItsStreamRestarted)
{
    const struct {
        const char* what;
        std::function<int(const DllApi&, CameraHandle)> restart;
    } cases[] = {
        {"resolution",
         [](const DllApi& api, CameraHandle c) {
             int index = -1;
             api.CameraGetResolution(c, &index);
             return api.CameraSetResolution(c, index);
         }},
        {"frame speed",
         [](const DllApi& api, CameraHandle c) {
             int speed = -1;
             api.CameraGetFrameSpeed(c, &speed);
             return api.CameraSetFrameSpeed(c, speed);
         }},
        {"trigger mode", [](const DllApi& api, CameraHandle c) { return api.CameraSetTriggerMode(c, 0); }},
    };
    h = OpenFirst();
    ASSERT_NE(h, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one camera, so each plays and pauses first and does not depend on the
        // state the previous one left.
        ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraPause(h), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(Snap(), CAMERA_STATUS_SUCCESS) << "paused";
        ASSERT_EQ(c.restart(api, h), CAMERA_STATUS_SUCCESS);
        EXPECT_EQ(Snap(), CAMERA_STATUS_SUCCESS) << "paused, after the restart";
        EXPECT_EQ(Snap(), CAMERA_STATUS_SUCCESS) << "and again";
    }
}

// A callback that pauses its own camera at its first frame.
struct Pausing {
    const DllApi* api;
    // Atomic because the callback counts while the test's thread reads.
    std::atomic<int> frames{0};
};

void QMC_API PauseInCallback(CameraHandle camera, uint8_t*, CameraFrameHead*, void* context)
{
    auto* p = static_cast<Pausing*>(context);
    // The pause comes before the count. The test plays again as soon as it sees the new count, and
    // a pause made after that would stop the next cycle.
    p->api->CameraPause(camera);
    ++p->frames;
}

TEST_F(AcquisitionState, ACallbackThatPausesItsCameraGetsAFrameAtEveryPlay)
{
    h = OpenFirst(false);
    ASSERT_NE(h, nullptr);
    Pausing pausing{&api};
    ASSERT_EQ(more.SetCallbackFunction(h, &PauseInCallback, &pausing, nullptr), CAMERA_STATUS_SUCCESS);
    // More cycles than the frames a camera may hold at once.
    for (int cycle = 1; cycle <= 8; ++cycle) {
        ASSERT_EQ(api.CameraPlay(h), CAMERA_STATUS_SUCCESS) << cycle;
        ASSERT_TRUE(WaitFor([&] { return pausing.frames.load() >= cycle; })) << "no frame at play " << cycle;
    }
    // The callback holds a pointer to the local object above, so the camera is closed while that
    // object still exists and not later in the fixture's destructor.
    ASSERT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    h = nullptr;
}

// The AE and the WB window take the same path.
struct WindowCalls {
    // Pointers to members let one test body serve both windows, called as (more.*w.set)(...). Both
    // rows use the AE types, so the table compiles only while the WB exports have the same
    // signatures.
    const char* name;
    decltype(&::CameraSetAeWindow) StateApi::*set;
    decltype(&::CameraGetAeWindow) StateApi::*get;
};
const WindowCalls kWindows[] = {
    {"AE", &StateApi::SetAeWindow, &StateApi::GetAeWindow},
    {"WB", &StateApi::SetWbWindow, &StateApi::GetWbWindow},
};

using Quad = std::vector<int>;

Quad ReadWindow(const StateApi& more, const WindowCalls& w, CameraHandle h)
{
    // No test sets a window containing -9, so a value the call leaves unwritten shows up in the
    // comparison.
    Quad q(4, -9);
    EXPECT_EQ((more.*w.get)(h, &q[0], &q[1], &q[2], &q[3]), CAMERA_STATUS_SUCCESS);
    return q;
}

// A crop of the sensor's top left corner, given unmirrored.
CameraResolution Corner(uint32_t x = 0, uint32_t y = 0)
{
    CameraResolution r{};
    r.index = kCustom;
    r.offsetX = x;
    r.offsetY = y;
    // Crop and output size are equal, so no scaling comes between window coordinates and sensor
    // pixels.
    r.cropWidth = r.width = 640;
    r.cropHeight = r.height = 480;
    return r;
}

TEST_F(AcquisitionState, WindowsOnAMirroredCropOffTheCentreReadBackAsSet)
{
    const struct {
        const char* name;
        int mirrorH, mirrorV;
        // Window as x, y, width, height in the mirrored 640 x 480 picture. In the unmirrored crop
        // the first lies at x = 640 - 0 - 100 = 540, the second at y = 480 - 0 - 50 = 430, and the
        // third at 520, 400. Mistaking one system for the other therefore gives visibly different
        // numbers.
        Quad set;
    } cases[] = {
        {"horizontal mirror", 1, 0, {0, 0, 100, 50}},
        {"vertical mirror", 0, 1, {0, 0, 100, 50}},
        {"both mirrors", 1, 1, {20, 30, 100, 50}},
    };
    h = OpenFirst();
    ASSERT_NE(h, nullptr);
    for (const auto& w : kWindows) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            // Mirrors left by the previous case are cleared first, because the crop is given in
            // unmirrored coordinates. The case's own mirrors follow once the crop is in place.
            ASSERT_EQ(more.SetMirror(h, kMirrorH, 0), CAMERA_STATUS_SUCCESS);
            ASSERT_EQ(more.SetMirror(h, kMirrorV, 0), CAMERA_STATUS_SUCCESS);
            CameraResolution corner = Corner();
            ASSERT_EQ(api.CameraSetResolutionEx(h, &corner), CAMERA_STATUS_SUCCESS);
            ASSERT_EQ(more.SetMirror(h, kMirrorH, c.mirrorH), CAMERA_STATUS_SUCCESS);
            ASSERT_EQ(more.SetMirror(h, kMirrorV, c.mirrorV), CAMERA_STATUS_SUCCESS);
            ASSERT_EQ((more.*w.set)(h, c.set[0], c.set[1], c.set[2], c.set[3]), CAMERA_STATUS_SUCCESS);
            EXPECT_EQ(ReadWindow(more, w, h), c.set);
            ASSERT_EQ(api.CameraSetResolution(h, kCustom), CAMERA_STATUS_SUCCESS); // a restart
            EXPECT_EQ(ReadWindow(more, w, h), c.set) << "after a restart";
        }
    }
    ASSERT_EQ(more.SetMirror(h, kMirrorH, 0), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(more.SetMirror(h, kMirrorV, 0), CAMERA_STATUS_SUCCESS);
}

TEST_F(AcquisitionState, MovingOnlyTheCropOffsetMovesTheCurrentResolutionAndTheWindowsAsARestart)
{
    h = OpenFirst();
    ASSERT_NE(h, nullptr);
    CameraResolution crop = Corner();
    ASSERT_EQ(api.CameraSetResolutionEx(h, &crop), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(more.SetAeWindow(h, 100, 100, 200, 100), CAMERA_STATUS_SUCCESS);
    // Same size, new offset: only the position of the crop changes.
    crop = Corner(64, 32);
    ASSERT_EQ(api.CameraSetResolutionEx(h, &crop), CAMERA_STATUS_SUCCESS);
    CameraResolution cur{};
    ASSERT_EQ(api.CameraGetCurResolution(h, &cur), CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(cur.offsetX, 64u);
    EXPECT_EQ(cur.offsetY, 32u);
    EXPECT_EQ(cur.width, 640u);
    const Quad moved = ReadWindow(more, kWindows[0], h);
    // The window stays on the same sensor pixels, so its coordinates drop by the crop's shift: 100
    // - 64 = 36 and 100 - 32 = 68. Its size is unchanged.
    EXPECT_EQ(moved, (Quad{36, 68, 200, 100})) << "where it was on the sensor";
    ASSERT_EQ(api.CameraSetResolution(h, kCustom), CAMERA_STATUS_SUCCESS); // a restart
    EXPECT_EQ(ReadWindow(more, kWindows[0], h), moved) << "a restart gives the same";
    CameraFrameHandle frame = nullptr;
    // A frame must still arrive after the move and the restart.
    ASSERT_EQ(api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs), CAMERA_STATUS_SUCCESS);
    api.CameraReleaseFrameHandle(h, frame);
}

// Records whether the library frees any of the watched blocks.
struct FreeWatch {
    // The replacement for free gets nothing but the block's address, so all it needs has to be
    // static. The watched entries and the flag are atomic because the library may free memory on
    // several threads.
    static inline void(__cdecl* original)(void*) = nullptr;
    static inline std::atomic<const void*> watched[7] = {};
    static inline std::atomic<bool> freed{false};
    static void __cdecl Free(void* p)
    {
        for (const auto& w : watched)
            if (p && w.load() == p)
                freed = true;
        original(p);
    }
};

TEST_F(AcquisitionState, CapabilityTablesHandedOutStayValidWhenTheCapabilityIsReadAgain)
{
    h = OpenFirst(false);
    ASSERT_NE(h, nullptr);
    CameraCapability cap{};
    ASSERT_EQ(more.GetCapability(h, &cap), CAMERA_STATUS_SUCCESS);
    const void* tables[] = {cap.triggerModes, cap.resolutions, cap.sensorMediaTypes, cap.outputMediaTypes,
                            cap.frameSpeeds,  cap.lutPresets,  cap.bayerAlgorithms};
    // The addresses are in place before the hook is installed, so the first call that reaches it
    // can already be compared.
    for (size_t i = 0; i < std::size(tables); ++i)
        FreeWatch::watched[i] = tables[i];
    FreeWatch::freed = false;
    // Copied into a string of its own, so the later comparison does not depend on the memory being
    // tested.
    const std::string firstName = cap.resolutions ? cap.resolutions[0].name : "";
    FreeWatch::original = reinterpret_cast<void(__cdecl*)(void*)>(
        HookImport(dll.Module(), "msvcrt.dll", "free", reinterpret_cast<void*>(&FreeWatch::Free)));
    ASSERT_NE(FreeWatch::original, nullptr);
    // The factory settings, and a group without a file, read the capability again.
    const int factory = api.CameraLoadParameter(h, 255);
    const int missing = api.CameraLoadParameter(h, 3);
    // The results are kept and checked only after the import is restored. That way no failing
    // check can leave the hook in place, and the close further down is not recorded.
    HookImport(dll.Module(), "msvcrt.dll", "free", reinterpret_cast<void*>(FreeWatch::original));
    EXPECT_EQ(factory, CAMERA_STATUS_SUCCESS);
    EXPECT_EQ(missing, CAMERA_STATUS_SUCCESS);
    EXPECT_FALSE(FreeWatch::freed.load()) << "a table the application holds was freed";
    CameraCapability again{};
    ASSERT_EQ(more.GetCapability(h, &again), CAMERA_STATUS_SUCCESS);
    // The second read must hand out the very same tables, not equal copies, since an application
    // may still hold the first pointers.
    EXPECT_EQ(again.resolutions, cap.resolutions);
    EXPECT_EQ(again.sensorMediaTypes, cap.sensorMediaTypes);
    EXPECT_EQ(again.triggerModes, cap.triggerModes);
    ASSERT_NE(cap.resolutions, nullptr);
    EXPECT_EQ(std::string(cap.resolutions[0].name), firstName);
    ASSERT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
    h = nullptr;
    // What the loads wrote is not for the next tests.
    const std::string save = SavedSettingsPath();
    // Cuts the eight characters of "SAVE.bin" off the end, which leaves the prefix that the files
    // of all groups share. The path must end in that name.
    const std::string base = save.substr(0, save.size() - std::string("SAVE.bin").size());
    // This runs after the close, so whatever was written up to then goes too. A group that has no
    // file just makes the delete fail, which does no harm.
    for (const char* g : {"A", "B", "C", "D", "SAVE"})
        DeleteFileA((base + g + ".bin").c_str());
}

} // namespace
