/*
 * Turns a multiplier and dividers into register words in two stages: ComputePllCodes encodes the
 * numbers, then BuildPllDrpWords scatters the codes' bits over the DRP registers. The placement
 * comes from the text rows of kPllDrpRegisters, parsed on first use and shared by later calls. The
 * caller must supply the registers' current contents, since some of their bits are carried over.
 */
#include "device/PllDrp.h"

#include "device/PllEncoding.h"

#include <cctype>

namespace qmc {

namespace {
constexpr std::uint32_t kRegisterBits = 16;
constexpr std::uint32_t kDividerBits = 14;
constexpr std::uint32_t kPhaseBits = 9;
constexpr std::uint32_t kLockBits = 40;
constexpr std::uint32_t kFilterBits = 10;

bool ReadNumber(const char*& p, std::uint32_t* value)
{
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    std::uint32_t v = 0;
    // Stops once the value reaches 1000, so it cannot overflow; such a value then fails the
    // caller's range check.
    while (std::isdigit(static_cast<unsigned char>(*p)) && v < 1000)
        v = v * 10 + std::uint32_t(*p++ - '0');
    *value = v;
    return true;
}

// One "bit SOURCE" entry; p is left after it.
bool ParseEntry(const char*& p, PllDrpBit* bit)
{
    std::uint32_t registerBit = 0, sourceBit = 0, limit = 0;
    // Example: "13 C0.P4" gives register bit 13, counter 0, source Phase, code bit 4.
    if (!ReadNumber(p, &registerBit) || registerBit >= kRegisterBits || *p++ != ' ')
        return false;
    if (*p == 'K' || *p == 'F') {
        bit->source = *p == 'K' ? PllBitSource::Lock : PllBitSource::Filter;
        limit = *p == 'K' ? kLockBits : kFilterBits;
        bit->counter = 0;
        ++p;
    } else {
        if (*p == 'C' && p[1] >= '0' && p[1] < char('0' + kPllOutputs)) {
            bit->counter = std::uint8_t(p[1] - '0');
            p += 2;
        } else if (*p == 'M' || *p == 'N') {
            bit->counter = *p == 'M' ? kPllM : kPllN;
            ++p;
        } else {
            return false;
        }
        if (*p++ != '.')
            return false;
        if (*p == 'D') {
            bit->source = PllBitSource::Divider;
            limit = kDividerBits;
        } else if (*p == 'P' && bit->counter != kPllN) {
            bit->source = PllBitSource::Phase;
            limit = kPhaseBits;
        } else {
            return false;
        }
        ++p;
    }
    if (!ReadNumber(p, &sourceBit) || sourceBit >= limit)
        return false;
    bit->registerBit = std::uint8_t(registerBit);
    bit->bit = std::uint8_t(sourceBit);
    return true;
}

// Returned in 64 bits because the lock code has 40.
std::uint64_t SourceValue(const PllCodes& codes, const PllDrpBit& bit)
{
    switch (bit.source) {
    case PllBitSource::Divider: return codes.divider[bit.counter];
    case PllBitSource::Phase: return codes.phase[bit.counter];
    case PllBitSource::Lock: return codes.lock;
    case PllBitSource::Filter: return codes.filter;
    }
    return 0;
}

// The table parsed once; a malformed row places no bits (the table's tests
// check every row).
const std::vector<PllDrpBit>& RowBits(std::size_t row)
{
    // A function-local static, so the parse runs once even when threads arrive together.
    static const auto rows = [] {
        std::array<std::vector<PllDrpBit>, kPllDrpRegisterCount> parsed;
        for (std::size_t i = 0; i < kPllDrpRegisterCount; ++i)
            if (!ParsePllDrpBits(kPllDrpRegisters[i].bits, &parsed[i]))
                parsed[i].clear();
        return parsed;
    }();
    return rows[row];
}
} // namespace

bool ComputePllCodes(std::uint32_t m, std::uint32_t n, const std::array<std::uint32_t, kPllOutputs>& outputs,
                     PllCodes* codes)
{
    if (!LookupPllLockFilter(m, &codes->lock, &codes->filter))
        return false;
    codes->divider[kPllM] = EncodePllDivider(m);
    codes->phase[kPllM] = EncodePllPhase(m, 0);
    codes->divider[kPllN] = EncodePllDivider(n);
    codes->phase[kPllN] = 0;
    for (std::size_t c = 0; c < kPllOutputs; ++c) {
        // Index c serves both arrays because kPllC0 to kPllC5 are 0 to 5.
        codes->divider[c] = EncodePllDivider(outputs[c]);
        codes->phase[c] = EncodePllPhase(outputs[c], c == kPllC1 ? kPllC1Phase : 0);
    }
    return true;
}

// An empty text succeeds with no bits. On failure the entries parsed so far stay in bits, which is
// why RowBits clears them.
bool ParsePllDrpBits(const char* text, std::vector<PllDrpBit>* bits)
{
    bits->clear();
    const char* p = text;
    while (*p) {
        PllDrpBit bit{};
        if (!ParseEntry(p, &bit))
            return false;
        bits->push_back(bit);
        if (*p == ',' && p[1] == ' ')
            p += 2;
        else if (*p)
            return false;
    }
    return true;
}

PllDrpWords BuildPllDrpWords(const PllCodes& codes, const PllDrpWords& current)
{
    PllDrpWords words{};
    for (std::size_t i = 0; i < kPllDrpRegisterCount; ++i) {
        // Clears the bits to be replaced, because the OR below can only set them. Register 0x1A
        // holding 0xABCD, with K29 = 0 and K28 = 1: 0xABCD & 0xFFFC = 0xABCC, then K28 goes to bit
        // 1, giving 0xABCE.
        std::uint32_t value = current[i] & kPllDrpRegisters[i].kept;
        for (const PllDrpBit& bit : RowBits(i))
            value |= std::uint32_t((SourceValue(codes, bit) >> bit.bit) & 1) << bit.registerBit;
        words[i] = static_cast<std::uint16_t>(value);
    }
    return words;
}

} // namespace qmc
