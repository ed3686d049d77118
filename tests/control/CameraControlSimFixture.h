#pragma once
// A camera control on a simulated camera through the real device manager,
// transport and seam, with its parameter files in a folder of their own and
// the library clock passing sleeps at once.
#include "ParameterTestFolder.h"
#include "control/CameraControl.h"
#include "control/ConfigDirectory.h"
#include "control/FrameBucket.h"
#include "control/OpenCameraSet.h"
#include "control/ParameterFile.h"
#include "control/ParameterRecord.h"
#include "device/EnumerationFixture.h"
#include "device/KeepAliveClock.h"
#include "device/QMDevice.h"
#include "device/QMDeviceMgr.h"
#include "simulator/SimMemoryImages.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The camera control with its frame pool in reach of the tests.
class SimCameraControl : public CameraControl {
public:
    using CameraControl::CameraControl;
    CFrameBucket* Bucket() { return m_pFrameBucket.get(); }
    FrameBucketReader* Reader() { return m_pFrameReader; }
    const DevicePropertyConfig& PropertyConfig() const { return m_PropertyConfig; }
    // Ranges as a damaged or odd device block may give them.
    CameraCapability& MutableCapability() { return m_Capability; }
};

class CameraControlSim : public ::testing::Test {
public:
    CameraControlSim() { qmc::SetConfigDirectoryOverride(folder.Dir().c_str()); }
    ~CameraControlSim() override
    {
        camera.reset();
        mgr.reset();
        qmc::SetConfigDirectoryOverride(nullptr);
    }

    // A camera whose memory carries the parameter block the profile makes.
    std::shared_ptr<CSimCamera> AddCamera(const qmc::sim::SimPropertyProfile& profile)
    {
        auto draft = sim->AddCamera();
        draft->Unplug();
        draft->WithController([&](CSimController& c) {
            auto id = qmc::sim::IdentityFor(draft->Config());
            id.paramBlock = qmc::sim::BuildPropertyConfig(profile);
            auto image = qmc::sim::BuildMemoryImage(draft->Config().memory, id);
            image.resize(c.Eeprom().Size(), 0xFF);
            c.Eeprom().Bytes() = std::move(image);
            return 0;
        });
        return CSimHotPlug(*sim).Replug(draft, true);
    }
    std::shared_ptr<CSimCamera> AddCamera() { return AddFilledCamera(*sim); }

    // The device of the enumeration index, from a fresh enumeration.
    std::shared_ptr<CQMDevice> Device(uint32_t index = 0)
    {
        if (!mgr)
            mgr = std::make_unique<CQMDeviceMgr>();
        mgr->RefreshDeviceList();
        std::shared_ptr<CQMDevice> device;
        EXPECT_EQ(mgr->GetDevice(index, device), 0);
        return device;
    }
    // A new camera control (the old one closed first) opened on the device.
    int Open(int mode = -1, int group = -1, std::shared_ptr<CQMDevice> device = {})
    {
        camera.reset();
        if (!device)
            device = Device();
        // Registered as the camera manager registers its open cameras, so
        // that the exports take its handle.
        auto* control = new SimCameraControl(mgr.get());
        COpenCameraSet::Process().Add(control);
        camera = std::shared_ptr<SimCameraControl>(control, [](SimCameraControl* c) {
            COpenCameraSet::Process().Remove(c);
            delete c;
        });
        return camera->Init(device, mode, group);
    }
    void Close() { camera.reset(); }

    // The camera's receiver reads and its sensor gives frames, as playing does.
    void Receive()
    {
        ASSERT_EQ(camera->StartReceiver(), 0);
        ASSERT_EQ(camera->Img_Enable(), 0);
    }
    // The stream pipe of a simulated camera.
    std::shared_ptr<CSimStream> StreamOf(const std::shared_ptr<CSimCamera>& simCamera)
    {
        for (std::size_t i = 0; i < sim->CameraCount(); ++i)
            if (sim->Camera(i) == simCamera)
                return sim->Stream(i);
        return nullptr;
    }
    // Steps the simulated stream until the pool has taken more frames.
    bool FramesArrive(const std::shared_ptr<CSimCamera>& simCamera)
    {
        const uint32_t before = camera->Bucket()->Committed();
        const auto stream = StreamOf(simCamera);
        return stream && WaitFor([&] {
                   stream->Step(1);
                   return camera->Bucket()->Committed() > before;
               });
    }

    // The cable is pulled; the camera gives its stream and device up and
    // waits for the keep-alive worker, as the frame path does on a loss.
    // A receiving camera sees the loss in its frame pool first.
    void Lose(const std::shared_ptr<CSimCamera>& simCamera, bool receiving = false)
    {
        CSimHotPlug(*sim).Unplug(simCamera);
        if (receiving) {
            ASSERT_TRUE(WaitFor([&] { return camera->Bucket()->Status() == CAMERA_STATUS_DEVICE_LOST; }));
        }
        camera->StopStream();
        camera->DetachDevice();
        ASSERT_TRUE(camera->RequestReconnect(camera.get()));
        ASSERT_TRUE(mgr->IsRegistered(camera.get()));
    }

    std::vector<std::string> Files() const
    {
        auto names = folder.Entries();
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Path(const std::string& name) const { return folder.Path(name); }
    // The product's file of a group ("A" to "D", "SAVE").
    std::string GroupFile(const std::string& group) const
    {
        return Path(std::string(qmc::sim::SimIdentity{}.productName) + "_Cfg_" + group + ".bin");
    }
    CameraParameterRecord ReadFile(const std::string& path)
    {
        CameraParameterRecord rec{};
        std::vector<uint16_t> lut(qmc::kLutEntries * 3);
        EXPECT_EQ(qmc::GetCfgFile(path.c_str(), &rec, lut.data(), lut.data() + qmc::kLutEntries,
                                  lut.data() + 2 * qmc::kLutEntries),
                  0)
            << path;
        return rec;
    }
    void WriteFile(const std::string& path, CameraParameterRecord rec)
    {
        std::vector<uint16_t> lut(qmc::kLutEntries, 9);
        ASSERT_EQ(qmc::CreateCfgFile(path.c_str(), &rec, lut.data(), lut.data(), lut.data()), 0);
    }

    ParameterTestFolder folder;
    SimulatorScope sim;
    ClockScope clock;
    std::unique_ptr<CQMDeviceMgr> mgr;
    std::shared_ptr<SimCameraControl> camera;
};
