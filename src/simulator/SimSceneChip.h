#pragma once
// How a simulated sensor chip turns its registers into what the scene model
// needs: integration time, gain, its own window and whether it streams.
// Each chip model decodes its own register layout.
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
    bool streaming = false;
};

class CSimSceneChip {
public:
    virtual ~CSimSceneChip() = default;

    virtual SimSensorSettings Decode(const SimRegisterRead& read) const = 0;
    // What a register holds before anything was written to it; none for
    // registers the model does not decode.
    virtual std::optional<uint16_t> PowerOnValue(uint16_t reg) const = 0;
    // Whether the chip has no colour filter array.
    virtual bool Mono() const { return false; }

    // The model of a sensor id; null for chips without one yet.
    static std::unique_ptr<CSimSceneChip> ForSensor(uint32_t sensorId);
};
