#include "FakeDevice.h"
#include "FakeEEPromData.h"
#include "LogCapture.h"
#include "SimUsbCamera.h"
#include "TestSensor.h"
#include "device/EEPromData.h"
#include "sensors/SensorFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr uint32_t kMonoChipId = 7;     // probes register 0 for 0x8431
constexpr uint16_t kMonoChipAnswer = 0x8431;

const SensorMakerEntry kTestMakers[] = {{kMonoChipId, &TestSensor::Make}};

// A device with persistent data naming sensor 7 and a chip that answers it.
class QMDeviceInitSensor : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSensor::ResetCounters();
        auto data = std::make_unique<FakeEEPromData>();
        data->sensorId = kMonoChipId;
        eeprom = data.get();
        device.AttachPersistentData(std::move(data));
        device.UseFactory(factory);
        device.SetSensorReg(0x0000, kMonoChipAnswer);
    }

    int Init() { return device.InitSensor(&param); }

    CSensorFactory factory{kTestMakers};
    FakeDevice device;
    FakeEEPromData* eeprom = nullptr;
    SensorInitParam param{};
};

TEST_F(QMDeviceInitSensor, ProbesOnceAndRunsTheDriversInitOnEveryCall)
{
    ASSERT_EQ(Init(), 0);
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(device.CallsTo("ReadSensorReg").size(), 1u);
    EXPECT_EQ(TestSensor::PowerUps(), 1);
    EXPECT_EQ(TestSensor::Constructed(), 2); // the probe's driver and the kept one
    EXPECT_EQ(std::count(eeprom->calls.begin(), eeprom->calls.end(), "ReadSensorId"), 1);
    auto* sensor = static_cast<TestSensor*>(device.Sensor());
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->initCalls, 2);
}

TEST_F(QMDeviceInitSensor, LoadsTheFpgaOnlyOnAKnownDeviceType)
{
    device.SetDeviceType(0);
    ASSERT_EQ(Init(), 0);
    EXPECT_TRUE(device.CallsTo("LoadFpga").empty());

    FakeDevice typed;
    typed.SetDeviceType(1);
    auto data = std::make_unique<FakeEEPromData>();
    data->sensorId = kMonoChipId;
    typed.AttachPersistentData(std::move(data));
    typed.UseFactory(factory);
    typed.SetSensorReg(0x0000, kMonoChipAnswer);
    typed.SetResult("LoadFpga", CAMERA_STATUS_TRANSFER_FAILED); // not a configuration failure: goes on
    EXPECT_EQ(typed.InitSensor(&param), 0);
    EXPECT_EQ(typed.CallsTo("LoadFpga").size(), 1u);
}

TEST_F(QMDeviceInitSensor, FpgaConfigurationFailureMeansNoSensor)
{
    LogCapture log;
    device.SetDeviceType(1);
    device.SetResult("LoadFpga", CAMERA_STATUS_FPGA_FAILED);
    EXPECT_EQ(Init(), CAMERA_STATUS_NO_SENSOR);
    EXPECT_FALSE(device.HasSensor());
    EXPECT_TRUE(LogCapture::Contains("sensor manual set failed\r\n"));
}

TEST_F(QMDeviceInitSensor, FailuresBeforeTheDriverExists)
{
    LogCapture log;
    eeprom->results["ReadSensorId"] = CAMERA_STATUS_TRANSFER_FAILED;
    EXPECT_EQ(Init(), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_TRUE(LogCapture::Contains("get sensor type failed\r\n"));

    eeprom->results.clear();
    device.SetSensorReg(0x0000, 0x8421); // another chip
    EXPECT_EQ(Init(), CAMERA_STATUS_NO_SENSOR);
    EXPECT_FALSE(device.HasSensor());

    FakeDevice unopened; // no persistent data
    EXPECT_EQ(unopened.InitSensor(&param), CAMERA_STATUS_FAILED);
    EXPECT_EQ(device.InitSensor(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(QMDeviceInitSensor, DriverInitFailureIsLoggedNarrowAndReturned)
{
    ASSERT_EQ(Init(), 0);
    static_cast<TestSensor*>(device.Sensor())->initResult = CAMERA_STATUS_TRANSFER_FAILED;
    LogCapture log;
    EXPECT_EQ(Init(), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_TRUE(LogCapture::Contains("InitSensor failed\r\n"));
    EXPECT_TRUE(device.HasSensor()) << "the driver stays for the next stream";
}

TEST(QMDevice, BuiltInFactoryHasNoDriverForUnknownIds)
{
    FakeDevice device;
    auto data = std::make_unique<FakeEEPromData>();
    data->sensorId = 99;
    device.AttachPersistentData(std::move(data));
    SensorInitParam param{};
    EXPECT_EQ(device.InitSensor(&param), CAMERA_STATUS_NO_SENSOR);
}

TEST(QMDevice, SensorForwardersWithoutADriverAnswerNoSensor)
{
    FakeDevice device;
    uint32_t u = 0;
    double d = 0;
    SensorInfo info{};
    SensorCapability cap{};
    CameraFrameHead head{};
    CameraResolution res{};
    const std::function<int()> calls[] = {
        [&] { return device.Standby(); },
        [&] { return device.SetModeWord(1); },
        [&] { return device.GetLineTimeNs(&u); },
        [&] { return device.SetExposureLines(1); },
        [&] { return device.SetExposureTime(1.0); },
        [&] { return device.GetExposureTime(&d); },
        [&] { return device.GetExposureLineTime(&d); },
        [&] { return device.SetFrameTime(1.0); },
        [&] { return device.GetFrameTime(&d); },
        [&] { return device.SetFrameSpeed(1); },
        [&] { return device.GetFrameSpeed(&u); },
        [&] { return device.GetFrameTimeRange(&u, &u); },
        [&] { return device.Reserved15(1, 2); },
        [&] { return device.GetAnalogGainRange(&u, &u); },
        [&] { return device.SetAnalogGain(1000); },
        [&] { return device.GetAnalogGain(&u); },
        [&] { return device.SetBlackLevel(1); },
        [&] { return device.GetBlackLevel(&u); },
        [&] { return device.Img_Enable(); },
        [&] { return device.Img_Disable(); },
        [&] { return device.SetTriggerMode(1); },
        [&] { return device.SoftTrigger(); },
        [&] { return device.GetSensorInfo(&info); },
        [&] { return device.GetSensorCapability(&cap); },
        [&] { return device.GetImageInfo(&head); },
        [&] { return device.SetResolution(&res); },
        [&] { return device.GetResolution(&res); },
        [&] { return device.SetWindowStart(1, 2); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i)
        EXPECT_EQ(calls[i](), CAMERA_STATUS_NO_SENSOR) << "forwarder " << i;
}

TEST(QMDevice, SensorForwardersReachTheDriver)
{
    TestSensor::ResetCounters();
    const CSensorFactory factory(kTestMakers);
    FakeDevice device;
    auto data = std::make_unique<FakeEEPromData>();
    data->sensorId = kMonoChipId;
    device.AttachPersistentData(std::move(data));
    device.UseFactory(factory);
    device.SetSensorReg(0x0000, kMonoChipAnswer);
    SensorInitParam param{};
    ASSERT_EQ(device.InitSensor(&param), 0);

    EXPECT_EQ(device.SetAnalogGain(2500), 0);
    uint32_t gain = 0;
    EXPECT_EQ(device.GetAnalogGain(&gain), 0);
    EXPECT_EQ(gain, 2500u);
    EXPECT_EQ(device.GetSensorInfo(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST(QMDevice, PersistentDataForwardersPassThroughOrFailWithoutData)
{
    FakeDevice device;
    char text[32] = {};
    uint32_t word = 0;
    EXPECT_EQ(device.GetFriendlyName(text), CAMERA_STATUS_FAILED);
    EXPECT_EQ(device.SetSensorId(3), CAMERA_STATUS_FAILED);
    EXPECT_EQ(device.LoadUserData(0, text, sizeof text), CAMERA_STATUS_FAILED);

    auto data = std::make_unique<FakeEEPromData>();
    auto* eeprom = data.get();
    device.AttachPersistentData(std::move(data));
    eeprom->results["WriteSensorId"] = CAMERA_STATUS_NOT_SUPPORTED;
    EXPECT_EQ(device.GetPortType(text), 0);
    EXPECT_STREQ(text, "ReadPortType");
    EXPECT_EQ(device.SetSensorId(3), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(device.GetInfoWord(&word), 0);
    EXPECT_EQ(device.SaveUserData(0, text, 4), 0);
    const std::vector<std::string> expected = {"ReadPortType", "WriteSensorId", "ReadInfoWord", "WriteUserData"};
    EXPECT_EQ(eeprom->calls, expected);
}

TEST(QMDevice, SerialOfThirtyTwoCharactersIsCopiedAndComparedBounded)
{
    const char serial[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 characters
    FakeDevice device;
    device.SetSerialNumber(serial);

    EXPECT_EQ(device.GetSN(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    char out[33];
    std::memset(out, '#', sizeof out);
    ASSERT_EQ(device.GetSN(out), 0);
    EXPECT_EQ(std::memcmp(out, serial, 32), 0);
    EXPECT_EQ(out[32], '#') << "GetSN writes exactly the 32-byte field";

    // A full 32-byte field from a record, not terminated, followed by other bytes.
    struct {
        char field[32];
        char next[4];
    } record;
    std::memcpy(record.field, serial, 32);
    std::memcpy(record.next, "XYZ", 4);
    EXPECT_TRUE(device.IsSameSN(record.field));
    EXPECT_TRUE(device.IsSameSN(serial));
    EXPECT_FALSE(device.IsSameSN("abcdefghijklmnopqrstuvwxyz012345"));
    EXPECT_FALSE(device.IsSameSN("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"));
    EXPECT_FALSE(device.IsSameSN(nullptr));
}

TEST(QMDevice, SerialComparisonIsExactAndCaseSensitive)
{
    FakeDevice device;
    device.SetSerialNumber("QM0001a");
    EXPECT_TRUE(device.IsSameSN("QM0001a"));
    EXPECT_FALSE(device.IsSameSN("QM0001A"));
    EXPECT_FALSE(device.IsSameSN("QM0001"));
    EXPECT_FALSE(device.IsSameSN("QM0001ab"));
}

TEST(QMDevice, DeviceInfoCarriesTheFirmwareText)
{
    struct Case {
        uint16_t word;
        const char* text;
    };
    const Case cases[] = {{0x1234, "v1.2.3.4"}, {0x1A2B, "v1.10.2.11"}, {0x0000, "v0.0.0.0"}, {0xFFFF, "v15.15.15.15"}};
    for (const auto& c : cases) {
        FakeDevice device;
        CameraDeviceInfo body{};
        std::strcpy(body.productName, "Product");
        body.sensorId = 2;
        device.SetDeviceInfo(body);
        device.SetFirmwareWord(c.word);

        CameraDeviceInfo out;
        std::memset(&out, 0x5A, sizeof out);
        char fw[32];
        ASSERT_EQ(device.GetDeviceInfo(&out, fw), 0);
        EXPECT_STREQ(fw, c.text);
        EXPECT_STREQ(out.productName, "Product");
        EXPECT_EQ(out.sensorId, 2u);
        EXPECT_EQ(out.firmwareVersion, c.word);
        EXPECT_EQ(out.inUse, 0x5A) << "the in-use byte is the enumeration's";
    }
    FakeDevice device;
    CameraDeviceInfo out{};
    EXPECT_EQ(device.GetDeviceInfo(&out, nullptr), 0);
    EXPECT_EQ(device.GetDeviceInfo(nullptr, nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST(QMDevice, PathsCompareExactly)
{
    FakeDevice a("\\\\?\\usb#vid_1#a");
    FakeDevice b("\\\\?\\usb#vid_1#a");
    FakeDevice c("\\\\?\\USB#VID_1#A");
    EXPECT_STREQ(a.GetDevicePath(), "\\\\?\\usb#vid_1#a");
    EXPECT_TRUE(a.IsSamePath("\\\\?\\usb#vid_1#a"));
    EXPECT_FALSE(a.IsSamePath("\\\\?\\USB#VID_1#A"));
    EXPECT_FALSE(a.IsSamePath(nullptr));
    EXPECT_TRUE(a.IsSameDevice(&b));
    EXPECT_FALSE(a.IsSameDevice(&c));
    EXPECT_FALSE(a.IsSameDevice(nullptr));
}

TEST(QMDevice, LongTextsAreCutToTheirFields)
{
    const std::string longPath(300, 'p');
    const std::string longText(100, 'd');
    FakeDevice device(longPath.c_str(), longText.c_str(), longText.c_str());
    EXPECT_EQ(std::strlen(device.GetDevicePath()), CQMDevice::kPathChars - 1);

    char out[32];
    ASSERT_EQ(device.GetDeviceDescription(out), 0);
    EXPECT_EQ(std::string(out), std::string(31, 'd'));
    ASSERT_EQ(device.GetDriverVersion(out, 0), 0);
    EXPECT_EQ(std::string(out), std::string(31, 'd'));
    EXPECT_EQ(device.GetDeviceDescription(nullptr), 0);
}

TEST(QMDevice, InUseFollowsTheLinkInformation)
{
    FakeDevice device;
    LinkInfo link{};
    link.inUse = 1;
    device.SetLinkInfo(link);
    EXPECT_TRUE(device.IsInUse());
    link.inUse = 0;
    device.SetLinkInfo(link);
    EXPECT_FALSE(device.IsInUse());
    link.inUse = 1;
    device.SetLinkInfo(link);
    device.SetResult("GetLinkInfo", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_FALSE(device.IsInUse());
}

TEST(QMDevice, NetworkOperationsAreNotSupported)
{
    FakeDevice device;
    EXPECT_EQ(device.GigeGetIp(nullptr), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(device.GigeSetIp(nullptr), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(device.Reserved127(nullptr), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(device.SetTransPacketSize(1500), CAMERA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(device.PulseGuide(0, 100), CAMERA_STATUS_NOT_SUPPORTED);
}

TEST(QMDevice, PropertyBlockIsCopiedWhole)
{
    FakeDevice device;
    DevicePropertyConfig out;
    std::memset(&out, 0xA5, sizeof out);
    ASSERT_EQ(device.GetPropertyConfig(&out), 0);
    EXPECT_EQ(out.modelCode, 0u);
    EXPECT_EQ(out.reserved520[191], 0);
    EXPECT_EQ(device.GetPropertyConfig(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST(QMDevice, ConstructionAndDestructionAreLogged)
{
    LogCapture log;
    char created[64];
    char deleted[64];
    {
        FakeDevice device;
        std::snprintf(created, sizeof created, "new device %p\r\n", static_cast<void*>(&device));
        std::snprintf(deleted, sizeof deleted, "delete device %p\r\n", static_cast<void*>(&device));
    }
    EXPECT_TRUE(LogCapture::Contains(created)) << created;
    EXPECT_TRUE(LogCapture::Contains(deleted)) << deleted;
}

// The USB layer answers these without a transfer.
TEST(DeviceInterface, UsbLayerKeepsTheTypeAcceptsAnyMediaTypeAndHasNoImageRequest)
{
    SimUsbCamera camera("\\\\?\\nowhere", 303);
    EXPECT_EQ(camera.GetDeviceType(), 303u);
    for (uint32_t code : {CAMERA_MEDIA_TYPE_BAYGR8, CAMERA_MEDIA_TYPE_MONO12, 0u, 0xFFFFFFFFu})
        EXPECT_EQ(camera.SetMediaType(code), 0) << std::hex << code;
    EXPECT_EQ(camera.RequestTransferImage(), CAMERA_STATUS_NOT_SUPPORTED);
}

} // namespace
