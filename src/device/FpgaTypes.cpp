/*
 * Maps a device type to its configuration pins and to the FPGA version it must run. Versions are
 * constants except for types 300-303, whose version is inflated from an embedded block on each
 * call.
 */
#include "device/FpgaTypes.h"

#include "device/DeviceTypes.h"
#include "device/FpgaImages.h"

#include <vector>

namespace qmc {

namespace {
// In the order prog, done, init.
constexpr FpgaPins kPins100 = {25, 27, 23};
constexpr FpgaPins kPinsOther = {64, 65, 67};

std::optional<std::uint16_t> VersionFromBlock(std::uint32_t deviceType)
{
    // Looked up by the type itself, because FpgaBitstreamSlot would turn 300 into the common slot
    // 0.
    const FpgaImageEntry* block = FindFpgaImage(FpgaImageKind::VersionBlock, deviceType);
    std::vector<std::uint8_t> bytes;
    if (!block || !InflateFpgaImage(*block, bytes) || bytes.size() < standin::kBlockVersionOffset + 2)
        return std::nullopt;
    // Low byte first: bytes 07 12 give 0x1207.
    return static_cast<std::uint16_t>(bytes[standin::kBlockVersionOffset] |
                                      bytes[standin::kBlockVersionOffset + 1] << 8);
}
} // namespace

FpgaPins FpgaPinsFor(std::uint32_t deviceType)
{
    return deviceType == 100 || deviceType == 101 ? kPins100 : kPinsOther;
}

bool IsFpgaVersionCheckedOnly(std::uint32_t deviceType)
{
    return IsMapBFamily(deviceType);
}

std::optional<std::uint16_t> ExpectedFpgaVersion(std::uint32_t deviceType)
{
    switch (deviceType) {
    case 1: case 2: case 3: return 0x1207;
    case 4: return 0x1407;
    case 5: return 0x1504;
    case 6: return 0x1304;
    case 100: return 0x1305;
    case 102: case 104: return 0x1301;
    case 103: case 105: return 0x1304;
    case 300: case 301: case 302: case 303: return VersionFromBlock(deviceType);
    default: return std::nullopt;
    }
}

} // namespace qmc
