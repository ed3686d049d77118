#pragma once
// One simulated camera opened through QMCamera.dll for raw frames: the
// exports the sensor tests use, a raw frame with its head, time stamp, mean
// and first row, and the check that frames come at a frame time.
#include "DllUnderTest.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <vector>

struct RawFrameApi {
    explicit RawFrameApi(const DllUnderTest& dll)
    {
#define QMC_GET(name) name = dll.Get<decltype(&::name)>(#name)
        QMC_GET(CameraEnumerateDevice);
        QMC_GET(CameraInit);
        QMC_GET(CameraUnInit);
        QMC_GET(CameraPlay);
        QMC_GET(CameraGetRawImageBuffer);
        QMC_GET(CameraGetImageInfo);
        QMC_GET(CameraGetImageTimestamp);
        QMC_GET(CameraReleaseFrameHandle);
        QMC_GET(CameraSetAeState);
        QMC_GET(CameraSetAnalogGain);
        QMC_GET(CameraSetExposureTime);
        QMC_GET(CameraGetFrameTime);
        QMC_GET(CameraSetFrameSpeed);
        QMC_GET(CameraSetResolution);
        QMC_GET(CameraGetCurResolution);
#undef QMC_GET
    }
    decltype(&::CameraEnumerateDevice) CameraEnumerateDevice;
    decltype(&::CameraInit) CameraInit;
    decltype(&::CameraUnInit) CameraUnInit;
    decltype(&::CameraPlay) CameraPlay;
    decltype(&::CameraGetRawImageBuffer) CameraGetRawImageBuffer;
    decltype(&::CameraGetImageInfo) CameraGetImageInfo;
    decltype(&::CameraGetImageTimestamp) CameraGetImageTimestamp;
    decltype(&::CameraReleaseFrameHandle) CameraReleaseFrameHandle;
    decltype(&::CameraSetAeState) CameraSetAeState;
    decltype(&::CameraSetAnalogGain) CameraSetAnalogGain;
    decltype(&::CameraSetExposureTime) CameraSetExposureTime;
    decltype(&::CameraGetFrameTime) CameraGetFrameTime;
    decltype(&::CameraSetFrameSpeed) CameraSetFrameSpeed;
    decltype(&::CameraSetResolution) CameraSetResolution;
    decltype(&::CameraGetCurResolution) CameraGetCurResolution;
};

struct RawFrame {
    uint64_t stamp = 0;
    double mean = 0;
    CameraFrameHead head{};
    std::vector<uint16_t> firstRow;
    bool ok = false;
};

class RawFrameSession {
public:
    static constexpr uint32_t kFrameWaitMs = 5000;
    static constexpr int kSettleFrames = 2; // a setting reaches the image one frame late
    static constexpr double kTolerance = 0.01;

    // Opens the one camera QMCAMERA_SIMULATOR describes, manual exposure at x1 gain.
    void Open(const char* simulator)
    {
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", simulator);
        ASSERT_NE(dll.Module(), nullptr);
        int count = 0;
        ASSERT_EQ(api.CameraEnumerateDevice(&count), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(count, 1);
        ASSERT_EQ(api.CameraInit(&h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetAeState(h, 0), CAMERA_STATUS_SUCCESS);
        ASSERT_EQ(api.CameraSetAnalogGain(h, 1000), CAMERA_STATUS_SUCCESS);
    }
    void Close()
    {
        if (h) {
            EXPECT_EQ(api.CameraUnInit(h), CAMERA_STATUS_SUCCESS);
            h = nullptr;
        }
        SetEnvironmentVariableA("QMCAMERA_SIMULATOR", nullptr);
    }

    // The next raw frame; its mean over every stride-th sample.
    RawFrame Next(size_t stride = 1)
    {
        RawFrame f;
        CameraFrameHandle frame = nullptr;
        if (api.CameraGetRawImageBuffer(h, &frame, kFrameWaitMs) != CAMERA_STATUS_SUCCESS)
            return f;
        const uint8_t* image = api.CameraGetImageInfo(h, frame, &f.head);
        f.ok = image && api.CameraGetImageTimestamp(h, frame, &f.stamp) == CAMERA_STATUS_SUCCESS;
        const bool wide = CAMERA_MEDIA_TYPE_BITS(f.head.mediaType) > 8;
        const size_t pixels = image ? size_t(f.head.width) * f.head.height : 0;
        auto sample = [&](size_t i) { return wide ? uint16_t(image[2 * i] | (image[2 * i + 1] << 8)) : image[i]; };
        double sum = 0;
        size_t n = 0;
        for (size_t i = 0; i < pixels; i += stride, ++n)
            sum += sample(i);
        f.mean = n ? sum / n : 0;
        for (size_t x = 0; x < f.head.width && pixels; ++x)
            f.firstRow.push_back(sample(x));
        api.CameraReleaseFrameHandle(h, frame);
        return f;
    }
    // The frame that shows the settings made before the call.
    RawFrame Settled(size_t stride = 1)
    {
        for (int i = 0; i < kSettleFrames; ++i)
            Next(stride);
        return Next(stride);
    }
    // After the settling frames, `frames` frames whose sensor time stamps lie
    // a whole number of frame times apart (a frame the reader missed makes
    // more than one).
    void ExpectFramesAt(double frameUs, int frames, size_t stride = 1)
    {
        RawFrame last = Settled(stride);
        ASSERT_TRUE(last.ok);
        for (int i = 0; i < frames; ++i) {
            const RawFrame f = Next(stride);
            ASSERT_TRUE(f.ok);
            const double periods = double(f.stamp - last.stamp) / frameUs;
            EXPECT_GE(std::lround(periods), 1);
            EXPECT_NEAR(periods, std::round(periods), kTolerance * std::max(1.0, std::round(periods)));
            last = f;
        }
    }

    DllUnderTest dll;
    RawFrameApi api{dll};
    CameraHandle h = nullptr;
};
