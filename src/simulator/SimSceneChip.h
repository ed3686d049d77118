#pragma once
// How a simulated sensor chip turns its registers into what the scene and
// the stream need: integration time, gain, black level, its own window on
// its pixel array (start, size, skip or binning, mirror), its line and
// frame time at the clock it is given, and whether it streams. Each chip
// model decodes its own register layout, with register numbers of its own;
// a new model is one file and one row of the table in SimSceneChip.cpp.
#include "simulator/SimSensorClock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

// Reads one register of the chip's register file.
using SimRegisterRead = std::function<uint16_t(uint16_t reg)>;

// What the chip was programmed to do, in physical terms.
struct SimSensorSettings {
    double exposureUs = 0.0;  // integration time
    double gain = 1.0;        // analog times digital gain, 1.0 = x1
    uint32_t width = 0;       // the chip's own window
    uint32_t height = 0;
    uint32_t originX = 0;     // where the window starts on the chart, in pixels
    uint32_t originY = 0;
    double lineTimeUs = 0.0;  // 0 while the chip has no clock
    double frameTimeUs = 0.0; // line length x frame length / pixel clock
    bool streaming = false;
    bool triggered = false;   // waits for a trigger instead of running free

    // Where the window lies on the pixel array, on which the chart is fixed.
    uint32_t arrayWidth = 0;  // the chart's extent; 0: the chart fills the frame
    uint32_t arrayHeight = 0;
    uint32_t stepX = 1;       // array pixels per output pixel (skip or binning)
    uint32_t stepY = 1;
    bool binned = false;      // an output pixel is the mean of its cell, not its first pixel
    bool mirrorX = false;     // the chip reads its window right to left
    bool mirrorY = false;     // ... bottom to top
    // Pixels and lines the chip sends before the window's first pixel, in
    // the coordinates of the FPGA's capture window.
    uint32_t leadX = 0;
    uint32_t leadY = 0;
    double blackLevel = 0.0;  // offset added to every sample, as a share of full scale
};

// Line and frame length as the FPGA's sync registers hold them, for chips
// whose timing the FPGA drives; both 0 while nothing was written there.
struct SimFpgaSync {
    uint32_t lineLength = 0;  // pixel clocks
    uint32_t frameLength = 0; // lines
};

// One register's value in a chip's power-on table.
struct SimRegisterValue {
    uint16_t reg;
    uint16_t value;
};

// The register's value in a power-on table; none when it has no row.
inline std::optional<uint16_t> SimPowerOnValue(std::span<const SimRegisterValue> table, uint16_t reg)
{
    for (const auto& row : table)
        if (row.reg == reg)
            return row.value;
    return std::nullopt;
}

// Pixels from first to last inclusive; none when the window is inverted.
inline uint32_t SimSpan(uint32_t first, uint32_t last)
{
    return last >= first ? last - first + 1 : 0;
}

// Where a start register points on the image area whose first pixel has
// the address `first`; the dark pixels before it count as its edge.
inline uint32_t SimArrayStart(uint32_t address, uint32_t first)
{
    return address > first ? address - first : 0;
}

// A black-level register's offset as a share of full scale, for a register
// counted in levels of `bits` bits.
inline double SimBlackShare(uint32_t value, uint32_t bits)
{
    return double(value) / double((1u << bits) - 1);
}

class CSimSceneChip {
public:
    virtual ~CSimSceneChip() = default;

    // The registers read at the chip's input clock.
    virtual SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const = 0;
    // The same for a chip that may take its timing from the FPGA's sync
    // registers; the chips that run their own timing decode as above.
    virtual SimSensorSettings DecodeSynced(const SimRegisterRead& read, double inputClockHz,
                                           const SimFpgaSync&) const
    {
        return Decode(read, inputClockHz);
    }
    // What a register holds before anything was written to it; none for
    // registers the model does not decode.
    virtual std::optional<uint16_t> PowerOnValue(uint16_t reg) const = 0;
    // Whether writing the value to the register triggers a frame of a chip
    // that waits for triggers (its restart or trigger bit).
    virtual bool TriggersFrame(uint16_t /*reg*/, uint16_t /*value*/) const { return false; }
    // The clock circuit of the cameras that carry this chip.
    virtual SimBoardClock BoardClock(uint32_t deviceType) const { return StandardBoardClock(deviceType); }
    // What the board adds to the decoded settings (chips whose output
    // reaches the FPGA with a lead that depends on the board).
    virtual void ApplyBoard(uint32_t /*deviceType*/, SimSensorSettings&) const {}

    // The model of a sensor id; null for chips without one yet.
    static std::unique_ptr<CSimSceneChip> ForSensor(uint32_t sensorId);
};
