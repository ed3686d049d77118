/*
 * Finds a compressed FPGA image by kind and slot, in the built-in table or an installed one, and
 * inflates it for the caller. The installed table lives in two atomics shared by the setter and
 * each lookup; a null pointer there selects the built-in table. Entries are borrowed, so an
 * installed table must outlive its use.
 */
#include "device/FpgaImages.h"

#include <zlib.h>

#include <atomic>
#include <cstring>

namespace qmc {

namespace {
std::atomic<const FpgaImageEntry*> g_Entries{nullptr};
std::atomic<std::size_t> g_Count{0};
} // namespace

void SetFpgaImageTable(const FpgaImageEntry* entries, std::size_t count)
{
    // Stored before the pointer: a lookup that sees a table replacing the built-in one then also
    // sees its count.
    g_Count = entries ? count : 0;
    g_Entries = entries;
}

std::uint32_t FpgaBitstreamSlot(std::uint32_t deviceType)
{
    switch (deviceType) {
    case 3: case 4: case 5: case 6:
    case 100: case 102: case 103: case 104: case 105:
        return deviceType;
    default:
        return kCommonBitstreamSlot;
    }
}

const FpgaImageEntry* FindFpgaImage(FpgaImageKind kind, std::uint32_t slot)
{
    const FpgaImageEntry* entries = g_Entries;
    const std::size_t count = entries ? g_Count.load() : kFpgaImageEntryCount;
    if (!entries)
        entries = kFpgaImageEntries;
    for (std::size_t i = 0; i < count; ++i) {
        const FpgaImageEntry& entry = entries[i];
        if (entry.kind == kind && entry.slot == slot)
            return &entry;
    }
    return nullptr;
}

bool InflateFpgaImage(const FpgaImageEntry& entry, std::vector<std::uint8_t>& out)
{
    out.assign(entry.inflatedSize, 0);
    uLongf length = entry.inflatedSize;
    // A buffer of exactly the expected size: a longer image fails with Z_BUF_ERROR.
    const int result = uncompress(out.data(), &length, entry.data, entry.size);
    // zlib also reports Z_OK for a shorter image, so the length is compared too.
    if (result != Z_OK || length != entry.inflatedSize) {
        out.clear();
        return false;
    }
    return true;
}

bool IsStandInBitstream(const std::vector<std::uint8_t>& image)
{
    constexpr std::size_t kPrefixBytes = sizeof(standin::kTagPrefix) - 1;
    return image.size() >= standin::kTagOffset + kPrefixBytes &&
           std::memcmp(image.data() + standin::kTagOffset, standin::kTagPrefix, kPrefixBytes) == 0;
}

} // namespace qmc
