/*
 * Runs the camera class against a simulated driver, from opening the device to giving back the
 * last read. The fixture publishes a completion pool, adds a simulated camera whose sensor id
 * leads to a sensor defined here, and offers a frame bucket for the stream to write into. A test
 * opens the device, then the stream, then starts the receiver and, if the simulator is to produce
 * frames, the transfer. Closing is checked from both sides, by the camera's own state and by the
 * handles the simulator still counts. Driver seams placed over the simulator alter answers or hold
 * reads back.
 */
#include "ForwardingSeam.h"
#include "HeldReadsSeam.h"
#include "control/FrameBucket.h"
#include "device/IOPoolMgr.h"
#include "device/UsbFrameReceiver.h"
#include "device/WinUsbCamera.h"
#include "platform/DriverInterface.h"
#include "sensors/SensorFactory.h"
#include "simulator/SimMemoryImages.h"
#include "simulator/SimStream.h"
#include "support/LogCapture.h"
#include "support/SimulatorScope.h"
#include "support/TestSensor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>
#include <string>

namespace {

constexpr uint32_t kUnprobedSensor = 13; // an id the factory opens without a chip-id probe
constexpr uint8_t kCaptureOn = 0x8C;

// A sensor whose frame size the test chooses and that opens the FPGA's
// capture gate, so that the simulated stream flows.
class SizedSensor final : public TestSensor {
public:
    using TestSensor::TestSensor;
    // The factory creates the sensor through a plain function, so a test cannot pass it a size.
    // These function-local statics carry the choice instead. They are read when the sensor is made
    // and initialised, so set them before opening the camera.
    static uint32_t& Width() { static uint32_t w = 64; return w; }
    static uint32_t& Height() { static uint32_t h = 16; return h; }
    static uint32_t& MediaType() { static uint32_t m = CAMERA_MEDIA_TYPE_BAYGR8; return m; }
    static std::unique_ptr<SensorInf> Make(uint32_t id, imginf& device)
    {
        return std::make_unique<SizedSensor>(device, id, MediaType());
    }
    int InitSensor(const SensorInitParam*) override
    {
        SetOutputSize(Width(), Height());
        // Anything but BAYGR8 counts as 16 bits, so a 12-bit pixel also takes two bytes. The frame
        // size in GetImageInfo follows the same rule, and the two must stay in step.
        const uint8_t bits = MediaType() == CAMERA_MEDIA_TYPE_BAYGR8 ? 8 : 16;
        m_Device.SetCaptureWindow(0, 0, uint16_t(Width()), uint16_t(Height()), 0, 0, bits);
        // The chip (an IMX290 on the simulator) leaves its standby and streams.
        m_Device.SetSensorBus(0x34, 0x12);
        m_Device.WriteSensorReg(0x3000, 0);
        m_Device.WriteSensorReg(0x3002, 0);
        // The gate opens last, once the window is set and the chip has been told to stream. The
        // result of this write is the result of the whole initialisation.
        return m_Device.SetCaptureControl(kCaptureOn);
    }
    int GetImageInfo(CameraFrameHead* head) override
    {
        const int result = TestSensor::GetImageInfo(head);
        // Replaces whatever the base class put there. The fixture's 64 x 16 BAYGR8 gives 1024
        // bytes; 1280 x 960 BAYGR12 gives 2457600.
        head->byteSize = Width() * Height() * (MediaType() == CAMERA_MEDIA_TYPE_BAYGR8 ? 1 : 2);
        return result;
    }
};

const SensorMakerEntry kMakers[] = {{kUnprobedSensor, &SizedSensor::Make}};
const CSensorFactory kSensors{kMakers};

class TestCamera final : public CWinUsbCamera {
public:
    explicit TestCamera(const std::string& path) : CWinUsbCamera(path.c_str(), "Simulated camera", "1.0.0.0")
    {
        // Done in the constructor, so it is in place before any open. The factory has static
        // lifetime and outlives each camera made in a test.
        UseSensorFactory(kSensors);
    }
    using CWinUsbCamera::SetCloseWaitLimit;
};

class WinUsbCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The statics outlive a test, and the stream setting test leaves them at 640 x 480, so
        // each test starts from the same small frame again.
        SizedSensor::Width() = 64;
        SizedSensor::Height() = 16;
        SizedSensor::MediaType() = CAMERA_MEDIA_TYPE_BAYGR8;
        pool.Start();
        CIOPoolMgr::SetProcess(&pool);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the pool is withdrawn before it stops, so nobody can find a
        // stopped one. Cameras local to a test body are already destroyed by now.
        CIOPoolMgr::SetProcess(nullptr);
        pool.Stop();
    }
    std::shared_ptr<CSimCamera> AddCamera(uint32_t modelCode = SimCameraConfig::kDefaultModelCode)
    {
        SimCameraConfig config;
        config.modelCode = modelCode;
        // This id is the only one in kMakers, so it is what makes the open arrive at SizedSensor.
        config.sensorId = kUnprobedSensor;
        auto camera = sim->AddCamera(config);
        // The camera's EEPROM holds what its configuration says.
        const auto image = qmc::sim::BuildMemoryImage(config.memory, qmc::sim::IdentityFor(camera->Config()));
        camera->WithController([&](CSimController& c) { c.Eeprom().Bytes() = image; return 0; });
        return camera;
    }
    int OpenStream(CWinUsbCamera& camera) { return OpenStream(camera, bucket); }
    // The parameter hides the fixture's completion pool of the same name; here it is the frame
    // bucket. Each call attaches a writer to it, and the media type asked for is the one the
    // sensor was made with.
    int OpenStream(CWinUsbCamera& camera, CFrameBucket& pool)
    {
        SensorInitParam param{};
        param.mediaType = SizedSensor::MediaType();
        return camera.OpenStream(&pool.AttachWriter(), &param);
    }
    void ExpectClosed(const TestCamera& camera)
    {
        EXPECT_EQ(camera.OpenCount(), 0u);
        EXPECT_FALSE(camera.HasDeviceHandle());
        EXPECT_FALSE(camera.HasStreamHandle());
        EXPECT_EQ(camera.Receiver(), nullptr);
        // This counts the handles of the whole simulator, not just this camera's, so a handle a
        // test opened itself must be closed before this check.
        EXPECT_EQ(sim->OpenHandleCount(), 0u);
    }

    // Members are destroyed in reverse order, so the simulator outlives both the completion pool
    // and the bucket.
    SimulatorScope sim;
    CIOPoolMgr pool{2};
    CFrameBucket bucket{CFrameBucket::kCameraBuffers};
};

// Passes everything to the simulator but lets a test change the link
// information the driver answers.
class LinkAnswerSeam final : public ForwardingSeam {
public:
    using Change = std::function<void(uint8_t* answer, DWORD* returned)>;
    LinkAnswerSeam(std::shared_ptr<CDriverSeam> inner, Change change)
        : ForwardingSeam(std::move(inner)), m_Change(std::move(change))
    {
    }
    BOOL DeviceIoControl(HANDLE h, DWORD code, const void* in, DWORD inBytes, void* out, DWORD outBytes,
                         DWORD* returned, OVERLAPPED* o) override
    {
        // The inner driver answers first and only a successful link answer is altered, so the rest
        // of the answer stays as the simulator wrote it.
        const BOOL ok = m_Inner->DeviceIoControl(h, code, in, inBytes, out, outBytes, returned, o);
        if (ok && code == IOCTL_GET_LINK_INFO)
            m_Change(static_cast<uint8_t*>(out), returned);
        return ok;
    }

private:
    Change m_Change;
};

bool WaitFor(const std::function<bool()>& done)
{
    // Roughly five seconds at most, longer where the system timer is coarse. The condition is
    // evaluated again for the result, so it has to be repeatable and must not consume anything.
    for (int i = 0; i < 5000 && !done(); ++i)
        Sleep(1);
    return done();
}

} // namespace

TEST_F(WinUsbCameraTest, OpenTwiceCloseOnceLeavesTheDeviceOpen)
{
    const auto sim0 = AddCamera();
    TestCamera camera(sim0->Path());
    ASSERT_EQ(camera.OpenDevice(0), 0);
    ASSERT_EQ(camera.OpenDevice(0), 0);
    // The second open only raises the count; the simulator still sees one handle.
    EXPECT_EQ(sim->OpenHandleCount(), 1u);
    EXPECT_EQ(camera.CloseDevice(), 0);
    EXPECT_TRUE(camera.HasDeviceHandle());
    EXPECT_EQ(camera.GetDeviceType(), 1u);
    EXPECT_EQ(camera.CloseDevice(), 0);
    ExpectClosed(camera);
    EXPECT_EQ(camera.CloseDevice(), 0); // a close too many stays at 0
    ExpectClosed(camera);
}

TEST_F(WinUsbCameraTest, EveryFailedOpenLeavesNothingBehind)
{
    {
        SCOPED_TRACE("no such path");
        TestCamera camera("\\\\?\\nowhere");
        EXPECT_EQ(camera.OpenDevice(0), CAMERA_STATUS_OPEN_FAILED);
        ExpectClosed(camera);
        EXPECT_EQ(camera.OpenDevice(0), CAMERA_STATUS_OPEN_FAILED); // tries again, not "already open"
        ExpectClosed(camera);
    }
    {
        SCOPED_TRACE("persistent data unreadable");
        const auto sim0 = AddCamera();
        // The path exists here, so the open gets as far as talking to the device before it fails.
        // ExpectClosed then shows that the handle it had opened was given back.
        sim0->WithController([](CSimController& c) { c.InjectFault(kReqBoardId, SimFault::TransferFailure, -1); });
        TestCamera camera(sim0->Path());
        LogCapture log;
        EXPECT_EQ(camera.OpenDevice(0), CAMERA_STATUS_OPEN_FAILED);
        EXPECT_TRUE(LogCapture::Contains("Make EEPROM instance failed\n"));
        ExpectClosed(camera);
        sim0->WithController([](CSimController& c) { c.ClearFaults(); });
        EXPECT_EQ(camera.OpenDevice(0), 0); // and a later open works
        camera.CloseDevice();
    }
}

TEST_F(WinUsbCameraTest, StreamSettingAndReadLengthFollowTheFrameSize)
{
    struct Case {
        uint32_t modelCode, width, height, mediaType;
        uint32_t transferLength, word2;
    };
    // The first length is the image plus 16 bytes: 1280 * 960 * 2 + 16 = 2457616, with word2 at 0.
    // For the other model code the length is the bare 640 * 480 = 307200 and word2 is 4096.
    const Case cases[] = {
        {SimCameraConfig::kDefaultModelCode, 1280, 960, CAMERA_MEDIA_TYPE_BAYGR12, 2457616, 0},
        {0x12345678, 640, 480, CAMERA_MEDIA_TYPE_BAYGR8, 307200, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transferLength);
        SizedSensor::Width() = c.width;
        SizedSensor::Height() = c.height;
        SizedSensor::MediaType() = c.mediaType;
        const auto simCamera = AddCamera(c.modelCode);
        TestCamera camera(simCamera->Path());
        ASSERT_EQ(camera.OpenDevice(0), 0);
        ASSERT_EQ(OpenStream(camera), 0);
        // Each round adds another camera to the same simulator, so the stream just opened is the
        // last one.
        const StreamSetting setting = sim->Stream(sim->CameraCount() - 1)->LastSetting();
        EXPECT_EQ(setting.transferLength, c.transferLength);
        EXPECT_EQ(setting.word1, 0x7FC00u);
        EXPECT_EQ(setting.word2, c.word2);
        ASSERT_NE(camera.Receiver(), nullptr);
        // A read asks for 4096 bytes more than the transfer length, for example 307200 + 4096 =
        // 311296.
        EXPECT_EQ(camera.Receiver()->ReadLength(), c.transferLength + 4096);
        camera.CloseDevice();
        ExpectClosed(camera);
    }
}

TEST_F(WinUsbCameraTest, LinkInformationIsExactlySeventyThreeBytes)
{
    const auto sim0 = AddCamera();
    sim0->SetInUse(true);
    TestCamera camera(sim0->Path());
    ASSERT_EQ(camera.OpenDevice(0), 0);
    LinkInfo info;
    // With a non-zero filler, neither the flag nor the end of the text can be right by chance; the
    // call has to write both.
    std::memset(&info, 0x55, sizeof(info));
    ASSERT_EQ(camera.GetLinkInfo(&info), 0);
    EXPECT_EQ(info.inUse, 1);
    EXPECT_STREQ(info.text, "USB2.0");
    EXPECT_EQ(camera.GetLinkInfo(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    const auto simulator = CDriverSeam::Get();
    // The driver call still succeeds; only the returned count is one short, and that alone must
    // fail the request.
    CDriverSeam::Install(std::make_shared<LinkAnswerSeam>(simulator, [](uint8_t*, DWORD* returned) {
        *returned = kLinkInfoBytes - 1;
    }));
    EXPECT_EQ(camera.GetLinkInfo(&info), CAMERA_STATUS_TRANSFER_FAILED);

    // Thirty-two characters and no terminator: the record keeps 31 and ends.
    CDriverSeam::Install(std::make_shared<LinkAnswerSeam>(simulator, [](uint8_t* answer, DWORD*) {
        // The letters wrap after Z: index 26 is A again, index 30 is E and index 31 is F. The
        // expected text ends at E because the last place is needed for the terminator.
        for (std::size_t i = 0; i < kLinkInfoTextChars; ++i) {
            const wchar_t c = wchar_t(L'A' + i % 26);
            std::memcpy(answer + kLinkInfoTextOffset + 2 * i, &c, sizeof(c));
        }
    }));
    ASSERT_EQ(camera.GetLinkInfo(&info), 0);
    EXPECT_EQ(std::string(info.text), std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"));
    // Both seams wrapped the simulator directly, not each other. It is put back before the close,
    // so the close runs on the unaltered driver.
    CDriverSeam::Install(simulator);
    camera.CloseDevice();
}

TEST_F(WinUsbCameraTest, LinkInformationNeedsTheDeviceHandle)
{
    const auto sim0 = AddCamera();
    TestCamera camera(sim0->Path());
    LinkInfo info{};
    EXPECT_EQ(camera.GetLinkInfo(&info), CAMERA_STATUS_NO_HANDLE);
    // The argument is checked before the handle, so a null pointer gives this status even on a
    // closed camera.
    EXPECT_EQ(camera.GetLinkInfo(nullptr), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_FALSE(camera.IsInUse());
    ASSERT_EQ(camera.OpenDevice(0), 0);
    EXPECT_EQ(camera.GetLinkInfo(&info), 0);
    camera.CloseDevice();
    EXPECT_EQ(camera.GetLinkInfo(&info), CAMERA_STATUS_NO_HANDLE);
}

TEST_F(WinUsbCameraTest, StreamWithoutDeviceOrReceiverFails)
{
    const auto sim0 = AddCamera();
    TestCamera camera(sim0->Path());
    LogCapture log;
    EXPECT_EQ(OpenStream(camera), CAMERA_STATUS_STREAM_OPEN_FAILED);
    EXPECT_TRUE(LogCapture::Contains("No open device handle\n"));
    EXPECT_EQ(camera.StartReceiver(), CAMERA_STATUS_FAILED);
    EXPECT_EQ(camera.StopReceiver(), CAMERA_STATUS_FAILED);
    // Closing a stream that was never opened succeeds, unlike starting or stopping a receiver that
    // is not there.
    EXPECT_EQ(camera.CloseStream(), 0);
}

TEST_F(WinUsbCameraTest, FailedStreamOpenLeavesNoStreamHandleNorReceiver)
{
    const auto sim0 = AddCamera();
    TestCamera camera(sim0->Path());
    ASSERT_EQ(camera.OpenDevice(0), 0);
    {
        SCOPED_TRACE("pipe busy");
        // Share mode 0 gives this handle the pipe for itself, so the camera's own attempt to open
        // it fails.
        HANDLE other = CDriverSeam::Get()->CreateFileA((sim0->Path() + kStreamPipeSuffix).c_str(),
                                                       GENERIC_READ, 0, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        LogCapture log;
        EXPECT_EQ(OpenStream(camera), CAMERA_STATUS_STREAM_OPEN_FAILED);
        EXPECT_TRUE(LogCapture::Contains("Open stream handle failed\r\n"));
        EXPECT_FALSE(camera.HasStreamHandle());
        CDriverSeam::Get()->CloseHandle(other);
    }
    {
        SCOPED_TRACE("no completion pool");
        // Without a published pool the stream handle opens but cannot be attached, so the open has
        // to undo a step that had already succeeded.
        CIOPoolMgr::SetProcess(nullptr);
        LogCapture log;
        EXPECT_EQ(OpenStream(camera), CAMERA_STATUS_FAILED);
        EXPECT_TRUE(LogCapture::Contains("Usb stream handle attach to completion port failed\r\n"));
        EXPECT_FALSE(camera.HasStreamHandle());
        EXPECT_EQ(camera.Receiver(), nullptr);
        CIOPoolMgr::SetProcess(&pool);
    }
    // Only the device handle is left: a failed stream open does not close the device.
    EXPECT_EQ(sim->OpenHandleCount(), 1u);
    camera.CloseDevice();
    ExpectClosed(camera);
}

TEST_F(WinUsbCameraTest, FramesReachThePoolAndCloseReturnsEveryRead)
{
    const auto sim0 = AddCamera();
    TestCamera camera(sim0->Path());
    FrameBucketReader* reader = bucket.AddReader();
    ASSERT_EQ(camera.OpenDevice(0), 0);
    ASSERT_EQ(OpenStream(camera), 0);
    // The receiver starts before the transfer, so reads are already waiting when the first data
    // arrives.
    ASSERT_EQ(camera.StartReceiver(), 0);
    ASSERT_EQ(camera.StartTransfer(), 0);
    const auto stream = sim->Stream(0);
    ASSERT_TRUE(stream->Flowing());
    // One step in five sleeps a millisecond and the others only yield, which lets the completion
    // threads run between blocks.
    for (int i = 0; i < 50; ++i)
        stream->Step(1), Sleep(i % 5 == 0 ? 1 : 0);
    ASSERT_TRUE(WaitFor([&] { return bucket.Committed() > 0; }));
    std::shared_ptr<CFrameBuffer> frame;
    ASSERT_EQ(reader->RequestFrame(frame, 1000), 0);
    EXPECT_EQ(frame->head.width, 64u);
    EXPECT_EQ(frame->payloadOffset, 16u);
    reader->ReleaseFrame();

    ASSERT_EQ(camera.StopReceiver(), 0); // a pause, then the close
    EXPECT_EQ(camera.CloseStream(), 0);
    EXPECT_EQ(stream->PendingReads(), 0u);
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_EQ(bucket.Status(), 0);
    const SimStreamStats stats = stream->Stats();
    // A produced frame was committed, lost in the bucket or dropped by the simulator. The sum is
    // final only here, after the close has brought back the last read.
    EXPECT_EQ(bucket.Committed() + bucket.Lost() + stats.dropped, stats.produced);
    camera.CloseDevice();
    ExpectClosed(camera);
    bucket.RemoveReader(reader);
}

TEST_F(WinUsbCameraTest, ErrorWhileStreamingIsDeviceLostAndTheNextOpenClearsIt)
{
    const auto sim0 = AddCamera();
    TestCamera camera(sim0->Path());
    ASSERT_EQ(camera.OpenDevice(0), 0);
    ASSERT_EQ(OpenStream(camera), 0);
    camera.StartReceiver();
    camera.StartTransfer();
    const auto stream = sim->Stream(0);
    stream->InjectFault(SimStreamFault::ErrorStatus);
    stream->Step(1);
    // The error is reported from a completion thread, so the status has to be waited for.
    ASSERT_TRUE(WaitFor([&] { return bucket.Status() == CAMERA_STATUS_DEVICE_LOST; }));
    camera.CloseStream();
    // The same bucket is used again, so the zero status below comes from this open and not from a
    // fresh object.
    ASSERT_EQ(OpenStream(camera), 0);
    EXPECT_EQ(bucket.Status(), 0);
    camera.CloseDevice();
    ExpectClosed(camera);
}

// A driver may give cancelled reads back after the close has given up
// waiting for them, writing into their buffers and completing on the
// receiver's key: until then the buffers stay out of use and the receiver
// stays, and afterwards both are given back.
TEST_F(WinUsbCameraTest, ReadsThatOutliveTheCloseKeepTheirBuffersAndReceiverUntilTheyComeBack)
{
    const auto sim0 = AddCamera();
    TestCamera camera(sim0->Path());
    ASSERT_EQ(camera.OpenDevice(0), 0);
    camera.SetCloseWaitLimit(0); // the driver below gives nothing back in time
    SeamOverride<HeldReadsSeam> driver;
    // This hides the fixture's completion pool. It is held by a shared pointer so that its use
    // count can show at the end whether a receiver still keeps it.
    const auto pool = std::make_shared<CFrameBucket>(CFrameBucket::kCameraBuffers); // shared, as a camera's
    FrameBucketReader* reader = pool->AddReader();
    ASSERT_EQ(OpenStream(camera, *pool), 0);
    const uint32_t frameLength = camera.Receiver()->FrameLength();
    ASSERT_EQ(camera.StartReceiver(), 0);
    driver->CompleteFrame(frameLength, 0x11);
    ASSERT_TRUE(WaitFor([&] { return pool->Committed() == 1; }));
    // Remembers which buffers the first stream lent to the driver, for comparison with those of
    // the second.
    const auto first = driver->Pending(false);
    ASSERT_FALSE(first.empty());

    // A restart: every read cancelled and none back yet.
    LogCapture log;
    ASSERT_EQ(camera.CloseStream(), 0);
    pool->Rewind();
    EXPECT_TRUE(LogCapture::Contains("reads still pending at close"));
    EXPECT_EQ(camera.Receiver(), nullptr);
    ASSERT_EQ(OpenStream(camera, *pool), 0);
    ASSERT_EQ(camera.StartReceiver(), 0);
    const auto second = driver->Pending(false);
    ASSERT_FALSE(second.empty());
    for (const auto& read : second)
        for (const auto& old : first)
            ASSERT_NE(read.buffer, old.buffer) << "a new read shares a buffer the driver still writes into";

    // A frame of the new stream in the reader's hands, then the late writes.
    driver->CompleteFrame(frameLength, 0x33);
    std::shared_ptr<CFrameBuffer> frame;
    ASSERT_EQ(reader->RequestFrame(frame, 1000), 0);
    // The late reads write 0xEE into their own buffers. Had the new frame been given one of these,
    // its 0x33 bytes would be overwritten while the reader holds it.
    driver->ReturnCancelled(0xEE);
    ASSERT_TRUE(WaitFor([&] { return LogCapture::Contains("the last late read came back"); }));
    // frameLength also counts the bytes ahead of the image, so payloadOffset is taken off to stay
    // within the buffer.
    const std::vector<uint8_t> image(frame->Image(), frame->Image() + frameLength - frame->payloadOffset);
    EXPECT_EQ(image, std::vector<uint8_t>(image.size(), 0x33));

    // The old buffers are the pool's again: once the frame is released the
    // new stream lends every buffer but the newest.
    reader->ReleaseFrame();
    EXPECT_TRUE(WaitFor([&] {
        return driver->Pending(false).size() == std::size_t(CFrameBucket::kCameraBuffers - 1);
    }));

    ASSERT_EQ(camera.CloseStream(), 0);
    // The second close left its reads with the driver as well. They must come back before the last
    // receiver can let go of the pool.
    driver->ReturnCancelled(0);
    EXPECT_TRUE(WaitFor([&] { return pool.use_count() == 1; })); // no receiver keeps the pool
    camera.CloseDevice();
    ExpectClosed(camera);
    pool->RemoveReader(reader);
}
