/*
 * Works out the frequency a simulated sensor is clocked with from the board's clock circuit and
 * what was programmed into it. The device type selects a board description, and SensorInputClockHz
 * follows its source. For a PLL board it gathers the scattered bits of the FPGA's reconfiguration
 * words into one code per counter, turns the codes into dividers and scales the reference. Nothing
 * is cached, so each call reflects the words the FPGA holds at that moment.
 */
#include "simulator/SimSensorClock.h"

#include "simulator/SimFpga.h"

namespace {

constexpr double kMHz = 1e6;
constexpr uint8_t kOutputC2 = 2;
// Output numbers are indexes into SimPllCounters::c, so 3 selects c[3].
constexpr uint8_t kOutputC3 = 3;
constexpr uint8_t kSynthesiserPowerOnByte = 11;

// A counter code: no-count bit 12, high time bits 6-11, low time bits 0-5.
constexpr uint16_t kNoCountBit = 1u << 12;
constexpr uint16_t kSixBits = 63;
constexpr unsigned kHighShift = 6;

// The PLL's counters: its six outputs, the feedback multiplier, the input
// divider.
enum Counter : uint8_t { kC0, kC1, kC2, kC3, kC4, kC5, kM, kN, kCounters };

// The reconfiguration words the PLL holds its configuration in.
constexpr uint16_t kDrpAddresses[] = {0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
                                      0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1D};

// Where each bit of a counter code sits: word, bit of the word, counter, bit
// of its code. Only the bits a divider is read from (0-12); the edge bit
// shapes the duty cycle, not the frequency.
struct CodeBit {
    uint16_t address;
    uint8_t wordBit;
    Counter counter;
    uint8_t codeBit;
};
// Each entry moves one bit: {0x06, 10, kC1, 2} means bit 10 of word 0x06 is bit 2 of C1's code. A
// wrong entry changes a divider without any error.
constexpr CodeBit kCodeBits[] = {
    {0x06, 10, kC1, 2}, {0x06, 11, kC1, 1}, {0x06, 12, kC1, 12}, {0x06, 13, kC1, 3}, {0x06, 14, kC1, 5},
    {0x06, 15, kC1, 4},
    {0x07, 7, kC1, 6}, {0x07, 8, kC1, 7}, {0x07, 9, kC1, 8}, {0x07, 10, kC1, 10}, {0x07, 11, kC1, 9},
    {0x07, 12, kC1, 11},
    {0x08, 7, kC2, 0}, {0x08, 8, kC2, 2}, {0x08, 9, kC2, 3}, {0x08, 10, kC2, 4}, {0x08, 11, kC2, 12},
    {0x08, 13, kC2, 5},
    {0x09, 3, kC2, 13}, {0x09, 4, kC2, 7}, {0x09, 5, kC2, 6}, {0x09, 6, kC2, 8}, {0x09, 7, kC2, 9},
    {0x09, 9, kC2, 10},
    {0x0A, 4, kC3, 1}, {0x0A, 5, kC3, 0}, {0x0A, 6, kC3, 2}, {0x0A, 7, kC3, 12}, {0x0A, 8, kC3, 4},
    {0x0A, 9, kC3, 5}, {0x0A, 14, kC3, 13},
    {0x0B, 0, kC3, 6}, {0x0B, 2, kC3, 8}, {0x0B, 3, kC3, 7}, {0x0B, 5, kC3, 9}, {0x0B, 6, kC3, 10},
    {0x0B, 7, kC3, 11}, {0x0B, 9, kC0, 4}, {0x0B, 15, kC0, 5},
    {0x0C, 0, kC4, 2}, {0x0C, 1, kC4, 1}, {0x0C, 2, kC4, 12}, {0x0C, 3, kC4, 3}, {0x0C, 4, kC4, 5},
    {0x0C, 5, kC4, 4}, {0x0C, 10, kC4, 13}, {0x0C, 12, kC4, 6}, {0x0C, 14, kC4, 8}, {0x0C, 15, kC4, 7},
    {0x0D, 0, kC4, 10}, {0x0D, 1, kC4, 9}, {0x0D, 2, kC4, 11}, {0x0D, 4, kC0, 2}, {0x0D, 5, kC0, 0},
    {0x0D, 6, kC0, 3}, {0x0D, 12, kC5, 1}, {0x0D, 13, kC5, 0}, {0x0D, 14, kC5, 3}, {0x0D, 15, kC5, 2},
    {0x0E, 0, kC5, 4}, {0x0E, 1, kC5, 12}, {0x0E, 3, kC5, 5}, {0x0E, 8, kC5, 13}, {0x0E, 10, kC5, 7},
    {0x0E, 11, kC5, 6}, {0x0E, 12, kC5, 9}, {0x0E, 13, kC5, 8}, {0x0E, 14, kC5, 11}, {0x0E, 15, kC5, 10},
    {0x0F, 2, kC0, 1}, {0x0F, 3, kC0, 12}, {0x0F, 9, kM, 0}, {0x0F, 10, kM, 2}, {0x0F, 11, kM, 1},
    {0x0F, 12, kM, 12}, {0x0F, 13, kM, 3}, {0x0F, 14, kM, 5}, {0x0F, 15, kM, 4},
    {0x10, 5, kM, 13}, {0x10, 6, kM, 6}, {0x10, 7, kM, 7}, {0x10, 8, kM, 8}, {0x10, 9, kM, 9}, {0x10, 10, kM, 11},
    {0x10, 11, kM, 10}, {0x10, 12, kC0, 10}, {0x10, 13, kC0, 11}, {0x10, 14, kC0, 9},
    {0x11, 0, kC0, 7}, {0x11, 1, kC0, 8}, {0x11, 3, kC0, 6}, {0x11, 4, kC1, 0}, {0x11, 6, kC2, 1},
    {0x11, 7, kC2, 11}, {0x11, 9, kC3, 3},
    {0x12, 9, kC4, 0},
    {0x13, 4, kN, 13}, {0x13, 6, kN, 2}, {0x13, 7, kN, 5}, {0x13, 9, kN, 0}, {0x13, 10, kN, 8}, {0x13, 11, kN, 7},
    {0x13, 13, kN, 10}, {0x13, 15, kN, 11},
    {0x15, 14, kN, 12},
    {0x16, 1, kN, 4}, {0x16, 3, kN, 3}, {0x16, 5, kN, 6}, {0x16, 7, kN, 1}, {0x16, 8, kN, 9},
};

// The divider is high time plus low time: code 0x104 has 4 in each field and gives 8. The largest
// sum is 63 + 63 = 126, and code 0 gives 0, which callers must not divide by.
uint32_t CounterDivider(uint16_t code)
{
    // Tested first, because the no-count bit overrides whatever the time fields hold.
    if (code & kNoCountBit)
        return 1;
    // The masks keep bits 0-11 only, so a code's bit 13, which the table also collects, has no
    // effect here.
    return uint32_t((code >> kHighShift) & kSixBits) + (code & kSixBits);
}

bool PllWritten(const CSimFpga& fpga)
{
    // One nonzero word is enough. Words that are all zero count as never written, even if zeros
    // were written to them.
    for (const uint16_t address : kDrpAddresses)
        if (fpga.PllWord(address) != 0)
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
    // The power-on byte gives 528 MHz / 11 = 48 MHz.
    if (type >= 300 && type <= 302)
        return {SimClockSource::Synthesiser, 528 * kMHz, 0, kSynthesiserPowerOnByte};
    // Types outside the ranges above, such as 7 or 303, land here.
    return {SimClockSource::Fixed, 48 * kMHz, 0, 0};
}

SimPllCounters DecodeFpgaPll(const CSimFpga& fpga)
{
    // Must start at zero, since the loop only sets bits and never clears them.
    uint16_t codes[kCounters] = {};
    for (const CodeBit& bit : kCodeBits)
        if ((fpga.PllWord(bit.address) >> bit.wordBit) & 1)
            codes[bit.counter] = uint16_t(codes[bit.counter] | (1u << bit.codeBit));
    SimPllCounters counters;
    counters.m = CounterDivider(codes[kM]);
    counters.n = CounterDivider(codes[kN]);
    // Relies on kC0 to kC5 being 0 to 5, in the same order as the elements of c.
    for (std::size_t i = 0; i < counters.c.size(); ++i)
        counters.c[i] = CounterDivider(codes[i]);
    return counters;
}

double SensorInputClockHz(const SimBoardClock& board, const CSimFpga& fpga,
                          std::optional<uint8_t> synthesiserByte)
{
    switch (board.source) {
    case SimClockSource::FpgaPll: {
        // Without this check an unwritten PLL would decode to zero counters and give 0 instead of
        // the reference.
        if (!PllWritten(fpga))
            return board.referenceHz;
        const SimPllCounters pll = DecodeFpgaPll(fpga);
        // An output number beyond the array becomes divider 0, and so a clock of 0.
        const uint32_t divider = board.pllOutput < pll.c.size() ? pll.c[board.pllOutput] : 0;
        if (pll.n == 0 || divider == 0)
            return 0.0;
        // With a 24 MHz reference, M = 16, N = 1 and an output divider of 8, this gives 48 MHz. M
        // = 0 gives 0 without a check of its own.
        return board.referenceHz * pll.m / (double(pll.n) * divider);
    }
    case SimClockSource::Synthesiser: {
        // The power-on value stands in only when no byte was given; a given byte of 0 is kept and
        // yields 0.
        const uint8_t byte = synthesiserByte.value_or(board.powerOnDivider);
        return byte ? board.referenceHz / byte : 0.0;
    }
    case SimClockSource::Fixed:
        break;
    }
    return board.referenceHz;
}
