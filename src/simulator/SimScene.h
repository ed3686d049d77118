#pragma once
// What the simulated camera looks at: a test chart under light with a known
// colour cast. The chart holds the 24 patches of the standard colour
// checker, a grey step ramp from black to the checker's white and a zone
// plate whose rings reach the pixel pitch, on a dark grey surround, so that
// its average reflectance is close to that of a real scene. Each sample is
// reflectance times cast times exposure times gain, clipped to the sample
// range, so automatic exposure and white balance can be checked against
// known answers.
#include "simulator/SimSceneChip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Layout of one frame image.
struct SimFrameFormat {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bits = 8;         // significant bits per sample: 8 or 12
    bool mono = false;         // otherwise Bayer GRBG
    uint32_t originX = 0;      // where the FPGA's capture window starts in the chip's output
    uint32_t originY = 0;
    uint32_t fpgaStep = 1;     // the FPGA keeps every n-th pixel of every n-th line of its window
    uint32_t BytesPerSample() const { return bits > 8 ? 2 : 1; }
    size_t Bytes() const { return size_t(width) * height * BytesPerSample(); }
};

// Everything that decides which point of the chart each frame pixel sees.
struct SimGeometry {
    uint32_t width = 0, height = 0;      // the frame
    bool mono = false;
    uint32_t fpgaX = 0, fpgaY = 0, fpgaStep = 1;
    uint32_t arrayWidth = 0, arrayHeight = 0;
    uint32_t windowX = 0, windowY = 0;   // the chip's window on the array
    uint32_t windowWidth = 0, windowHeight = 0;
    uint32_t leadX = 0, leadY = 0;
    uint32_t stepX = 1, stepY = 1;
    bool binned = false, mirrorX = false, mirrorY = false;

    SimGeometry() = default;
    SimGeometry(const SimFrameFormat& format, const SimSensorSettings& settings);
    bool operator==(const SimGeometry&) const = default;
};

class CSimScene {
public:
    enum Channel { kRed, kGreen, kBlue };
    using Rgb = std::array<double, 3>;

    // Integration time that fills a sample from a white patch at gain 1
    // under unit light.
    static constexpr double kFullScaleExposureUs = 20000.0;
    static constexpr std::array<double, 3> kDefaultCast = {1.25, 1.0, 0.75};

    // The colour checker: 6 x 4 patches in reading order.
    static constexpr uint32_t kCheckerColumns = 6;
    static constexpr uint32_t kCheckerRows = 4;
    static constexpr uint32_t kCheckerPatches = kCheckerColumns * kCheckerRows;
    static constexpr uint32_t kPatchBlue = 12;
    static constexpr uint32_t kPatchGreen = 13;
    static constexpr uint32_t kPatchRed = 14;
    static constexpr uint32_t kPatchWhite = 18; // then five greys down to black
    static constexpr uint32_t kGreyPatches = 6;

    // Light per channel (R, G, B) relative to green.
    void SetColourCast(const std::array<double, 3>& cast)
    {
        m_Cast = cast;
        ++m_Revision;
    }
    const std::array<double, 3>& ColourCast() const { return m_Cast; }
    // Scales all light, e.g. to model a brighter or darker scene.
    void SetIllumination(double scale)
    {
        m_Illumination = scale;
        ++m_Revision;
    }
    // Changes with every setting, so rendered images can be reused until then.
    uint64_t Revision() const { return m_Revision; }

    // Linear reflectance (R, G, B, 0..1) of the chart at a pixel of a
    // width x height image.
    static Rgb Reflectance(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    // The published sRGB values of a checker patch, 0..255.
    static std::array<uint8_t, 3> CheckerSrgb(uint32_t patch);
    // Centre of a checker patch in a width x height image, and the half
    // size of a square around it that lies inside the patch.
    struct PatchSpot {
        uint32_t x, y, halfSize;
    };
    static PatchSpot CheckerPatchSpot(uint32_t patch, uint32_t width, uint32_t height);
    // Channel the pixel sees through the Bayer GRBG filter.
    static Channel BayerChannel(uint32_t x, uint32_t y);

    // Sample value of one pixel, clipped to the format's range.
    uint16_t Sample(uint32_t x, uint32_t y, const SimFrameFormat& format,
                    const SimSensorSettings& settings) const;

    // Writes the frame image (8-bit samples, or 16-bit little-endian ones
    // holding 12 significant bits); returns the bytes written, at most size.
    size_t Render(const SimSensorSettings& settings, const SimFrameFormat& format, uint8_t* out,
                  size_t size) const;

    // What frame pixel (x, y) reflects of the light its filter passes: the
    // chart point its array pixel (or the mean of its cell) lies on; 0 where
    // the frame reaches past what the chip sends.
    static double PixelReflectance(uint32_t x, uint32_t y, const SimGeometry& g);

private:
    double Light(uint32_t x, uint32_t y, const SimFrameFormat& format) const;
    // What a reflectance of 1 under light gives, in sample levels.
    double SampleScale(double light, const SimFrameFormat& format, const SimSensorSettings& settings) const;
    static uint16_t Quantise(double reflectance, double scale, double offset, uint32_t maxSample);
    // Each pixel's reflectance, worked out once per geometry.
    const std::vector<double>& ReflectanceMap(const SimGeometry& g) const;

    std::array<double, 3> m_Cast = kDefaultCast;
    double m_Illumination = 1.0;
    uint64_t m_Revision = 0;

    mutable std::vector<double> m_Map;
    mutable SimGeometry m_MapGeometry;
};
