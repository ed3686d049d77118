#include "simulator/SimSensorClock.h"

#include "device/PllDrp.h"
#include "simulator/SimFpga.h"

#include <vector>

namespace {

constexpr double kMHz = 1e6;
constexpr uint8_t kOutputC2 = 2;
constexpr uint8_t kOutputC3 = 3;
constexpr uint8_t kSynthesiserPowerOnByte = 11;

// A counter code: no-count bit 12, high time bits 6-11, low time bits 0-5.
constexpr uint16_t kNoCountBit = 1u << 12;
constexpr uint16_t kSixBits = 63;
constexpr unsigned kHighShift = 6;

uint32_t CounterDivider(uint16_t code)
{
    if (code & kNoCountBit)
        return 1;
    return uint32_t((code >> kHighShift) & kSixBits) + (code & kSixBits);
}

bool PllWritten(const CSimFpga& fpga)
{
    for (const auto& row : qmc::kPllDrpRegisters)
        if (fpga.PllWord(row.address) != 0)
            return true;
    return false;
}

} // namespace

SimBoardClock StandardBoardClock(uint32_t type)
{
    if ((type >= 1 && type <= 6))
        return {SimClockSource::FpgaPll, 24 * kMHz, kOutputC3, 0};
    if (type >= 100 && type <= 105)
        return {SimClockSource::FpgaPll, 26 * kMHz, kOutputC3, 0};
    if (type == 200)
        return {SimClockSource::FpgaPll, 36 * kMHz, kOutputC2, 0};
    if (type >= 300 && type <= 302)
        return {SimClockSource::Synthesiser, 528 * kMHz, 0, kSynthesiserPowerOnByte};
    return {SimClockSource::Fixed, 48 * kMHz, 0, 0};
}

SimPllCounters DecodeFpgaPll(const CSimFpga& fpga)
{
    std::array<uint16_t, qmc::kPllCounters> codes{};
    std::vector<qmc::PllDrpBit> bits;
    for (const auto& row : qmc::kPllDrpRegisters) {
        if (!qmc::ParsePllDrpBits(row.bits, &bits))
            continue;
        const uint16_t word = fpga.PllWord(row.address);
        for (const auto& bit : bits)
            if (bit.source == qmc::PllBitSource::Divider && ((word >> bit.registerBit) & 1))
                codes[bit.counter] = uint16_t(codes[bit.counter] | (1u << bit.bit));
    }
    SimPllCounters counters;
    counters.m = CounterDivider(codes[qmc::kPllM]);
    counters.n = CounterDivider(codes[qmc::kPllN]);
    for (std::size_t i = 0; i < counters.c.size(); ++i)
        counters.c[i] = CounterDivider(codes[i]);
    return counters;
}

double SensorInputClockHz(const SimBoardClock& board, const CSimFpga& fpga,
                          std::optional<uint8_t> synthesiserByte)
{
    switch (board.source) {
    case SimClockSource::FpgaPll: {
        if (!PllWritten(fpga))
            return board.referenceHz;
        const SimPllCounters pll = DecodeFpgaPll(fpga);
        const uint32_t divider = board.pllOutput < pll.c.size() ? pll.c[board.pllOutput] : 0;
        if (pll.n == 0 || divider == 0)
            return 0.0;
        return board.referenceHz * pll.m / (double(pll.n) * divider);
    }
    case SimClockSource::Synthesiser: {
        const uint8_t byte = synthesiserByte.value_or(board.powerOnDivider);
        return byte ? board.referenceHz / byte : 0.0;
    }
    case SimClockSource::Fixed:
        break;
    }
    return board.referenceHz;
}
