/*
 * Checks how device information and the property block are put together from a simulated device's
 * memory. A memory image is loaded first, persistent data is created from it, and then
 * BuildDeviceInfo or ReadPropertyConfig is run on the result. The tests cover every memory layout
 * listed here, a sensor without a driver, reads that fail, and the corrections made to blocks of
 * older versions. The builder reports the status of a failed read to its caller, while a sensor
 * without a driver is no failure.
 */
#include "device/DeviceInfoBuilder.h"
#include "device/EEPromDataFactory.h"
#include "sensors/SensorFactory.h"
#include "simulator/SimMemoryImages.h"

#include "EEPromTestDevice.h"
#include "TestSensor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using qmc::sim::PropertyVariant;

// A driver that describes itself as a 10-megapixel chip.
class DescribedSensor : public TestSensor {
public:
    // Fills the information held by the base class. The builder shows description, not model, as
    // the sensor's name.
    DescribedSensor(imginf& device, uint32_t sensorId) : TestSensor(device, sensorId)
    {
        m_SensorInfo.sensorId = sensorId;
        std::strcpy(m_SensorInfo.model, "MT9J003");
        std::strcpy(m_SensorInfo.description, "CMOS_10M");
    }
    static std::unique_ptr<SensorInf> Make(uint32_t sensorId, imginf& device)
    {
        return std::make_unique<DescribedSensor>(device, sensorId);
    }
};
const SensorMakerEntry kMakers[] = {{8, DescribedSensor::Make}};
const CSensorFactory kSensors{kMakers};
// An empty factory, for which each sensor id is unknown.
const CSensorFactory kNoSensors{std::span<const SensorMakerEntry>{}};

qmc::sim::SimIdentity Identity(uint32_t sensorId)
{
    qmc::sim::SimIdentity id;
    id.serial[0] = "SN-INFO-0";
    id.friendlyName = "Info camera";
    id.infoText = "info text";
    id.productName = "QM-INFO";
    id.portType = "USB3.0";
    id.deviceKind = 0x2001;
    id.sensorId = sensorId;
    return id;
}

// A device opened far enough to answer the builder: persistent data from a
// header-layout EEPROM, serial number, link information.
struct OpenedDevice {
    // An empty paramBlock stands for a test that doesn't look at the property block; the others
    // pass their own image.
    explicit OpenedDevice(uint32_t sensorId, qmc::sim::MemoryImage paramBlock = {})
    {
        auto id = Identity(sensorId);
        id.paramBlock = std::move(paramBlock);
        // The image must be in place before the persistent data is created from the device.
        device.eeprom = qmc::sim::BuildEepromLayout1(id);
        device.AttachPersistentData(CreateEEPromData(&device));
        device.SetSerialNumber("SN-INFO-0");
        LinkInfo link = {};
        link.word1 = 0x1234;
        device.SetLinkInfo(link);
    }
    EEPromTestDevice device;
};

TEST(DeviceInfoBuilder, FillsTheBodyFromDeviceAndPersistentData)
{
    OpenedDevice opened(8);
    CameraDeviceInfo info;
    // The pattern tells written bytes from untouched ones: reserved fields must come out as 0,
    // while inUse must keep 0x5A.
    std::memset(&info, 0x5A, sizeof info);
    const std::string description(200, 'd');
    ASSERT_EQ(qmc::BuildDeviceInfo(opened.device, kSensors, description.c_str(), "2.1.0.7", &info), 0);
    EXPECT_STREQ(info.infoText, "info text");
    EXPECT_STREQ(info.productName, "QM-INFO");
    EXPECT_STREQ(info.friendlyName, "Info camera");
    // 200 characters are cut to 127, with the terminator after them.
    EXPECT_EQ(std::string(info.description), std::string(127, 'd'));
    EXPECT_STREQ(info.driverVersion, "2.1.0.7");
    EXPECT_STREQ(info.sensorName, "CMOS_10M");
    EXPECT_STREQ(info.portType, "USB3.0");
    EXPECT_EQ(info.linkWord, 0x1234u);
    // Read with a limit of 32, so the comparison doesn't need a terminator within the field.
    EXPECT_EQ(std::string(info.serialNumber, strnlen(info.serialNumber, 32)), "SN-INFO-0");
    EXPECT_EQ(info.structVersion, 0x1216);
    EXPECT_EQ(info.boardId, 0x1201);
    EXPECT_EQ(info.deviceKind, 0x2001u);
    EXPECT_STREQ(info.devicePath, opened.device.GetDevicePath());
    EXPECT_EQ(info.sensorId, 8u);
    EXPECT_EQ(info.reserved96[0], 0);
    EXPECT_EQ(info.reserved528[63], 0);
    EXPECT_EQ(info.inUse, 0x5A); // outside the body
}

TEST(DeviceInfoBuilder, EveryMemoryProfileOpensOrIsRefused)
{
    using namespace qmc::sim;
    using namespace qmc::eeprom;
    const SimIdentity id = Identity(8);
    SimIdentity other = Identity(8);
    other.productName = "QM-SECOND";
    struct Profile {
        const char* name;
        uint16_t boardId;
        MemoryImage eeprom, flash;
        const char* product; // null: the camera cannot be opened
    };
    // The profiles keep a pointer into this string, so it has to outlive them. It is 31 bytes of
    // 0xFF, the state of erased memory.
    const std::string kErasedText(31, '\xFF');
    MemoryImage corrupt = BuildFlash(id);
    // Damages the main record of an otherwise good image, so the refusal is due to the record's
    // content and not to blank memory.
    CorruptRecord(corrupt, kFlashSet.mainRecord);
    const Profile profiles[] = {
        {"EEPROM without header", kBoardEeprom, BuildEepromLayout0(id), {}, "QM-INFO"},
        {"EEPROM with header", kBoardEeprom, BuildEepromLayout1(id), {}, "QM-INFO"},
        {"blank EEPROM", kBoardEeprom, BlankEeprom(), {}, kErasedText.c_str()}, // opens; texts read as erased
        {"flash", kBoardFlash, {}, BuildFlash(id), "QM-INFO"},
        {"network flash, both sets", kBoardGigeFlash, {}, BuildGigeFlash(id, other), "QM-SECOND"},
        {"network flash, one record at each set", kBoardGigeFlash, {}, BuildGigeFlashSplit(id, other), "QM-INFO"},
        {"corrupt flash", kBoardFlash, {}, corrupt, nullptr},
        {"blank flash", kBoardFlash, {}, BlankFlash(), nullptr},
        {"blank network flash", kBoardGigeFlash, {}, BlankFlash(), nullptr},
    };
    for (const Profile& p : profiles) {
        SCOPED_TRACE(p.name);
        EEPromTestDevice device(p.boardId);
        // A profile fills one kind of memory; for an empty image the device keeps what it was made
        // with.
        if (!p.eeprom.empty())
            device.eeprom = p.eeprom;
        if (!p.flash.empty())
            device.flash = p.flash;
        device.AttachPersistentData(CreateEEPromData(&device));
        // A camera that can't be opened shows itself by having no persistent data, and there is
        // nothing further to build from.
        if (!p.product) {
            EXPECT_EQ(device.PersistentDataForTest(), nullptr);
            continue;
        }
        ASSERT_NE(device.PersistentDataForTest(), nullptr);
        DevicePropertyConfig block = {};
        ASSERT_EQ(qmc::ReadPropertyConfig(device.PersistentDataForTest(), &block), 0);
        EXPECT_EQ(block.word136, 2u);
        CameraDeviceInfo info = {};
        ASSERT_EQ(qmc::BuildDeviceInfo(device, kSensors, "d", "v", &info), 0);
        EXPECT_STREQ(info.productName, p.product);
        EXPECT_EQ(info.boardId, p.boardId);
    }
}

TEST(DeviceInfoBuilder, WithoutADriverTheSensorIsUnknown)
{
    // The EEPROM says 8 in the second round, yet the id is reported as 0, because no driver
    // answers for it. The build still succeeds.
    for (const uint32_t sensorId : {0u, 8u}) {
        OpenedDevice opened(sensorId);
        CameraDeviceInfo info = {};
        ASSERT_EQ(qmc::BuildDeviceInfo(opened.device, kNoSensors, "d", "v", &info), 0);
        EXPECT_STREQ(info.sensorName, "Sensor Unknow");
        EXPECT_EQ(info.sensorId, 0u);
    }
}

TEST(DeviceInfoBuilder, FirstFailedReadEndsTheBuild)
{
    for (const char* op : {"ReadFirmwareVersion", "GetLinkInfo"}) {
        // A new device each time, so that the failure set for one read doesn't carry over to the
        // next.
        OpenedDevice opened(8);
        opened.device.SetResult(op, CAMERA_STATUS_TRANSFER_FAILED);
        CameraDeviceInfo info = {};
        EXPECT_EQ(qmc::BuildDeviceInfo(opened.device, kSensors, "d", "v", &info), CAMERA_STATUS_TRANSFER_FAILED) << op;
    }
    OpenedDevice opened(8);
    // Set after opening, so the reads that create the persistent data still succeed and the
    // failure hits the build.
    opened.device.Fail("ReadEeprom", CAMERA_STATUS_TRANSFER_FAILED);
    CameraDeviceInfo info = {};
    EXPECT_EQ(qmc::BuildDeviceInfo(opened.device, kSensors, "d", "v", &info), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(info.deviceKind, 0u);
}

TEST(PropertyConfig, VersionFixUps)
{
    struct Case {
        PropertyVariant variant;
        bool matrixReplaced, lutDefaults;
    };
    // The corrections add up with age: 4104 gets a new matrix and LUT defaults, 4105 the LUT
    // defaults alone, and 4106 keeps its own values.
    const Case cases[] = {
        {PropertyVariant::Version4104, true, true},
        {PropertyVariant::Version4105, false, true},
        {PropertyVariant::Version4106, false, false},
    };
    for (const Case& c : cases) {
        const qmc::sim::MemoryImage stored = qmc::sim::BuildPropertyConfig(c.variant);
        // The block as stored, for comparing the fields that must come through unchanged.
        DevicePropertyConfig original;
        std::memcpy(&original, stored.data(), sizeof original);
        OpenedDevice opened(8, stored);
        DevicePropertyConfig block = {};
        ASSERT_EQ(qmc::ReadPropertyConfig(opened.device.PersistentDataForTest(), &block), 0);
        SCOPED_TRACE(block.configVersion);
        EXPECT_EQ(block.word136, 2u);
        EXPECT_EQ(block.bayerAlgorithmMask, 0x101u);
        const int32_t* m = block.factorySettings.colorMatrix;
        if (c.matrixReplaced) {
            // Indexes 0, 4 and 8 are the diagonal of the 3 x 3 matrix. Each row adds up to 336 -
            // 40 - 40 = 256.
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(m[i], i % 4 == 0 ? 336 : -40) << i;
        } else {
            // 36 bytes are the nine 32-bit entries.
            EXPECT_EQ(std::memcmp(m, original.factorySettings.colorMatrix, 36), 0);
        }
        const auto& s = block.factorySettings;
        if (c.lutDefaults) {
            EXPECT_EQ(s.gamma, 100u);
            EXPECT_EQ(s.lutContrast, 100u);
            EXPECT_EQ(s.lutPreset, 0u);
            EXPECT_EQ(block.gammaMin, 0u);
            EXPECT_EQ(block.gammaMax, 1000u);
            EXPECT_EQ(block.lutContrastMin, 0u);
            EXPECT_EQ(block.lutContrastMax, 200u);
            EXPECT_EQ(block.lutPresetCount, 3u);
            // Three set bits, matching the count of 3.
            EXPECT_EQ(block.lutPresetMask, 7u);
        } else {
            EXPECT_EQ(s.gamma, original.factorySettings.gamma);
            EXPECT_EQ(s.lutPreset, original.factorySettings.lutPreset);
            EXPECT_EQ(block.gammaMax, original.gammaMax);
            EXPECT_EQ(block.lutPresetCount, original.lutPresetCount);
        }
    }
}

TEST(PropertyConfig, LightFrequencyOutsideItsTwoValuesBecomes50Hz)
{
    // Pairs of stored and read value: 1 and 2 are kept, while 0 below them and 3 above them both
    // become 1.
    for (const auto& [stored, read] : {std::pair{0u, 1u}, {1u, 1u}, {2u, 2u}, {3u, 1u}}) {
        qmc::sim::SimPropertyProfile profile;
        profile.lightFrequency = stored;
        OpenedDevice opened(8, qmc::sim::BuildPropertyConfig(profile));
        DevicePropertyConfig block = {};
        ASSERT_EQ(qmc::ReadPropertyConfig(opened.device.PersistentDataForTest(), &block), 0);
        EXPECT_EQ(block.factorySettings.lightFrequency, read) << stored;
    }
    // Without persistent data the read fails instead of returning an untouched block as a success.
    DevicePropertyConfig block = {};
    EXPECT_EQ(qmc::ReadPropertyConfig(nullptr, &block), CAMERA_STATUS_FAILED);
}

} // namespace
