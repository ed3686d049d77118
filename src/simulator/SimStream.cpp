#include "simulator/SimStream.h"

#include "device/DeviceTypes.h"
#include "platform/DriverInterface.h"
#include "simulator/SimCamera.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using SetIoCompletionFn = LONG(WINAPI*)(HANDLE, ULONG_PTR, PVOID, LONG, ULONG_PTR);

// A completion packet with a status, as the system queues one for a real
// read: a failed or cancelled read dequeues as a failure with its OVERLAPPED.
void QueueCompletion(HANDLE port, ULONG_PTR key, OVERLAPPED* overlapped, ULONG_PTR status, DWORD bytes)
{
    static const auto setIoCompletion = reinterpret_cast<SetIoCompletionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtSetIoCompletion")));
    if (setIoCompletion)
        setIoCompletion(port, key, overlapped, static_cast<LONG>(status), bytes);
    else
        PostQueuedCompletionStatus(port, bytes, key, overlapped);
}

uint64_t NowMicroseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

bool HasFpga(uint32_t deviceType)
{
    return UsesRegisterMapA(deviceType) || IsMapBFamily(deviceType);
}

// Type 303 captures from the chip's own window: its sensors trigger over
// their own pins, and the IO word's bit 0 is only the input line's mode.
constexpr uint32_t kTypeOwnWindow = 303;

bool FpgaTriggers(uint32_t deviceType)
{
    return HasFpga(deviceType) && deviceType != kTypeOwnWindow;
}

} // namespace

CSimStream::CSimStream(std::shared_ptr<CSimCamera> camera)
    : m_pCamera(std::move(camera)), m_nHeaderBytes(GetFrameExtraBytes(m_pCamera->DeviceType()))
{
    if (m_pCamera->Config().frameIntervalUs)
        SetFrameInterval(m_pCamera->Config().frameIntervalUs);
}

CSimStream::~CSimStream()
{
    Close();
}

bool CSimStream::Open()
{
    {
        std::lock_guard lock(m_Lock);
        if (m_bOpen)
            return false;
        m_bOpen = true;
        m_bSetting = false;
        m_hPort = nullptr;
        m_Key = 0;
        m_nFrameNumber = 0;
        m_OpenTicks = NowMicroseconds();
        m_SensorTimeUs = 0.0;
        m_bPacerStop = false;
    }
    m_Pacer = std::thread(&CSimStream::PaceLoop, this);
    return true;
}

void CSimStream::Close()
{
    StopPacing();
    std::lock_guard lock(m_Lock);
    if (!m_bOpen)
        return;
    FailAllLocked(kStatusCancelled);
    m_bOpen = false;
}

void CSimStream::FailPendingReads()
{
    std::lock_guard lock(m_Lock);
    FailAllLocked(kStatusDeviceNotConnected);
}

bool CSimStream::IsOpen() const
{
    std::lock_guard lock(m_Lock);
    return m_bOpen;
}

void CSimStream::StopPacing()
{
    {
        std::lock_guard lock(m_Lock);
        m_bPacerStop = true;
    }
    m_Wake.notify_all();
    if (m_Pacer.joinable())
        m_Pacer.join();
}

CSimStream::PacerWait CSimStream::NextWait()
{
    using std::chrono::microseconds;
    if (m_nIntervalUs)
        return {microseconds(m_nIntervalUs), true};
    if (!m_pCamera->Config().sensorPaced)
        return {microseconds(0), false};
    const double periodUs = m_pCamera->WithController(
        [](CSimController& c) { return c.Scene().FramePeriodUs(c.ProgrammedCamera()); });
    // A chip without a clock sends nothing; look again after a while, since
    // its registers change without telling the stream.
    constexpr double kNoClockPollUs = 10000;
    constexpr double kLongestPeriodUs = 60e6;
    if (!(periodUs > 0))
        return {microseconds(int64_t(kNoClockPollUs)), false};
    return {microseconds(int64_t(std::min(periodUs, kLongestPeriodUs) + 0.5)), true};
}

uint64_t CSimStream::NextFrameStamp()
{
    if (!m_pCamera->Config().sensorPaced || m_nIntervalUs)
        return NowMicroseconds() - m_OpenTicks;
    const double periodUs = m_pCamera->WithController(
        [](CSimController& c) { return c.Scene().FramePeriodUs(c.ProgrammedCamera()); });
    // Stamped when the frame is complete.
    if (periodUs > 0)
        m_SensorTimeUs += periodUs;
    return static_cast<uint64_t>(m_SensorTimeUs + 0.5);
}

void CSimStream::PaceLoop()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    while (!m_bPacerStop) {
        const PacerWait wait = NextWait();
        if (wait.interval.count() == 0) {
            m_Wake.wait(lock);
            continue;
        }
        // A wake (a new interval, the stop) cuts the wait short without a frame.
        if (m_Wake.wait_for(lock, wait.interval) == std::cv_status::no_timeout || m_bPacerStop ||
            !wait.frameAfter)
            continue;
        if (TriggeredLocked())
            MakeTriggeredFrames(UINT32_MAX);
        else if (FlowingLocked())
            MakeFrame();
    }
}

bool CSimStream::Control(DWORD code, const void* in, DWORD inBytes, DWORD* returned)
{
    if (returned)
        *returned = 0;
    if (!m_pCamera->IsPlugged()) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return false;
    }
    std::lock_guard lock(m_Lock);
    switch (code) {
    case IOCTL_RESET_PIPE:
        ++m_Stats.pipeResets;
        return true;
    case IOCTL_STREAM_SETTING: {
        if (!in || inBytes < sizeof(StreamSetting)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        std::memcpy(&m_Setting, in, sizeof(m_Setting));
        m_bSetting = true;
        return true;
    }
    default:
        SetLastError(ERROR_INVALID_FUNCTION);
        return false;
    }
}

BOOL CSimStream::Read(void* buffer, DWORD bytes, OVERLAPPED* overlapped)
{
    if (!overlapped || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER); // the pipe is opened overlapped
        return FALSE;
    }
    const bool plugged = m_pCamera->IsPlugged();
    std::lock_guard lock(m_Lock);
    if (!plugged) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    if (TakeFault(SimStreamFault::ReadFailsAtOnce)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    overlapped->Internal = STATUS_PENDING;
    overlapped->InternalHigh = 0;
    m_Reads.push_back({static_cast<uint8_t*>(buffer), bytes, overlapped, GetCurrentThreadId()});
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL CSimStream::CancelThreadReads()
{
    std::lock_guard lock(m_Lock);
    const DWORD self = GetCurrentThreadId();
    const bool vanish = TakeFault(SimStreamFault::CancelNeverCompletes);
    std::deque<PendingRead> kept;
    for (const PendingRead& read : m_Reads) {
        if (read.thread != self)
            kept.push_back(read);
        else if (!vanish)
            Complete(read, kStatusCancelled, 0);
    }
    m_Reads.swap(kept);
    return TRUE;
}

BOOL CSimStream::CancelReads(OVERLAPPED* overlapped)
{
    std::lock_guard lock(m_Lock);
    const auto before = m_Reads.size();
    if (!overlapped) {
        FailAllLocked(kStatusCancelled);
    } else {
        const auto it = std::find_if(m_Reads.begin(), m_Reads.end(),
                                     [&](const PendingRead& r) { return r.overlapped == overlapped; });
        if (it != m_Reads.end()) {
            const PendingRead read = *it;
            m_Reads.erase(it);
            if (!TakeFault(SimStreamFault::CancelNeverCompletes))
                Complete(read, kStatusCancelled, 0);
        }
    }
    if (m_Reads.size() == before) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

bool CSimStream::Associate(HANDLE port, ULONG_PTR key)
{
    if (!port) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::lock_guard lock(m_Lock);
    m_hPort = port;
    m_Key = key;
    return true;
}

void CSimStream::FailAllLocked(ULONG_PTR status)
{
    const bool vanish = status == kStatusCancelled && TakeFault(SimStreamFault::CancelNeverCompletes);
    std::deque<PendingRead> reads;
    reads.swap(m_Reads);
    if (vanish)
        return;
    for (const PendingRead& read : reads)
        Complete(read, status, 0);
}

void CSimStream::Complete(const PendingRead& read, ULONG_PTR status, DWORD bytes)
{
    if (status == kStatusCancelled)
        ++m_Stats.cancelled;
    read.overlapped->Internal = status;
    read.overlapped->InternalHigh = bytes;
    if (m_hPort)
        QueueCompletion(m_hPort, m_Key, read.overlapped, status, bytes);
    else if (read.overlapped->hEvent)
        SetEvent(read.overlapped->hEvent);
}

bool CSimStream::TakeFault(SimStreamFault fault)
{
    const auto it = m_Faults.find(fault);
    if (it == m_Faults.end())
        return false;
    if (it->second > 0 && --it->second == 0)
        m_Faults.erase(it);
    return true;
}

void CSimStream::InjectFault(SimStreamFault fault, int times)
{
    std::lock_guard lock(m_Lock);
    if (times == 0)
        m_Faults.erase(fault);
    else
        m_Faults[fault] = times;
}

void CSimStream::SetFrameInterval(uint32_t microseconds)
{
    {
        std::lock_guard lock(m_Lock);
        m_nIntervalUs = microseconds;
    }
    m_Wake.notify_all();
}

void CSimStream::SetPattern(SimPatternKind kind, uint32_t width)
{
    std::lock_guard lock(m_Lock);
    m_PatternKind = kind;
    m_PatternWidth = width;
}

SimStreamStats CSimStream::Stats() const
{
    std::lock_guard lock(m_Lock);
    return m_Stats;
}

std::size_t CSimStream::PendingReads() const
{
    std::lock_guard lock(m_Lock);
    return m_Reads.size();
}

StreamSetting CSimStream::LastSetting() const
{
    std::lock_guard lock(m_Lock);
    return m_Setting;
}

bool CSimStream::Flowing()
{
    std::lock_guard lock(m_Lock);
    return FlowingLocked();
}

bool CSimStream::FlowingLocked()
{
    if (!m_bOpen || !m_bSetting)
        return false;
    const uint32_t type = m_pCamera->DeviceType();
    return m_pCamera->WithController([&](CSimController& controller) {
        if (!controller.Transferring())
            return false;
        return !HasFpga(type) || (controller.Fpga().CaptureControl() & kCaptureBit) != 0;
    });
}

// The scene as the sensor is programmed, for cameras that show one.
bool CSimStream::RenderScene(uint32_t frameNumber, uint8_t* out, uint32_t bytes)
{
    if (!m_pCamera->Config().liveScene)
        return false;
    return m_pCamera->WithController([&](CSimController& c) {
        if (!c.SensorBus().FirstChip() || !c.Scene().HasChipModel())
            return false;
        return c.Scene().RenderProgrammedFrame(frameNumber, c.ProgrammedCamera(), out, bytes) == bytes;
    });
}

// Whether the FPGA completes frames as both sides programmed it: it sends
// none while told of no frame bytes, or while its window and the sensor's
// disagree so that it waits for pixels the sensor never sends.
bool CSimStream::CompletesFrames()
{
    const uint32_t type = m_pCamera->DeviceType();
    if (!FpgaTriggers(type))
        return true;
    return m_pCamera->WithController([&](CSimController& c) {
        if (c.Fpga().FrameBytes() == 0)
            return false;
        if (!m_pCamera->Config().liveScene || !c.SensorBus().FirstChip() || !c.Scene().HasChipModel())
            return true;
        return c.Scene().SendsFrames(c.ProgrammedCamera());
    });
}

uint32_t CSimStream::ImageBytes()
{
    const uint32_t fpgaBytes =
        m_pCamera->WithController([](CSimController& controller) { return controller.Fpga().FrameBytes(); });
    if (fpgaBytes || FpgaTriggers(m_pCamera->DeviceType()))
        return fpgaBytes;
    const uint32_t length = m_Setting.transferLength;
    return length > m_nHeaderBytes ? length - m_nHeaderBytes : 0;
}

// A test's switch, or the trigger mode the camera was given: for the types
// whose FPGA triggers, the trigger bit of its IO word. Switched on, only soft
// triggers from then on count.
bool CSimStream::TriggeredLocked()
{
    const bool programmed = FpgaTriggers(m_pCamera->DeviceType()) &&
                            (m_pCamera->WithController([](CSimController& c) { return c.Fpga().IoWord(); }) &
                             kIoTriggerBit) != 0;
    if (programmed && !m_bProgrammedTrigger)
        m_nTriggersSeen = SoftTriggers();
    m_bProgrammedTrigger = programmed;
    return m_bTriggerMode || programmed;
}

uint32_t CSimStream::Step(uint32_t frames)
{
    std::lock_guard lock(m_Lock);
    if (TriggeredLocked())
        return MakeTriggeredFrames(frames);
    uint32_t made = 0;
    for (; made < frames && FlowingLocked(); ++made)
        MakeFrame();
    return made;
}

uint32_t CSimStream::SoftTriggers()
{
    return m_pCamera->WithController([](CSimController& controller) { return controller.Fpga().SoftTriggers(); });
}

void CSimStream::SetTriggerMode(bool on)
{
    std::lock_guard lock(m_Lock);
    m_bTriggerMode = on;
    m_nTriggersSeen = SoftTriggers();
}

uint32_t CSimStream::MakeTriggeredFrames(uint32_t limit)
{
    const uint32_t triggers = SoftTriggers();
    if (!FlowingLocked()) {
        m_nTriggersSeen = triggers;
        return 0;
    }
    uint32_t made = 0;
    for (; made < limit && m_nTriggersSeen != triggers; ++made, ++m_nTriggersSeen)
        MakeFrame();
    return made;
}

void CSimStream::MakeFrame()
{
    if (!m_pCamera->IsPlugged()) {
        FailAllLocked(kStatusDeviceNotConnected);
        return;
    }
    if (!CompletesFrames())
        return; // the FPGA waits for a frame that never comes
    // Empty and failed reads take no frame: the frame goes to the next read.
    while (!m_Reads.empty()) {
        ULONG_PTR status = 0;
        if (TakeFault(SimStreamFault::EmptyRead))
            ++m_Stats.emptyReads;
        else if (TakeFault(SimStreamFault::ErrorStatus))
            ++m_Stats.errorReads, status = kStatusDeviceNotConnected;
        else
            break;
        const PendingRead read = m_Reads.front();
        m_Reads.pop_front();
        Complete(read, status, 0);
    }
    const uint32_t frameNumber = m_nFrameNumber++;
    const uint64_t stamp = NextFrameStamp();
    ++m_Stats.produced;
    if (m_Reads.empty()) {
        ++m_Stats.dropped;
        return;
    }
    const PendingRead read = m_Reads.front();
    m_Reads.pop_front();
    ++m_Stats.delivered;

    const uint32_t imageBytes = ImageBytes();
    m_Pattern.Prepare(m_PatternKind, m_PatternWidth, imageBytes);
    uint32_t length = m_nHeaderBytes + imageBytes;
    if (TakeFault(SimStreamFault::ShortByOne))
        length -= 1;
    else if (TakeFault(SimStreamFault::LongByOne))
        length += 1;
    length = std::min<uint32_t>(length, read.bytes);

    uint8_t* out = read.buffer;
    uint32_t room = length;
    if (m_nHeaderBytes && room >= m_nHeaderBytes) {
        const uint32_t header[4] = {static_cast<uint32_t>(stamp), static_cast<uint32_t>(stamp >> 32),
                                    frameNumber, 0};
        std::memcpy(out, header, sizeof(header));
        out += m_nHeaderBytes;
        room -= m_nHeaderBytes;
    }
    const uint32_t copied = std::min<uint32_t>(room, imageBytes);
    if (!RenderScene(frameNumber, out, copied)) {
        std::memcpy(out, m_Pattern.Image().data(), copied);
        // The pattern carries its frame number in its first bytes.
        std::memcpy(out, &frameNumber, std::min<uint32_t>(sizeof(frameNumber), copied));
    }
    if (copied < room)
        std::memset(out + copied, 0, room - copied);
    Complete(read, 0, length);
}
