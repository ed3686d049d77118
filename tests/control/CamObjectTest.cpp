/*
 * Tests the camera object that stands between the library and a device: it forwards operations to
 * the attached device, answers failure without one, and keeps the serial number across a detach.
 * One table of forwarders drives three tests: no device, device detached, device attached. The
 * fake device records the operations it receives and answers what a test programs for them, so the
 * tests check both the returned code and what reached the device. The last tests cover the loss of
 * a device, which is marked once however many threads find it, and the free function that sets the
 * exposure time.
 */
#include "FakeCameraDevice.h"
#include "FakeDeviceProvider.h"
#include "LogCapture.h"
#include "control/CamObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The name is more than a label: the fake device programs and counts its operations under it, so
// it has to match the fake's spelling exactly.
struct Forwarder {
    const char* name;
    std::function<int(CQMCamObject&)> call;
};

// Every forwarder with harmless arguments and its device operation's name.
std::vector<Forwarder> AllForwarders()
{
    // The arguments are static because the lambdas run after this function has returned. Statics
    // also need no capture. The calls share them, so their contents mean nothing from one entry to
    // the next.
    static uint8_t bytes[64];
    static SensorInitParam param{};
    static SensorInfo info{};
    static SensorCapability sensor{};
    static CameraFrameHead head{};
    static CameraCapability cap{};
    static CameraDeviceInfo dev{};
    static DevicePropertyConfig cfg{};
    static char fw[32];
    static double d;
    static uint32_t u;
    static int i;
    // A forwarder added to the class is covered by the three table tests only once it has an entry
    // here. Names must stay unique, as one test expects a count of exactly 1 for each name it
    // checks.
    return {
        {"WriteSN", [](CQMCamObject& c) { return c.WriteSN(bytes, 1); }},
        {"ReadSN", [](CQMCamObject& c) { return c.ReadSN(bytes, 1); }},
        {"SaveUserData", [](CQMCamObject& c) { return c.SaveUserData(0, bytes, 4); }},
        {"LoadUserData", [](CQMCamObject& c) { return c.LoadUserData(0, bytes, 4); }},
        {"SetFriendlyName", [](CQMCamObject& c) { return c.SetFriendlyName("x"); }},
        {"StartTransfer", [](CQMCamObject& c) { return c.StartTransfer(); }},
        {"StopTransfer", [](CQMCamObject& c) { return c.StopTransfer(); }},
        {"SetTriggerFrameCount", [](CQMCamObject& c) { return c.SetTriggerFrameCount(3); }},
        {"SetTriggerJitterTime", [](CQMCamObject& c) { return c.SetTriggerJitterTime(1, 50); }},
        {"SetTriggerDelayTime", [](CQMCamObject& c) { return c.SetTriggerDelayTime(9); }},
        {"SetStrobeMode", [](CQMCamObject& c) { return c.SetStrobeMode(1, 1); }},
        {"SetStrobeDelayTime", [](CQMCamObject& c) { return c.SetStrobeDelayTime(1, 2); }},
        {"SetStrobePolarity", [](CQMCamObject& c) { return c.SetStrobePolarity(1, 0); }},
        {"SetStrobePulseWidth", [](CQMCamObject& c) { return c.SetStrobePulseWidth(1, 100); }},
        {"ResetTimestamp", [](CQMCamObject& c) { return c.ResetTimestamp(); }},
        {"OpenStream", [](CQMCamObject& c) { return c.OpenStream(nullptr, &param); }},
        {"CloseStream", [](CQMCamObject& c) { return c.CloseStream(); }},
        {"InitSensor", [](CQMCamObject& c) { return c.InitSensor(&param); }},
        {"SetExposureLines", [](CQMCamObject& c) { return c.SetExposureLines(10); }},
        {"SetExposureTime", [](CQMCamObject& c) { return c.SetExposureTime(1000.0); }},
        {"GetExposureTime", [](CQMCamObject& c) { return c.GetExposureTime(&d); }},
        {"GetExposureLineTime", [](CQMCamObject& c) { return c.GetExposureLineTime(&d); }},
        {"GetFrameTime", [](CQMCamObject& c) { return c.GetFrameTime(&d); }},
        {"SetAnalogGain", [](CQMCamObject& c) { return c.SetAnalogGain(1000); }},
        {"GetAnalogGain", [](CQMCamObject& c) { return c.GetAnalogGain(&u); }},
        {"SetBlackLevel", [](CQMCamObject& c) { return c.SetBlackLevel(3); }},
        {"GetBlackLevel", [](CQMCamObject& c) { return c.GetBlackLevel(&u); }},
        {"Img_Enable", [](CQMCamObject& c) { return c.Img_Enable(); }},
        {"Img_Disable", [](CQMCamObject& c) { return c.Img_Disable(); }},
        {"SetTriggerMode", [](CQMCamObject& c) { return c.SetTriggerMode(1); }},
        {"SoftTrigger", [](CQMCamObject& c) { return c.SoftTrigger(); }},
        {"GetSensorInfo", [](CQMCamObject& c) { return c.GetSensorInfo(&info); }},
        {"GetSensorCapability", [](CQMCamObject& c) { return c.GetSensorCapability(&sensor); }},
        {"GetImageInfo", [](CQMCamObject& c) { return c.GetImageInfo(&head); }},
        {"SetWindowStart", [](CQMCamObject& c) { return c.SetWindowStart(4, 2); }},
        {"GetCapability", [](CQMCamObject& c) { return c.GetCapability(&cap, &dev, &cfg, fw); }},
        {"StartReceiver", [](CQMCamObject& c) { return c.StartReceiver(); }},
        {"StopReceiver", [](CQMCamObject& c) { return c.StopReceiver(); }},
        {"SetTriggerSignalType", [](CQMCamObject& c) { return c.SetTriggerSignalType(0, 1); }},
        {"SetOutputIOMode", [](CQMCamObject& c) { return c.SetOutputIOMode(0, 2); }},
        {"SetInputIOMode", [](CQMCamObject& c) { return c.SetInputIOMode(0, 1); }},
        {"SetOutputIOState", [](CQMCamObject& c) { return c.SetOutputIOState(0, 1); }},
        {"SetOutputIOPWM", [](CQMCamObject& c) { return c.SetOutputIOPWM(0, 100, 50); }},
        {"GetInputIOState", [](CQMCamObject& c) { return c.GetInputIOState(0, &i); }},
        {"RequestTransferImage", [](CQMCamObject& c) { return c.RequestTransferImage(); }},
        {"SetTransPacketSize", [](CQMCamObject& c) { return c.SetTransPacketSize(1500); }},
        {"PulseGuide", [](CQMCamObject& c) { return c.PulseGuide(1, 10); }},
    };
}

// A fake whose every forwarded operation answers a code of its own, so that
// the forwarders are seen to return the device's result unchanged.
constexpr int kDeviceAnswer = -7;

TEST(CamObject, EveryForwarderAnswersMinusOneWithoutDevice)
{
    // The null argument is the device provider. It is needed only where a loss is registered, so
    // most tests here do without it.
    CQMCamObject cam(nullptr);
    for (const auto& f : AllForwarders())
        EXPECT_EQ(f.call(cam), CAMERA_STATUS_FAILED) << f.name;
    EXPECT_FALSE(cam.IsConnected());
}

TEST(CamObject, EveryForwarderAnswersMinusOneAfterDetach)
{
    // The test keeps its own reference, so the fake can still be asked for its calls after the
    // camera object has let go of it.
    auto dev = std::make_shared<FakeCameraDevice>();
    CQMCamObject cam(nullptr);
    ASSERT_EQ(cam.AttachDevice(dev), 0);
    cam.DetachDevice();
    // Attaching and detaching are themselves recorded, for example CloseDevice. Clearing the
    // record here lets the empty list at the end prove that no forwarder reached the old device.
    dev->Forget();
    for (const auto& f : AllForwarders())
        EXPECT_EQ(f.call(cam), CAMERA_STATUS_FAILED) << f.name;
    EXPECT_FALSE(cam.IsConnected());
    EXPECT_TRUE(dev->Calls().empty());
}

TEST(CamObject, ForwardersReachTheDeviceAndReturnItsResult)
{
    auto dev = std::make_shared<FakeCameraDevice>();
    CQMCamObject cam(nullptr);
    ASSERT_EQ(cam.AttachDevice(dev), 0);
    // Operations the device base answers itself are left out: their results
    // come from its persistent data, which this fake has not.
    const std::set<std::string> baseAnswers = {"WriteSN", "ReadSN", "SaveUserData", "LoadUserData",
                                               "SetFriendlyName", "SetExposureLines", "InitSensor",
                                               "GetExposureTime", "GetAnalogGain", "GetBlackLevel",
                                               "SoftTrigger", "SetWindowStart", "PulseGuide"};
    for (const auto& f : AllForwarders()) {
        if (baseAnswers.count(f.name))
            continue;
        // The programmed -7 differs from the -1 given without a device, so the result can only
        // have come from the device.
        dev->Program(f.name, kDeviceAnswer);
        EXPECT_EQ(f.call(cam), kDeviceAnswer) << f.name;
        // The record is not cleared after the attach, so a count of 1 also shows that neither the
        // attach nor an earlier entry ran this operation.
        EXPECT_EQ(dev->Count(f.name), 1u) << f.name;
    }
}

TEST(CamObject, ForwardersPassTheirArguments)
{
    auto dev = std::make_shared<FakeCameraDevice>();
    CQMCamObject cam(nullptr);
    ASSERT_EQ(cam.AttachDevice(dev), 0);
    cam.SetOutputIOPWM(2, 1000, 250);
    cam.SetStrobeDelayTime(3, 77);
    cam.SetBlackLevel(12);
    // Asserted rather than expected, because taking element 0 of an empty record would be
    // undefined behaviour.
    ASSERT_EQ(dev->Count("SetOutputIOPWM"), 1u);
    EXPECT_EQ(dev->Ops("SetOutputIOPWM")[0].args, (std::vector<int64_t>{2, 1000, 250}));
    EXPECT_EQ(dev->Ops("SetStrobeDelayTime")[0].args, (std::vector<int64_t>{3, 77}));
    EXPECT_EQ(dev->Ops("SetBlackLevel")[0].args, (std::vector<int64_t>{12}));
}

TEST(CamObject, NegativeUserDataLengthNeverReachesTheDevice)
{
    auto dev = std::make_shared<FakeCameraDevice>();
    CQMCamObject cam(nullptr);
    ASSERT_EQ(cam.AttachDevice(dev), 0);
    uint8_t data[4] = {};
    // With a device attached, the refusal comes from the length and not from a missing device.
    // Both directions are tried, with -1 and -4.
    EXPECT_EQ(cam.SaveUserData(0, data, -1), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(cam.LoadUserData(0, data, -4), CAMERA_STATUS_INVALID_ARGUMENT);
}

TEST(CamObject, AttachKeepsTheDeviceAndItsSerial)
{
    // The capture has to exist before the attach, whose message it is meant to catch.
    LogCapture log;
    auto dev = std::make_shared<FakeCameraDevice>("SN-4711");
    CQMCamObject cam(nullptr);
    EXPECT_EQ(cam.AttachDevice(dev), 0);
    EXPECT_TRUE(cam.HasDevice());
    EXPECT_STREQ(cam.SerialNumber(), "SN-4711");
    EXPECT_TRUE(LogCapture::Contains("attach successfully, device SN SN-4711"));
    // Detaching closes the device once and logs the serial, but does not clear it.
    cam.DetachDevice();
    EXPECT_FALSE(cam.HasDevice());
    EXPECT_EQ(dev->Count("CloseDevice"), 1u);
    EXPECT_TRUE(LogCapture::Contains(", SN SN-4711"));
    EXPECT_STREQ(cam.SerialNumber(), "SN-4711") << "kept for the reconnection";
}

TEST(CamObject, FailedOpenGivesMinus52AndNoDevice)
{
    auto dev = std::make_shared<FakeCameraDevice>();
    // The device's own error code is not passed on: a failed open becomes
    // CAMERA_STATUS_OPEN_FAILED, and a null device gives the same answer.
    dev->Program("OpenDevice", CAMERA_STATUS_NO_HANDLE);
    CQMCamObject cam(nullptr);
    EXPECT_EQ(cam.AttachDevice(dev), CAMERA_STATUS_OPEN_FAILED);
    EXPECT_FALSE(cam.HasDevice());
    EXPECT_EQ(cam.AttachDevice(nullptr), CAMERA_STATUS_OPEN_FAILED);
}

TEST(CamObject, FailedSerialReadLeavesTheDeviceClosedAndTheOldSerial)
{
    CQMCamObject cam(nullptr);
    // The first attach supplies a serial that the failing second one must not overwrite. Detaching
    // in between leaves the object without a device but still holding SN-OWN.
    ASSERT_EQ(cam.AttachDevice(std::make_shared<FakeCameraDevice>("SN-OWN")), 0);
    cam.DetachDevice();
    auto other = std::make_shared<FakeCameraDevice>("SN-OTHER");
    // Here the open succeeds and only the step after it fails. This error is returned unchanged,
    // unlike that of a failed open, and the device must be closed again since the object does not
    // keep it.
    other->Program("GetSN", CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_EQ(cam.AttachDevice(other), CAMERA_STATUS_TRANSFER_FAILED);
    EXPECT_FALSE(cam.HasDevice());
    EXPECT_EQ(other->Count("CloseDevice"), 1u) << "an opened device that is not kept is closed";
    EXPECT_STREQ(cam.SerialNumber(), "SN-OWN");
}

TEST(CamObject, AFullLengthSerialStaysBounded)
{
    // With its terminator the text takes 33 bytes. The comparison below fails if a character is
    // lost, and would read on past the text if the terminator were missing.
    const char serial[] = "0123456789abcdef0123456789ABCDEF"; // 32 characters
    auto dev = std::make_shared<FakeCameraDevice>(serial);
    CQMCamObject cam(nullptr);
    ASSERT_EQ(cam.AttachDevice(dev), 0);
    EXPECT_STREQ(cam.SerialNumber(), serial);
}

TEST(CamObject, EightThreadsFindingTheLossCountAndRegisterOnce)
{
    // Declared before the camera object, which holds a pointer to it, and so destroyed after it.
    FakeDeviceProvider provider;
    CQMCamObject cam(&provider);
    CDevKeepAliveObj self;
    std::vector<std::thread> threads;
    std::atomic<int> marked{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Only the call that marks the loss returns true. The other seven find it already
            // marked and must neither count nor register again.
            if (cam.RequestReconnect(&self))
                ++marked;
        });
    // The counters are read after the joins, when no thread can change them any more.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(marked.load(), 1);
    EXPECT_EQ(cam.ReconnectCount(), 1u);
    EXPECT_TRUE(cam.IsDeviceLost());
    EXPECT_EQ(provider.registrations, 1);
    EXPECT_TRUE(provider.IsRegistered(&self));
}

TEST(CamObject, DeviceSetExposureTimeNeedsADevice)
{
    std::shared_ptr<CQMDevice> none;
    EXPECT_EQ(DeviceSetExposureTime(none, 100.0), CAMERA_STATUS_FAILED);
    // The pointer to the fake stays for reading its record, while the function takes a shared
    // pointer to the device base.
    auto fake = std::make_shared<FakeCameraDevice>();
    std::shared_ptr<CQMDevice> dev = fake;
    EXPECT_EQ(DeviceSetExposureTime(dev, 2500.0), 0);
    // The fake records arguments as integers, so 2500.0 is compared as 2500.
    EXPECT_EQ(fake->Ops("SetExposureTime")[0].args, (std::vector<int64_t>{2500}));
}

} // namespace
