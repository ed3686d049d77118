#pragma once
// One simulated AR0130 camera opened through the camera manager, with the
// real automatic exposure and white balance, its frames processed by the
// camera control as an application's would be. Each step records what the
// loop did with that frame.
#include "SimulatorScope.h"
#include "control/CameraControl.h"
#include "control/ConfigDirectory.h"
#include "control/FrameBuffer.h"
#include "control/QMCameraMgr.h"
#include "imaging/CameraExposure.h"
#include "simulator/SimController.h"
#include "simulator/SimMemoryImages.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What one processed frame left in the camera's settings, and how bright its
// raw image was to a meter of the same kind as the camera's.
struct LoopStep {
    uint32_t lines = 0;       // exposure the loop asked for, in lines
    uint32_t gain = 0;        // analog gain the loop asked for, thousandths
    uint32_t wb[3] = {};      // white-balance gains after the frame
    int brightness = 0;       // of the frame's raw image
    double lineTimeUs = 0.0;
};

class ClosedLoopFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kFrameWaitMs = 3000;
    static constexpr uint32_t kFrameIntervalUs = 15000; // faster than live, the loop keeps up

    ClosedLoopFixture()
    {
        static std::atomic<int> counter{0};
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_Dir = std::string(temp) + "qmc_loop_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(++counter);
        std::filesystem::create_directories(m_Dir);
        qmc::SetConfigDirectoryOverride(m_Dir.c_str());
        SimCameraConfig config;
        config.liveScene = true;
        config.frameIntervalUs = kFrameIntervalUs;
        auto simCamera = sim->AddCamera(config);
        simCamera->WithController(
            [&](CSimController& c) { qmc::sim::FillSimMemories(simCamera->Config(), c.Eeprom(), c.Flash()); });
        manager = std::make_unique<QMCameraMgr>(MakeProcessDeviceList());
        int count = 0;
        manager->EnumerateDevice(&count);
        CameraHandle handle = nullptr;
        openStatus = count == 1 ? manager->Init(&handle, 0) : CAMERA_STATUS_FAILED;
        if (openStatus == CAMERA_STATUS_SUCCESS)
            camera = static_cast<CameraControl*>(handle);

    }
    ~ClosedLoopFixture() override
    {
        if (camera)
            manager->CameraDevUnInit(camera);
        manager.reset();
        qmc::SetConfigDirectoryOverride(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
    }

    void WithScene(const std::function<void(CSimScene&)>& f)
    {
        sim->Camera(0)->WithController([&](CSimController& c) { f(c.Scene().Scene()); });
    }

    // One frame through the processed path; false when none came.
    bool Step(LoopStep& step)
    {
        CFrameBuffer* frame = nullptr;
        if (camera->GetRawImageBuffer(&frame, kFrameWaitMs) != CAMERA_STATUS_SUCCESS)
            return false;
        CameraFrameHead head{};
        uint8_t* raw = camera->GetImageInfo(frame, &head);
        const CameraImageSettings& image = camera->Parameter().image;
        uint8_t y = 0;
        m_Judge.SetChannelGains(image.wbGain[0], image.wbGain[1], image.wbGain[2]);
        const bool metered = raw && m_Judge.MeterHistogram(head, raw, y);
        m_Out.resize(size_t{head.width} * head.height * 4);
        const int status = raw ? camera->GetOutImageBuffer(&head, raw, m_Out.data()) : CAMERA_STATUS_FAILED;
        camera->ReleaseFrame(frame);
        if (!metered || status != CAMERA_STATUS_SUCCESS)
            return false;
        step.lineTimeUs = head.lineTimeUs;
        step.lines = head.lineTimeUs > 0.0 ? static_cast<uint32_t>(image.exposureUs / head.lineTimeUs + 0.5) : 0;
        step.gain = image.analogGain;
        for (int c = 0; c < 3; ++c)
            step.wb[c] = image.wbGain[c];
        step.brightness = y;
        return true;
    }

    // frames steps, stopping at the first frame that does not come.
    std::vector<LoopStep> Run(int frames)
    {
        std::vector<LoopStep> steps;
        for (int i = 0; i < frames; ++i) {
            LoopStep s;
            if (!Step(s))
                break;
            steps.push_back(s);
        }
        return steps;
    }

    // Automatic exposure on with the frame time as its limit, started from
    // exposureUs under a scene of the given light.
    void StartAe(double illumination, double exposureUs, uint16_t target = kTarget)
    {
        WithScene([&](CSimScene& s) { s.SetIllumination(illumination); });
        ASSERT_EQ(camera->CameraSetExposureTime(exposureUs), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(camera->SetAeState(true), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(camera->SetAeTarget(target), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(camera->SetAeExposureMode(kExposureLimitedByFrameTime), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(camera->Play(), CAMERA_STATUS_SUCCESS);
    }
    uint32_t MaxLines(double lineTimeUs)
    {
        double frameTimeUs = 0.0;
        camera->CameraGetFrameTime(&frameTimeUs);
        return static_cast<uint32_t>(frameTimeUs / lineTimeUs + 0.5);
    }

    static constexpr uint16_t kTarget = 50; // the factory target: the chart's whites stay below clipping
    static constexpr int kExposureLimitedByFrameTime = 1;

    SimulatorScope sim;
    std::unique_ptr<QMCameraMgr> manager;
    CameraControl* camera = nullptr;
    int openStatus = 0;

private:
    std::string m_Dir;
    CameraExposure m_Judge;
    std::vector<uint8_t> m_Out;
};
