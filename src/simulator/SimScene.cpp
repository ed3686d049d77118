#include "simulator/SimScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kDarkestPatch = 0.05;
constexpr double kPatchSpan = 0.90;    // darkest to brightest
constexpr uint32_t kPatchLevels = 8;
constexpr uint32_t kRowStride = 3;     // neighbouring rows differ in level

uint32_t PatchLevel(uint32_t column, uint32_t row)
{
    return (column + kRowStride * row) % kPatchLevels;
}

double LevelReflectance(uint32_t level)
{
    return kDarkestPatch + kPatchSpan * level / (kPatchLevels - 1);
}

uint32_t PatchIndex(uint32_t at, uint32_t patches, uint32_t extent)
{
    return extent ? uint32_t(uint64_t(at) * patches / extent) : 0;
}

} // namespace

double CSimScene::Reflectance(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    return LevelReflectance(
        PatchLevel(PatchIndex(x, kPatchColumns, width), PatchIndex(y, kPatchRows, height)));
}

CSimScene::Channel CSimScene::BayerChannel(uint32_t x, uint32_t y)
{
    // G R / B G
    if ((y & 1) == 0)
        return (x & 1) ? kRed : kGreen;
    return (x & 1) ? kGreen : kBlue;
}

uint16_t CSimScene::Quantise(double reflectance, double light, const SimFrameFormat& format,
                             const SimSensorSettings& settings) const
{
    const double maxSample = double((1u << format.bits) - 1);
    const double signal = reflectance * light * m_Illumination * settings.exposureUs * settings.gain /
                          kFullScaleExposureUs;
    const double value = std::round(signal * maxSample);
    if (!(value > 0))
        return 0; // also NaN
    return uint16_t(std::min(value, maxSample));
}

double CSimScene::Light(uint32_t x, uint32_t y, const SimFrameFormat& format) const
{
    return format.mono ? 1.0 : m_Cast[BayerChannel(x, y)];
}

uint16_t CSimScene::Sample(uint32_t x, uint32_t y, const SimFrameFormat& format,
                           const SimSensorSettings& settings) const
{
    const double reflectance = Reflectance(x + format.originX + settings.originX,
                                           y + format.originY + settings.originY, format.width, format.height);
    return Quantise(reflectance, Light(x, y, format), format, settings);
}

size_t CSimScene::Render(const SimSensorSettings& settings, const SimFrameFormat& format,
                         uint8_t* out, size_t size) const
{
    if (!out || format.bits == 0 || format.bits > 16 || format.width == 0)
        return 0;
    const size_t bytes = std::min(size, format.Bytes());
    const uint32_t perSample = format.BytesPerSample();
    const size_t samples = bytes / perSample;

    // The chart has few distinct values: one per patch level and filter
    // position. Work them out once, then fill by lookup.
    uint16_t values[2][2][kPatchLevels]; // [y & 1][x & 1][level]
    for (uint32_t py = 0; py < 2; ++py)
        for (uint32_t px = 0; px < 2; ++px)
            for (uint32_t level = 0; level < kPatchLevels; ++level)
                values[py][px][level] =
                    Quantise(LevelReflectance(level), Light(px, py, format), format, settings);
    // The chart stays where it is on the pixel array: a window further in
    // sees it moved the other way.
    const uint32_t originX = format.originX + settings.originX;
    const uint32_t originY = format.originY + settings.originY;
    std::vector<uint32_t> columns(format.width);
    for (uint32_t x = 0; x < format.width; ++x)
        columns[x] = PatchIndex(x + originX, kPatchColumns, format.width);

    size_t i = 0;
    for (uint32_t y = 0; i < samples; ++y) {
        const uint32_t row = PatchIndex(y + originY, kPatchRows, format.height);
        for (uint32_t x = 0; x < format.width && i < samples; ++x, ++i) {
            const uint16_t v = values[y & 1][x & 1][PatchLevel(columns[x], row)];
            if (perSample == 1) {
                out[i] = uint8_t(v);
            } else {
                out[2 * i] = uint8_t(v & 0xFF);
                out[2 * i + 1] = uint8_t(v >> 8);
            }
        }
    }
    return samples * perSample;
}
