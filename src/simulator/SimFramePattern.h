#pragma once
// The image a simulated camera streams: rendered once per size and kind, so
// that a frame costs one copy and a stamp.
#include <cstdint>
#include <vector>

enum class SimPatternKind : uint8_t {
    Bayer8,  // GRBG, 8 bits
    Mono8,
    Bayer12, // GRBG, 12 bits in 16, little-endian
    Mono12,
};

class CSimFramePattern {
public:
    static constexpr uint32_t kDefaultWidth = 1280;

    // Renders imageBytes of the kind for rows of width pixels; kept when
    // nothing changed.
    void Prepare(SimPatternKind kind, uint32_t width, uint32_t imageBytes);
    const std::vector<uint8_t>& Image() const { return m_Image; }

    // The value of one pixel: every test can recompute it.
    static uint16_t Pixel(SimPatternKind kind, uint32_t x, uint32_t y);

private:
    SimPatternKind m_Kind = SimPatternKind::Bayer8;
    uint32_t m_Width = 0;
    std::vector<uint8_t> m_Image;
};
