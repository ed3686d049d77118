#pragma once
// Power-up sequences as data: pin directions and levels, pauses and the
// FPGA power cycle, one sequence per group of device types.
#include "sensors/DeviceTypeSet.h"

#include <cstdint>
#include <span>

class imginf;

enum class PowerOp : uint8_t {
    Drive,          // pin made an output (direction 0)
    Level,          // pin set to a level
    Pause,          // milliseconds
    FpgaPowerCycle, // FPGA register 15 read and written back twice, 10 ms after each write
};

struct PowerStep {
    PowerOp op;
    uint8_t pin;
    uint16_t value; // level or milliseconds
};

constexpr PowerStep Drive(uint8_t pin) { return {PowerOp::Drive, pin, 0}; }
constexpr PowerStep Low(uint8_t pin) { return {PowerOp::Level, pin, 0}; }
constexpr PowerStep High(uint8_t pin) { return {PowerOp::Level, pin, 1}; }
constexpr PowerStep PauseMs(uint16_t ms) { return {PowerOp::Pause, 0, ms}; }
constexpr PowerStep FpgaPowerCycle() { return {PowerOp::FpgaPowerCycle, 0, 0}; }

struct PowerSequence {
    DeviceTypeSet types;
    std::span<const PowerStep> steps;
};

// Runs the steps in order; the first failing one ends it with its status.
int RunPowerSteps(imginf& device, std::span<const PowerStep> steps);
// Runs the sequence of the device type; 0 when no row names it.
int RunPowerSequence(imginf& device, std::span<const PowerSequence> sequences, uint32_t deviceType);

// The FPGA power cycle on its own: register 15 is read and written back,
// pause, written back again, pause.
int RunFpgaPowerCycle(imginf& device);
