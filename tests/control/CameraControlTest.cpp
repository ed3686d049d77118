/*
 * Opens and closes a camera control over a programmable fake device and checks status codes, the
 * settings in force and the files left behind. A test first prepares the fake or writes group
 * files, then calls Open, whose two numbers select the load mode and the group, and compares the
 * camera's record with the calls the fake has counted by name. Close usually comes last, since the
 * group file and the SAVE file are written there. The later tests look at closing itself, while a
 * reconnection is pending or another thread holds the API mutex.
 */
#include "CameraControlFixture.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <list>
#include <thread>

namespace {

using Camera = CameraControlFixture;

TEST_F(Camera, ValidCameraWithoutFilesOpensWithFactorySettingsAndWritesGroupAndSaveOnClose)
{
    ASSERT_EQ(Open(), 0);
    const CameraParameterRecord& p = camera->Parameter();
    EXPECT_TRUE(camera->IsInitialised());
    EXPECT_TRUE(camera->IsDevValid());
    EXPECT_EQ(p.image.exposureUs, 10000.0);
    EXPECT_EQ(p.magic, CAMERA_PARAMETER_MAGIC) << "the record's defaults around the factory settings";
    EXPECT_EQ(p.triggerFrameCount, 1u);
    EXPECT_EQ(p.deviceKind, FakeCameraDevice::kDeviceKind);
    EXPECT_EQ(camera->CurResolution().width, 1280u);
    EXPECT_STREQ(camera->DevInfo().sensorName, "CMOS_1.2M");
    EXPECT_EQ(camera->SensorRawMediaType(), FakeCameraDevice::kRawType);
    EXPECT_EQ(device->Count("OpenStream"), 1u);
    EXPECT_EQ(device->Count("StopReceiver"), 1u) << "not playing yet";
    // Opening with factory settings writes nothing; both files below appear through Close.
    EXPECT_TRUE(Files().empty());
    Close();
    EXPECT_TRUE(Exists(GroupFile("A")));
    EXPECT_TRUE(Exists(GroupFile("SAVE")));
    EXPECT_EQ(device->Count("CloseDevice"), 1u);
}

TEST_F(Camera, InitHandsTheSettingsToTheProcessingObjects)
{
    device->config.imageFeatures[1] = 1; // one-shot white balance
    device->config.imageFeatures[2] = 0;
    // The feature bytes and this limit are changed from the fake's own values, so the checks show
    // that they travelled from the device block into the white balance object.
    device->config.wbGainLimits[5] = 400;
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(exposure->inits, 1);
    EXPECT_EQ(exposure->lastSensor.analogGainMax, 16000u);
    EXPECT_EQ(exposure->lastSettings.exposureUs, 10000.0);
    EXPECT_EQ(exposure->lastSettings.aeGainMax, 16000u) << "the AE gain range is clamped into the sensor's";
    EXPECT_EQ(exposure->lastSettings.aeGainMin, 1000u);
    EXPECT_EQ(exposure->posted, std::vector<double>{FakeCameraDevice::kFrameTimeUs});
    EXPECT_EQ(wb->inits, 1);
    EXPECT_EQ(wb->oneShot, 1u);
    EXPECT_EQ(wb->continuous, 0u);
    EXPECT_EQ(wb->limits[5], 400u);
    EXPECT_EQ(camera->Capability().sensorCap.withDefault.defaultResolution.width, 1280u);
}

TEST_F(Camera, InvalidPropertyBlockGivesMinus51WithoutDeviceAndWritesNothing)
{
    // Clearing the valid flag leaves a camera object that counts as initialised but has no device.
    // The two states must be kept apart: such a camera can be closed normally, yet it has no
    // capability to give.
    device->config.valid = 0;
    ASSERT_EQ(Open(), CAMERA_STATUS_DEVICE_DATA_MISSING);
    EXPECT_TRUE(camera->IsInitialised());
    EXPECT_FALSE(camera->IsDevValid());
    EXPECT_FALSE(camera->HasDevice());
    CameraCapability cap{};
    CameraDeviceInfo info{};
    DevicePropertyConfig cfg{};
    char fw[32];
    EXPECT_EQ(camera->GetCapability(&cap, &info, &cfg, fw), CAMERA_STATUS_FAILED);
    EXPECT_EQ(device->Count("OpenStream"), 0u) << "a camera without device data gets no stream";
    Close();
    EXPECT_TRUE(Files().empty());
}

TEST_F(Camera, GroupFromTheSaveFileIsFollowed)
{
    // The SAVE file names group 1 and so leads to B. The two exposures differ to show which file
    // won: 3333 from B, not 2222 from SAVE itself.
    WriteFile(GroupFile("SAVE"), FileRecord(1, 2222.0));
    WriteFile(GroupFile("B"), FileRecord(1, 3333.0));
    ASSERT_EQ(Open(-1, -1), 0);
    EXPECT_EQ(camera->Parameter().image.exposureUs, 3333.0);
    EXPECT_EQ(camera->Parameter().image.paramGroup, 1u);
    EXPECT_STREQ(camera->LastParamFile(), GroupFile("B").c_str());
}

TEST_F(Camera, SaveFileItselfServesWhenItsGroupHasNoFile)
{
    WriteFile(GroupFile("SAVE"), FileRecord(1, 2222.0));
    ASSERT_EQ(Open(-1, -1), 0);
    EXPECT_EQ(camera->Parameter().image.exposureUs, 2222.0);
    // The record in the SAVE file says group 1, but with no file for that group its settings are
    // used and the number falls back to 0.
    EXPECT_EQ(camera->Parameter().image.paramGroup, 0u) << "the factory group";
}

TEST_F(Camera, ModeMinus2TakesTheSaveFileAsItIs)
{
    WriteFile(GroupFile("SAVE"), FileRecord(1, 2222.0));
    WriteFile(GroupFile("B"), FileRecord(1, 3333.0));
    ASSERT_EQ(Open(-2, -2), 0);
    EXPECT_EQ(camera->Parameter().image.exposureUs, 2222.0);
    EXPECT_EQ(camera->Parameter().image.paramGroup, 1u);
}

TEST_F(Camera, Group255KeepsTheFactorySettingsWhateverFilesExist)
{
    WriteFile(GroupFile("SAVE"), FileRecord(1, 2222.0));
    WriteFile(GroupFile("A"), FileRecord(0, 4444.0));
    ASSERT_EQ(Open(0, 255), 0);
    EXPECT_EQ(camera->Parameter().image.exposureUs, 10000.0);
}

TEST_F(Camera, ExplicitGroupLoadsItsFileAndFailsWithoutIt)
{
    WriteFile(GroupFile("C"), FileRecord(2, 5555.0));
    ASSERT_EQ(Open(0, 2), 0);
    EXPECT_EQ(camera->Parameter().image.exposureUs, 5555.0);
    // No file exists for group D, and an explicit request for it is an error. The modes with
    // negative numbers fall back instead.
    EXPECT_EQ(Open(0, 3), CAMERA_STATUS_PARAM_FILE_MISSING);
    EXPECT_FALSE(camera->HasDevice());
}

TEST_F(Camera, StoredResolutionOutsideTheMaskAndUnlistedMediaTypeFallBack)
{
    CameraParameterRecord rec = FileRecord(0, 1000.0);
    rec.image.resolutionIndex = 2; // listed, but its bit is clear in the mask
    rec.sensorMediaType = CAMERA_MEDIA_TYPE_MONO8;
    WriteFile(GroupFile("A"), rec);
    ASSERT_EQ(Open(0, 0), 0);
    EXPECT_EQ(camera->Parameter().image.resolutionIndex, 0u);
    EXPECT_EQ(camera->CurResolution().width, 1280u);
    EXPECT_EQ(camera->Parameter().sensorMediaType, FakeCameraDevice::kRawType);
    EXPECT_EQ(device->lastStream.mediaType, FakeCameraDevice::kRawType);
}

TEST_F(Camera, AllowedStoredResolutionAndMediaTypeAreKept)
{
    CameraParameterRecord rec = FileRecord(0, 1000.0);
    // Index 1 is allowed by the mask, in contrast to index 2 in the test before, so the 640 wide
    // resolution must reach both the record and the stream.
    rec.image.resolutionIndex = 1;
    rec.sensorMediaType = FakeCameraDevice::kOtherRawType;
    WriteFile(GroupFile("A"), rec);
    ASSERT_EQ(Open(0, 0), 0);
    EXPECT_EQ(camera->CurResolution().width, 640u);
    EXPECT_EQ(device->lastStream.resolution.width, 640u);
    EXPECT_EQ(device->lastStream.mediaType, FakeCameraDevice::kOtherRawType);
}

struct OpenFailure {
    const char* op;
    int deviceStatus;
    int expected;
};

TEST_F(Camera, OpenSerialDataAndStreamFailuresGiveTheirCodesAndLeaveTheDeviceDetached)
{
    // The cases follow the order of opening, and the status handed out is not always the device's
    // own: the serial number's error passes through, while the capability's and the stream's
    // become the general failure.
    const OpenFailure cases[] = {
        {"OpenDevice", CAMERA_STATUS_NO_HANDLE, CAMERA_STATUS_OPEN_FAILED},
        {"GetSN", CAMERA_STATUS_TRANSFER_FAILED, CAMERA_STATUS_TRANSFER_FAILED},
        {"GetCapability", CAMERA_STATUS_TRANSFER_FAILED, CAMERA_STATUS_FAILED},
        {"OpenStream", CAMERA_STATUS_STREAM_OPEN_FAILED, CAMERA_STATUS_FAILED},
    };
    for (const auto& c : cases) {
        // A new fake for each case starts its call counts and programmed failures afresh.
        device = std::make_shared<FakeCameraDevice>();
        device->Program(c.op, c.deviceStatus);
        EXPECT_EQ(Open(), c.expected) << c.op;
        EXPECT_FALSE(camera->HasDevice()) << c.op;
        EXPECT_FALSE(camera->IsInitialised()) << c.op;
        // CloseDevice must match a successful open: when OpenDevice itself fails nothing is
        // closed, and when a later step such as GetSN fails the device is closed once.
        const size_t opened = c.expected == CAMERA_STATUS_OPEN_FAILED ? 0u : 1u;
        EXPECT_EQ(device->Count("CloseDevice"), opened) << c.op;
        Close();
        EXPECT_TRUE(Files().empty()) << c.op;
    }
}

TEST_F(Camera, CloseOfALostCameraUnregistersItBeforeTheFramePoolGoes)
{
    ASSERT_EQ(Open(), 0);
    camera->StopStream();
    camera->DetachDevice();
    ASSERT_TRUE(camera->RequestReconnect(camera.get()));
    ASSERT_TRUE(provider.IsRegistered(camera.get()));
    CameraControl* raw = camera.get();
    bool stillOpenAtUnregister = false;
    // The callback looks at the camera at the moment it leaves the list. It must still be
    // initialised then; with the pool already gone, a reconnection arriving just before would have
    // nothing to stream into.
    provider.onUnregister = [&] { stillOpenAtUnregister = raw->IsInitialised(); };
    Close();
    EXPECT_FALSE(provider.IsRegistered(raw));
    EXPECT_TRUE(stillOpenAtUnregister);
    EXPECT_EQ(provider.unregistrations, 1);
}

TEST_F(Camera, ReconnectDuringCloseFindsTheCameraBusyAndLeavesItAlone)
{
    ASSERT_EQ(Open(), 0);
    camera->StopStream();
    camera->DetachDevice();
    camera->RequestReconnect(camera.get());
    // Clears the calls recorded by the first opening, so the zero counts at the end speak for the
    // reconnection alone.
    device->Forget();
    // The keep-alive pass comes while the camera is closing (API mutex held).
    CameraControl* raw = camera.get();
    std::list<std::shared_ptr<CQMDevice>> present{device};
    provider.onUnregister = [&] {
        // The call comes from a second thread, as one made on the closing thread would not meet a
        // mutex held by somebody else. The join also means that OnReconnect must give up at once:
        // if it waited for the mutex, Close would wait for it and neither would end.
        std::thread worker([&] { provider.lastReconnectResult = raw->OnReconnect(&present); });
        worker.join();
    };
    Close();
    EXPECT_EQ(provider.lastReconnectResult, CAMERA_STATUS_FAILED);
    EXPECT_EQ(device->Count("OpenDevice"), 0u) << "never re-attached";
    EXPECT_EQ(device->Count("OpenStream"), 0u);
}

TEST_F(Camera, CloseSavesTheSettingsInForceAtTheEnd)
{
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(camera->GigeSetTransPacketSize(4000), 0);
    Close();
    CameraParameterRecord saved{};
    // One buffer serves for the three tables because this test looks at the record and not at
    // their contents.
    std::vector<uint16_t> lut(qmc::kLutEntries);
    ASSERT_EQ(qmc::GetCfgFile(GroupFile("SAVE").c_str(), &saved, lut.data(), lut.data(), lut.data()), 0);
    EXPECT_EQ(saved.packetSize, 4000u);
    EXPECT_EQ(saved.image.paramGroup, 0u) << "the SAVE file names the group in use";
}

TEST_F(Camera, CloseWaitsForAnOperationInProgressBeforeItSaves)
{
    ASSERT_EQ(Open(), 0);
    CameraControl* raw = camera.get();
    std::promise<void> holding;
    std::thread setter([&] {
        std::lock_guard api(raw->ApiMutex());
        holding.set_value();
        // Long enough that a close which does not wait saves the old value.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        raw->GigeSetTransPacketSize(4000);
    });
    // Waits until the setter holds the mutex. Otherwise Close could run first and save before
    // there was anything to wait for.
    holding.get_future().wait();
    Close();
    setter.join();
    CameraParameterRecord saved{};
    std::vector<uint16_t> lut(qmc::kLutEntries);
    // Reads the group file, where the test before this one read SAVE; 4000 there shows that Close
    // saved after the setter had finished.
    ASSERT_EQ(qmc::GetCfgFile(GroupFile("A").c_str(), &saved, lut.data(), lut.data(), lut.data()), 0);
    EXPECT_EQ(saved.packetSize, 4000u);
}

} // namespace
