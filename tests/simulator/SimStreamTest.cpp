/*
 * Exercises the simulated stream pipe as a client of the driver would: reads are queued through
 * the driver seam, Step lets frame times pass, and each frame completes the oldest pending read on
 * a Windows completion port. Frames need a stream setting, a running sensor, an open capture and a
 * started transfer, which the fixture's MakeFlow puts in place in that order. Triggers, injected
 * faults, cancels and unplugging then change what arrives. Most tests move time only with Step,
 * which keeps their frame counts exact; the paced source and the scheduled unplug run in real
 * time.
 */
#include "platform/DriverInterface.h"
#include "simulator/SimFramePattern.h"
#include "simulator/SimStream.h"
#include "simulator/SimulatorSeam.h"
#include "support/SimSensorStart.h"
#include "support/SimUsbCamera.h"
#include "support/SimulatorScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint16_t kWidth = 32, kHeight = 4;
constexpr uint32_t kImageBytes = kWidth * kHeight;
constexpr uint32_t kHeader = 16;
// Larger than the 144 bytes of header and image, so one read holds a whole frame, even one that a
// fault makes a byte too long.
constexpr uint32_t kReadBytes = 4096;
constexpr ULONG_PTR kKey = 0x1234;

// Goes through the seam, not the Windows call, so that the simulator answers. The overlapped flag
// is what lets reads stay pending and report to a port.
HANDLE OpenStreamPipe(const CSimCamera& camera)
{
    return CDriverSeam::Get()->CreateFileA((camera.Path() + kStreamPipeSuffix).c_str(), GENERIC_READ | GENERIC_WRITE,
                                           0, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
}

// The zero third word suits lengths that are not whole packets, such as 144. A length of 1024 is
// refused with it and needs 4096 there, as the test of the setting's form shows.
bool SendStreamSetting(HANDLE pipe, uint32_t frameBytes)
{
    const StreamSetting setting{frameBytes, 0x7FC00, 0};
    DWORD returned = 0;
    return CDriverSeam::Get()->DeviceIoControl(pipe, IOCTL_STREAM_SETTING, &setting, sizeof(setting), nullptr, 0,
                                               &returned, nullptr);
}

// One camera with its pipe open, a completion port the pipe reports to and
// the switches that make frames flow.
class StreamFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        camera = sim->AddCamera();
        stream = sim->Stream(0);
        control = std::make_unique<SimUsbCamera>(camera->Path(), camera->DeviceType());
        pipe = OpenPipe();
        ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
        port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0);
        // The port is a real Windows object but the pipe belongs to the simulator, so the two are
        // joined through the seam. This has to happen before the first read, whose completion
        // would otherwise have no port to go to.
        ASSERT_TRUE(CDriverSeam::Get()->AssociateWithCompletionPort(pipe, port, kKey, 0));
    }
    // The pipe closes before the port because closing it cancels pending reads, and those
    // completions still go to the port. A test that closes the pipe itself sets it to
    // INVALID_HANDLE_VALUE to prevent a second close.
    void TearDown() override
    {
        if (pipe != INVALID_HANDLE_VALUE)
            CDriverSeam::Get()->CloseHandle(pipe);
        CloseHandle(port);
    }
    HANDLE OpenPipe() { return OpenStreamPipe(*camera); }
    bool SendSetting() { return SendStreamSetting(pipe, kImageBytes + kHeader); }
    // The setting goes first and the transfer last, since a setting is refused with ERROR_BUSY
    // while the transfer runs. Flowing means only that the switches are on: with a sensor that
    // waits for its pin, Step still gives no frames until a trigger comes.
    void MakeFlow(uint16_t sensorState = simsensor::kStreaming)
    {
        ASSERT_TRUE(SendSetting());
        ASSERT_EQ(StartSimulatedSensor(*control, sensorState), 0);
        control->SetCaptureWindow(0, 0, kWidth, kHeight, 0, 0, 8);
        control->SetCaptureControl(CSimStream::kCaptureBit);
        ASSERT_EQ(control->StartTransfer(), 0);
        ASSERT_TRUE(stream->Flowing());
    }
    // The header time stamps of the frames that `steps` frame times send.
    std::vector<uint64_t> Stamps(uint32_t steps)
    {
        // One read per frame time means no frame is dropped for want of a buffer. Both vectors get
        // their full size up front, because pending reads point into them and a reallocation would
        // move the elements.
        std::vector<std::vector<uint8_t>> buffers(steps);
        std::vector<OVERLAPPED> overlapped(steps);
        for (uint32_t i = 0; i < steps; ++i)
            EXPECT_TRUE(Read(buffers[i], overlapped[i]));
        const uint32_t sent = stream->Step(steps);
        std::vector<uint64_t> stamps;
        for (uint32_t i = 0; i < sent; ++i) {
            const Packet p = Dequeue();
            EXPECT_TRUE(p.ok);
            // A completion carries only the address of its OVERLAPPED. The distance from the start
            // of the vector is the index of the read, and so of its buffer: the third element
            // gives 2.
            const auto* buffer = reinterpret_cast<const uint8_t*>(
                buffers[static_cast<OVERLAPPED*>(p.overlapped) - overlapped.data()].data());
            // The stamp fills the first eight header bytes. It is copied out because a byte buffer
            // promises no alignment for a 64-bit load.
            uint64_t stamp = 0;
            std::memcpy(&stamp, buffer, sizeof(stamp));
            stamps.push_back(stamp);
        }
        // Reads that got no frame still point into the local vectors, so they are cancelled and
        // their completions drained before returning. Left in the port, they would also turn up in
        // the caller's next Dequeue.
        CDriverSeam::Get()->CancelIoEx(pipe, nullptr);
        while (Dequeue(0).overlapped) {
        }
        return stamps;
    }
    // True only if the read was queued; an immediate success or any other error gives false.
    // Buffer and OVERLAPPED are reset here, so neither may belong to a read that is still pending,
    // and both have to live until its completion is dequeued.
    bool Read(std::vector<uint8_t>& buffer, OVERLAPPED& overlapped)
    {
        buffer.assign(kReadBytes, 0);
        overlapped = {};
        return !CDriverSeam::Get()->ReadFile(pipe, buffer.data(), kReadBytes, nullptr, &overlapped) &&
               GetLastError() == ERROR_IO_PENDING;
    }
    struct Packet {
        BOOL ok;
        DWORD error, bytes;
        ULONG_PTR key;
        OVERLAPPED* overlapped;
    };
    // There are two kinds of failure. With a null overlapped nothing was dequeued, usually a
    // timeout; with a non-null one a read did complete, but with an error. Tests that expect a
    // failed read therefore check the pointer too.
    Packet Dequeue(DWORD timeoutMs = 1000)
    {
        Packet p{};
        p.ok = GetQueuedCompletionStatus(port, &p.bytes, &p.key, &p.overlapped, timeoutMs);
        p.error = p.ok ? 0 : GetLastError();
        return p;
    }

    // Declared first and so destroyed last: the control camera and the shared pointers go while
    // the simulator is still in place.
    SimulatorScope sim;
    std::shared_ptr<CSimCamera> camera;
    std::shared_ptr<CSimStream> stream;
    std::unique_ptr<SimUsbCamera> control;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HANDLE port = nullptr;
};

} // namespace

TEST_F(StreamFixture, OnePipeClientAtATime)
{
    EXPECT_EQ(OpenPipe(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Closing the first handle is enough to free the pipe for the next client.
    CDriverSeam::Get()->CloseHandle(pipe);
    pipe = OpenPipe();
    EXPECT_NE(pipe, INVALID_HANDLE_VALUE);
    // Also shows that the refused open left no handle behind.
    EXPECT_EQ(sim->OpenHandleCount(), 2u); // the pipe and the control camera's handle
}

TEST_F(StreamFixture, FramesFlowOnlyWithSettingTransferAndCaptureBit)
{
    EXPECT_FALSE(stream->Flowing());
    ASSERT_TRUE(SendSetting());
    ASSERT_EQ(StartSimulatedSensor(*control), 0);
    EXPECT_FALSE(stream->Flowing());
    ASSERT_EQ(control->StartTransfer(), 0);
    EXPECT_FALSE(stream->Flowing()); // an FPGA type waits for the capture bit
    control->SetCaptureControl(CSimStream::kCaptureBit);
    EXPECT_TRUE(stream->Flowing());
    // No read is pending, so all three frames are dropped. Step counts the frames made, not the
    // ones delivered.
    EXPECT_EQ(stream->Step(3), 3u);
    control->StopTransfer();
    EXPECT_EQ(stream->Step(3), 0u);
    DWORD returned = 0;
    EXPECT_TRUE(CDriverSeam::Get()->DeviceIoControl(pipe, IOCTL_RESET_PIPE, nullptr, 0, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(stream->Stats().pipeResets, 1u);
}

// Each state that stops a real camera's frames, taken away and given back.
TEST_F(StreamFixture, EveryProgrammedStateGatesTheFrames)
{
    MakeFlow();
    struct Case {
        const char* name;
        std::function<void()> stop, resume;
    };
    // Each resume has to restore the full flowing state, because the next case starts from it.
    // Otherwise its zero frames could come from the case before.
    const Case cases[] = {
        {"sensor in standby", [&] { control->WriteSensorReg(simsensor::kResetControl, simsensor::kStandby); },
         [&] { control->WriteSensorReg(simsensor::kResetControl, simsensor::kStreaming); }},
        {"stream gate closed", [&] { control->SetStreamGate(false); }, [&] { control->SetStreamGate(true); }},
        {"PLL held in reset", [&] { control->WriteFpgaReg(7, 1); }, [&] { control->WriteFpgaReg(7, 0); }},
        {"capture off", [&] { control->SetCaptureControl(0); },
         [&] { control->SetCaptureControl(CSimStream::kCaptureBit); }},
        {"FPGA blanked", [&] { control->SetGpioDirection(64, 0), control->SetGpio(64, 0), control->SetGpio(64, 1); },
         [&] {
             // The low pulse on pin 64 wiped the FPGA, so its image has to be loaded again before
             // any register write can count.
             ASSERT_EQ(control->LoadFpga(), 0);
             control->SetCaptureControl(CSimStream::kCaptureBit); // a new FPGA has every register at 0
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.stop();
        EXPECT_EQ(stream->Step(3), 0u);
        // Frames coming back show that the zero above was due to this one state.
        c.resume();
        EXPECT_EQ(stream->Step(3), 3u);
    }
}

TEST_F(StreamFixture, FrameCompletesTheOldestReadOnThePortWithHeaderAndPattern)
{
    MakeFlow();
    std::vector<uint8_t> first, second;
    OVERLAPPED a{}, b{};
    ASSERT_TRUE(Read(first, a));
    ASSERT_TRUE(Read(second, b));
    stream->Step(1);
    const Packet p = Dequeue();
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.key, kKey);
    // Two reads wait and one frame is sent, so the completion has to be the first read's; the
    // second stays queued.
    EXPECT_EQ(p.overlapped, &a);
    EXPECT_EQ(p.bytes, kHeader + kImageBytes);
    EXPECT_EQ(a.Internal, 0u);
    uint32_t header[4];
    std::memcpy(header, first.data(), sizeof(header));
    // The words after the 64-bit stamp: the frame number, 0 for the first frame, then a word that
    // is 0.
    EXPECT_EQ(header[2], 0u);
    EXPECT_EQ(header[3], 0u);
    // The pattern runs along rows of 1280 pixels whatever the capture window is. The 128 bytes
    // here all lie in row 0, so byte 127 is compared with Pixel(127, 0). The first four image
    // bytes are not compared.
    for (uint32_t i = 4; i < kImageBytes; ++i)
        ASSERT_EQ(first[kHeader + i], CSimFramePattern::Pixel(SimPatternKind::Bayer8, i % 1280, i / 1280)) << i;
}

TEST_F(StreamFixture, FramesWithoutAReadAreDroppedAndStillNumbered)
{
    MakeFlow();
    stream->Step(2); // nothing pending: both dropped
    std::vector<uint8_t> buffer;
    OVERLAPPED o{};
    ASSERT_TRUE(Read(buffer, o));
    stream->Step(1);
    ASSERT_TRUE(Dequeue().ok);
    uint32_t number = 0;
    std::memcpy(&number, buffer.data() + 8, sizeof(number));
    // Numbers start at 0 and dropped frames use them up: 0 and 1 were lost, so the delivered one
    // is 2. A client can see the loss from the gap.
    EXPECT_EQ(number, 2u);
    const SimStreamStats stats = stream->Stats();
    EXPECT_EQ(stats.produced, 3u);
    EXPECT_EQ(stats.dropped, 2u);
    EXPECT_EQ(stats.delivered, 1u);
}

TEST_F(StreamFixture, CancelIoCancelsOnlyTheCallingThreadsReads)
{
    std::vector<uint8_t> mine, theirs;
    OVERLAPPED m{}, t{};
    ASSERT_TRUE(Read(mine, m));
    std::thread other([&] { Read(theirs, t); });
    // Joining before the cancel makes sure that both reads are queued by then. The other read
    // outlives the thread that issued it, as the count of two shows.
    other.join();
    ASSERT_EQ(stream->PendingReads(), 2u);
    EXPECT_TRUE(CDriverSeam::Get()->CancelIo(pipe));
    const Packet p = Dequeue();
    // A cancelled read dequeues as a failure that carries its OVERLAPPED.
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, DWORD(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(p.overlapped, &m);
    EXPECT_EQ(p.bytes, 0u);
    EXPECT_EQ(m.Internal, CSimStream::kStatusCancelled);
    EXPECT_EQ(stream->PendingReads(), 1u);

    // With a null OVERLAPPED, CancelIoEx takes every read on the handle, whichever thread issued
    // it. This reaches the read that CancelIo had to leave.
    EXPECT_TRUE(CDriverSeam::Get()->CancelIoEx(pipe, nullptr));
    EXPECT_EQ(Dequeue().overlapped, &t);
    EXPECT_EQ(stream->PendingReads(), 0u);
    // Nothing is pending any more, which is reported as an error and not as a success that did
    // nothing.
    EXPECT_FALSE(CDriverSeam::Get()->CancelIoEx(pipe, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_FOUND));
}

TEST_F(StreamFixture, ClosingThePipeCancelsEveryRead)
{
    std::vector<uint8_t> buffers[3];
    OVERLAPPED o[3]{};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Read(buffers[i], o[i]));
    CDriverSeam::Get()->CloseHandle(pipe);
    // Keeps TearDown from closing the handle again.
    pipe = INVALID_HANDLE_VALUE;
    for (int i = 0; i < 3; ++i) {
        // The port is independent of the pipe, so the cancelled reads can still be collected after
        // the close.
        const Packet p = Dequeue();
        EXPECT_EQ(p.overlapped, &o[i]); // in the order they were issued
        EXPECT_EQ(p.error, DWORD(ERROR_OPERATION_ABORTED));
    }
    EXPECT_FALSE(stream->IsOpen());
}

TEST_F(StreamFixture, InjectedFaultsShapeTheCompletions)
{
    MakeFlow();
    struct Case {
        const char* name;
        SimStreamFault fault;
        BOOL ok;
        DWORD bytes;
    };
    // The first three faults complete as successes and differ only in length: 143, 145 and 0 bytes
    // where 144 are due. A client has to check the byte count, not just the result.
    const Case cases[] = {
        {"one short", SimStreamFault::ShortByOne, TRUE, kHeader + kImageBytes - 1},
        {"one long", SimStreamFault::LongByOne, TRUE, kHeader + kImageBytes + 1},
        {"empty", SimStreamFault::EmptyRead, TRUE, 0},
        {"error", SimStreamFault::ErrorStatus, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> buffer;
        OVERLAPPED o{};
        ASSERT_TRUE(Read(buffer, o));
        // The read is already queued, so the fault acts on the frame that the next Step sends into
        // it.
        stream->InjectFault(c.fault);
        stream->Step(1);
        const Packet p = Dequeue();
        EXPECT_EQ(p.ok, c.ok);
        EXPECT_EQ(p.bytes, c.bytes);
        EXPECT_EQ(p.overlapped, &o);
    }
    std::vector<uint8_t> buffer;
    OVERLAPPED o{};
    // This one acts on the read call itself: it fails without queuing anything, so no completion
    // follows. The next Read succeeds, so the fault lasts for one call.
    stream->InjectFault(SimStreamFault::ReadFailsAtOnce);
    buffer.assign(kReadBytes, 0);
    EXPECT_FALSE(CDriverSeam::Get()->ReadFile(pipe, buffer.data(), kReadBytes, nullptr, &o));
    EXPECT_NE(GetLastError(), DWORD(ERROR_IO_PENDING));
    EXPECT_EQ(stream->PendingReads(), 0u);
    ASSERT_TRUE(Read(buffer, o));
    stream->InjectFault(SimStreamFault::CancelNeverCompletes);
    CDriverSeam::Get()->CancelIoEx(pipe, nullptr);
    // A short wait, since the test expects it to run out. The null pointer tells this timeout from
    // a cancelled read, which would bring its OVERLAPPED.
    EXPECT_EQ(Dequeue(50).overlapped, nullptr); // nothing ever comes
}

TEST_F(StreamFixture, PacedSourceMakesFramesByItself)
{
    MakeFlow();
    stream->SetFrameInterval(1000);
    // Nobody calls Step here; the interval alone has to produce frames. The loop polls for a
    // bounded number of sleeps and leaves as soon as three have been made, so a slow machine only
    // makes it longer.
    for (int i = 0; i < 5000 && stream->Stats().produced < 3; ++i)
        Sleep(1);
    // Zero stops the pacing before the final count. More than three frames may have been made by
    // then, hence the lower bound.
    stream->SetFrameInterval(0);
    EXPECT_GE(stream->Stats().produced, 3u);
}

TEST_F(StreamFixture, SoftTriggerGivesItsFrameCountAfterItsDelay)
{
    constexpr uint32_t kDelayUs = 100000;
    MakeFlow(simsensor::kWaitsForPin);
    EXPECT_EQ(stream->Step(5), 0u); // the sensor waits, the FPGA runs free: nothing pulses the pin
    control->SetIoConfig(0, 6, 1, 1); // software trigger
    ASSERT_EQ(control->SetTriggerFrameCount(3), 0);
    ASSERT_EQ(control->SetTriggerDelayTime(kDelayUs), 0);
    // Choosing the software trigger, the count and the delay only arms the FPGA; frames wait for
    // the command.
    EXPECT_EQ(stream->Step(5), 0u);
    // Restarts the stamps just before the trigger, so each one measures the time since then and
    // can be compared with the delay.
    control->ResetTimestamp();
    control->FpgaSoftTrigger();
    // Twenty frame times leave room for the delay and the three frames. Stamps cancels the reads
    // that stay unused.
    const std::vector<uint64_t> stamps = Stamps(20);
    ASSERT_EQ(stamps.size(), 3u);
    for (uint64_t stamp : stamps)
        EXPECT_GE(stamp, kDelayUs); // stamped from the reset, which came before the trigger
    // One command is worth three frames, and they are spent.
    EXPECT_EQ(stream->Step(20), 0u);

    // A sensor that runs free is gated by the FPGA alike.
    control->WriteSensorReg(simsensor::kResetControl, simsensor::kStreaming);
    EXPECT_EQ(stream->Step(5), 0u);
    control->FpgaSoftTrigger();
    EXPECT_EQ(stream->Step(20), 3u);
}

TEST_F(StreamFixture, HardwareTriggerTakesTheInputEdgeOfItsKindNotTheSoftTrigger)
{
    MakeFlow(simsensor::kWaitsForPin);
    auto input = [&](uint8_t level) { camera->WithController([&](CSimController& c) { c.SetInputLevel(level); }); };
    // No hold time, so the level changes below count at once, even when no frame time passes
    // between them.
    control->SetTriggerJitterTime(0, 0);
    control->SetIoConfig(0, 1, 1, 1); // rising edges of input 0, a trigger input
    control->FpgaSoftTrigger();
    EXPECT_EQ(stream->Step(3), 0u);
    input(1);
    EXPECT_EQ(stream->Step(3), 1u);
    input(0);
    EXPECT_EQ(stream->Step(3), 0u);

    // The input rests low when the kind changes, so raising it next gives the rising edge, which
    // must not count now, and lowering it gives the one that does.
    control->SetIoConfig(0, 2, 1, 1); // falling edges
    input(1);
    EXPECT_EQ(stream->Step(3), 0u);
    input(0);
    EXPECT_EQ(stream->Step(3), 1u);

    // The last argument is what makes input 0 a trigger input; with 0 there, even a rising edge
    // gives no frame.
    control->SetIoConfig(0, 3, 1, 0); // a general input does not trigger
    input(1);
    EXPECT_EQ(stream->Step(3), 0u);
    input(0);

    control->SetIoConfig(0, 6, 1, 1); // software: the input does nothing
    input(1);
    input(0);
    EXPECT_EQ(stream->Step(3), 0u);
}

TEST_F(StreamFixture, InputLevelCountsOnlyOnceItHeldForTheJitterTime)
{
    MakeFlow(simsensor::kWaitsForPin);
    auto input = [&](uint8_t level) { camera->WithController([&](CSimController& c) { c.SetInputLevel(level); }); };
    // Two and a half frame times fall between two steps, so the outcome does not hang on an exact
    // boundary: after two steps the level has held for 2.0, too short, and after three for 3.0.
    ASSERT_EQ(control->SetTriggerJitterTime(0, uint32_t(2.5 * stream->StepTimeUs())), 0);
    control->SetIoConfig(0, 1, 1, 1);
    input(1); // a glitch within one frame time
    input(0);
    EXPECT_EQ(stream->Step(6), 0u);
    input(1); // held: counts on the third frame time after the edge
    EXPECT_EQ(stream->Step(2), 0u);
    // The level stays high through all four steps, yet gives one frame: it is the edge that
    // triggers, not the level.
    EXPECT_EQ(stream->Step(4), 1u);
    input(0);
}

TEST_F(StreamFixture, TimestampsRestartAtTheResetCommand)
{
    MakeFlow();
    const std::vector<uint64_t> before = Stamps(10);
    ASSERT_EQ(before.size(), 10u);
    EXPECT_LT(before.front(), before.back());
    control->ResetTimestamp();
    const std::vector<uint64_t> after = Stamps(2);
    ASSERT_EQ(after.size(), 2u);
    // Without the reset the new stamps would lie beyond before.back(). Falling below the middle of
    // the first series shows that counting began again, without fixing an exact value.
    EXPECT_LT(after.back(), before.front() + (before.back() - before.front()) / 2);
    EXPECT_LT(after.front(), after.back());
}

TEST_F(StreamFixture, UnplugFailsPendingAndNewReads)
{
    MakeFlow();
    std::vector<uint8_t> buffer;
    OVERLAPPED o{};
    ASSERT_TRUE(Read(buffer, o));
    camera->Unplug();
    stream->Step(1);
    const Packet p = Dequeue();
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.overlapped, &o);
    EXPECT_EQ(o.Internal, CSimStream::kStatusDeviceNotConnected);
    // Read gives false because the error is not ERROR_IO_PENDING. It makes no further call after
    // that check, so the last error is still there for the next line.
    EXPECT_FALSE(Read(buffer, o));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
}

TEST_F(StreamFixture, TheStreamSettingIsTakenOnlyInItsFormAndWhileTheTransferIsStopped)
{
    struct Case {
        const char* name;
        StreamSetting setting;
        bool transferring;
        DWORD error;
    };
    // A length of 144 goes with a third word of 0, and 1024 with 4096; the rows swap these one at
    // a time. The busy row has a valid form, so the running transfer is its only reason to be
    // refused.
    const Case cases[] = {
        {"second word", {kImageBytes + kHeader, 0x7FC01, 0}, false, ERROR_INVALID_PARAMETER},
        {"third word on an odd length", {kImageBytes + kHeader, 0x7FC00, 4096}, false, ERROR_INVALID_PARAMETER},
        {"third word on whole packets", {1024, 0x7FC00, 0}, false, ERROR_INVALID_PARAMETER},
        {"no length", {0, 0x7FC00, 4096}, false, ERROR_INVALID_PARAMETER},
        {"while transferring", {kImageBytes + kHeader, 0x7FC00, 0}, true, ERROR_BUSY},
        {"whole packets", {1024, 0x7FC00, 4096}, false, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the transfer state afresh for each row, which also stops the transfer that the busy
        // row started.
        c.transferring ? control->StartTransfer() : control->StopTransfer();
        DWORD returned = 0;
        const BOOL ok = CDriverSeam::Get()->DeviceIoControl(pipe, IOCTL_STREAM_SETTING, &c.setting,
                                                            sizeof(c.setting), nullptr, 0, &returned, nullptr);
        EXPECT_EQ(ok != FALSE, c.error == ERROR_SUCCESS);
        if (!ok) {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    EXPECT_EQ(stream->LastSetting().transferLength, 1024u);
}

// Type 303 has no trigger logic in its FPGA: the controller's pin 0x43
// pulses the sensor's trigger input itself.
TEST(SimStreamPinTrigger, ASensorWaitingForItsPinTakesTheControllersPulsesNotTheFpgaCommand)
{
    SimulatorScope sim;
    SimCameraConfig config;
    config.modelCode = 0xAA070001; // type 303
    const auto camera = sim->AddCamera(config);
    const auto stream = sim->Stream(0);
    SimUsbCamera control(camera->Path(), camera->DeviceType());
    const HANDLE pipe = OpenStreamPipe(*camera);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SendStreamSetting(pipe, kImageBytes + kHeader));
    ASSERT_EQ(StartSimulatedSensor(control, simsensor::kWaitsForPin), 0);
    control.SetCaptureControl(0x84);
    ASSERT_EQ(control.StartTransfer(), 0);
    control.SetGpioDirection(CSimController::kSensorTriggerPin, 0);
    EXPECT_EQ(stream->Step(3), 0u);
    control.FpgaSoftTrigger();
    EXPECT_EQ(stream->Step(3), 0u);
    // Both pulses come before any frame time passes. They are remembered one by one, so the five
    // steps below give two frames, not one.
    for (int i = 0; i < 2; ++i) {
        control.SetGpio(CSimController::kSensorTriggerPin, 1);
        control.SetGpio(CSimController::kSensorTriggerPin, 0);
    }
    EXPECT_EQ(stream->Step(5), 2u);
    CDriverSeam::Get()->CloseHandle(pipe);
}

// Without an FPGA the MT9M001's driver triggers through the chip's restart register.
TEST(SimStreamChipTrigger, AnMT9M001WithoutFpgaTakesItsRestartRegisterAsTheTrigger)
{
    SimulatorScope sim;
    SimCameraConfig config;
    config.sensorId = 7;
    config.modelCode = 0x12345678; // device type 0
    const auto camera = sim->AddCamera(config);
    const auto stream = sim->Stream(0);
    SimUsbCamera control(camera->Path(), camera->DeviceType());
    const HANDLE pipe = OpenStreamPipe(*camera);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    // The length is the image alone, without the 16 header bytes that the other tests add.
    ASSERT_TRUE(SendStreamSetting(pipe, kImageBytes));
    // Selects the chip's bus address; the register writes that follow depend on it.
    ASSERT_EQ(control.SetSensorBus(0xBA, 0x21), 0);
    ASSERT_EQ(control.WriteSensorReg(0x07, 2), 0);      // output on
    ASSERT_EQ(control.WriteSensorReg(0x1E, 0x8700), 0); // snapshot: waits for triggers
    ASSERT_EQ(control.StartTransfer(), 0);
    EXPECT_EQ(stream->Step(3), 0u);
    // One write to the restart register is one trigger: three frame times pass, but a single frame
    // comes.
    ASSERT_EQ(control.WriteSensorReg(0x0B, 1), 0);
    EXPECT_EQ(stream->Step(3), 1u);
    ASSERT_EQ(control.WriteSensorReg(0x1E, 0x8600), 0); // continuous
    EXPECT_EQ(stream->Step(3), 3u);
    CDriverSeam::Get()->CloseHandle(pipe);
}

TEST(SimStreamUnplug, AScheduledUnplugFailsThePendingReadsWhenTheCableGoes)
{
    SimulatorScope sim;
    SimCameraConfig config;
    config.unplugAfterMs = 50;
    // Away for a minute, far longer than the test waits, so the camera cannot come back while the
    // read is being checked.
    config.unplugForMs = 60000;
    config.unplugTimes = 1;
    const auto camera = sim->AddCamera(config);
    const HANDLE pipe = OpenStreamPipe(*camera);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0);
    ASSERT_TRUE(CDriverSeam::Get()->AssociateWithCompletionPort(pipe, port, kKey, 0));
    std::vector<uint8_t> buffer(kReadBytes);
    OVERLAPPED o{};
    EXPECT_FALSE(CDriverSeam::Get()->ReadFile(pipe, buffer.data(), kReadBytes, nullptr, &o));
    // Nothing streams and nothing steps the camera: only the unplug completes the read.
    DWORD bytes = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* done = nullptr;
    // A timeout returns FALSE as well, so it is the pointer and the status below that prove the
    // read completed. The ten seconds are only an upper limit.
    EXPECT_FALSE(GetQueuedCompletionStatus(port, &bytes, &key, &done, 10000));
    EXPECT_EQ(done, &o);
    EXPECT_EQ(o.Internal, CSimStream::kStatusDeviceNotConnected);
    CDriverSeam::Get()->CloseHandle(pipe);
    CloseHandle(port);
}

TEST(SimFramePattern, TwelveBitPixelsFillSixteenBitsLittleEndian)
{
    CSimFramePattern pattern;
    // Eight pixels by two rows at two bytes each is 32 bytes, which gives the 16 pixels the loop
    // checks.
    pattern.Prepare(SimPatternKind::Mono12, 8, 8 * 2 * 2);
    const auto& image = pattern.Image();
    for (uint32_t i = 0; i < 16; ++i) {
        // The low byte comes first: bytes 0x34 and 0x0A make 0x0A34. Pixel 9 is then column 1 of
        // row 1.
        const uint16_t value = uint16_t(image[2 * i] | (image[2 * i + 1] << 8));
        EXPECT_EQ(value, CSimFramePattern::Pixel(SimPatternKind::Mono12, i % 8, i / 8));
        EXPECT_LE(value, 0xFFF);
    }
    // The colours of a GRBG cell differ.
    EXPECT_NE(CSimFramePattern::Pixel(SimPatternKind::Bayer8, 1, 0), CSimFramePattern::Pixel(SimPatternKind::Bayer8, 0, 1));
}
