/*
 * Building a rig adds a simulated camera, programs its capture window, opens and configures the
 * stream pipe, and ties that pipe to the completion pool and the receiver. A test calls Start on
 * the receiver itself, pushes frames with StepAndSettle and reads the outcome from the bucket.
 * Settling compares the receiver's count of outstanding reads with the simulator's count of
 * pending ones, so results are looked at only after the workers have caught up. Teardown takes the
 * receiver away first, then the pipe, then the pool.
 */
#pragma once
// A frame receiver on a simulated stream pipe: a real completion pool, the
// simulator's pipe with its frame source, and a frame pool behind it. The
// test steps the source and waits for the completions.
#include "control/FrameBucket.h"
#include "device/DeviceTypes.h"
#include "device/IOPoolMgr.h"
#include "device/UsbFrameReceiver.h"
#include "platform/DriverInterface.h"
#include "simulator/SimStream.h"
#include "support/SimSensorStart.h"
#include "support/SimUsbCamera.h"
#include "support/SimulatorScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Polls with a sleep of 1 ms between checks. The limit counts sleeps, not elapsed time, so a real
// wait can last longer than limitMs. The last check after the loop means that a limit of 0 still
// tests the condition once.
inline bool WaitUntil(const std::function<bool()>& done, DWORD limitMs = 5000)
{
    for (DWORD waited = 0; waited < limitMs; waited += 1) {
        if (done())
            return true;
        Sleep(1);
    }
    return done();
}

struct ReceiverRigOptions {
    uint32_t modelCode = 0xAA000001; // device type 1: header, FPGA capture bit
    uint16_t width = 64;
    uint16_t height = 16;
    uint32_t workers = 4;
    int buffers = CFrameBucket::kCameraBuffers;
};

class ReceiverRig {
public:
    explicit ReceiverRig(const ReceiverRigOptions& options = {})
        : pool(options.workers), bucket(options.buffers)
    {
        SimCameraConfig config;
        config.modelCode = options.modelCode;
        camera = sim->AddCamera(config);
        stream = sim->Stream(0);
        stream->SetPattern(SimPatternKind::Bayer8, options.width);
        const uint32_t type = DeviceTypeFromModelCode(options.modelCode);
        control = std::make_unique<SimUsbCamera>(camera->Path(), type);
        headerBytes = GetFrameExtraBytes(type);
        imageBytes = uint32_t(options.width) * options.height;
        frameLength = imageBytes + headerBytes;
        EXPECT_EQ(StartSimulatedSensor(*control), 0);
        if (type != kUnknownDeviceType) {
            control->SetCaptureWindow(0, 0, options.width, options.height, 0, 0, 8);
            control->SetCaptureControl(CSimStream::kCaptureBit);
        }
        const std::string pipePath = camera->Path() + kStreamPipeSuffix;
        pipe = CDriverSeam::Get()->CreateFileA(pipePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
        // The last field depends on whether a frame ends on a 512-byte boundary. The default frame
        // is 64 x 16 + 16 = 1040 bytes, which leaves 16 over and gives 0; without the header it is
        // 1024 bytes and gives 4096.
        const StreamSetting setting{frameLength, 0x7FC00, frameLength % 512 == 0 ? 4096u : 0u};
        DWORD returned = 0;
        CDriverSeam::Get()->DeviceIoControl(pipe, IOCTL_STREAM_SETTING, &setting, sizeof(setting), nullptr,
                                            0, &returned, nullptr);
        control->StartTransfer(); // after the setting, which the driver takes only before
        pool.Start();
        receiver = std::make_unique<CUsbFrameReceiver>(control.get(), pipe, frameLength,
                                                       frameLength + CUsbFrameReceiver::kReadSlackBytes,
                                                       headerBytes);
        receiver->CreateRequests();
        // The receiver's address serves as the completion key, so the receiver must exist before
        // this call and stay at that address while reads are outstanding.
        CDriverSeam::Get()->AssociateWithCompletionPort(pipe, pool.Port(),
                                                        reinterpret_cast<ULONG_PTR>(receiver.get()), 0);
        receiver->SetFrameWriter(&bucket.AttachWriter());
    }

    ~ReceiverRig()
    {
        // The pool stops last because its workers handle the completions of the cancelled reads.
        receiver->Stop();
        CUsbFrameReceiver::Destroy(std::move(receiver), kTeardownIdleMs);
        CDriverSeam::Get()->CloseHandle(pipe);
        pool.Stop();
    }

    // Steps one frame and waits until its read came back to the receiver.
    bool StepAndSettle(uint32_t frames = 1)
    {
        // Stepping one frame at a time lets the workers re-post a read before the next frame
        // arrives.
        for (uint32_t i = 0; i < frames; ++i) {
            stream->Step(1);
            if (!Settle())
                return false;
        }
        return true;
    }
    // Every read the simulator completed has been handled.
    bool Settle()
    {
        return WaitUntil([&] {
            return receiver->Outstanding() == stream->PendingReads() || receiver->Errored();
        });
    }

    static constexpr DWORD kTeardownIdleMs = 1000;

    // Members are destroyed in reverse order, so the simulator outlives everything declared below
    // it.
    SimulatorScope sim;
    std::shared_ptr<CSimCamera> camera;
    std::shared_ptr<CSimStream> stream;
    std::unique_ptr<SimUsbCamera> control;
    CIOPoolMgr pool;
    CFrameBucket bucket;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    std::unique_ptr<CUsbFrameReceiver> receiver;
    uint32_t headerBytes = 0;
    uint32_t imageBytes = 0;
    uint32_t frameLength = 0;
};
