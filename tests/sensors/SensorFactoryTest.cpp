/*
 * Checks how the factory turns a sensor id into a driver, with TestSensor made for each id so that
 * its static counters show what was built. A probing id is powered up, its chip id register is
 * read, and a driver is handed out if the value matches; ids 13 to 17 skip all of that. The
 * counters and the power-up result are shared by all tests, so the fixture resets the counters
 * before each one.
 */
#include "FakeDevice.h"
#include "TestSensor.h"
#include "sensors/SensorFactory.h"

#include <gtest/gtest.h>

namespace {

std::vector<SensorMakerEntry> AllIdsMakeTestSensors()
{
    std::vector<SensorMakerEntry> makers;
    for (uint32_t id = CSensorFactory::kFirstSensorId; id <= CSensorFactory::kLastSensorId; ++id)
        makers.push_back({id, &TestSensor::Make});
    makers.push_back({19, &TestSensor::Make}); // outside the known ids: never used
    return makers;
}

class SensorFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { TestSensor::ResetCounters(); }

    // The makers are declared before the factory because the factory's initialiser reads them.
    std::vector<SensorMakerEntry> makers = AllIdsMakeTestSensors();
    CSensorFactory factory{makers};
    FakeDevice device;
};

TEST_F(SensorFactoryTest, ChipIdDecidesWhichMonoOrColourDriverIsMade)
{
    // One chip answers for both ids: id 7 expects 0x8431 and refuses, id 12 expects 0x8421 and
    // gets its driver.
    device.SetSensorReg(0x0000, 0x8421); // the colour MT9M001
    EXPECT_EQ(factory.Probe(7, &device), CAMERA_STATUS_NO_HANDLE);
    EXPECT_EQ(factory.CreateProbed(7, &device), nullptr);
    auto driver = factory.CreateProbed(12, &device);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(static_cast<TestSensor*>(driver.get())->SensorId(), 12u);
}

TEST_F(SensorFactoryTest, EachProbingIdReadsItsChipIdRegister)
{
    struct Case {
        uint32_t id;
        uint16_t reg;
        uint16_t chipId;
    };
    // Ids 3 and 4, 5 and 6, 8 and 9, and 10 and 11 share a register and a value. A probe can't
    // tell such a pair apart; the id that was asked for decides the driver.
    const Case cases[] = {
        {1, 0x0000, 0x1621},  {2, 0x3000, 0x2402},  {3, 0x0000, 0x1801}, {4, 0x0000, 0x1801},
        {5, 0x0000, 0x1324},  {6, 0x0000, 0x1324},  {7, 0x0000, 0x8431}, {8, 0x0000, 0x2C01},
        {9, 0x0000, 0x2C01},  {10, 0x3000, 0x2406}, {11, 0x3000, 0x2406}, {12, 0x0000, 0x8421},
        {18, 0x000A, 0x0077},
    };
    for (const auto& c : cases) {
        FakeDevice match;
        match.SetSensorReg(c.reg, c.chipId);
        EXPECT_NE(factory.CreateProbed(c.id, &match), nullptr) << "id " << c.id;
        const auto reads = match.CallsTo("ReadSensorReg");
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].args[0], c.reg);

        FakeDevice other;
        // One above the right value must be refused, so the compare is exact.
        other.SetSensorReg(c.reg, uint16_t(c.chipId + 1));
        EXPECT_EQ(factory.Probe(c.id, &other), CAMERA_STATUS_NO_HANDLE) << "id " << c.id;
        EXPECT_EQ(factory.CreateProbed(c.id, &other), nullptr);
    }
}

TEST_F(SensorFactoryTest, IdsWithoutAProbeAreBuiltAtOnce)
{
    for (uint32_t id : {13u, 14u, 15u, 16u, 17u}) {
        FakeDevice blank;
        // Constructed() adds up over calls, so it is reset in each round for the count of 1 to
        // hold.
        TestSensor::ResetCounters();
        EXPECT_NE(factory.CreateProbed(id, &blank), nullptr) << id;
        EXPECT_EQ(TestSensor::PowerUps(), 0);
        EXPECT_EQ(TestSensor::Constructed(), 1);
        EXPECT_TRUE(blank.CallsTo("ReadSensorReg").empty());
    }
}

TEST_F(SensorFactoryTest, FailedProbeStepsArePassedUp)
{
    TestSensor::PowerUpResult() = CAMERA_STATUS_TRANSFER_FAILED;
    device.SetSensorReg(0x0000, 0x8431);
    EXPECT_EQ(factory.Probe(7, &device), CAMERA_STATUS_TRANSFER_FAILED);
    // For id 7 a failed power-up ends the probe before the bus is read, and its status is what the
    // caller sees.
    EXPECT_TRUE(device.CallsTo("ReadSensorReg").empty());

    // The MT9P031 probe goes on after a failed power-up: the chip id decides.
    device.SetSensorReg(0x0000, 0x1801);
    EXPECT_EQ(factory.Probe(3, &device), 0);
    EXPECT_NE(factory.CreateProbed(4, &device), nullptr);

    // With power-up working again, the next failure can come from the register read only.
    TestSensor::PowerUpResult() = 0;
    device.SetResult("ReadSensorReg", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(factory.Probe(7, &device), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(factory.CreateProbed(7, &device), nullptr);
}

TEST_F(SensorFactoryTest, UnknownIdsAndMissingDriversGiveNoDriver)
{
    // 19 has a maker in the table and still gives no driver: the id range decides, not the table.
    for (uint32_t id : {0u, 19u, 100u}) {
        EXPECT_EQ(factory.Create(id, &device), nullptr) << id;
        EXPECT_EQ(factory.CreateProbed(id, &device), nullptr) << id;
    }
    EXPECT_EQ(factory.Create(1, nullptr), nullptr);

    const SensorMakerEntry only13[] = {{13, &TestSensor::Make}};
    const CSensorFactory partial(only13);
    EXPECT_EQ(partial.Create(14, &device), nullptr);
    EXPECT_EQ(partial.CreateProbed(7, &device), nullptr);
    EXPECT_TRUE(device.CallsTo("ReadSensorReg").empty()) << "no probe without a driver to keep";
    EXPECT_NE(partial.Create(13, &device), nullptr);

    EXPECT_EQ(SensorInf::CreateSensor(0, &device), nullptr);
    EXPECT_EQ(SensorInf::CreateSensorProbed(19, &device), nullptr);
}

} // namespace
