// The frame path under load: the simulator's stream pipe, the real
// completion port, the frame receiver and a camera's frame pool at real frame
// sizes (8-bit Bayer with the 16-byte stream header). A producer steps frames
// flat out, then at a paced rate; a consumer takes and releases frames as an
// application does (and with --process also runs each through the colour
// pipeline). Prints frames/s, MB/s, what was dropped or never seen against
// what was produced, and the latency from the header's stamp to the consumer.
#include "BenchFrames.h"

#include "control/FrameBucket.h"
#include "device/DeviceTypes.h"
#include "device/IOPoolMgr.h"
#include "device/UsbFrameReceiver.h"
#include "imaging/CameraISP.h"
#include "platform/DriverInterface.h"
#include "simulator/SimStream.h"
#include "support/SimUsbCamera.h"
#include "support/SimulatorScope.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kModelCode = 0xAA000001; // device type 1: the stream header
constexpr uint32_t kWorkers = 4;            // completion threads
constexpr double kFlatOutSeconds = 2.0;
constexpr double kPacedSeconds = 3.0;
constexpr double kPacedMegabytes = 450.0;   // the paced run's rate, MB/s
constexpr uint32_t kRequestTimeoutMs = 1000;
constexpr uint32_t kPipeChunk = 0x7FC00;
constexpr uint32_t kTeardownIdleMs = 1000;
constexpr int kWarmUpFrames = 2 * CFrameBucket::kCameraBuffers;

uint64_t NowUs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
}

// One simulated camera's stream into a frame pool, through the real port and receiver.
class FramePath {
public:
    FramePath(uint16_t width, uint16_t height) : mPool(kWorkers), mBucket(CFrameBucket::kCameraBuffers)
    {
        SimCameraConfig config;
        config.modelCode = kModelCode;
        mCamera = mSim->AddCamera(config);
        stream = mSim->Stream(0);
        stream->SetPattern(SimPatternKind::Bayer8, width);
        const uint32_t type = DeviceTypeFromModelCode(kModelCode);
        mControl = std::make_unique<SimUsbCamera>(mCamera->Path(), type);
        const uint32_t header = GetFrameExtraBytes(type);
        imageBytes = uint32_t(width) * height;
        const uint32_t frameLength = imageBytes + header;
        mControl->SetCaptureWindow(0, 0, width, height, 0, 0, 8);
        mControl->SetCaptureControl(CSimStream::kCaptureBit);
        mControl->StartTransfer();
        const std::string pipePath = mCamera->Path() + kStreamPipeSuffix;
        // The stream's stamps count from its opening.
        openedUs = NowUs();
        mPipe = CDriverSeam::Get()->CreateFileA(pipePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING,
                                                FILE_FLAG_OVERLAPPED);
        openSpanUs = NowUs() - openedUs;
        const StreamSetting setting{frameLength, kPipeChunk, 0};
        DWORD returned = 0;
        CDriverSeam::Get()->DeviceIoControl(mPipe, IOCTL_STREAM_SETTING, &setting, sizeof(setting), nullptr, 0,
                                            &returned, nullptr);
        mPool.Start();
        mReceiver = std::make_unique<CUsbFrameReceiver>(mControl.get(), mPipe, frameLength,
                                                        frameLength + CUsbFrameReceiver::kReadSlackBytes, header);
        mReceiver->CreateRequests();
        CDriverSeam::Get()->AssociateWithCompletionPort(mPipe, mPool.Port(),
                                                        reinterpret_cast<ULONG_PTR>(mReceiver.get()), 0);
        mReceiver->SetFrameWriter(&mBucket.AttachWriter());
        reader = mBucket.AddReader();
        mReceiver->Start();
    }

    ~FramePath()
    {
        mReceiver->Stop();
        mReceiver->WaitIdle(kTeardownIdleMs);
        mReceiver->CancelRequests();
        CDriverSeam::Get()->CloseHandle(mPipe);
        mPool.Stop();
        mBucket.RemoveReader(reader);
    }

    uint32_t Committed() const { return mBucket.Committed(); }
    uint32_t Lost() const { return mBucket.Lost(); }

    std::shared_ptr<CSimStream> stream;
    FrameBucketReader* reader = nullptr;
    uint32_t imageBytes = 0;
    uint64_t openedUs = 0;
    uint64_t openSpanUs = 0;

private:
    SimulatorScope mSim;
    std::shared_ptr<CSimCamera> mCamera;
    std::unique_ptr<SimUsbCamera> mControl;
    CIOPoolMgr mPool;
    CFrameBucket mBucket;
    HANDLE mPipe = INVALID_HANDLE_VALUE;
    std::unique_ptr<CUsbFrameReceiver> mReceiver;
};

struct ConsumerResult {
    uint32_t taken = 0;
    uint32_t failed = 0; // frames the pipeline refused
    std::vector<double> latencyUs;
};

// Takes frames until stop, as an application does: request, use, release.
void Consume(FramePath& path, const std::atomic<bool>& stop, CameraISP* isp, const CameraFrameHead& head,
             std::vector<uint8_t>& out, ConsumerResult& result)
{
    while (!stop.load()) {
        std::shared_ptr<CFrameBuffer> frame;
        if (path.reader->RequestFrame(frame, kRequestTimeoutMs) != CAMERA_STATUS_SUCCESS)
            continue;
        const uint64_t now = NowUs();
        result.latencyUs.push_back(static_cast<double>(now - (path.openedUs + frame->timestamp)));
        ++result.taken;
        if (isp != nullptr) {
            CameraFrameHead outHead{};
            // The receiver's head comes from a device this rig does not open: the frame's own format instead.
            if (isp->Process(head, frame->Image(), outHead, out.data(), kNeutralGain, kNeutralGain, kNeutralGain) !=
                CAMERA_STATUS_SUCCESS)
                ++result.failed;
        }
        path.reader->ReleaseFrame(frame.get());
    }
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

struct RunResult {
    bool lossless;
    double megabytes;
};

// One run: flat out (interval 0, a producer thread stepping) or paced.
RunResult RunOnce(const bench::Size& size, uint32_t intervalUs, double seconds, bool process)
{
    FramePath path(static_cast<uint16_t>(size.w), static_cast<uint16_t>(size.h));
    std::unique_ptr<CameraISP> isp;
    std::vector<uint8_t> out;
    if (process) {
        isp = std::make_unique<CameraISP>();
        bench::SetUp(*isp, CAMERA_MEDIA_TYPE_BGR8, false, true);
        isp->ForceSseLevel(-1);
        out.resize(static_cast<size_t>(size.w) * size.h * 3);
    }
    // Warm-up, untimed: every pool buffer has had its data block allocated,
    // as after the first frames of a stream.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        path.stream->Step(1);
        std::shared_ptr<CFrameBuffer> frame;
        if (path.reader->RequestFrame(frame, kRequestTimeoutMs) == CAMERA_STATUS_SUCCESS)
            path.reader->ReleaseFrame(frame.get());
    }
    const SimStreamStats before = path.stream->Stats();
    const uint32_t committedBefore = path.Committed(), lostBefore = path.Lost();

    std::atomic<bool> stopConsumer{false}, stopProducer{false};
    ConsumerResult consumed;
    std::thread consumer([&] { Consume(path, stopConsumer, isp.get(), bench::RawHead(size), out, consumed); });
    const auto t0 = Clock::now();
    // Flat out: a frame whenever a read is waiting for one. Paced: a frame at
    // every interval from the start, whether a read waits or not.
    std::thread producer([&] {
        auto next = t0;
        while (!stopProducer.load()) {
            if (intervalUs == 0) {
                if (path.stream->PendingReads() == 0) {
                    std::this_thread::yield();
                    continue;
                }
            } else {
                next += std::chrono::microseconds(intervalUs);
                std::this_thread::sleep_until(next);
            }
            path.stream->Step(1);
        }
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stopProducer = true;
    producer.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    // The last frames in flight reach the consumer before it stops (outside the timed part).
    SimStreamStats stats = path.stream->Stats();
    stats.produced -= before.produced;
    stats.delivered -= before.delivered;
    stats.dropped -= before.dropped;
    const auto settleUntil = Clock::now() + std::chrono::milliseconds(500);
    while (path.Committed() - committedBefore + path.Lost() - lostBefore < stats.delivered &&
           Clock::now() < settleUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stopConsumer = true;
    consumer.join();

    const double fps = consumed.taken / elapsed;
    const double mbps = fps * path.imageBytes / 1e6;
    const uint32_t overwritten = path.Committed() - committedBefore - consumed.taken;
    const uint32_t lost = path.Lost() - lostBefore;
    const bool lossless = stats.dropped == 0 && overwritten == 0 && lost == 0;
    const double intervalMs = intervalUs ? intervalUs / 1000.0 : 0;
    char sizeText[24];
    std::snprintf(sizeText, sizeof sizeText, "%ux%u", size.w, size.h);
    const std::string run =
        intervalUs ? "paced " + std::to_string(static_cast<int>(1e6 / intervalUs + 0.5)) + " fps" : "flat out";
    std::printf("%-10s %-14s %8.1f %9.1f %9u %8u %8u %11u %6u %9.2f %9.2f %s\n", sizeText, run.c_str(), fps, mbps,
                stats.produced, consumed.taken, stats.dropped, overwritten, lost,
                Percentile(consumed.latencyUs, 0.5) / 1000, Percentile(consumed.latencyUs, 0.99) / 1000,
                intervalUs == 0 ? "" : lossless ? "nothing lost" : "LOST FRAMES");
    if (consumed.failed != 0)
        std::printf("%-10s the pipeline refused %u frames\n", "", consumed.failed);
    if (intervalUs != 0 && Percentile(consumed.latencyUs, 0.99) / 1000 >= intervalMs)
        std::printf("%-10s 99th percentile latency is not under the frame interval of %.2f ms\n", "", intervalMs);
    return {lossless && consumed.failed == 0, mbps};
}

} // namespace

// Arguments: --process runs each frame through the colour pipeline; a
// number gives the paced run's rate in MB/s.
int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    bool process = false;
    double pacedMb = kPacedMegabytes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--process") == 0)
            process = true;
        else
            pacedMb = std::atof(argv[i]);
    }
    std::printf("Frame path: simulated stream, completion port, receiver, frame pool; consumer %s\n",
                process ? "processes each frame to BGR8" : "takes and releases");
    std::printf("dropped: no read pending at the stream; overwritten: committed, replaced before the consumer "
                "asked; lost: incomplete reads; latency from the header's stamp to the consumer, ms\n");
    std::printf("%-10s %-14s %8s %9s %9s %8s %8s %11s %6s %9s %9s\n", "size", "run", "frames/s", "MB/s", "produced",
                "taken", "dropped", "overwritten", "lost", "median", "99th");
    bool lossless = true;
    for (const bench::Size& size : {bench::kSizes[1], bench::kSizes[2]}) {
        RunOnce(size, 0, kFlatOutSeconds, process);
        const double frameMb = static_cast<double>(size.w) * size.h / 1e6;
        const uint32_t interval = static_cast<uint32_t>(frameMb / pacedMb * 1e6);
        lossless = RunOnce(size, interval, kPacedSeconds, process).lossless && lossless;
    }
    std::printf("paced runs %s\n", lossless ? "lost nothing" : "LOST FRAMES");
    return lossless ? 0 : 1;
}
