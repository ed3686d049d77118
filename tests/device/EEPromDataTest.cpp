#include "device/EEPromData0.h"
#include "device/EEPromData1.h"
#include "device/EEPromDataFactory.h"
#include "simulator/SimMemoryImages.h"

#include "EEPromTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace qmc::eeprom;
using qmc::sim::SimIdentity;
using Req = EEPromTestDevice::Request;

SimIdentity Identity()
{
    SimIdentity id;
    id.serial[0] = "SN-EEPROM-0";
    id.serial[1] = "SN-EEPROM-1";
    id.serial[2] = "SN-EEPROM-2";
    id.friendlyName = "Bench camera";
    id.infoText = "info";
    id.productName = "QM-130C";
    id.portType = "USB2.0";
    id.infoWord = 0xA1B2C3D4;
    id.deviceKind = 0x1201;
    id.sensorId = 11;
    return id;
}

struct LayoutCase {
    const char* name;
    std::function<qmc::sim::MemoryImage(const SimIdentity&)> build;
    bool withHeader;
};
const LayoutCase kLayouts[] = {
    {"layout without header", qmc::sim::BuildEepromLayout0, false},
    {"layout with header", qmc::sim::BuildEepromLayout1, true},
};

std::string Text(const char (&field)[32]) { return std::string(field, strnlen(field, 32)); }

TEST(EEPromData, HeaderWordSelectsTheLayoutAndEveryFieldReadsBack)
{
    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        EEPromTestDevice device;
        device.eeprom = layout.build(Identity());
        auto data = CreateEEPromData(&device);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(dynamic_cast<CEEPromData1*>(data.get()) != nullptr, layout.withHeader);
        EXPECT_EQ(dynamic_cast<CEEPromData0*>(data.get()) != nullptr, !layout.withHeader);
        // Choosing the class reads the board id and the header word only.
        EXPECT_EQ(device.requests, (std::vector<Req>{{"ReadBoardId", 0, 0}, {"ReadEeprom", 0x3800, 4}}));

        char text[32];
        for (uint32_t level = 0; level < 3; ++level) {
            ASSERT_EQ(data->ReadSN(text, level), 0);
            EXPECT_EQ(Text(text), Identity().serial[level]);
        }
        ASSERT_EQ(data->ReadFriendlyName(text), 0);
        EXPECT_EQ(Text(text), "Bench camera");
        ASSERT_EQ(data->ReadProductName(text), 0);
        EXPECT_EQ(Text(text), "QM-130C");
        ASSERT_EQ(data->ReadInfoText(text), 0);
        EXPECT_EQ(Text(text), "info");
        ASSERT_EQ(data->ReadPortType(text), 0);
        EXPECT_EQ(Text(text), "USB2.0");
        uint32_t word = 0;
        ASSERT_EQ(data->ReadInfoWord(&word), 0);
        EXPECT_EQ(word, 0xA1B2C3D4u);
        ASSERT_EQ(data->ReadDeviceKindWord(&word), 0);
        EXPECT_EQ(word >> 16, 0x1201u);
        ASSERT_EQ(data->ReadSensorId(&word), 0);
        EXPECT_EQ(word, 11u);
        EXPECT_EQ(data->ReadSN(text, 3), CAMERA_STATUS_INVALID_ARGUMENT);
    }
}

TEST(EEPromData, BlankEepromIsReadWithTheLayoutWithoutHeader)
{
    EEPromTestDevice device;
    auto data = CreateEEPromData(&device);
    ASSERT_NE(dynamic_cast<CEEPromData0*>(data.get()), nullptr);
    uint32_t sensorId = 0;
    ASSERT_EQ(data->ReadSensorId(&sensorId), 0);
    EXPECT_EQ(sensorId, 0xFFFFu);
}

TEST(EEPromData, NoObjectForUnknownBoardOrFailedReads)
{
    EEPromTestDevice unknown(0x1401);
    EXPECT_EQ(CreateEEPromData(&unknown), nullptr);
    EEPromTestDevice noBoard;
    noBoard.Fail("ReadBoardId", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CreateEEPromData(&noBoard), nullptr);
    EEPromTestDevice noHeader;
    noHeader.Fail("ReadEeprom", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(CreateEEPromData(&noHeader), nullptr);
}

TEST(EEPromData, UserDataAreaIsBoundedInBothLayouts)
{
    struct Case {
        uint32_t offset, length;
        int status;
    };
    const Case cases[] = {
        {500, 12, 0}, {500, 13, CAMERA_STATUS_INVALID_ARGUMENT}, {0, 512, 0}, {0, 0, CAMERA_STATUS_INVALID_ARGUMENT},
        {513, 1, CAMERA_STATUS_INVALID_ARGUMENT}, {0xFFFFFFF0u, 32, CAMERA_STATUS_INVALID_ARGUMENT},
    };
    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        EEPromTestDevice device;
        device.eeprom = layout.build(Identity());
        auto data = CreateEEPromData(&device);
        uint8_t bytes[512] = {1, 2, 3};
        for (const Case& c : cases) {
            device.requests.clear();
            EXPECT_EQ(data->WriteUserData(c.offset, bytes, c.length), c.status) << c.offset << "+" << c.length;
            EXPECT_EQ(data->ReadUserData(c.offset, bytes, c.length), c.status) << c.offset << "+" << c.length;
            if (c.status == 0)
                EXPECT_EQ(device.requests, (std::vector<Req>{{"WriteEeprom", 0x3C00 + c.offset, c.length},
                                                             {"ReadEeprom", 0x3C00 + c.offset, c.length}}));
            else
                EXPECT_TRUE(device.requests.empty());
        }
        EXPECT_EQ(data->WriteUserData(0, nullptr, 4), CAMERA_STATUS_INVALID_ARGUMENT);
        const uint8_t last = 0xAB;
        ASSERT_EQ(data->WriteUserData(511, &last, 1), 0);
        EXPECT_EQ(device.eeprom[0x3DFF], 0xAB);
    }
}

TEST(EEPromData, ParamBlockIsReadOnceThenServedFromItsCopy)
{
    EEPromTestDevice device;
    device.eeprom = qmc::sim::BuildEepromLayout1(Identity());
    auto data = CreateEEPromData(&device);
    device.requests.clear();
    DevicePropertyConfig first = {}, second = {};
    ASSERT_EQ(data->ReadParamBlock(&first), 0);
    std::memset(device.eeprom.data() + 0x3800 + 248, 0, 712); // the copy must not see this
    ASSERT_EQ(data->ReadParamBlock(&second), 0);
    EXPECT_EQ(device.requests, (std::vector<Req>{{"ReadEeprom", 0x3800 + 248, 712}}));
    EXPECT_EQ(first.modelCode, 0xAA000001u);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);

    first.modelCode = 0xAA030001;
    ASSERT_EQ(data->WriteParamBlock(&first), 0);
    ASSERT_EQ(data->ReadParamBlock(&second), 0);
    EXPECT_EQ(second.modelCode, 0xAA030001u);
    EXPECT_EQ(device.RequestsTo("ReadEeprom").size(), 1u);
}

TEST(EEPromData, FailedParamBlockReadLeavesTheCallersBlockAndIsRetried)
{
    EEPromTestDevice device;
    device.eeprom = qmc::sim::BuildEepromLayout0(Identity());
    auto data = CreateEEPromData(&device);
    device.Fail("ReadEeprom", CAMERA_STATUS_TRANSFER_FAILED);
    DevicePropertyConfig block = {};
    block.modelCode = 7;
    EXPECT_EQ(data->ReadParamBlock(&block), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(block.modelCode, 7u);
    device.Heal();
    ASSERT_EQ(data->ReadParamBlock(&block), 0);
    EXPECT_EQ(block.modelCode, 0xAA000001u);
}

TEST(EEPromData, SerialNumberWriteStopsAtTheTerminatorAndPads)
{
    EEPromTestDevice device;
    device.eeprom = qmc::sim::BuildEepromLayout1(Identity());
    auto data = CreateEEPromData(&device);
    // A short buffer followed by bytes that must not be read or stored.
    const char buffer[40] = "AB\0XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
    ASSERT_EQ(data->WriteSN(buffer, 2), 0);
    const uint8_t* field = device.eeprom.data() + 0x3800 + 72;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field), 2), "AB");
    for (int i = 2; i < 32; ++i)
        EXPECT_EQ(field[i], 0) << i;
    EXPECT_EQ(data->WriteSN(buffer, 3), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(data->WriteSN(nullptr, 0), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST(EEPromData, TextsAreWrittenWithTheirTerminatorAndReadTerminated)
{
    EEPromTestDevice device;
    device.eeprom = qmc::sim::BuildEepromLayout0(Identity());
    auto data = CreateEEPromData(&device);
    device.requests.clear();
    ASSERT_EQ(data->WriteProductName("QM-2"), 0);
    const std::string longName(40, 'N');
    ASSERT_EQ(data->WriteFriendlyName(longName.c_str()), 0);
    EXPECT_EQ(device.requests, (std::vector<Req>{{"WriteEeprom", 0x3800 + 160, 5}, {"WriteEeprom", 0x3800 + 96, 32}}));
    char text[32];
    std::memset(text, 'z', sizeof text);
    ASSERT_EQ(data->ReadFriendlyName(text), 0);
    EXPECT_EQ(std::string(text), std::string(31, 'N'));
}

TEST(EEPromData, SensorIdOfTheLayoutWithoutHeaderIsPartOfTheKindWord)
{
    EEPromTestDevice device;
    device.eeprom = qmc::sim::BuildEepromLayout0(Identity());
    auto data = CreateEEPromData(&device);
    EXPECT_EQ(data->WriteSensorId(3), CAMERA_STATUS_NOT_SUPPORTED);
    ASSERT_EQ(data->WriteDeviceKindWord(0x20010005), 0);
    uint32_t sensorId = 0;
    ASSERT_EQ(data->ReadSensorId(&sensorId), 0);
    EXPECT_EQ(sensorId, 5u);
    device.Fail("ReadEeprom", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(data->ReadSensorId(&sensorId), CAMERA_STATUS_FAILED);
}

TEST(EEPromData, FormatHeaderAttemptsBothWords)
{
    EEPromTestDevice device;
    CEEPromData1 data(&device);
    ASSERT_EQ(data.FormatHeader(), 0);
    uint32_t words[2];
    std::memcpy(words, device.eeprom.data() + 0x3800, sizeof words);
    EXPECT_EQ(words[0], 0xEEAA0001u);
    EXPECT_EQ(words[1], 1u);
    device.requests.clear();
    device.Fail("WriteEeprom", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(data.FormatHeader(), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(device.requests, (std::vector<Req>{{"WriteEeprom", 0x3800, 4}, {"WriteEeprom", 0x3804, 4}}));
    CEEPromData0 plain(&device);
    EXPECT_EQ(plain.FormatHeader(), 0);
}

} // namespace
