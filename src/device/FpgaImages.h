#pragma once
// The FPGA configuration images embedded in the library, found by slot, and
// the layout of the stand-in images that the build makes when the real ones
// are not supplied (cmake/FpgaImages.cmake, tools/make_fpga_images.pl).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmc {

enum class FpgaImageKind : std::uint8_t {
    Bitstream,    // a zlib-compressed Spartan-6 configuration bitstream
    VersionBlock, // a zlib-compressed block whose first u16 is the expected version
};

struct FpgaImageEntry {
    FpgaImageKind kind;
    std::uint32_t slot;
    const std::uint8_t* data;   // the zlib stream
    std::uint32_t size;         // its bytes
    std::uint32_t inflatedSize; // the bytes it must inflate to
};

extern const FpgaImageEntry kFpgaImageEntries[];
extern const std::size_t kFpgaImageEntryCount;

// Slot of the image of every loaded type that has none of its own (1, 2, 101).
constexpr std::uint32_t kCommonBitstreamSlot = 0;

// The bitstream slot a device type loads.
std::uint32_t FpgaBitstreamSlot(std::uint32_t deviceType);

// Null when the build holds no such image.
const FpgaImageEntry* FindFpgaImage(FpgaImageKind kind, std::uint32_t slot);

// Tests search their own table instead of the built-in one (null restores it).
void SetFpgaImageTable(const FpgaImageEntry* entries, std::size_t count);

// Inflates the image into out; true only when zlib succeeds and the result has
// exactly the entry's inflated size. On failure out is left empty.
bool InflateFpgaImage(const FpgaImageEntry& entry, std::vector<std::uint8_t>& out);

// True for an inflated image that says it is a stand-in: one a real FPGA
// must never be given.
bool IsStandInBitstream(const std::vector<std::uint8_t>& image);

// Stand-in bitstream: what the generator writes and the simulated FPGA checks.
// All u32 fields are little-endian.
namespace standin {
constexpr std::size_t kPreambleFfBytes = 16;          // 0xFF before the sync word
constexpr std::uint8_t kSyncWord[4] = {0xAA, 0x99, 0x55, 0x66};
constexpr std::size_t kSyncOffset = 16;
constexpr std::size_t kTagOffset = 20;
constexpr std::size_t kTagBytes = 96;                 // readable text, zero padded
constexpr char kTagPrefix[] = "QMCamera stand-in FPGA image";
constexpr std::size_t kSlotOffset = 116;
constexpr std::size_t kVersionOffset = 120;
constexpr std::size_t kLengthOffset = 124;
constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kCrcBytes = 4;                  // CRC-32 of all bytes before it

// Stand-in version block: the version as its first u16, then a readable tag.
constexpr std::size_t kBlockVersionOffset = 0;
constexpr std::size_t kBlockTagOffset = 4;
constexpr char kBlockTagPrefix[] = "QMCamera stand-in FPGA version block";
} // namespace standin

} // namespace qmc
