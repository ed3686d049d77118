#pragma once
// Where a simulated camera's sensor clock comes from, and what the library
// programmed into it: the FPGA's PLL through its reconfiguration words
// (register map A), a clock synthesiser set by one byte (map B), or a fixed
// oscillator on cameras without either.
#include <array>
#include <cstdint>
#include <optional>

class CSimFpga;

enum class SimClockSource : uint8_t {
    FpgaPll,     // reference x M / (N x output divider)
    Synthesiser, // reference / clock byte
    Fixed,       // reference
};

// The clock circuit of one camera board.
struct SimBoardClock {
    SimClockSource source = SimClockSource::Fixed;
    double referenceHz = 0.0;
    uint8_t pllOutput = 0;          // which PLL output drives the sensor (0 = C0)
    uint8_t powerOnDivider = 0;     // synthesiser byte before the library sets one
};

// The boards the cameras carry by device type: types 1-6 a 24 MHz PLL
// reference, 100-105 26 MHz, both on output C3; type 200 36 MHz on C2;
// 300-302 a 528 MHz synthesiser starting at 48 MHz; every other type a fixed
// 48 MHz oscillator.
SimBoardClock StandardBoardClock(uint32_t deviceType);

// Counters of the FPGA's PLL, read from where each bit of their codes sits
// in the reconfiguration words. A counter whose code is 0 (never written)
// reads 0.
struct SimPllCounters {
    uint32_t m = 0, n = 0;
    std::array<uint32_t, 6> c{};
};
SimPllCounters DecodeFpgaPll(const CSimFpga& fpga);

// The clock the sensor chip gets. A PLL never reconfigured passes its
// reference through; one with a counter at 0 gives 0.
double SensorInputClockHz(const SimBoardClock& board, const CSimFpga& fpga,
                          std::optional<uint8_t> synthesiserByte);
