#pragma once
// The words written into the PLL's dynamic reconfiguration port: each DRP
// register keeps some bits of what it holds and takes the others from the
// counter, phase, lock and filter codes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmc {

// FPGA registers of the PLL's reconfiguration port (register map A).
constexpr std::uint16_t kPllPortStrobe = 6;      // 1 read, 2 write, then 0
constexpr std::uint16_t kPllPortAddress = 7;     // DRP address << 1 | reset bit
constexpr std::uint16_t kPllPortWriteData = 8;
constexpr std::uint16_t kPllPortReadData = 9;
constexpr std::uint16_t kPllStatusRegister = 131; // bit 0: locked
constexpr std::uint16_t kPllStrobeIdle = 0;
constexpr std::uint16_t kPllStrobeRead = 1;
constexpr std::uint16_t kPllStrobeWrite = 2;
constexpr std::uint16_t kPllResetBit = 1;         // held in reset while set
constexpr std::uint32_t kPllLockedBit = 1;

// Counters of the PLL, in the order of the codes below.
enum PllCounter : std::uint8_t { kPllC0, kPllC1, kPllC2, kPllC3, kPllC4, kPllC5, kPllM, kPllN, kPllCounters };
constexpr std::size_t kPllOutputs = 6;
constexpr std::int32_t kPllC1Phase = 180000; // C1 runs half a turn behind; the others at 0

struct PllCodes {
    std::array<std::uint16_t, kPllCounters> divider{}; // D codes
    std::array<std::uint16_t, kPllCounters> phase{};   // P codes (none for N)
    std::uint64_t lock = 0;                            // K
    std::uint16_t filter = 0;                          // F
};

// The codes for multiplier M, input divider N and output dividers C0..C5;
// false when M is outside the lock and filter tables.
bool ComputePllCodes(std::uint32_t m, std::uint32_t n, const std::array<std::uint32_t, kPllOutputs>& outputs,
                     PllCodes* codes);

// One row of the DRP table: the register, the bits kept from its old value
// and where its other bits come from, as "bit SOURCE, ..." with SOURCE one of
// Cx.Dn, Cx.Pn, M.Dn, M.Pn, N.Dn, Kn, Fn.
struct PllDrpRegister {
    std::uint8_t address;
    std::uint16_t kept;
    const char* bits;
};
constexpr std::size_t kPllDrpRegisterCount = 23;
extern const PllDrpRegister kPllDrpRegisters[kPllDrpRegisterCount];

// Where one bit of a DRP register comes from.
enum class PllBitSource : std::uint8_t { Divider, Phase, Lock, Filter };
struct PllDrpBit {
    std::uint8_t registerBit;
    PllBitSource source;
    std::uint8_t counter; // for Divider and Phase
    std::uint8_t bit;     // bit of the code
};
// Parses a row's bit list; false on a malformed entry.
bool ParsePllDrpBits(const char* text, std::vector<PllDrpBit>* bits);

using PllDrpWords = std::array<std::uint16_t, kPllDrpRegisterCount>;
// New value of every register, in table order: (old AND kept) OR new bits.
PllDrpWords BuildPllDrpWords(const PllCodes& codes, const PllDrpWords& current);

} // namespace qmc
