#include "simulator/SimScene.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDarkestPatch = 0.05;
constexpr double kPatchSpan = 0.90;    // darkest to brightest
constexpr uint32_t kPatchLevels = 8;
constexpr uint32_t kRowStride = 3;     // neighbouring rows differ in level

} // namespace

double CSimScene::Reflectance(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    const uint32_t column = width ? uint32_t(uint64_t(x) * kPatchColumns / width) : 0;
    const uint32_t row = height ? uint32_t(uint64_t(y) * kPatchRows / height) : 0;
    const uint32_t level = (column + kRowStride * row) % kPatchLevels;
    return kDarkestPatch + kPatchSpan * level / (kPatchLevels - 1);
}

CSimScene::Channel CSimScene::BayerChannel(uint32_t x, uint32_t y)
{
    // G R / B G
    if ((y & 1) == 0)
        return (x & 1) ? kRed : kGreen;
    return (x & 1) ? kGreen : kBlue;
}

uint16_t CSimScene::Sample(uint32_t x, uint32_t y, const SimFrameFormat& format,
                           const SimSensorSettings& settings) const
{
    const double maxSample = double((1u << format.bits) - 1);
    const double light = format.mono ? 1.0 : m_Cast[BayerChannel(x, y)];
    const double signal = Reflectance(x, y, format.width, format.height) * light * m_Illumination *
                          settings.exposureUs * settings.gain / kFullScaleExposureUs;
    const double value = std::round(signal * maxSample);
    if (!(value > 0))
        return 0; // also NaN
    return uint16_t(std::min(value, maxSample));
}

size_t CSimScene::Render(const SimSensorSettings& settings, const SimFrameFormat& format,
                         uint8_t* out, size_t size) const
{
    if (!out || format.bits == 0 || format.bits > 16)
        return 0;
    const size_t bytes = std::min(size, format.Bytes());
    const uint32_t perSample = format.BytesPerSample();
    const size_t samples = bytes / perSample;
    for (size_t i = 0; i < samples; ++i) {
        const auto x = uint32_t(i % format.width);
        const auto y = uint32_t(i / format.width);
        const uint16_t v = Sample(x, y, format, settings);
        if (perSample == 1) {
            out[i] = uint8_t(v);
        } else {
            out[2 * i] = uint8_t(v & 0xFF);
            out[2 * i + 1] = uint8_t(v >> 8);
        }
    }
    return samples * perSample;
}
