#include "simulator/SimScene.h"

#include <algorithm>
#include <cmath>

namespace {

// The colour checker's published sRGB values, in reading order.
constexpr std::array<std::array<uint8_t, 3>, CSimScene::kCheckerPatches> kCheckerSrgb = {{
    {115, 82, 68},   {194, 150, 130}, {98, 122, 157},  {87, 108, 67},   {133, 128, 177}, {103, 189, 170},
    {214, 126, 44},  {80, 91, 166},   {193, 90, 99},   {94, 60, 108},   {157, 188, 64},  {224, 163, 46},
    {56, 61, 150},   {70, 148, 73},   {175, 54, 60},   {231, 199, 31},  {187, 86, 149},  {8, 133, 161},
    {243, 243, 242}, {200, 200, 200}, {160, 160, 160}, {122, 122, 121}, {85, 85, 85},    {52, 52, 52},
}};

// Where the parts of the chart lie, as fractions of the image.
struct Box {
    double left, top, right, bottom;
    bool Holds(double u, double v) const { return u >= left && u < right && v >= top && v < bottom; }
};
constexpr Box kChecker = {0.04, 0.04, 0.96, 0.66};
constexpr double kPatchMargin = 0.08; // of a cell, on each side: the surround shows between patches
constexpr Box kRamp = {0.04, 0.72, 0.64, 0.96};
// Steps close enough that neighbouring ones are a few levels apart: the
// ramp's histogram is as continuous as a real scene's.
constexpr uint32_t kRampSteps = 24;
constexpr double kZonePlateCentreU = 0.82;
constexpr double kZonePlateCentreV = 0.84;
constexpr double kZonePlateSide = 0.24; // of the image height
constexpr double kZonePlateMean = 0.18;
constexpr double kZonePlateSwing = 0.8; // of the mean
constexpr double kSurround = 0.14;
constexpr double kSpotShare = 0.6;      // of a patch's half size, kept clear of its edges

// Luminance of linear RGB, what a sensor without filters sees.
constexpr double kLumaR = 0.2126, kLumaG = 0.7152, kLumaB = 0.0722;

double SrgbToLinear(uint8_t value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

CSimScene::Rgb Grey(double r)
{
    return {r, r, r};
}

// Worked out once: a full-frame map asks for a patch millions of times.
const CSimScene::Rgb& CheckerLinear(uint32_t patch)
{
    static const auto table = [] {
        std::array<CSimScene::Rgb, CSimScene::kCheckerPatches> t{};
        for (uint32_t i = 0; i < CSimScene::kCheckerPatches; ++i) {
            const auto& s = kCheckerSrgb[i];
            t[i] = {SrgbToLinear(s[0]), SrgbToLinear(s[1]), SrgbToLinear(s[2])};
        }
        return t;
    }();
    return table[patch];
}

double CellWidth(uint32_t width)
{
    return (kChecker.right - kChecker.left) * width / CSimScene::kCheckerColumns;
}

double CellHeight(uint32_t height)
{
    return (kChecker.bottom - kChecker.top) * height / CSimScene::kCheckerRows;
}

// Rings whose spacing falls with the radius: at the edge of the inscribed
// circle they reach half a cycle a pixel, where demosaicing shows its faults.
double ZonePlate(double dx, double dy, double halfSide)
{
    const double phase = M_PI * (dx * dx + dy * dy) / (2.0 * halfSide);
    return kZonePlateMean * (1.0 + kZonePlateSwing * std::cos(phase));
}

} // namespace

std::array<uint8_t, 3> CSimScene::CheckerSrgb(uint32_t patch)
{
    return kCheckerSrgb[patch % kCheckerPatches];
}

CSimScene::Rgb CSimScene::Reflectance(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return Grey(kSurround);
    const double px = x + 0.5, py = y + 0.5;
    const double u = px / width, v = py / height;
    if (kChecker.Holds(u, v)) {
        const double cu = (u - kChecker.left) / (kChecker.right - kChecker.left) * kCheckerColumns;
        const double cv = (v - kChecker.top) / (kChecker.bottom - kChecker.top) * kCheckerRows;
        const uint32_t column = std::min(uint32_t(cu), kCheckerColumns - 1);
        const uint32_t row = std::min(uint32_t(cv), kCheckerRows - 1);
        const double fu = cu - column, fv = cv - row;
        if (fu > kPatchMargin && fu < 1 - kPatchMargin && fv > kPatchMargin && fv < 1 - kPatchMargin)
            return CheckerLinear(row * kCheckerColumns + column);
        return Grey(kSurround);
    }
    if (kRamp.Holds(u, v)) {
        const double t = (u - kRamp.left) / (kRamp.right - kRamp.left);
        const uint32_t step = std::min(uint32_t(t * kRampSteps), kRampSteps - 1);
        return Grey(CheckerLinear(kPatchWhite)[kGreen] * step / (kRampSteps - 1));
    }
    const double halfSide = kZonePlateSide * height / 2;
    const double dx = px - kZonePlateCentreU * width, dy = py - kZonePlateCentreV * height;
    if (std::fabs(dx) < halfSide && std::fabs(dy) < halfSide)
        return Grey(ZonePlate(dx, dy, halfSide));
    return Grey(kSurround);
}

CSimScene::PatchSpot CSimScene::CheckerPatchSpot(uint32_t patch, uint32_t width, uint32_t height)
{
    patch %= kCheckerPatches;
    const uint32_t column = patch % kCheckerColumns, row = patch / kCheckerColumns;
    const double cw = CellWidth(width), ch = CellHeight(height);
    const double half = std::min(cw, ch) * (0.5 - kPatchMargin) * kSpotShare;
    return {uint32_t(kChecker.left * width + (column + 0.5) * cw),
            uint32_t(kChecker.top * height + (row + 0.5) * ch), uint32_t(half)};
}

CSimScene::Channel CSimScene::BayerChannel(uint32_t x, uint32_t y)
{
    // G R / B G
    if ((y & 1) == 0)
        return (x & 1) ? kRed : kGreen;
    return (x & 1) ? kGreen : kBlue;
}

SimGeometry::SimGeometry(const SimFrameFormat& f, const SimSensorSettings& s)
    : width(f.width), height(f.height), mono(f.mono), fpgaX(f.originX), fpgaY(f.originY),
      fpgaStep(f.fpgaStep ? f.fpgaStep : 1), arrayWidth(s.arrayWidth), arrayHeight(s.arrayHeight),
      windowX(s.originX), windowY(s.originY), windowWidth(s.width), windowHeight(s.height), leadX(s.leadX),
      leadY(s.leadY), stepX(s.stepX ? s.stepX : 1), stepY(s.stepY ? s.stepY : 1), binned(s.binned),
      mirrorX(s.mirrorX), mirrorY(s.mirrorY)
{
    if (arrayWidth == 0 || arrayHeight == 0) {
        // A chip without an array of its own: the chart fills the frame.
        arrayWidth = width;
        arrayHeight = height;
        windowWidth = windowHeight = 0;
    }
}

namespace {

// The array column (or row) of the i-th pixel a chip reads with a step: a
// colour chip keeps its pixels in pairs so that its output stays a Bayer
// mosaic; odd steps keep it by themselves.
int64_t SkipPosition(int64_t i, uint32_t step, bool pairs)
{
    if (pairs && step % 2 == 0)
        return (i & ~int64_t(1)) * step + (i & 1);
    return i * step;
}

// Where a frame pixel comes from in the chip's window, or -1 outside it.
int64_t WindowPosition(uint32_t i, uint32_t fpgaStart, uint32_t fpgaStep, uint32_t lead, uint32_t windowSize,
                       bool mirror, bool pairs)
{
    const int64_t c = SkipPosition(i, fpgaStep, pairs) + int64_t(fpgaStart) - lead;
    if (windowSize == 0)
        return c; // the whole array
    if (c < 0 || c >= windowSize)
        return -1;
    return mirror ? windowSize - 1 - c : c;
}

} // namespace

double CSimScene::PixelReflectance(uint32_t x, uint32_t y, const SimGeometry& g)
{
    const bool pairs = !g.mono;
    const int64_t cx = WindowPosition(x, g.fpgaX, g.fpgaStep, g.leadX, g.windowWidth, g.mirrorX, pairs);
    const int64_t cy = WindowPosition(y, g.fpgaY, g.fpgaStep, g.leadY, g.windowHeight, g.mirrorY, pairs);
    if (cx < 0 || cy < 0)
        return 0.0;
    const int64_t ax = g.windowX + SkipPosition(cx, g.stepX, pairs);
    const int64_t ay = g.windowY + SkipPosition(cy, g.stepY, pairs);
    const uint32_t cellsX = g.binned ? g.stepX : 1, cellsY = g.binned ? g.stepY : 1;
    const int64_t pitch = pairs ? 2 : 1; // the next pixel under the same filter
    double sum = 0;
    for (uint32_t j = 0; j < cellsY; ++j)
        for (uint32_t i = 0; i < cellsX; ++i) {
            const int64_t px = ax + i * pitch, py = ay + j * pitch;
            const Rgb r = px < 0 || py < 0 ? Grey(kSurround)
                                           : Reflectance(uint32_t(px), uint32_t(py), g.arrayWidth, g.arrayHeight);
            sum += g.mono ? kLumaR * r[kRed] + kLumaG * r[kGreen] + kLumaB * r[kBlue] : r[BayerChannel(x, y)];
        }
    return sum / (cellsX * cellsY);
}

double CSimScene::SampleScale(double light, const SimFrameFormat& format, const SimSensorSettings& settings) const
{
    const double maxSample = double((1u << format.bits) - 1);
    return light * m_Illumination * settings.exposureUs * settings.gain / kFullScaleExposureUs * maxSample;
}

uint16_t CSimScene::Quantise(double reflectance, double scale, double offset, uint32_t maxSample)
{
    const double value = std::round(reflectance * scale + offset);
    if (!(value > 0))
        return 0; // also NaN
    return uint16_t(std::min(value, double(maxSample)));
}

double CSimScene::Light(uint32_t x, uint32_t y, const SimFrameFormat& format) const
{
    return format.mono ? 1.0 : m_Cast[BayerChannel(x, y)];
}

uint16_t CSimScene::Sample(uint32_t x, uint32_t y, const SimFrameFormat& format,
                           const SimSensorSettings& settings) const
{
    // The chart stays where it is on the chip; a window moved over it sees
    // it shifted. The colour filter moves with the window.
    const uint32_t maxSample = (1u << format.bits) - 1;
    return Quantise(PixelReflectance(x, y, SimGeometry(format, settings)),
                    SampleScale(Light(x, y, format), format, settings), settings.blackLevel * maxSample, maxSample);
}

const std::vector<double>& CSimScene::ReflectanceMap(const SimGeometry& g) const
{
    if (m_Map.empty() || !(m_MapGeometry == g)) {
        m_Map.resize(size_t(g.width) * g.height);
        size_t i = 0;
        for (uint32_t y = 0; y < g.height; ++y)
            for (uint32_t x = 0; x < g.width; ++x)
                m_Map[i++] = PixelReflectance(x, y, g);
        m_MapGeometry = g;
    }
    return m_Map;
}

size_t CSimScene::Render(const SimSensorSettings& settings, const SimFrameFormat& format,
                         uint8_t* out, size_t size) const
{
    if (!out || format.bits == 0 || format.bits > 16 || format.width == 0)
        return 0;
    const size_t bytes = std::min(size, format.Bytes());
    const uint32_t perSample = format.BytesPerSample();
    const size_t samples = bytes / perSample;
    const std::vector<double>& map = ReflectanceMap(SimGeometry(format, settings));
    // One scale per filter position, so each sample is a multiply and a clip.
    double scale[2][2];
    for (uint32_t py = 0; py < 2; ++py)
        for (uint32_t px = 0; px < 2; ++px)
            scale[py][px] = SampleScale(Light(px, py, format), format, settings);
    const uint32_t maxSample = (1u << format.bits) - 1;
    const double offset = settings.blackLevel * maxSample;

    size_t i = 0;
    for (uint32_t y = 0; i < samples; ++y) {
        const double* rowScale = scale[y & 1];
        for (uint32_t x = 0; x < format.width && i < samples; ++x, ++i) {
            const uint16_t v = Quantise(map[i], rowScale[x & 1], offset, maxSample);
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
