/*
 * Opens a camera control on a fake device and lets a test look at both sides of it. The
 * constructor redirects the parameter files before any camera exists; Open then builds a camera
 * and initialises it, and the destructor undoes this in reverse. Files for a camera to load can be
 * written with FileRecord and WriteFile before Open.
 */
#pragma once
// A camera control over a fake device, with its parameter files in a folder
// of their own and recording exposure and white-balance objects.
#include "FakeCameraDevice.h"
#include "FakeDeviceProvider.h"
#include "FakeProcessors.h"
#include "ParameterTestFolder.h"
#include "RegisteredCamera.h"
#include "control/CameraControl.h"
#include "control/ConfigDirectory.h"
#include "control/ParameterFile.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CameraControlFixture : public ::testing::Test {
public:
    CameraControlFixture() : m_Dir(m_Folder.Dir())
    {
        qmc::SetConfigDirectoryOverride(m_Dir.c_str());
        device = std::make_shared<FakeCameraDevice>();
    }
    ~CameraControlFixture() override
    {
        // Must be explicit: the folder members are declared after the camera and would otherwise
        // be destroyed before it. The camera also closes while the override still holds.
        camera.reset();
        qmc::SetConfigDirectoryOverride(nullptr);
    }

    // A new camera (the old one closed first) holding the recording processors.
    CameraControl& MakeCamera()
    {
        camera.reset();
        auto e = std::make_unique<FakeExposure>();
        auto w = std::make_unique<FakeWhiteBalance>();
        // Taken before ownership moves into the camera. Both pointers dangle after Close or the
        // next MakeCamera.
        exposure = e.get();
        wb = w.get();
        camera = std::make_unique<CameraControl>(&provider, CameraControl::Processors{std::move(e), std::move(w)});
        return *camera;
    }
    // Returns Init's result; the camera object stays in place even when that is a failure.
    int Open(int mode = -1, int group = -1) { return MakeCamera().Init(device, mode, group); }
    void Close() { camera.reset(); }

    std::string GroupFile(const char* group) const { return m_Dir + "/QM-Fake_Cfg_" + group + ".bin"; }
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }
    std::vector<std::string> Files() const
    {
        // The directory gives its entries in no particular order, so compare them sorted or by
        // membership.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_Dir))
            names.push_back(e.path().filename().string());
        return names;
    }
    // A parameter file made of the factory settings with a few changes.
    CameraParameterRecord FileRecord(uint32_t group, double exposureUs, uint32_t kind = FakeCameraDevice::kDeviceKind)
    {
        // Fields not set below stay zero. The group stored here is independent of the one in the
        // file name, so a test can make them disagree.
        CameraParameterRecord rec{};
        rec.deviceKind = kind;
        rec.image = device->config.factorySettings;
        rec.image.exposureUs = exposureUs;
        rec.image.paramGroup = group;
        rec.sensorMediaType = FakeCameraDevice::kRawType;
        rec.packetSize = 9000;
        return rec;
    }
    void WriteFile(const std::string& path, CameraParameterRecord rec, uint16_t lutValue = 7)
    {
        // One table serves as all three, each entry holding lutValue.
        std::vector<uint16_t> lut(qmc::kLutEntries, lutValue);
        ASSERT_EQ(qmc::CreateCfgFile(path.c_str(), &rec, lut.data(), lut.data(), lut.data()), 0);
    }

    FakeDeviceProvider provider;
    std::shared_ptr<FakeCameraDevice> device;
    RegisteredCamera<CameraControl> camera;
    FakeExposure* exposure = nullptr;
    FakeWhiteBalance* wb = nullptr;

private:
    // Must stay before m_Dir, which is initialised from it.
    ParameterTestFolder m_Folder;
    std::string m_Dir;
};
