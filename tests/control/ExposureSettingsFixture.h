#pragma once
// A camera over a fake device with the limits that exposure and
// white-balance settings are checked against, a sensor whose exposure time
// and gain can be read back, and a view of the camera's record.
#include "CameraControlFixture.h"

#include <array>
#include <memory>
#include <vector>

// Reads exposure time and gain back as the sensor would, or fails.
class ReadBackDevice : public FakeCameraDevice {
public:
    static constexpr int kNoReadBack = CAMERA_STATUS_NO_SENSOR;

    int readBackStatus = kNoReadBack;
    double exposureUs = 0.0;
    uint32_t gain = 0;

    int GetExposureTime(double* us) override
    {
        if (readBackStatus == 0 && us)
            *us = exposureUs;
        return readBackStatus;
    }
    int GetAnalogGain(uint32_t* g) override
    {
        if (readBackStatus == 0 && g)
            *g = gain;
        return readBackStatus;
    }
};

// The camera with its record and display flag reachable, as the other
// setters and the display would change them.
class SettingsCamera : public CameraControl {
public:
    using CameraControl::CameraControl;
    CameraParameterRecord& Record() { return m_Parameter; }
    void MarkDisplayInitialised() { m_bDisplayInit = true; }
};

class ExposureSettingsFixture : public CameraControlFixture {
public:
    static constexpr uint32_t kTargetMin = 20, kTargetMax = 220;
    static constexpr uint32_t kGainMin = 1000, kGainMax = 16000;   // the fake sensor's
    static constexpr uint32_t kLinesMin = 2, kLinesMax = 1000;     // 40 us to 20000 us at 20 us a line
    static constexpr uint32_t kWbLimits[6] = {50, 300, 60, 200, 50, 250};
    static constexpr int kOneShotWord = 1;

    ExposureSettingsFixture()
    {
        readBack = std::make_shared<ReadBackDevice>();
        device = readBack;
        device->sensor.aeTargetMin = kTargetMin;
        device->sensor.aeTargetMax = kTargetMax;
        device->sensor.exposureLinesMin = kLinesMin;
        device->sensor.exposureLinesMax = kLinesMax;
        std::copy(std::begin(kWbLimits), std::end(kWbLimits), device->config.wbGainLimits);
        // The binned preset: the whole sensor at half size.
        CameraResolution& binned = device->resolutions[1];
        binned.skipBinMode = 1;
        binned.cropWidth = 1280;
        binned.cropHeight = 960;
        device->config.resolutionMask = 0x3;
    }

    // Opened with the device's factory settings and recording processors.
    SettingsCamera& OpenCamera()
    {
        auto e = std::make_unique<FakeExposure>();
        auto w = std::make_unique<FakeWhiteBalance>();
        exposure = e.get();
        wb = w.get();
        return OpenWith({std::move(e), std::move(w)});
    }
    SettingsCamera& OpenWith(CameraControl::Processors processors)
    {
        camera.reset();
        camera = std::make_unique<SettingsCamera>(&provider, std::move(processors));
        EXPECT_EQ(camera->Init(device, 0, kGroupFactory), 0);
        return Cam();
    }
    SettingsCamera& Cam() { return static_cast<SettingsCamera&>(*camera); }
    // One grey Bayer frame through the camera's exposure, white-balance and
    // pipeline passes; the status, and the output head in headOut.
    int ProcessGreyFrame(uint32_t width, uint32_t height, uint8_t grey, CameraFrameHead* headOut = nullptr)
    {
        CameraFrameHead head{};
        head.width = width;
        head.height = height;
        head.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;
        head.byteSize = width * height;
        std::vector<uint8_t> raw(head.byteSize, grey), out(head.byteSize * 4);
        const int r = Cam().GetOutImageBuffer(&head, raw.data(), out.data());
        if (headOut)
            *headOut = head;
        return r;
    }
    CameraImageSettings& Image() { return Cam().Record().image; }
    CameraHandle Handle() { return camera.get(); }

    static constexpr int kGroupFactory = CameraControl::kGroupSave; // keeps the device's settings

    std::shared_ptr<ReadBackDevice> readBack;
};

using Quad = std::array<int, 4>;

// A custom resolution (index 255) without binning, its crop at the sensor's corner.
inline CameraResolution Custom(uint32_t width, uint32_t height, uint32_t cropWidth, uint32_t cropHeight)
{
    CameraResolution r{};
    r.index = 255;
    r.width = width, r.height = height;
    r.cropWidth = cropWidth, r.cropHeight = cropHeight;
    return r;
}
