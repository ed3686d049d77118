#include "FakeDevice.h"
#include "TestSensor.h"
#include "sensors/SensorPresets.h"

#include <gtest/gtest.h>

namespace {

TEST(SensorPresets, CapabilityWordsAndModeWordPerClass)
{
    struct Case {
        SensorClass sensorClass;
        uint32_t modeWord;
        uint32_t words[11];
    };
    const Case cases[] = {
        {SensorClass::MT9T001, 7, {10, 160, 1000, 32000, 1, 12288, 1536, 32, 2048, 32, 7}},
        {SensorClass::AR0130C, 5, {10, 160, 1000, 10000, 1, 7680, 960, 32, 1280, 32, 1}},
        {SensorClass::MT9V024, 12, {10, 160, 1000, 4000, 1, 7680, 480, 32, 752, 32, 1}},
        {SensorClass::IMX206, 18, {10, 160, 1000, 16000, 4, 27648, 3456, 32, 4608, 32, 7}},
        {SensorClass::IMX178, 20, {60, 160, 1000, 30000, 1, 16384, 2048, 32, 3072, 32, 7}},
        {SensorClass::OV7725, 1, {60, 160, 1000, 32000, 1, 510, 480, 32, 640, 32, 7}},
    };
    for (const auto& c : cases) {
        const SensorCapability cap = PresetCapability(c.sensorClass);
        const auto* words = reinterpret_cast<const uint32_t*>(&cap);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(words[i], c.words[i]) << "class " << int(c.sensorClass) << " word " << i;
        for (int i = 11; i < 37; ++i)
            EXPECT_EQ(words[i], 0u);
        EXPECT_EQ(PresetsOf(c.sensorClass).modeWord, c.modeWord);
    }
}

TEST(SensorPresets, TraitsWriteTheSecondOneOnlyWhereTheClassSaysSo)
{
    struct Case {
        SensorClass sensorClass;
        uint32_t id;
        uint8_t mono;
        uint32_t secondOne; // 99: kept from the caller
        uint32_t number;
    };
    const Case cases[] = {
        {SensorClass::AR0130C, 2, 0, 1, 5},  {SensorClass::AR0134, 11, 1, 1, 5},
        {SensorClass::MT9M001, 12, 1, 1, 9}, {SensorClass::MT9P031, 4, 1, 99, 11},
        {SensorClass::MT9P031, 3, 0, 99, 11}, {SensorClass::MT9V024, 6, 1, 99, 12},
        {SensorClass::MT9V024, 5, 0, 99, 12}, {SensorClass::IMX290, 13, 0, 99, 15},
        {SensorClass::OV7725, 18, 0, 99, 1},
    };
    for (const auto& c : cases) {
        SensorTraits traits{7, 99, 99, 99};
        EXPECT_EQ(FillSensorTraits(c.sensorClass, c.id, &traits), &traits);
        EXPECT_EQ(traits.monochrome, c.mono) << "id " << c.id;
        EXPECT_EQ(traits.one1, 1u);
        EXPECT_EQ(traits.one2, c.secondOne) << "id " << c.id;
        EXPECT_EQ(traits.classNumber, c.number);
    }
    EXPECT_EQ(FillSensorTraits(SensorClass::AR0130C, 2, nullptr), nullptr);
}

TEST(SensorPresets, DriverBaseStartsFromItsClassPresets)
{
    FakeDevice device;
    TestSensor sensor(device, 1);
    SensorCapability cap{};
    ASSERT_EQ(sensor.GetSensorCapability(&cap), 0);
    EXPECT_EQ(cap.analogGainMax, 32000u);
    EXPECT_EQ(cap.skipBinMask, 7u);
    EXPECT_EQ(sensor.ModeWord(), 7u);
    SensorTraits traits{};
    EXPECT_EQ(sensor.GetSensorTraits(1, &traits)->classNumber, 7u);
}

} // namespace
