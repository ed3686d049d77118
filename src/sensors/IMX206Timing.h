#pragma once
// The IMX206's readout and timing rules, without a device: the readout
// mode of a resolution index and depth, the window registers of a crop,
// an exposure split into whole frames and a shutter line, and the gain code.
#include <cstdint>

namespace imx206 {

constexpr uint32_t kIndexBinnedCrop = 16; // "2304X1296 binning crop"
constexpr uint32_t kIndexBinned = 17;     // "2304X1728 binning"
constexpr uint32_t kIndexFull = 18;       // "4608X3456"
constexpr uint32_t kMinExposureLines = 4;
constexpr uint32_t kMinShutterLines = 10;

bool IsBinnedIndex(uint32_t index);

struct ReadoutMode {
    uint16_t reg04, reg05, reg06, reg07; // the mode's rows
    uint32_t lineLength;                 // HMAX, pixel clocks
    uint32_t frameLength;                // VMAX, lines
};
// readoutFlag 0: the full array in 12 bits.
ReadoutMode ReadoutModeFor(uint16_t readoutFlag, uint32_t index);

struct WindowRegs {
    uint16_t y2, vend, x, xend;
};
WindowRegs ComputeWindowRegs(uint16_t x, uint16_t y, uint16_t width, uint16_t height);

struct ExposureSplit {
    uint16_t frames;  // whole frames before the exposing one
    uint32_t shutter; // line of the last frame where the exposure starts
};
// frameLength must not be 0.
ExposureSplit SplitExposure(uint32_t lines, uint32_t frameLength);

// The longest exposure whose split keeps the shutter in the last frame.
uint32_t LongestExposureLines(uint32_t frameLength);

// Gain code and the gain it gives, for a gain in thousandths from 1000 up.
uint16_t GainCode(uint32_t gain);
uint32_t GainOfCode(uint16_t code);

} // namespace imx206
