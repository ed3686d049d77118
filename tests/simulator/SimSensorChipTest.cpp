// The simulated chips' register files as the hardware keeps them: power-on
// values read back over the bus before anything is written, a soft reset or
// the board's reset pin restores them, each chip answers only at its own bus
// address, and the black-level registers offset the pixels.
#include "platform/DriverInterface.h"
#include "simulator/SimController.h"
#include "simulator/SimScene.h"
#include "simulator/SimSensorBus.h"
#include "simulator/SimSensorChip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct ResetCase {
    uint32_t sensorId;
    uint16_t reg;          // a decoded register with a power-on value
    uint16_t resetReg;     // the soft reset
    uint16_t resetValue;
    uint16_t resetReadBack; // what the reset register reads afterwards
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << "sensor " << c.sensorId; }

class SimChipReset : public ::testing::TestWithParam<ResetCase> {};

} // namespace

TEST_P(SimChipReset, ASoftResetRestoresThePowerOnValues)
{
    const ResetCase& c = GetParam();
    CSimSensorChip chip(c.sensorId);
    const uint16_t powerOn = chip.Read(c.reg);
    ASSERT_FALSE(chip.Holds(c.reg));
    chip.Write(c.reg, uint16_t(powerOn ^ 0x0005));
    ASSERT_EQ(chip.Read(c.reg), uint16_t(powerOn ^ 0x0005));

    chip.Write(c.resetReg, c.resetValue);
    EXPECT_EQ(chip.Read(c.reg), powerOn);
    EXPECT_FALSE(chip.Holds(c.reg));
    EXPECT_EQ(chip.Read(c.resetReg), c.resetReadBack);
    EXPECT_EQ(chip.Resets(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    ChipsWithSoftReset, SimChipReset,
    ::testing::Values(ResetCase{2, 0x3012, 0x301A, 0x0001, 0x0058},   // AR0130: self-clearing
                      ResetCase{10, 0x3012, 0x301A, 0x0001, 0x0058},  // AR0134
                      ResetCase{8, 0x0202, 0x0103, 0x0001, 0x0000},   // MT9J003
                      ResetCase{7, 0x0009, 0x000D, 0x0001, 0x0001},   // MT9M001: held while set
                      ResetCase{3, 0x0009, 0x000D, 0x0001, 0x0001},   // MT9P031
                      ResetCase{1, 0x0009, 0x000D, 0x0001, 0x0001},   // MT9T001
                      ResetCase{5, 0x000B, 0x000C, 0x0003, 0x0000},   // MT9V024
                      ResetCase{18, 0x0010, 0x0012, 0x0080, 0x0000})); // OV7725

TEST(SimSensorChip, RegistersNeverWrittenReadTheirPowerOnValuesOverTheBus)
{
    CSimSensorBus bus;
    bus.AddChip(CSimSensorChip(7)); // MT9M001
    ASSERT_TRUE(bus.Select(0xBA, 0x21));
    EXPECT_EQ(bus.Read(0x20), 0x1104); // read mode 2 out of reset
    EXPECT_EQ(bus.Read(0x04), 0x04FF); // the full 1280-column window
    EXPECT_EQ(bus.Read(0x4B), 0x0000); // no value of its own: 0
    ASSERT_TRUE(bus.Write(0x20, 0x111C));
    EXPECT_EQ(bus.Read(0x20), 0x111C);
}

TEST(SimSensorChip, EachChipAnswersOnlyAtItsOwnAddress)
{
    struct Case {
        uint32_t sensorId;
        uint8_t address;
    };
    for (const Case c : {Case{13, 0x34}, Case{14, 0x34}, Case{16, 0x81}, Case{17, 0x34}, Case{2, 0x20}}) {
        CSimSensorBus bus;
        bus.AddChip(CSimSensorChip(c.sensorId));
        ASSERT_TRUE(bus.Select(c.address, 0x12));
        EXPECT_TRUE(bus.Write(0x3014, 1)) << c.sensorId;
        for (const uint8_t other : {uint8_t(0x20), uint8_t(0x42), uint8_t(0x90), uint8_t(0x36)}) {
            if (other == c.address)
                continue;
            ASSERT_TRUE(bus.Select(other, 0x12));
            EXPECT_FALSE(bus.Write(0x3014, 1)) << c.sensorId << " at " << int(other);
            EXPECT_FALSE(bus.Read(0x3014)) << c.sensorId << " at " << int(other);
        }
    }
}

TEST(SimSensorChip, TheBoardsResetPinRestoresThePowerOnValues)
{
    SimCameraConfig config; // an AR0130 on a type 1 camera: reset on pin 23
    config.sensorId = 2;
    CSimController controller(config);
    auto request = [&](uint8_t code, uint16_t value, uint16_t index) {
        const VendorRequestHeader header{kDeviceToHost, code, value, index, 1, 0};
        std::vector<uint8_t> input(sizeof(header));
        std::memcpy(input.data(), &header, sizeof(header));
        uint8_t answer = 0xEE;
        DWORD returned = 0;
        EXPECT_TRUE(controller.Handle(input.data(), DWORD(input.size()), &answer, 1, &returned));
        return answer;
    };
    constexpr uint8_t kResetPin = 23, kOtherPin = 67;
    request(kReqSensorBus, 0x2220, 0);
    request(kReqWriteSensor, 500, 0x3012);
    CSimSensorChip* chip = controller.SensorBus().Chip();
    ASSERT_NE(chip, nullptr);
    ASSERT_EQ(chip->Read(0x3012), 500);

    request(kReqSetGpio, uint16_t(0 << 8 | kOtherPin), 0);
    request(kReqSetGpio, uint16_t(1 << 8 | kResetPin), 0);
    EXPECT_EQ(chip->Read(0x3012), 500); // another pin, or the reset pin released
    request(kReqSetGpio, uint16_t(0 << 8 | kResetPin), 0);
    EXPECT_EQ(chip->Read(0x3012), 0x0010);
    EXPECT_EQ(chip->Resets(), 1u);
}

TEST(SimScene, TheBlackLevelOffsetsEverySampleBeforeClipping)
{
    CSimScene scene;
    const SimFrameFormat f{64, 48, 8, true};
    SimSensorSettings s;
    s.exposureUs = 2000;
    s.gain = 1.0;
    std::vector<uint8_t> plain(f.Bytes()), offset(f.Bytes());
    scene.Render(s, f, plain.data(), plain.size());
    s.blackLevel = 10.0 / 255;
    scene.Render(s, f, offset.data(), offset.size());
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(offset[i], std::min(plain[i] + 10, 255)) << i;
}
