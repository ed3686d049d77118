// The stream of a camera control on simulated cameras: packet size, frames
// in the pool, restarts, and the reconnection after a pulled cable.
#include "CameraControlSimFixture.h"
#include "LogCapture.h"
#include "QMCamera.h"
#include "platform/DriverInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using SimControlStream = CameraControlSim;

TEST_F(SimControlStream, PacketSizeIsRoundedAndAnUnchangedValueKeepsTheStream)
{
    const auto live = AddCamera();
    ASSERT_EQ(Open(), 0);
    // The expected sizes fit a clamp to 1500..9000 followed by rounding down to a multiple of 4:
    // 8998 gives 8996, 1499 is raised to 1500, and -1 ends at the upper limit.
    const struct {
        int asked;
        uint32_t stored;
    } cases[] = {{1499, 1500}, {1502, 1500}, {8998, 8996}, {9001, 9000}, {-1, 9000}, {4000, 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // Whether a case is a change depends on the one before it: 1502 follows 1499 and both
        // store 1500, so no reset is expected there, while 8998 after it needs one.
        const bool changes = camera->Parameter().packetSize != c.stored;
        const uint32_t resets = live->SystemResets();
        ASSERT_EQ(camera->GigeSetTransPacketSize(c.asked), 0);
        EXPECT_EQ(camera->Parameter().packetSize, c.stored);
        EXPECT_EQ(live->SystemResets(), resets + (changes ? 1u : 0u)) << "a new stream only for a new size";
        const uint32_t again = live->SystemResets();
        ASSERT_EQ(camera->GigeSetTransPacketSize(c.asked), 0);
        EXPECT_EQ(live->SystemResets(), again) << "the same size again keeps the stream";
    }
}

TEST_F(SimControlStream, FramesReachThePoolAndAgainAfterARestart)
{
    const auto live = AddCamera();
    ASSERT_EQ(Open(), 0);
    const CameraResolution resolution = camera->CurResolution();
    Receive();
    ASSERT_TRUE(FramesArrive(live));
    std::shared_ptr<CFrameBuffer> frame;
    ASSERT_EQ(camera->Reader()->RequestFrame(frame, 1000), 0);
    EXPECT_EQ(frame->head.width, resolution.width);
    EXPECT_EQ(frame->head.height, resolution.height);
    EXPECT_EQ(frame->head.mediaType, camera->SensorRawMediaType());
    // Each frame obtained from RequestFrame is given back before the stream is restarted or
    // another one is asked for.
    camera->Reader()->ReleaseFrame();

    // Not playing: a restart leaves the receiver stopped.
    const uint32_t resets = live->SystemResets();
    ASSERT_EQ(camera->RestartStream(true), 0);
    EXPECT_EQ(live->SystemResets(), resets + 1);
    EXPECT_EQ(camera->CurResolution().index, resolution.index);
    EXPECT_EQ(camera->Bucket()->Status(), 0);
    Receive();
    ASSERT_TRUE(FramesArrive(live));
    ASSERT_EQ(camera->Reader()->RequestFrame(frame, 1000), 0);
    EXPECT_EQ(frame->head.width, resolution.width);
    camera->Reader()->ReleaseFrame();

    // A new pixel format is a new stream as well; the same one is not.
    const uint32_t media = camera->Parameter().sensorMediaType;
    const uint32_t before = live->SystemResets();
    // Both setters are given the values already in force, so the reset count must stand still
    // across the two calls.
    ASSERT_EQ(camera->SetSensorOutPixelFormat(media), 0);
    ASSERT_EQ(camera->SetImageTransferMode(static_cast<int>(camera->Parameter().transferMode)), 0);
    EXPECT_EQ(live->SystemResets(), before);
}

// The device manager keeps the device open after the camera lets it go: the
// camera's stream must not stay behind, reading into its frame pool.
TEST_F(SimControlStream, DetachingAStreamingCameraClosesItsStreamFirst)
{
    const auto live = AddCamera();
    ASSERT_EQ(Open(), 0);
    Receive();
    ASSERT_TRUE(FramesArrive(live));
    // The stream is fetched while the camera still has its device, so that its state can be looked
    // at after the detach.
    const auto stream = StreamOf(live);
    ASSERT_TRUE(stream->IsOpen());
    camera->DetachDevice();
    EXPECT_FALSE(camera->HasDevice());
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_EQ(stream->PendingReads(), 0u);
    const uint32_t committed = camera->Bucket()->Committed();
    // Three more steps of the simulated stream would raise the committed count if a read into the
    // pool were still queued.
    stream->Step(3);
    EXPECT_EQ(camera->Bucket()->Committed(), committed);
    Close(); // frees the pool with nothing left to write into it
}

TEST_F(SimControlStream, ReplugGivesTheLostCameraItsDeviceAndStreamBackButNotAnotherCamera)
{
    const auto original = AddCamera();
    ASSERT_EQ(Open(), 0);
    const double exposure = camera->Parameter().image.exposureUs;
    Receive();
    ASSERT_TRUE(FramesArrive(original));

    // A fatal assertion inside a helper ends just the helper; this wrapper makes the test stop too
    // when the loss could not be produced.
    ASSERT_NO_FATAL_FAILURE(Lose(original, true));
    CSimHotPlug plug(*sim);

    // Another camera on a new port is not this one.
    AddCamera();
    // That something does not happen can't be waited for, so the test gives the worker a fixed 200
    // ms in which a wrong reconnection would show.
    const ULONGLONG until = GetTickCount64() + 200;
    while (GetTickCount64() < until)
        Sleep(5);
    EXPECT_TRUE(camera->IsDeviceLost());
    EXPECT_FALSE(camera->HasDevice());

    // While an API call holds the camera, the worker leaves it for later.
    std::shared_ptr<CSimCamera> fresh;
    {
        std::lock_guard busy(camera->ApiMutex());
        // Replug returns a new simulated camera. The frames at the end are checked on this
        // instance, since the original stays unplugged.
        fresh = plug.Replug(original, false);
        const ULONGLONG end = GetTickCount64() + 200;
        while (GetTickCount64() < end)
            Sleep(5);
        EXPECT_TRUE(camera->IsDeviceLost());
    }
    // The lock is gone here, so a later pass of the worker may take the device that it had to
    // leave alone before.
    ASSERT_TRUE(WaitFor([&] { return !camera->IsDeviceLost(); }));
    EXPECT_TRUE(camera->HasDevice());
    EXPECT_EQ(camera->Bucket()->Status(), 0) << "the new stream clears the loss";
    // A camera is on the keep-alive list while it waits for its device; staying there after
    // success would have it called back again.
    EXPECT_FALSE(mgr->IsRegistered(camera.get()));
    EXPECT_EQ(camera->ReconnectCount(), 1u);
    EXPECT_EQ(camera->Parameter().image.exposureUs, exposure) << "the current settings stay";
    double deviceExposure = 0.0;
    ASSERT_EQ(camera->GetExposureTime(&deviceExposure), 0);
    // The value is read back through the control and may differ by 5 percent: for 10000 anything
    // from 9500 to 10500 passes.
    EXPECT_NEAR(deviceExposure, exposure, exposure * 0.05) << "sent again to the new instance";

    // The restarted stream delivers frames from the new instance.
    Receive();
    ASSERT_TRUE(FramesArrive(fresh));
    std::shared_ptr<CFrameBuffer> frame;
    ASSERT_EQ(camera->Reader()->RequestFrame(frame, 1000), 0);
    camera->Reader()->ReleaseFrame();
}

// The new stream starts with the sensor's output off: a paused camera's snap
// must turn it on again.
TEST_F(SimControlStream, APausedCameraSnapsAfterItReconnected)
{
    SimCameraConfig config;
    config.frameIntervalUs = 2000; // the camera streams by itself
    const auto original = AddFilledCamera(*sim, config);
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(camera->Play(), 0);
    // Pausing before the loss matters: the reconnection must bring the device back without a call
    // to Play, and the snap below has to get its frame from that state.
    ASSERT_EQ(camera->Pause(), 0);
    ASSERT_NO_FATAL_FAILURE(Lose(original));
    CSimHotPlug(*sim).Replug(original, true);
    ASSERT_TRUE(WaitFor([&] { return !camera->IsDeviceLost(); }));
    CFrameBuffer* frame = nullptr;
    CameraFrameHead head{};
    // Up to 3000 ms are allowed for one frame; at an interval of 2000 us that is time for about
    // 1500 frames, so a failure here means no output and not a slow one.
    ASSERT_EQ(camera->SnapToBuffer(&frame, &head, nullptr, 3000), 0);
    EXPECT_EQ(head.width, camera->CurResolution().width);
    camera->ReleaseFrame(frame);
}

TEST_F(SimControlStream, ClosingALostCameraTakesItOffTheKeepAliveList)
{
    const auto original = AddCamera();
    ASSERT_EQ(Open(), 0);
    ASSERT_NO_FATAL_FAILURE(Lose(original));
    // The pointer is taken before Close, because the lookup afterwards still needs the camera's
    // identity. It has the base type that the keep-alive list works with.
    CDevKeepAliveObj* registered = camera.get();
    Close();
    EXPECT_FALSE(mgr->IsRegistered(registered));
    // A replug afterwards finds nobody to call back.
    CSimHotPlug(*sim).Replug(original, true);
    // Gives the worker time for a pass after the replug; a call into the closed camera would have
    // to come in this window to be noticed.
    Sleep(50);
}

} // namespace

namespace {

TEST_F(SimControlStream, RestartsAndCloseWhileFramesFlowOnTheirOwn)
{
    SimCameraConfig config;
    config.frameIntervalUs = 2000; // the camera streams by itself
    const auto live = AddFilledCamera(*sim, config);
    const auto device = Device();
    // The baseline is counted after the device was fetched and before the camera opens it, so the
    // comparison at the end covers what the camera itself opened.
    const std::size_t listed = sim->OpenHandleCount();
    ASSERT_EQ(Open(-1, -1, device), 0);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        Receive();
        const uint32_t before = camera->Bucket()->Committed();
        // Greater than before + 2 means at least three new frames in this round: from a count of
        // 10 the wait ends at 13. Frames left from an earlier round are not counted.
        ASSERT_TRUE(WaitFor([&] { return camera->Bucket()->Committed() > before + 2; }));
        std::shared_ptr<CFrameBuffer> frame;
        ASSERT_EQ(camera->Reader()->RequestFrame(frame, 1000), 0);
        EXPECT_EQ(frame->head.width, camera->CurResolution().width);
        camera->Reader()->ReleaseFrame();
        ASSERT_EQ(camera->RestartStream(true), 0);
        EXPECT_EQ(camera->Bucket()->Status(), 0);
    }
    Receive();
    Close(); // with the receiver running
    EXPECT_EQ(sim->OpenHandleCount(), listed);
    EXPECT_EQ(StreamOf(live)->PendingReads(), 0u);
}

} // namespace

namespace {

TEST_F(SimControlStream, ReconnectWhoseStreamFailsDetachesAndTriesAgainInTheNextPass)
{
    const auto original = AddCamera();
    ASSERT_EQ(Open(), 0);
    ASSERT_NO_FATAL_FAILURE(Lose(original));
    CSimHotPlug plug(*sim);

    // The replugged camera's stream pipe is taken before the worker may try.
    HANDLE pipe = INVALID_HANDLE_VALUE;
    std::shared_ptr<CSimCamera> fresh;
    LogCapture log;
    {
        // Holding the API mutex keeps the worker from reconnecting between the replug and the
        // opening of the pipe. Without it the camera could win the pipe and the failure would not
        // occur.
        std::lock_guard busy(camera->ApiMutex());
        fresh = plug.Replug(original, false);
        // The share mode of 0 asks for exclusive use, so the camera's own attempt to open this
        // pipe has to fail for as long as the handle is held.
        pipe = CDriverSeam::Get()->CreateFileA((fresh->Path() + kStreamPipeSuffix).c_str(), GENERIC_READ, 0,
                                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
        ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    }
    // The logged line is the sign that a pass has run and failed; the lost state alone looks the
    // same before and after it.
    ASSERT_TRUE(WaitFor([] { return LogCapture::Contains("reconnect device err\n"); }));
    {
        std::lock_guard busy(camera->ApiMutex()); // no pass in between
        EXPECT_TRUE(camera->IsDeviceLost());
        EXPECT_FALSE(camera->HasDevice());
        EXPECT_TRUE(mgr->IsRegistered(camera.get()));
        // The pipe is freed after the checks and under the lock. Freed earlier, it would let the
        // next pass succeed while the test still expects a lost camera.
        CDriverSeam::Get()->CloseHandle(pipe);
    }
    ASSERT_TRUE(WaitFor([&] { return !camera->IsDeviceLost(); }));
    EXPECT_TRUE(camera->HasDevice());
    // The count stays at 1 although one pass failed before the successful one, so it does not
    // count attempts.
    EXPECT_EQ(camera->ReconnectCount(), 1u);
    Receive();
    EXPECT_TRUE(FramesArrive(fresh));
}

} // namespace

namespace {

TEST_F(SimControlStream, NewSensorPixelFormatGivesFramesOfThatFormat)
{
    const auto live = AddCamera();
    ASSERT_EQ(Open(), 0);
    const CameraCapability& cap = camera->Capability();
    ASSERT_EQ(cap.sensorMediaTypeCount, 2u) << "8 and 12 bits";
    // Counts down with an unsigned index: the test and decrement in one step give 1, then 0, and
    // end without wrapping inside the body. The first listed format comes last, so the way back to
    // it is covered too.
    for (uint32_t i = cap.sensorMediaTypeCount; i-- > 0;) {
        const uint32_t media = cap.sensorMediaTypes[i].mediaType;
        SCOPED_TRACE(media);
        ASSERT_EQ(camera->SetSensorOutPixelFormat(media), 0);
        EXPECT_EQ(camera->Parameter().sensorMediaType, media);
        Receive();
        ASSERT_TRUE(FramesArrive(live));
        std::shared_ptr<CFrameBuffer> frame;
        ASSERT_EQ(camera->Reader()->RequestFrame(frame, 1000), 0);
        // Bits 16 to 23 of a media type hold the bits a pixel occupies. For 0x01080001 they give 8
        // and one byte per pixel; the 12-bit format takes the other branch, with two bytes.
        const uint32_t bytesPerPixel = ((media >> 16) & 0xFF) == 8 ? 1 : 2;
        EXPECT_EQ(frame->head.mediaType, media);
        EXPECT_EQ(frame->head.byteSize, frame->head.width * frame->head.height * bytesPerPixel);
        camera->Reader()->ReleaseFrame();
    }
}

} // namespace

namespace {

// The cameras an application gets from the simulator variable stream their
// scene on their own, two at a time through the one completion pool.
TEST(SimControlLive, TwoCamerasOfTheVariableStreamTheirSceneSideBySide)
{
    // There is no fixture here, so the test installs the configuration folder and the simulator
    // itself and puts both back at the end.
    ParameterTestFolder folder;
    qmc::SetConfigDirectoryOverride(folder.Dir().c_str());
    const auto seam = CSimulatorSeam::FromDescription("2");
    ASSERT_TRUE(seam);
    const auto previous = CDriverSeam::Install(seam);
    {
        // The inner scope ends the device manager before the previous seam is installed again, so
        // its handles are closed through the simulator that opened them.
        ClockScope clock;
        CQMDeviceMgr mgr;
        ASSERT_EQ(mgr.RefreshDeviceList(), 0);
        ASSERT_EQ(mgr.DeviceCount(), 2u);
        std::shared_ptr<SimCameraControl> cameras[2];
        for (uint32_t i = 0; i < 2; ++i) {
            std::shared_ptr<CQMDevice> device;
            ASSERT_EQ(mgr.GetDevice(i, device), 0);
            cameras[i] = std::make_shared<SimCameraControl>(&mgr);
            ASSERT_EQ(cameras[i]->Init(device, -1, -1), 0);
            ASSERT_EQ(cameras[i]->StartReceiver(), 0);
            ASSERT_EQ(cameras[i]->Img_Enable(), 0);
        }
        EXPECT_STRNE(cameras[0]->DevInfo().serialNumber, cameras[1]->DevInfo().serialNumber);
        // Frames are checked in a second loop, after both cameras were started; checking inside
        // the first loop would look at camera 0 while camera 1 was not yet running.
        for (auto& camera : cameras) {
            const uint32_t before = camera->Bucket()->Committed();
            ASSERT_TRUE(WaitFor([&] { return camera->Bucket()->Committed() > before + 2; }));
            std::shared_ptr<CFrameBuffer> frame;
            ASSERT_EQ(camera->Reader()->RequestFrame(frame, 1000), 0);
            ASSERT_EQ(frame->head.width, camera->CurResolution().width);
            const uint8_t* pixels = frame->Image();
            // Compares single bytes over width times height of them. If they were equal
            // throughout, lowest and highest would be the same and the check would fail.
            const auto [lo, hi] = std::minmax_element(pixels, pixels + frame->head.width * frame->head.height);
            EXPECT_LT(*lo, *hi) << "a scene, not a flat frame";
            camera->Reader()->ReleaseFrame();
        }
        // The cameras were made with a pointer to mgr and must go before it does. Doing it here
        // also leaves the device list as the one remaining holder of handles, one for each of the
        // two devices.
        for (auto& camera : cameras)
            camera.reset();
        EXPECT_EQ(seam->OpenHandleCount(), 2u) << "only the device list's handles";
    }
    CDriverSeam::Install(previous);
    qmc::SetConfigDirectoryOverride(nullptr);
}

} // namespace
