/*
 * Builds the inputs that the exposure tests share: raw frames with a filled-in head, sensor limits
 * and image settings. A frame is painted pixel by pixel from a function, and the uniform and Bayer
 * factories are just two such functions. The defaults are consistent with each other, so a test
 * changes only the fields it is about.
 */
#pragma once
// Frames, limits and settings for the automatic-exposure tests.

#include "imaging/CameraExposure.h"

#include <cstdint>
#include <functional>
#include <vector>

constexpr uint32_t kAeBayer8 = CAMERA_MEDIA_TYPE_BAYGR8;
constexpr uint32_t kAeBayer12 = CAMERA_MEDIA_TYPE_BAYGR12;
constexpr uint32_t kAeMono8 = CAMERA_MEDIA_TYPE_MONO8;
constexpr uint32_t kAeMono12 = CAMERA_MEDIA_TYPE_MONO12;

inline bool AeTwelveBit(uint32_t mediaType)
{
    return CAMERA_MEDIA_TYPE_BITS(mediaType) > 8;
}

// A raw frame with its head; the pixel of (x, y) comes from a function.
struct AeFrame {
    CameraFrameHead head{};
    std::vector<uint8_t> data;

    // Calls px once per pixel, row by row. Values are not clamped: an 8-bit frame keeps only the
    // low byte, so 256 would be stored as 0.
    AeFrame(uint32_t width, uint32_t height, uint32_t mediaType, const std::function<uint32_t(uint32_t, uint32_t)>& px)
    {
        head.width = width;
        head.height = height;
        head.mediaType = mediaType;
        const bool wide = AeTwelveBit(mediaType);
        head.byteSize = width * height * (wide ? 2 : 1);
        head.lineTimeUs = 20.0;
        // 1000 lines of 20 us, in step with lineTimeUs above.
        head.exposureUs = 1000 * 20.0;
        head.analogGain = 1000;
        data.resize(head.byteSize);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t v = px(x, y);
                const size_t i = static_cast<size_t>(y) * width + x;
                if (wide) {
                    // Low byte first: 0xABC is stored as BC 0A.
                    data[2 * i] = static_cast<uint8_t>(v & 0xFF);
                    data[2 * i + 1] = static_cast<uint8_t>(v >> 8);
                } else {
                    data[i] = static_cast<uint8_t>(v);
                }
            }
        }
    }

    static AeFrame Uniform(uint32_t width, uint32_t height, uint32_t mediaType, uint32_t value)
    {
        return AeFrame(width, height, mediaType, [value](uint32_t, uint32_t) { return value; });
    }

    // GRBG: G1 R on even rows, B G2 on odd rows.
    static AeFrame Bayer(uint32_t width, uint32_t height, uint32_t r, uint32_t g, uint32_t b)
    {
        return AeFrame(width, height, kAeBayer8, [=](uint32_t x, uint32_t y) {
            if ((y & 1) == 0)
                return (x & 1) == 0 ? g : r;
            return (x & 1) == 0 ? b : g;
        });
    }

    void SetExposure(uint32_t lines, uint32_t gain)
    {
        // Uses the head's current line time, so a test that changes lineTimeUs must do so before
        // this call.
        head.exposureUs = lines * head.lineTimeUs;
        head.analogGain = gain;
    }
};

inline SensorCapability AeSensor(uint32_t gainMin = 1000, uint32_t gainMax = 8000)
{
    // Zeroed first, so limits not listed here read as 0.
    SensorCapability c{};
    c.aeTargetMin = 20;
    c.aeTargetMax = 220;
    c.analogGainMin = gainMin;
    c.analogGainMax = gainMax;
    c.exposureLinesMin = 1;
    c.exposureLinesMax = 60000;
    return c;
}

inline CameraImageSettings AeSettings(uint32_t aeOn, uint16_t target = 128)
{
    // antiFlicker stays 0 from the zeroing, although lightFrequency is set; tests that want it
    // switch it on themselves.
    CameraImageSettings s{};
    s.aeOn = aeOn;
    s.aeTarget = target;
    s.analogGain = 1000;
    s.aeExposureMode = 0;
    s.aeExposureMin = -1.0;
    s.aeExposureMax = -1.0;
    s.lightFrequency = 1;
    s.aeWindow[0] = -1;
    s.aeWindow[1] = -1;
    s.aeWindow[2] = -1;
    s.aeWindow[3] = -1;
    // 128 is a gain of one.
    s.wbGain[0] = s.wbGain[1] = s.wbGain[2] = 128;
    return s;
}
