// A camera opened through the camera manager on the simulator is unplugged
// while it plays, found lost by its frame requests, and reconnects by itself
// when it is plugged in again; other cameras are not taken for it.
#include "SimulatorScope.h"
#include "control/CameraControl.h"
#include "control/ConfigDirectory.h"
#include "control/FrameBuffer.h"
#include "control/QMCameraMgr.h"
#include "simulator/SimHotPlug.h"
#include "simulator/SimMemoryImages.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kRequestMs = 500;
constexpr int kMostRequests = 40; // 20 s: loss and reconnection take a few keep-alive passes

std::shared_ptr<CSimCamera> AddFilledCamera(CSimulatorSeam& seam)
{
    auto camera = seam.AddCamera();
    camera->WithController([&](CSimController& c) {
        qmc::sim::FillSimMemories(camera->Config(), c.Eeprom(), c.Flash());
        return 0;
    });
    return camera;
}

class CameraMgrReconnect : public ::testing::Test {
protected:
    CameraMgrReconnect()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_Dir = std::string(temp) + "qmc_reconnect_" + std::to_string(GetCurrentProcessId());
        std::filesystem::create_directories(m_Dir);
        qmc::SetConfigDirectoryOverride(m_Dir.c_str());
    }
    ~CameraMgrReconnect() override
    {
        qmc::SetConfigDirectoryOverride(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
    }

    static int Request(CameraControl& c)
    {
        CFrameBuffer* frame = nullptr;
        const int r = c.GetRawImageBuffer(&frame, kRequestMs);
        if (r == CAMERA_STATUS_SUCCESS)
            c.ReleaseFrame(frame);
        return r;
    }

    // Asks until a frame comes or a request answers anything but a time-out.
    static int RequestWithin(CameraControl& c, int requests)
    {
        int r = CAMERA_STATUS_TIMEOUT;
        for (int i = 0; i < requests && r == CAMERA_STATUS_TIMEOUT; ++i)
            r = Request(c);
        return r;
    }

    SimulatorScope sim;

private:
    std::string m_Dir;
};

TEST_F(CameraMgrReconnect, UnplugGivesTimeoutThenLostAndReplugResumesFrames)
{
    sim->SetFrameInterval(CSimulatorSeam::kDescribedFrameIntervalUs);
    const auto mine = AddFilledCamera(*sim);
    const auto other = AddFilledCamera(*sim);
    QMCameraMgr mgr(MakeProcessDeviceList());
    int count = 0;
    ASSERT_EQ(mgr.EnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(count, 2);
    CameraHandle h = nullptr;
    ASSERT_EQ(mgr.Init(&h, 0), CAMERA_STATUS_SUCCESS);
    CameraControl& camera = *static_cast<CameraControl*>(h);
    ASSERT_STREQ(camera.SerialNumber(), mine->Config().serialNumber.c_str());
    ASSERT_EQ(camera.Play(), CAMERA_STATUS_SUCCESS);
    ASSERT_EQ(RequestWithin(camera, kMostRequests), CAMERA_STATUS_SUCCESS);

    CSimHotPlug plug(*sim);
    plug.Unplug(mine);
    std::vector<int> results;
    for (int i = 0; i < kMostRequests && (results.empty() || results.back() != CAMERA_STATUS_DEVICE_LOST); ++i)
        results.push_back(Request(camera));
    ASSERT_EQ(results.back(), CAMERA_STATUS_DEVICE_LOST);
    ASSERT_GE(results.size(), 2u);
    // Frames still on their way may come first; the loss itself answers -12.
    EXPECT_EQ(results[results.size() - 2], CAMERA_STATUS_TIMEOUT);
    EXPECT_TRUE(camera.IsDeviceLost());
    EXPECT_EQ(camera.ReconnectCount(), 1u);

    // A camera plugged in meanwhile, and the idle one, are not taken for it.
    AddFilledCamera(*sim);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Request(camera), CAMERA_STATUS_DEVICE_LOST);
    EXPECT_TRUE(camera.IsDeviceLost());

    const auto back = plug.Replug(mine, false);
    int r = CAMERA_STATUS_DEVICE_LOST;
    for (int i = 0; i < kMostRequests && r != CAMERA_STATUS_SUCCESS; ++i) {
        r = Request(camera);
        if (r == CAMERA_STATUS_DEVICE_LOST)
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(r, CAMERA_STATUS_SUCCESS);
    EXPECT_FALSE(camera.IsDeviceLost());
    EXPECT_EQ(camera.ReconnectCount(), 1u);
    EXPECT_STREQ(camera.SerialNumber(), mine->Config().serialNumber.c_str());
    EXPECT_TRUE(back->WithController([](CSimController& c) { return c.FpgaConfig().IsConfigured(); }));
    EXPECT_EQ(Request(camera), CAMERA_STATUS_SUCCESS);

    EXPECT_EQ(mgr.CameraDevUnInit(h), CAMERA_STATUS_SUCCESS);
    (void)other;
}

} // namespace
