/*
 * Checks the resolution tables built for the different sensors: which presets a sensor id gets and
 * in what order, and how each preset's crop, offset and skip/binning mode follow from the sensor
 * size. The lookup takes two steps, which TableFor joins: PresetSelectionFor turns the id into a
 * count and a mask, and FillResolutionPresets expands that mask into entries. The remaining tests
 * call the two functions directly to reach masks, capacities and ids that the normal path does not
 * produce.
 */
#include "device/ResolutionTableBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qmc::PresetContext;

// Sensor sizes and skip/binning masks as the sensor drivers report them.
struct SensorSize {
    uint32_t width, height, skipBinMask;
};
constexpr SensorSize kMt9t001 = {2048, 1536, 7};
constexpr SensorSize kMt9j003 = {3664, 2748, 7};
constexpr SensorSize kImx290 = {1920, 1080, 7};

// The table is first sized from the selection's count and then cut to the number of entries really
// written, so a shortfall shows up in the size. An unknown id leaves the count at 0 and gives an
// empty table.
std::vector<CameraResolution> TableFor(uint32_t sensorId, SensorSize size)
{
    qmc::PresetSelection selection{};
    EXPECT_TRUE(qmc::PresetSelectionFor(sensorId, &selection));
    std::vector<CameraResolution> table(selection.count);
    const PresetContext context{sensorId, selection.mask, size.width, size.height, size.skipBinMask};
    table.resize(qmc::FillResolutionPresets(context, table.data(), selection.count));
    return table;
}

std::vector<std::string> Names(const std::vector<CameraResolution>& table)
{
    std::vector<std::string> names;
    for (const auto& r : table)
        names.emplace_back(r.name);
    return names;
}

TEST(ResolutionPresets, ListsPerSensorIdInTableOrder)
{
    struct Case {
        uint32_t sensorId;
        SensorSize size;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {1, kMt9t001,
         {"320X240", "512X384", "640X480", "768X576", "800X600", "1024X768", "1280X720", "1280X960",
          "1280X1024", "1600X1200", "1920X1280", "2048X1536"}},
        {8, kMt9j003,
         {"640X480", "768X576", "800X600", "1024X768", "1280X720", "1280X960", "1600X1200", "1920X1280",
          "3664X2748"}},
        {14, kImx290, {"320X240 crop", "640x360 skip", "1280X720", "1920X1080"}},
        {16, {4608, 3456, 7}, {"2304X1296 binning crop", "2304X1728 binning", "4608X3456"}},
        {18, {640, 480, 7}, {"640X480"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(TableFor(c.sensorId, c.size)), c.names) << "sensor " << c.sensorId;
}

TEST(ResolutionPresets, SensorOneReducesLargeCropsByItsModes)
{
    const auto table = TableFor(1, kMt9t001);
    ASSERT_EQ(table.size(), 12u);
    // The index names the preset and is not its position: this first entry has index 8 and the
    // last one index 7. The offsets come to (2048 - 1280) / 2 = 384 and (1536 - 960) / 2 = 288.
    const CameraResolution& qvga = table[0]; // 320X240 from 1280 x 960 by 4 x 4
    EXPECT_EQ(qvga.index, 8u);
    EXPECT_EQ(qvga.skipBinMode, 3u);
    EXPECT_EQ(qvga.cropWidth, 1280u);
    EXPECT_EQ(qvga.cropHeight, 960u);
    EXPECT_EQ(static_cast<int32_t>(qvga.offsetX), (2048 - 1280) / 2);
    EXPECT_EQ(static_cast<int32_t>(qvga.offsetY), (1536 - 960) / 2);
    EXPECT_EQ(qvga.width, 320u);
    EXPECT_EQ(qvga.height, 240u);
    const CameraResolution& full = table[11];
    EXPECT_EQ(full.index, 7u);
    EXPECT_EQ(full.offsetX, 0u);
    EXPECT_EQ(full.skipBinMode, 0u);
}

TEST(ResolutionPresets, SensorEightCentresTheHdCropOnItsWidth)
{
    const auto table = TableFor(8, kMt9j003);
    ASSERT_EQ(table[4].index, 4u);
    EXPECT_EQ(table[4].cropWidth, 2560u);
    // (3664 - 2560) / 2 = 552. The crop of 2560 x 1440 is reduced to 1280 x 720 by mode 1, so the
    // offset follows from the crop and not from the output size.
    EXPECT_EQ(static_cast<int32_t>(table[4].offsetX), 552);
    EXPECT_EQ(static_cast<int32_t>(table[4].offsetY), (2748 - 1440) / 2);
    EXPECT_EQ(table[4].skipBinMode, 1u);
}

TEST(ResolutionPresets, ModeNeedsItsBitInTheSkipBinMask)
{
    struct Case {
        uint32_t skipBinMask, mode;
    };
    // Mode 2 depends on the mask bit of value 2. Mask 5 is binary 101 and lacks it, so the mode
    // falls back to 0 while the crop stays at 1920 x 1080.
    for (const Case c : {Case{2, 2}, Case{0, 0}, Case{5, 0}}) {
        const auto table = TableFor(14, {1920, 1080, c.skipBinMask});
        ASSERT_EQ(table.size(), 4u);
        const CameraResolution& skip = table[1];
        EXPECT_STREQ(skip.name, "640x360 skip");
        EXPECT_EQ(skip.cropWidth, 1920u);
        EXPECT_EQ(skip.cropHeight, 1080u);
        EXPECT_EQ(skip.skipBinMode, c.mode) << "mask " << c.skipBinMask;
        // For sensor 14 the HD preset is not centred.
        EXPECT_EQ(table[2].offsetX, 0u);
        EXPECT_EQ(table[2].offsetY, 0u);
        EXPECT_EQ(table[2].cropWidth, 1280u);
    }
}

TEST(ResolutionPresets, CropLargerThanSensorGivesNegativeOffset)
{
    // A mask that asks sensor 18 (640 x 480) for 1280X720 centres with a signed result.
    CameraResolution r{};
    // Bit 4 selects the preset with index 4. The offsets are (640 - 1280) / 2 = -320 and (480 -
    // 720) / 2 = -120, kept in unsigned fields, so a reader must cast them back to signed.
    ASSERT_EQ(qmc::FillResolutionPresets({18, 1u << 4, 640, 480, 0}, &r, 1), 1u);
    EXPECT_EQ(static_cast<int32_t>(r.offsetX), -320);
    EXPECT_EQ(static_cast<int32_t>(r.offsetY), -120);
}

TEST(ResolutionPresets, NeverWritesBeyondCapacityAndUnknownIdsKeepTheirSelection)
{
    CameraResolution table[3] = {};
    // The mask 0x27FF has twelve bits set but the capacity is 2, so the return value is the number
    // written, not the number selected. The third entry stays zero and acts as a guard.
    EXPECT_EQ(qmc::FillResolutionPresets({1, 0x27FF, 2048, 1536, 7}, table, 2), 2u);
    EXPECT_EQ(table[2].index, 0u);
    EXPECT_EQ(table[2].name[0], '\0');

    // The odd starting values prove that a refused id leaves the output alone. Ids 0 and 19 lie
    // just outside the range of 1 to 18 used above.
    qmc::PresetSelection selection{77, 0x5};
    EXPECT_FALSE(qmc::PresetSelectionFor(0, &selection));
    EXPECT_FALSE(qmc::PresetSelectionFor(19, &selection));
    EXPECT_FALSE(qmc::PresetSelectionFor(1000, &selection));
    EXPECT_EQ(selection.count, 77u);
    EXPECT_EQ(selection.mask, 0x5u);
}

} // namespace
