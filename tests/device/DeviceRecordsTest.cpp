#include "device/DeviceRecords.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" void FillDeviceRecordsFromC(CameraDeviceInfo* info, CameraCapability* cap,
                                       CameraNameEntry* name, CameraMediaTypeEntry* media);

namespace {

template <typename T>
T At(const void* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

TEST(DeviceRecords, FieldsFilledFromCLandAtTheirFixedOffsets)
{
    CameraDeviceInfo info{};
    CameraCapability cap{};
    CameraNameEntry name{};
    CameraMediaTypeEntry media{};
    FillDeviceRecordsFromC(&info, &cap, &name, &media);

    EXPECT_EQ(At<char>(&info, 32), 'P');
    EXPECT_EQ(At<char>(&info, 128), 'D');
    EXPECT_EQ(At<char>(&info, 288), 'S');
    EXPECT_EQ(At<uint32_t>(&info, 352), 0x11111111u);
    EXPECT_EQ(At<char>(&info, 356), 'N');
    EXPECT_EQ(At<uint16_t>(&info, 388), 0x1216);
    EXPECT_EQ(At<uint16_t>(&info, 390), 0x2222);
    EXPECT_EQ(At<uint16_t>(&info, 392), 0x3333);
    EXPECT_EQ(At<uint32_t>(&info, 396), 0x44444444u);
    EXPECT_EQ(At<char>(&info, 400), '\\');
    EXPECT_EQ(At<uint32_t>(&info, 592), 0x55555555u);
    EXPECT_EQ(At<uint8_t>(&info, 596), 1);

    EXPECT_EQ(At<uint32_t>(&cap, 24), 0x66666666u);
    EXPECT_EQ(At<uint32_t>(&cap, 64), 0x77777777u);
    EXPECT_EQ(At<CameraNameEntry*>(&cap, 120), &name);
    EXPECT_EQ(At<uint32_t>(&cap, 124), 0x88888888u);
    EXPECT_EQ(At<CameraMediaTypeEntry*>(&cap, 144), &media);
    EXPECT_EQ(At<uint32_t>(&cap, 176), 0x99999999u);
    EXPECT_EQ(At<uint32_t>(&cap, 192), 0xAAAAAAAAu);
    EXPECT_EQ(At<uint32_t>(&cap, 220), 0xBBBBBBBBu);
    EXPECT_EQ(At<uint32_t>(&cap, 232), 0xCCCCCCCCu);
    EXPECT_EQ(At<uint32_t>(&cap, 232 + 10 * 4), 0xDDDDDDDDu);
    EXPECT_EQ(At<uint32_t>(&cap, 288 + offsetof(CameraResolution, width)), 0xEEEEEEEEu);

    EXPECT_EQ(At<uint32_t>(&name, 0), 3u);
    EXPECT_EQ(At<char>(&name, 4), 'T');
    EXPECT_EQ(At<uint32_t>(&media, 0), 4u);
    EXPECT_EQ(At<uint32_t>(&media, 36), CAMERA_MEDIA_TYPE_BAYGR12);
}

} // namespace
