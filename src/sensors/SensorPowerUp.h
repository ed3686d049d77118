#pragma once
// Power-up sequences as data: pin directions and levels, pauses and the
// FPGA power cycle, one sequence per group of device types.
#include "sensors/DeviceTypeSet.h"

#include <array>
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

// The reset pin pulsed low: driven, low, a pause, high, a pause.
template <uint8_t Pin, uint16_t Ms>
inline constexpr PowerStep kResetPulse[] = {Drive(Pin), Low(Pin), PauseMs(Ms), High(Pin), PauseMs(Ms)};

// The map-B boards: reset and standby held low for a pause, raised for
// another, then the power line driven to its level.
template <uint8_t Reset, uint8_t Standby, uint8_t Power, uint16_t Ms, bool PowerHigh = false>
inline constexpr PowerStep kMapBPowerUp[] = {
    Drive(Reset), Low(Reset), Drive(Standby), Low(Standby), PauseMs(Ms), High(Reset), High(Standby), PauseMs(Ms),
    Drive(Power), PowerHigh ? High(Power) : Low(Power)};

inline constexpr PowerStep kFpgaPowerCycleOnly[] = {FpgaPowerCycle()};

// The five board groups in the order the drivers try them: type 100, the
// USB 2 boards 1 to 3, the map-B boards 300 to 302, type 0 and type 200.
constexpr std::array<PowerSequence, 5> BoardPowerSequences(std::span<const PowerStep> type100,
                                                           std::span<const PowerStep> usb2,
                                                           std::span<const PowerStep> mapB,
                                                           std::span<const PowerStep> type0,
                                                           std::span<const PowerStep> type200)
{
    return {{{{100}, type100}, {{1, 2, 3}, usb2}, {{300, 301, 302}, mapB}, {{0}, type0}, {{200}, type200}}};
}

// Runs the steps in order; the first failing one ends it with its status.
int RunPowerSteps(imginf& device, std::span<const PowerStep> steps);
// Runs the sequence of the device type; 0 when no row names it.
int RunPowerSequence(imginf& device, std::span<const PowerSequence> sequences, uint32_t deviceType);

// The FPGA power cycle on its own: register 15 is read and written back,
// pause, written back again, pause.
int RunFpgaPowerCycle(imginf& device);
