#pragma once
// What FPGA configuration knows per device type: the controller pins of the
// configuration interface and the FPGA version each type must run.

#include <cstdint>
#include <optional>

namespace qmc {

struct FpgaPins {
    std::uint8_t prog;
    std::uint8_t done;
    std::uint8_t init;
};

constexpr std::uint8_t kGpioOutput = 0; // GPIO direction 0 drives a pin
constexpr std::uint8_t kGpioInput = 1;
// Map-B types reload their FPGA from flash by a pulse on this pin; type 101
// drives it after configuration.
constexpr std::uint8_t kFpgaReloadPin = 23;

FpgaPins FpgaPinsFor(std::uint32_t deviceType);

// Types 300-303 boot their FPGA from their own flash: only the version is checked.
bool IsFpgaVersionCheckedOnly(std::uint32_t deviceType);

// The version register 129 must show; none for type 101 (loaded every time)
// and for types without an FPGA image. Types 300-303 take it from the first
// word of their version block, so it is also none when that block is missing
// or damaged.
std::optional<std::uint16_t> ExpectedFpgaVersion(std::uint32_t deviceType);

} // namespace qmc
