// The stream of a camera control on simulated cameras: packet size, frames
// in the pool, restarts, and the reconnection after a pulled cable.
#include "CameraControlSimFixture.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using SimControlStream = CameraControlSim;

TEST_F(SimControlStream, PacketSizeIsRoundedAndAnUnchangedValueKeepsTheStream)
{
    const auto live = AddCamera();
    ASSERT_EQ(Open(), 0);
    const struct {
        int asked;
        uint32_t stored;
    } cases[] = {{1499, 1500}, {1502, 1500}, {8998, 8996}, {9001, 9000}, {-1, 9000}, {4000, 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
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
    ASSERT_EQ(camera->SetSensorOutPixelFormat(media), 0);
    ASSERT_EQ(camera->SetImageTransferMode(static_cast<int>(camera->Parameter().transferMode)), 0);
    EXPECT_EQ(live->SystemResets(), before);
}

TEST_F(SimControlStream, ReplugGivesTheLostCameraItsDeviceAndStreamBackButNotAnotherCamera)
{
    const auto original = AddCamera();
    ASSERT_EQ(Open(), 0);
    const uint32_t exposure = static_cast<uint32_t>(camera->Parameter().image.exposureUs);
    Receive();
    ASSERT_TRUE(FramesArrive(original));

    // The cable is pulled; the camera gives its stream and device up and
    // waits for the keep-alive worker, as the frame path does.
    CSimHotPlug plug(*sim);
    plug.Unplug(original);
    camera->StopStream();
    camera->DetachDevice();
    ASSERT_TRUE(camera->RequestReconnect(camera.get()));
    EXPECT_TRUE(mgr->IsRegistered(camera.get()));

    // Another camera on a new port is not this one.
    AddCamera();
    const ULONGLONG until = GetTickCount64() + 200;
    while (GetTickCount64() < until)
        Sleep(5);
    EXPECT_TRUE(camera->IsDeviceLost());
    EXPECT_FALSE(camera->HasDevice());

    // While an API call holds the camera, the worker leaves it for later.
    std::shared_ptr<CSimCamera> fresh;
    {
        std::lock_guard busy(camera->ApiMutex());
        fresh = plug.Replug(original, false);
        const ULONGLONG end = GetTickCount64() + 200;
        while (GetTickCount64() < end)
            Sleep(5);
        EXPECT_TRUE(camera->IsDeviceLost());
    }
    ASSERT_TRUE(WaitFor([&] { return !camera->IsDeviceLost(); }));
    EXPECT_TRUE(camera->HasDevice());
    EXPECT_FALSE(mgr->IsRegistered(camera.get()));
    EXPECT_EQ(camera->ReconnectCount(), 1u);
    EXPECT_EQ(camera->Parameter().image.exposureUs, exposure) << "the current settings stay";
    double deviceExposure = 0.0;
    ASSERT_EQ(camera->GetExposureTime(&deviceExposure), 0);
    EXPECT_NEAR(deviceExposure, exposure, exposure * 0.05) << "sent again to the new instance";

    // The restarted stream delivers frames from the new instance.
    Receive();
    ASSERT_TRUE(FramesArrive(fresh));
    std::shared_ptr<CFrameBuffer> frame;
    ASSERT_EQ(camera->Reader()->RequestFrame(frame, 1000), 0);
    camera->Reader()->ReleaseFrame();
}

TEST_F(SimControlStream, ClosingALostCameraTakesItOffTheKeepAliveList)
{
    const auto original = AddCamera();
    ASSERT_EQ(Open(), 0);
    CSimHotPlug(*sim).Unplug(original);
    camera->StopStream();
    camera->DetachDevice();
    ASSERT_TRUE(camera->RequestReconnect(camera.get()));
    CDevKeepAliveObj* registered = camera.get();
    ASSERT_TRUE(mgr->IsRegistered(registered));
    Close();
    EXPECT_FALSE(mgr->IsRegistered(registered));
    // A replug afterwards finds nobody to call back.
    CSimHotPlug(*sim).Replug(original, true);
    Sleep(50);
}

} // namespace
