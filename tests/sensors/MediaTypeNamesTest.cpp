/*
 * Checks the display names of media type codes and the format lists offered for a sensor id.
 * MediaTypeName is tried by itself, then BuildMediaTypeEntries on a given code array, then
 * GetMediaTypes, which chooses the list from the sensor id and the device type. The last two hand
 * back a raw array through an out parameter, and the tests take it over in a unique_ptr. An
 * unknown code still gets an entry with a fallback name, whereas a sensor id without a list is an
 * error.
 */
#include "FakeDevice.h"
#include "sensors/MediaTypeNames.h"
#include "sensors/SensorInf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(MediaTypeNames, KnownCodesHaveTheirDisplayNames)
{
    struct Case {
        uint32_t code;
        const char* name;
    };
    // The names are tied to exact codes: 0x01080000 and 0x01080002 differ in the low digits alone,
    // yet one is plain Mono8 and the other its signed form.
    const Case cases[] = {
        {0x0108000A, "Bayer GBRG8"},  {0x01100010, "Bayer GRBG12"},       {0x02200015, "BGRA8"},
        {0x01080000, "Mono8"},        {0x01100005, "Mono12"},             {0x010C0029, "Bayer BGGR10 Packed"},
        {0x01100031, "Bayer BGGR16"}, {0x01080002, "Mono8 Signed"},       {0x01100025, "Mono14"},
        {0x02180014, "RGB8"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MediaTypeName(c.code), c.name) << std::hex << c.code;
}

TEST(MediaTypeNames, UnknownCodesGetTheUnknownName)
{
    // 0x01100030 would be the missing GBRG16 of the 16-bit group.
    for (uint32_t code : {0x01000000u, 0u, 0x01100030u, 0xFFFFFFFFu})
        EXPECT_STREQ(MediaTypeName(code), "Unknow media type") << std::hex << code;
}

TEST(MediaTypeNames, EntriesAreNumberedNamedAndTerminated)
{
    // The unknown code sits in the middle to show that it neither ends the list nor shifts the
    // numbering of the entry after it.
    const uint32_t codes[] = {0x010C002A, 0x01000000, 0x01080008};
    uint32_t count = 0;
    CameraMediaTypeEntry* raw = nullptr;
    SensorInf::BuildMediaTypeEntries(&count, &raw, codes, 3);
    // The caller owns the array, and this form of unique_ptr frees it with delete[], so it has to
    // come from new[].
    const std::unique_ptr<CameraMediaTypeEntry[]> entries(raw);
    ASSERT_EQ(count, 3u);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries[0].index, 0u);
    EXPECT_STREQ(entries[0].name, "Bayer GRBG12 Packed");
    EXPECT_EQ(entries[1].index, 1u);
    EXPECT_STREQ(entries[1].name, "Unknow media type");
    EXPECT_EQ(entries[1].mediaType, 0x01000000u) << "the unknown code itself is kept";
    EXPECT_EQ(entries[2].mediaType, 0x01080008u);
    EXPECT_EQ(entries[2].name[31], '\0');

    // No codes means no allocation: the pointer is set to null. The first array is still held by
    // entries, so overwriting raw loses nothing.
    SensorInf::BuildMediaTypeEntries(&count, &raw, codes, 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(raw, nullptr);
}

// The lists per sensor id, on a device of unknown type (0) and a known one.
TEST(SensorMediaTypes, ListsDependOnSensorIdAndDeviceType)
{
    const std::vector<uint32_t> bayer8 = {CAMERA_MEDIA_TYPE_BAYGR8};
    const std::vector<uint32_t> bayer = {CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_BAYGR12};
    const std::vector<uint32_t> mono8 = {CAMERA_MEDIA_TYPE_MONO8};
    const std::vector<uint32_t> mono = {CAMERA_MEDIA_TYPE_MONO8, CAMERA_MEDIA_TYPE_MONO12};
    const std::vector<uint32_t> none;
    struct Case {
        uint32_t id;
        std::vector<uint32_t> unknownType;
        std::vector<uint32_t> knownType;
    };
    // An unknown device type usually loses the 12-bit format. Id 17 keeps both formats on either
    // type, id 18 has the 8-bit one alone, and id 13 has an empty list on type 0, which still
    // counts as success.
    const Case cases[] = {
        {1, bayer8, bayer}, {2, bayer8, bayer},  {3, bayer8, bayer},  {5, bayer8, bayer},
        {8, bayer8, bayer}, {11, bayer8, bayer}, {12, bayer8, bayer}, {16, bayer8, bayer},
        {4, mono8, mono},   {6, mono8, mono},    {7, mono8, mono},    {9, mono8, mono},
        {10, mono8, mono},  {13, none, bayer},   {14, bayer8, bayer}, {17, bayer, bayer},
        {18, bayer8, bayer8},
    };
    for (const auto& c : cases) {
        for (uint32_t type : {0u, 1u}) {
            FakeDevice device;
            device.SetDeviceType(type);
            // Starts at a value no list has, so the count of 0 for id 13 must really have been
            // written.
            uint32_t count = 99;
            CameraMediaTypeEntry* raw = nullptr;
            ASSERT_EQ(SensorInf::GetMediaTypes(&device, c.id, &count, &raw), 0) << c.id;
            const std::unique_ptr<CameraMediaTypeEntry[]> entries(raw);
            const auto& expected = type == 0 ? c.unknownType : c.knownType;
            std::vector<uint32_t> got;
            for (uint32_t i = 0; i < count; ++i) {
                EXPECT_EQ(entries[i].index, i);
                got.push_back(entries[i].mediaType);
            }
            // Comparing the vectors checks the order of the formats as well as their number.
            EXPECT_EQ(got, expected) << "id " << c.id << " type " << type;
            if (count == 0) {
                EXPECT_EQ(raw, nullptr);
            }
        }
    }
}

TEST(SensorMediaTypes, IdsWithoutAListLeaveTheOutputsUntouched)
{
    FakeDevice device;
    device.SetDeviceType(1);
    for (uint32_t id : {0u, 15u, 19u, 0xFFFFFFFFu}) {
        uint32_t count = 77;
        // A recognisable non-null address that is never dereferenced; it merely shows whether the
        // call wrote to the pointer.
        auto* const sentinel = reinterpret_cast<CameraMediaTypeEntry*>(0x1234);
        CameraMediaTypeEntry* entries = sentinel;
        EXPECT_EQ(SensorInf::GetMediaTypes(&device, id, &count, &entries), CAMERA_STATUS_INVALID_ARGUMENT) << id;
        EXPECT_EQ(count, 77u);
        EXPECT_EQ(entries, sentinel);
    }
    uint32_t count = 0;
    CameraMediaTypeEntry* entries = nullptr;
    // Id 1 does have a list, so the refusal here comes from the null pointer and not from the id.
    EXPECT_EQ(SensorInf::GetMediaTypes(nullptr, 1, &count, &entries), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(SensorInf::GetMediaTypes(&device, 1, nullptr, &entries), CAMERA_STATUS_INVALID_ARGUMENT);
}

} // namespace
