#include "CameraControlFixture.h"
#include "LogCapture.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <mutex>
#include <thread>

namespace {

using Stream = CameraControlFixture;

std::vector<int64_t> Args(std::initializer_list<int64_t> a) { return a; }

TEST_F(Stream, EveryOpeningConfiguresStrobeAndPwmOutputs)
{
    device->config.outputCount = 3;
    CameraParameterRecord rec = FileRecord(0, 1000.0);
    rec.outputs[0] = {0, 0, {}, 1, 10, 0, 500, 0, 0};
    rec.outputs[1] = {0, 0, {}, 2, 20, 1, 600, 0, 0};
    rec.outputs[2] = {2, 0, {}, 0, 0, 0, 0, 300, 1200};
    WriteFile(GroupFile("A"), rec);
    ASSERT_EQ(Open(0, 0), 0);
    auto modes = device->Ops("SetOutputIOMode");
    ASSERT_EQ(modes.size(), 6u);
    EXPECT_EQ(modes[0].args, Args({0, 255}));
    EXPECT_EQ(modes[1].args, Args({0, 0}));
    EXPECT_EQ(modes[5].args, Args({2, 2}));
    auto strobes = device->Ops("SetStrobePulseWidth");
    ASSERT_EQ(strobes.size(), 2u);
    EXPECT_EQ(strobes[0].args, Args({0, 500}));
    EXPECT_EQ(strobes[1].args, Args({1, 600}));
    EXPECT_EQ(device->Ops("SetStrobeDelayTime")[1].args, Args({1, 20}));
    auto pwm = device->Ops("SetOutputIOPWM");
    ASSERT_EQ(pwm.size(), 1u);
    EXPECT_EQ(pwm[0].args, Args({2, 1200, 300})) << "the third output's own period and high time";

    device->Forget();
    ASSERT_EQ(camera->RestartStream(true), 0);
    EXPECT_EQ(device->Count("SetOutputIOPWM"), 1u);
    EXPECT_EQ(device->Count("SetStrobeMode"), 2u);
}

TEST_F(Stream, OpeningSendsExposureGainBlackLevelAndStartsTheTransfer)
{
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(device->Ops("SetExposureTime")[0].args, Args({10000}));
    EXPECT_EQ(device->Ops("SetAnalogGain")[0].args, Args({1500}));
    EXPECT_EQ(device->Ops("SetBlackLevel")[0].args, Args({4}));
    EXPECT_EQ(device->Ops("SetTriggerMode")[0].args, Args({0}));
    EXPECT_EQ(device->Count("StartTransfer"), 1u);
    EXPECT_EQ(device->Count("SetTransPacketSize"), 0u) << "a USB camera";
}

TEST_F(Stream, HardwareTriggerSetsUpTheTriggerInputs)
{
    device->config.inputCount = 2;
    CameraParameterRecord rec = FileRecord(0, 1000.0);
    rec.image.triggerMode = 2;
    rec.triggerFrameCount = 3;
    rec.inputs[0] = {0, {}, 2, 700};
    rec.inputs[1] = {1, {}, 1, 800};
    WriteFile(GroupFile("A"), rec);
    ASSERT_EQ(Open(0, 0), 0);
    EXPECT_EQ(device->Ops("SetTriggerMode")[0].args, Args({2}));
    EXPECT_EQ(device->Ops("SetTriggerFrameCount")[0].args, Args({3}));
    auto jitter = device->Ops("SetTriggerJitterTime");
    ASSERT_EQ(jitter.size(), 1u) << "only the input in trigger mode";
    EXPECT_EQ(jitter[0].args, Args({0, 700}));
    EXPECT_EQ(device->Ops("SetTriggerSignalType")[0].args, Args({0, 2}));
}

TEST_F(Stream, LeavingGatedSoftwareTriggerGivesTheTransferBack)
{
    device->Program("SetTriggerMode", CAMERA_STATUS_NOT_SUPPORTED);
    CameraParameterRecord rec = FileRecord(0, 1000.0);
    rec.image.triggerMode = 1;
    WriteFile(GroupFile("A"), rec);
    ASSERT_EQ(Open(0, 0), 0);
    EXPECT_TRUE(camera->IsTriggerGated());
    EXPECT_EQ(device->Count("StartTransfer"), 0u);
    EXPECT_GE(device->Count("StopTransfer"), 1u);

    // Back to continuous mode, as the trigger setter leaves the record.
    CameraParameterRecord continuous = camera->Parameter();
    continuous.image.triggerMode = 0;
    WriteFile(GroupFile("B"), continuous);
    device->Forget();
    ASSERT_EQ(camera->LoadParameter(1), 0);
    EXPECT_FALSE(camera->IsTriggerGated());
    EXPECT_EQ(camera->TriggerPending(), 0u);
    EXPECT_EQ(device->Count("StartTransfer"), 1u);
}

TEST_F(Stream, PacketSizeIsRoundedAndAnUnchangedValueDoesNotRestart)
{
    ASSERT_EQ(Open(), 0);
    const struct {
        int asked;
        uint32_t stored;
    } cases[] = {{1499, 1500}, {1502, 1500}, {8998, 8996}, {9001, 9000}, {-4, 9000}, {4000, 4000}};
    for (const auto& c : cases) {
        ASSERT_EQ(CameraGigeSetTransPacketSize(camera.get(), c.asked), 0) << c.asked;
        int read = 0;
        ASSERT_EQ(CameraGigeGetTransPacketSize(camera.get(), &read), 0);
        EXPECT_EQ(static_cast<uint32_t>(read), c.stored) << c.asked;
    }
    device->Forget();
    ASSERT_EQ(CameraGigeSetTransPacketSize(camera.get(), 4003), 0); // rounds to the stored 4000
    EXPECT_EQ(device->Count("OpenStream"), 0u);
    ASSERT_EQ(CameraGigeSetTransPacketSize(camera.get(), 1600), 0);
    EXPECT_EQ(device->Count("OpenStream"), 1u);
}

TEST_F(Stream, NetworkCameraGetsThePacketSizeBeforeTheStreamOpens)
{
    device->info.deviceKind = CameraControl::kNetworkDeviceKind;
    ASSERT_EQ(Open(), 0);
    auto sizes = device->Ops("SetTransPacketSize");
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].args, Args({9000}));
}

TEST_F(Stream, SameTransferModeOrPixelFormatDoesNotRestart)
{
    ASSERT_EQ(Open(), 0);
    device->Forget();
    EXPECT_EQ(CameraSetImageTransferMode(camera.get(), 0), 0);
    EXPECT_EQ(CameraSetSensorOutPixelFormat(camera.get(), FakeCameraDevice::kRawType), 0);
    EXPECT_EQ(device->Count("OpenStream"), 0u);
    EXPECT_EQ(CameraSetImageTransferMode(camera.get(), 1), 0);
    EXPECT_EQ(CameraSetSensorOutPixelFormat(camera.get(), FakeCameraDevice::kOtherRawType), 0);
    EXPECT_EQ(device->Count("OpenStream"), 2u);
    EXPECT_EQ(device->lastStream.transferMode, 1u);
    EXPECT_EQ(device->lastStream.mediaType, FakeCameraDevice::kOtherRawType);
    int mode = -1;
    uint32_t type = 0;
    EXPECT_EQ(CameraGetImageTransferMode(camera.get(), &mode), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(CameraGetSensorOutPixelFormat(camera.get(), &type), 0);
    EXPECT_EQ(type, FakeCameraDevice::kOtherRawType);
}

TEST_F(Stream, TransferModeOrPixelFormatTheCameraCannotRunIsRefusedWithoutARestart)
{
    ASSERT_EQ(Open(), 0);
    device->Forget();
    for (int mode : {3, -1, 255})
        EXPECT_EQ(CameraSetImageTransferMode(camera.get(), mode), CAMERA_STATUS_INVALID_ARGUMENT) << mode;
    // Only what the sensor lists: not a code it does not deliver, nor a format
    // of the pipeline's output.
    for (uint32_t type : {0xFFFFFFFFu, uint32_t(CAMERA_MEDIA_TYPE_BGR8), 0u})
        EXPECT_EQ(CameraSetSensorOutPixelFormat(camera.get(), type), CAMERA_STATUS_INVALID_ARGUMENT) << type;
    EXPECT_EQ(device->Count("CloseStream") + device->Count("OpenStream"), 0u);
    int mode = -1;
    uint32_t type = 0;
    EXPECT_EQ(CameraGetImageTransferMode(camera.get(), &mode), 0);
    EXPECT_EQ(CameraGetSensorOutPixelFormat(camera.get(), &type), 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(type, FakeCameraDevice::kRawType);
    EXPECT_EQ(CameraSetImageTransferMode(camera.get(), 2), 0) << "the last mode the sensors know";
}

TEST_F(Stream, StreamExportsRefuseNullHandleAndNullOutputs)
{
    int i = 0;
    uint32_t u = 0;
    EXPECT_EQ(CameraSetImageTransferMode(nullptr, 0), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGetImageTransferMode(nullptr, &i), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraSetSensorOutPixelFormat(nullptr, 0), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGetSensorOutPixelFormat(nullptr, &u), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGigeSetTransPacketSize(nullptr, 1500), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGigeGetTransPacketSize(nullptr, &i), CAMERA_STATUS_INVALID_ARGUMENT);
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(CameraGetImageTransferMode(camera.get(), nullptr), 0);
    EXPECT_EQ(CameraGetSensorOutPixelFormat(camera.get(), nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGigeGetTransPacketSize(camera.get(), nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST_F(Stream, PacketSizeNeedsAnInitialisedCameraWithDeviceData)
{
    device->config.valid = 0;
    ASSERT_EQ(Open(), CAMERA_STATUS_DEVICE_DATA_MISSING);
    EXPECT_EQ(camera->GigeSetTransPacketSize(1500), CAMERA_STATUS_FAILED);
    CameraControl fresh(&provider);
    EXPECT_EQ(fresh.GigeSetTransPacketSize(1500), CAMERA_STATUS_NOT_INITIALIZED);
}

TEST_F(Stream, RestartPostsTheWindowsConvertedToTheNewResolution)
{
    CameraParameterRecord rec = FileRecord(0, 1000.0);
    rec.image.aeWindow[0] = 100;
    rec.image.aeWindow[1] = 50;
    rec.image.aeWindow[2] = 200;
    rec.image.aeWindow[3] = 100;
    rec.aeWindowRef.resolution = device->resolutions[0];
    rec.image.resolutionIndex = 1; // now 640 x 480: a plain crop of the sensor's corner
    WriteFile(GroupFile("A"), rec);
    ASSERT_EQ(Open(0, 0), 0);
    exposure->windows.clear();
    ASSERT_EQ(camera->RestartStream(true), 0);
    ASSERT_EQ(exposure->windows.size(), 1u);
    EXPECT_EQ(exposure->windows[0], (std::array<int, 4>{100, 50, 200, 100}));
    EXPECT_TRUE(wb->windows.empty()) << "a WB window of width -1 is not posted";
}

TEST_F(Stream, MirroredBinnedWindowLandsAtTheSensorsOtherEdgeAndReadsBackUnchanged)
{
    CameraParameterRecord rec = FileRecord(0, 1000.0);
    CameraResolution binned{};
    binned.index = 255;
    binned.skipBinMode = 1;
    binned.cropWidth = 1280;
    binned.cropHeight = 960;
    binned.width = 640;
    binned.height = 480;
    rec.customResolution = binned;
    rec.image.resolutionIndex = 255;
    rec.image.mirrorH = 1;
    rec.aeWindowRef.resolution = binned;
    rec.aeWindowRef.mirrorH = 1;
    const int32_t window[4] = {0, 0, 100, 50};
    std::copy(window, window + 4, rec.image.aeWindow);
    WriteFile(GroupFile("A"), rec);
    ASSERT_EQ(Open(0, 0), 0);
    ASSERT_EQ(camera->CurResolution().width, 640u);
    exposure->windows.clear();
    ASSERT_EQ(camera->RestartStream(true), 0);
    ASSERT_EQ(exposure->windows.size(), 1u);
    EXPECT_EQ(exposure->windows[0], (std::array<int, 4>{540, 0, 100, 50})) << "the raw frame's right edge";
    int l = -1, t = -1, w = -1, h = -1;
    ASSERT_EQ(camera->GetAeWindow(&l, &t, &w, &h), 0);
    EXPECT_EQ((std::array<int, 4>{l, t, w, h}), (std::array<int, 4>{0, 0, 100, 50}));
}

TEST_F(Stream, ReconnectReattachesItsOwnDeviceAndIgnoresAnother)
{
    ASSERT_EQ(Open(), 0);
    camera->StopStream();
    camera->DetachDevice();
    camera->RequestReconnect(camera.get());
    auto stranger = std::make_shared<FakeCameraDevice>("SN-9999", "\\\\?\\usb#fake#2");
    provider.Pass({stranger});
    EXPECT_EQ(provider.lastReconnectResult, CAMERA_STATUS_FAILED);
    EXPECT_EQ(stranger->Count("OpenDevice"), 0u);
    EXPECT_TRUE(camera->IsDeviceLost());

    auto replugged = std::make_shared<FakeCameraDevice>("SN-0001", "\\\\?\\usb#fake#3");
    provider.Pass({stranger, replugged});
    EXPECT_EQ(provider.lastReconnectResult, 0);
    EXPECT_TRUE(camera->HasDevice());
    EXPECT_FALSE(camera->IsDeviceLost());
    EXPECT_FALSE(provider.IsRegistered(camera.get()));
    EXPECT_EQ(replugged->Count("OpenStream"), 1u);
    EXPECT_EQ(replugged->Ops("SetExposureTime")[0].args, Args({10000})) << "the current settings";
    EXPECT_EQ(camera->ReconnectCount(), 1u);
}

TEST_F(Stream, FailedReconnectDetachesAndStaysRegistered)
{
    ASSERT_EQ(Open(), 0);
    camera->DetachDevice();
    camera->RequestReconnect(camera.get());
    auto replugged = std::make_shared<FakeCameraDevice>("SN-0001");
    replugged->Program("OpenStream", CAMERA_STATUS_STREAM_OPEN_FAILED);
    LogCapture log;
    provider.Pass({replugged});
    EXPECT_EQ(provider.lastReconnectResult, 0);
    EXPECT_FALSE(camera->HasDevice());
    EXPECT_TRUE(provider.IsRegistered(camera.get()));
    EXPECT_TRUE(LogCapture::Contains("reconnect device err"));
}

TEST_F(Stream, ReconnectWhileTheCameraIsBusyIsRetriedLater)
{
    ASSERT_EQ(Open(), 0);
    camera->DetachDevice();
    camera->RequestReconnect(camera.get());
    auto replugged = std::make_shared<FakeCameraDevice>("SN-0001");
    {
        std::lock_guard busy(camera->ApiMutex());
        std::thread worker([&] { provider.Pass({replugged}); });
        worker.join();
    }
    EXPECT_EQ(provider.lastReconnectResult, CAMERA_STATUS_FAILED);
    EXPECT_EQ(replugged->Count("OpenDevice"), 0u);
    provider.Pass({replugged});
    EXPECT_TRUE(camera->HasDevice());
    EXPECT_FALSE(provider.IsRegistered(camera.get()));
}

} // namespace
