#pragma once
// Small frames and neutral settings for the pipeline object's tests.

#include "imaging/CameraISP.h"
#include "imaging/ToneCurve.h"

#include <cstdint>
#include <vector>

// Neutral image settings (identity curve and matrix, no correction) with the given output.
inline CameraImageSettings NeutralIspSettings(uint32_t outMediaType)
{
    CameraImageSettings s{};
    s.lutMode = kLutModeDynamic;
    s.gamma = kNeutralGamma;
    s.lutContrast = kNeutralLutContrast;
    s.saturation = kNeutralSaturation;
    s.contrast = kNeutralContrast;
    s.outputMediaType = outMediaType;
    for (int i = 0; i < 3; ++i)
        s.colorMatrix[i * 4] = kMatrixOne;
    return s;
}

inline CameraFrameHead FrameHead(uint32_t width, uint32_t height, uint32_t mediaType)
{
    CameraFrameHead head{};
    head.width = width;
    head.height = height;
    head.mediaType = mediaType;
    head.byteSize = width * height * (CAMERA_MEDIA_TYPE_BITS(mediaType) > 8 ? 2 : 1);
    head.exposureUs = 1234.5;
    head.lineTimeUs = 17.25;
    head.analogGain = 2500;
    return head;
}

// 16-bit samples as the little-endian words of a 12-bit frame.
inline std::vector<uint8_t> Words(const std::vector<uint16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(samples[i] >> 8);
    }
    return bytes;
}

inline std::vector<uint16_t> Samples(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

// A deterministic frame of pseudo-random levels below limit.
inline std::vector<uint16_t> NoiseFrame(size_t count, uint32_t limit, uint32_t seed = 12345)
{
    std::vector<uint16_t> v(count);
    for (auto& x : v) {
        seed = seed * 1103515245u + 12345u;
        x = static_cast<uint16_t>((seed >> 16) % limit);
    }
    return v;
}

inline IspLut GammaCurve(int gamma, int lutContrast)
{
    IspLut t{};
    BuildGammaCurve(t, gamma, lutContrast);
    return t;
}

// A preset as Init builds it, read back through preset mode.
inline IspLut PresetCurve(int preset)
{
    CameraISP isp;
    CameraImageSettings s = NeutralIspSettings(CAMERA_MEDIA_TYPE_RGB8);
    s.lutMode = kLutModePreset;
    s.lutPreset = static_cast<uint32_t>(preset);
    isp.Init(s, 0, 0, CAMERA_MEDIA_TYPE_BAYGR8);
    IspLut t{};
    isp.GetCurrentLut(0, t.data());
    return t;
}
