#include "device/FpgaImages.h"
#include "device/FpgaTypes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

using namespace qmc;

namespace {

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t offset)
{
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | std::uint32_t(b[offset + 3]) << 24;
}

struct LoadedType {
    std::uint32_t deviceType;
    std::uint32_t slot;
    std::uint32_t inflatedBytes;
};

// Every type that downloads an image, its slot and the inflated size of its image.
constexpr LoadedType kLoadedTypes[] = {
    {100, 100, 443158}, {103, 103, 440152}, {102, 102, 444218}, {105, 105, 444736},
    {104, 104, 444934}, {5, 5, 445294},     {3, 3, 443682},     {4, 4, 441666},
    {6, 6, 446464},     {1, 0, 440344},     {2, 0, 440344},     {101, 0, 440344},
};

} // namespace

TEST(FpgaImages, EveryLoadedTypeHasAStandInOfItsSlotAndSize)
{
    for (const LoadedType& t : kLoadedTypes) {
        SCOPED_TRACE(t.deviceType);
        ASSERT_EQ(FpgaBitstreamSlot(t.deviceType), t.slot);
        const FpgaImageEntry* entry = FindFpgaImage(FpgaImageKind::Bitstream, t.slot);
        ASSERT_NE(entry, nullptr);
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(InflateFpgaImage(*entry, image));
        ASSERT_EQ(image.size(), t.inflatedBytes);

        for (std::size_t i = 0; i < standin::kPreambleFfBytes; ++i)
            EXPECT_EQ(image[i], 0xFF);
        EXPECT_EQ(std::memcmp(&image[standin::kSyncOffset], standin::kSyncWord, 4), 0);
        const std::string tag(reinterpret_cast<const char*>(&image[standin::kTagOffset]));
        EXPECT_EQ(tag.rfind(standin::kTagPrefix, 0), 0u) << tag;
        EXPECT_NE(tag.find("slot " + std::to_string(t.slot)), std::string::npos) << tag;

        EXPECT_EQ(U32At(image, standin::kSlotOffset), t.slot);
        // The common image carries the version of types 1 and 2; 101 expects none.
        const std::uint32_t versionType = t.deviceType == 101 ? 1 : t.deviceType;
        EXPECT_EQ(U32At(image, standin::kVersionOffset), *ExpectedFpgaVersion(versionType));
        EXPECT_EQ(U32At(image, standin::kLengthOffset), t.inflatedBytes);
        const std::size_t crcAt = image.size() - standin::kCrcBytes;
        EXPECT_EQ(U32At(image, crcAt), crc32(0, image.data(), static_cast<uInt>(crcAt)));
    }
}

TEST(FpgaImages, MapBTypesTakeTheirVersionFromTheirBlock)
{
    for (std::uint32_t type : {300u, 301u, 302u, 303u}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(IsFpgaVersionCheckedOnly(type));
        EXPECT_EQ(ExpectedFpgaVersion(type), std::optional<std::uint16_t>(0x2201));
        const FpgaImageEntry* block = FindFpgaImage(FpgaImageKind::VersionBlock, type);
        ASSERT_NE(block, nullptr);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(InflateFpgaImage(*block, bytes));
        EXPECT_EQ(bytes.size(), 34856u);
        const std::string tag(reinterpret_cast<const char*>(&bytes[standin::kBlockTagOffset]));
        EXPECT_EQ(tag.rfind(standin::kBlockTagPrefix, 0), 0u) << tag;
    }
    EXPECT_FALSE(IsFpgaVersionCheckedOnly(6));
    EXPECT_FALSE(IsFpgaVersionCheckedOnly(304));
}

TEST(FpgaImages, InflateFailsOnDamageOrAnyOtherLength)
{
    const FpgaImageEntry* entry = FindFpgaImage(FpgaImageKind::Bitstream, 100);
    ASSERT_NE(entry, nullptr);
    std::vector<std::uint8_t> damaged(entry->data, entry->data + entry->size);
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged.back() ^= 0xFF; // the Adler-32 trailer at the least
    const struct {
        const char* what;
        FpgaImageEntry entry;
    } cases[] = {
        {"damaged stream", {entry->kind, entry->slot, damaged.data(), entry->size, entry->inflatedSize}},
        {"truncated stream", {entry->kind, entry->slot, entry->data, entry->size / 2, entry->inflatedSize}},
        {"inflates longer", {entry->kind, entry->slot, entry->data, entry->size, entry->inflatedSize - 1}},
        {"inflates shorter", {entry->kind, entry->slot, entry->data, entry->size, entry->inflatedSize + 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> out(3, 1);
        EXPECT_FALSE(InflateFpgaImage(c.entry, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(FpgaTypes, PinsAndExpectedVersionsPerType)
{
    const struct {
        std::uint32_t type;
        FpgaPins pins;
        std::optional<std::uint16_t> version;
    } cases[] = {
        {1, {64, 65, 67}, 0x1207},   {2, {64, 65, 67}, 0x1207},   {3, {64, 65, 67}, 0x1207},
        {4, {64, 65, 67}, 0x1407},   {5, {64, 65, 67}, 0x1504},   {6, {64, 65, 67}, 0x1304},
        {100, {25, 27, 23}, 0x1305}, {101, {25, 27, 23}, std::nullopt},
        {102, {64, 65, 67}, 0x1301}, {103, {64, 65, 67}, 0x1304}, {104, {64, 65, 67}, 0x1301},
        {105, {64, 65, 67}, 0x1304}, {300, {64, 65, 67}, 0x2201}, {0, {64, 65, 67}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const FpgaPins pins = FpgaPinsFor(c.type);
        EXPECT_EQ(pins.prog, c.pins.prog);
        EXPECT_EQ(pins.done, c.pins.done);
        EXPECT_EQ(pins.init, c.pins.init);
        EXPECT_EQ(ExpectedFpgaVersion(c.type), c.version);
    }
}
