#pragma once
// How a simulated sensor chip turns its registers into what the scene and
// the stream need: integration time, gain, its own window, its line and
// frame time at the clock it is given, and whether it streams. Each chip
// model decodes its own register layout; a new model is one file and one
// row of the table in SimSceneChip.cpp.
#include "simulator/SimSensorClock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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
};

// Line and frame length as the FPGA's sync registers hold them, for chips
// whose timing the FPGA drives; both 0 while nothing was written there.
struct SimFpgaSync {
    uint32_t lineLength = 0;  // pixel clocks
    uint32_t frameLength = 0; // lines
};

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

    // The model of a sensor id; null for chips without one yet.
    static std::unique_ptr<CSimSceneChip> ForSensor(uint32_t sensorId);
};
