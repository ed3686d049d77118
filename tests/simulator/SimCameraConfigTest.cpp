// The text of QMCAMERA_SIMULATOR.
#include "simulator/SimCameraConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(SimulatorValue, APlainCountGivesThatManyReadyColourCameras)
{
    // Surrounding blanks are skipped, 16 is the largest count taken (17 is refused further down),
    // and 0 is a valid value that succeeds with no cameras, so success and an empty list have to
    // be told apart.
    for (const auto& [text, count] : {std::pair{"1", 1u}, {" 4 ", 4u}, {"16", 16u}, {"0", 0u}}) {
        std::vector<SimCameraConfig> cameras;
        ASSERT_TRUE(ParseSimulatorValue(text, cameras)) << text;
        ASSERT_EQ(cameras.size(), count) << text;
        for (const auto& camera : cameras) {
            EXPECT_EQ(camera.sensorId, 2u);
            EXPECT_EQ(camera.modelCode, 0xAA000001u);
            EXPECT_TRUE(camera.serialNumber.empty()); // made by the seam from the camera's number
        }
    }
}

TEST(SimulatorValue, KeysDescribeEachCamera)
{
    std::vector<SimCameraConfig> cameras;
    // The two literals join into one value. The first semicolon ends camera 0 and the last one
    // ends camera 1, which leaves an empty third entry that still counts as a camera.
    ASSERT_TRUE(ParseSimulatorValue(
        "sensor=10, type=300, memory=flash, sn=ABC123, name=Left eye, fpga=0x0102, firmware=0x2001;"
        "model=0xAA220005,memory=gigeflash,desc=,driver=2.1.0.5,inuse=1;",
        cameras));
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0].sensorId, 10u);
    EXPECT_EQ(cameras[0].modelCode, 0xAA040001u);
    EXPECT_EQ(cameras[0].memory, SimMemoryKind::Flash);
    EXPECT_EQ(cameras[0].serialNumber, "ABC123");
    EXPECT_EQ(cameras[0].friendlyName, "Left eye");
    EXPECT_EQ(cameras[0].fpgaVersion, 0x0102);
    EXPECT_EQ(cameras[0].firmwareVersion, 0x2001);
    // No desc key was given here, so the default description stays. An explicit "desc=" on the
    // second camera removes it, which is why the field is an optional and not a plain string.
    EXPECT_TRUE(cameras[0].description.has_value());
    EXPECT_FALSE(cameras[0].inUse);

    EXPECT_EQ(cameras[1].modelCode, 0xAA220005u);
    EXPECT_EQ(cameras[1].memory, SimMemoryKind::GigeFlash);
    EXPECT_FALSE(cameras[1].description.has_value());
    EXPECT_EQ(cameras[1].driverVersion, (uint64_t(2) << 48) | (uint64_t(1) << 32) | 5u);
    EXPECT_TRUE(cameras[1].inUse);

    EXPECT_EQ(cameras[2].sensorId, SimCameraConfig::kDefaultSensorId); // empty entry: all defaults
}

TEST(SimulatorValue, AnyUnreadablePartRejectsTheWholeValue)
{
    // Many entries sit just past an accepted limit: 17 cameras, sensors 0 and 19 around the range
    // 1 to 18, a serial number of 33 characters, an FPGA version that needs 17 bits, a driver
    // version with three parts in place of four.
    const char* bad[] = {"17",          "-1",          "sensor=0",        "sensor=19",
                         "type=7",      "model=zz",    "memory=tape",     "sn=012345678901234567890123456789012",
                         "colour=1",    "sensor",      "driver=1.2.3",    "inuse=2",
                         "sensor=2;type=999", "fpga=0x10000", "unplug=400", "unplug=0:50", "unplug=1:2:3:4",
                         "unplug=a:50", "trigger=0", "trigger=8", "io=2", "io=9:1", "io=1:2:3"};
    for (const char* text : bad) {
        std::vector<SimCameraConfig> cameras;
        EXPECT_FALSE(ParseSimulatorValue(text, cameras)) << text;
        // In "sensor=2;type=999" the first entry is fine by itself, yet it must not be left in the
        // list when the second one fails.
        EXPECT_TRUE(cameras.empty()) << text;
    }
}

// Described by its sensor alone, a camera gets type 1 where the sensor's
// driver sets up that board, else the first type the driver lists; a given
// type or model is kept.
TEST(SimulatorValue, ACameraGivenOnlyItsSensorGetsATypeItsDriverTakes)
{
    // The last two rows cover given values: type 102 replaces the default that sensor 14 gets, and
    // a model code outside the known types is kept as written even though the sensor key follows
    // it.
    const struct {
        const char* text;
        uint32_t modelCode;
    } cases[] = {
        {"sensor=2", 0xAA000001},           {"sensor=3", 0xAA000001},  {"sensor=10", 0xAA000001},
        {"sensor=13", 0xAA020001},          {"sensor=14", 0xAA020001}, {"sensor=15", 0xAA000001},
        {"sensor=16", 0xAA220001},          {"sensor=17", 0xAA220004}, {"sensor=18", 0xAA070001},
        {"sensor=14,type=102", 0xAA220002}, {"model=0x12345678,sensor=18", 0x12345678},
    };
    for (const auto& c : cases) {
        std::vector<SimCameraConfig> cameras;
        ASSERT_TRUE(ParseSimulatorValue(c.text, cameras)) << c.text;
        ASSERT_EQ(cameras.size(), 1u);
        EXPECT_EQ(cameras[0].modelCode, c.modelCode) << c.text;
    }
    // If a default were missing from its sensor's own list, a camera described by that sensor
    // alone would be refused by the check of type against sensor.
    for (uint32_t sensor = 1; sensor <= 18; ++sensor) {
        const auto types = DeviceTypesOfSensor(sensor);
        EXPECT_NE(std::find(types.begin(), types.end(), DefaultDeviceTypeOfSensor(sensor)), types.end()) << sensor;
    }
}

TEST(SimulatorValue, ATypeTheSensorsDriverDoesNotTakeIsRefusedNamingBoth)
{
    // The second row puts the type before the sensor, yet the fault names sensor 17, so the pair
    // is judged once the entry is complete. A lone type=104 is judged against default sensor 2.
    // Type 7 fails earlier, as an unreadable setting.
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"sensor=13,type=1", "sensor 13 does not take device type 1 (it takes 4, 5, 102, 105)"},
        {"type=303,sensor=17", "sensor 17 does not take device type 303 (it takes 104)"},
        {"sensor=2;sensor=18,type=300", "sensor 18 does not take device type 300 (it takes 303)"},
        {"type=104", "sensor 2 does not take device type 104"},
        {"sensor=2,type=7", "bad setting \"type=7\""},
    };
    for (const auto& c : cases) {
        std::vector<SimCameraConfig> cameras;
        std::string fault;
        EXPECT_FALSE(ParseSimulatorValue(c.text, cameras, &fault)) << c.text;
        EXPECT_TRUE(cameras.empty()) << c.text;
        // A substring search lets the message carry more text, such as the list of accepted types
        // that the type=104 row leaves out.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.text << ": " << fault;
    }
}

TEST(SimulatorValue, UnplugScheduleGivesPluggedAndUnpluggedTimesAndACount)
{
    // The fields are milliseconds plugged in, milliseconds unplugged and the number of repeats. A
    // missing third part reads as 0, and so do all three fields when the key is absent.
    const struct {
        const char* text;
        uint32_t after, out, times;
    } cases[] = {{"unplug=400:50:100", 400, 50, 100}, {"unplug=3000:0", 3000, 0, 0}, {"sn=A", 0, 0, 0}};
    for (const auto& c : cases) {
        std::vector<SimCameraConfig> cameras;
        ASSERT_TRUE(ParseSimulatorValue(c.text, cameras)) << c.text;
        ASSERT_EQ(cameras.size(), 1u);
        EXPECT_EQ(cameras[0].unplugAfterMs, c.after) << c.text;
        EXPECT_EQ(cameras[0].unplugForMs, c.out) << c.text;
        EXPECT_EQ(cameras[0].unplugTimes, c.times) << c.text;
    }
}

// The trigger modes and IO lines a camera's parameter block reports.
TEST(SimulatorValue, TriggerModesAndIoLines)
{
    // The trigger value is a bit mask in decimal or hex, so 3 enables the lowest two modes and 7
    // all three. The io pair gives inputs first, then outputs, and 0:0 is allowed.
    const struct {
        const char* text;
        uint32_t modes, inputs, outputs;
    } cases[] = {{"io=2:4,trigger=0x7", 0x7, 2, 4}, {"trigger=3", 0x3, 1, 1}, {"io=0:0", 0x7, 0, 0}, {"", 0x7, 1, 1}};
    for (const auto& c : cases) {
        std::vector<SimCameraConfig> cameras;
        ASSERT_TRUE(ParseSimulatorValue(c.text, cameras)) << c.text;
        ASSERT_EQ(cameras.size(), 1u);
        EXPECT_EQ(cameras[0].triggerModes, c.modes) << c.text;
        EXPECT_EQ(cameras[0].inputs, c.inputs) << c.text;
        EXPECT_EQ(cameras[0].outputs, c.outputs) << c.text;
    }
}

} // namespace
