#include "simulator/SimStream.h"

#include "simulator/SimBoardTypes.h"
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

bool HasFpga(uint32_t deviceType)
{
    return SimHasMapA(deviceType) || SimIsMapBFamily(deviceType);
}

// Type 303 captures from the chip's own window: its sensors trigger over
// their own pins, and its FPGA has no trigger logic.
constexpr uint32_t kTypeOwnWindow = 303;

bool FpgaTriggers(uint32_t deviceType)
{
    return HasFpga(deviceType) && deviceType != kTypeOwnWindow;
}

bool IsLevelSignal(SimSignalType type)
{
    return type == SimSignalType::HighLevel || type == SimSignalType::LowLevel;
}

} // namespace

struct CSimStream::CameraState {
    bool transferring = false;
    bool fpgaPath = false;     // the FPGA captures: started, capture on, gate open, clock locked
    bool fpgaTriggers = false; // the FPGA has trigger logic
    SimTriggerSettings trigger;
    bool sensorStreaming = false;
    bool sensorTriggered = false; // waits for its trigger pin
    uint32_t softTriggers = 0;
    uint32_t resets = 0;
    uint32_t pinPulses = 0;
    uint32_t inputEdges = 0;
    bool inputLevel = false;
};

CSimStream::CSimStream(std::shared_ptr<CSimCamera> camera)
    : m_pCamera(std::move(camera)), m_nHeaderBytes(SimHeaderBytes(m_pCamera->DeviceType()))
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
        m_ClockUs = 0.0;
        m_Windows.clear();
        m_bPacerStop = false;
        const CameraState state = ReadState();
        m_nSoftTriggersSeen = state.softTriggers;
        m_nResetsSeen = state.resets;
        m_nPinPulsesSeen = state.pinPulses;
        m_nInputEdgesSeen = state.inputEdges;
        m_bInputLevel = m_bInputStable = state.inputLevel;
        m_InputSinceUs = 0.0;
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
    // A camera with an unplug schedule is watched so that its pending reads
    // fail when the cable goes, also while nothing paces it.
    constexpr double kPollUs = 10000;
    if (m_nIntervalUs)
        return {microseconds(m_nIntervalUs), true, true};
    if (!m_pCamera->Config().sensorPaced) {
        if (m_pCamera->Config().unplugAfterMs)
            return {microseconds(int64_t(kPollUs)), false, false};
        return {microseconds(0), false, false};
    }
    const double periodUs = m_pCamera->WithController(
        [](CSimController& c) { return c.Scene().FramePeriodUs(c.ProgrammedCamera()); });
    // A chip without a clock sends nothing; look again after a while, since
    // its registers change without telling the stream.
    constexpr double kLongestPeriodUs = 60e6;
    if (!(periodUs > 0))
        return {microseconds(int64_t(kPollUs)), true, false};
    return {microseconds(int64_t(std::min(periodUs, kLongestPeriodUs) + 0.5)), true, true};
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
        if (m_Wake.wait_for(lock, wait.interval) == std::cv_status::no_timeout || m_bPacerStop)
            continue;
        if (!wait.tick) {
            if (!m_pCamera->IsPlugged())
                FailAllLocked(kStatusDeviceNotConnected);
            continue;
        }
        Tick(double(wait.interval.count()), wait.frameAfter);
    }
}

CSimStream::CameraState CSimStream::ReadState()
{
    const uint32_t type = m_pCamera->DeviceType();
    const std::optional<uint8_t> line = m_pCamera->InputLine();
    return m_pCamera->WithController([&](CSimController& c) {
        if (line && *line != c.InputLevel())
            c.SetInputLevel(*line);
        CameraState s;
        const CSimFpga& fpga = c.Fpga();
        s.transferring = c.Transferring();
        s.fpgaTriggers = FpgaTriggers(type);
        if (HasFpga(type)) {
            // Register 7 bit 0 closes the stream gate and holds the PLL that
            // clocks capture and sensor in reset.
            const bool clockRuns = !SimHasMapA(type) || (!fpga.Register7Bit0() && c.FpgaConfig().PllRunning());
            s.fpgaPath = c.FpgaConfig().IsConfigured() && (fpga.CaptureControl() & kCaptureBit) != 0 && clockRuns;
        } else {
            s.fpgaPath = true;
        }
        if (s.fpgaTriggers)
            s.trigger = fpga.Trigger();
        const SimSensorSettings sensor = c.Scene().Programmed(c.ProgrammedCamera());
        s.sensorStreaming = sensor.streaming;
        s.sensorTriggered = sensor.triggered;
        s.softTriggers = fpga.SoftTriggers();
        s.resets = fpga.TimestampResets();
        s.pinPulses = c.TriggerPinPulses();
        s.inputEdges = c.InputEdges();
        s.inputLevel = c.InputLevel();
        return s;
    });
}

bool CSimStream::Tick(double periodUs, bool sensorClocked)
{
    if (!m_pCamera->IsPlugged()) {
        FailAllLocked(kStatusDeviceNotConnected);
        return false;
    }
    const CameraState state = ReadState();
    if (state.resets != m_nResetsSeen) {
        m_nResetsSeen = state.resets;
        m_ClockUs = 0.0;
        m_InputSinceUs = 0.0;
        m_Windows.clear();
    }
    m_ClockUs += periodUs;
    TakeEvents(state);
    // The FPGA takes a frame only while it captures; the controller sends it
    // only while its transfer runs.
    if (!sensorClocked || !state.fpgaPath || !FrameDue(state))
        return false;
    if (!m_bOpen || !m_bSetting || !state.transferring)
        return false;
    MakeFrame();
    return true;
}

void CSimStream::TakeEvents(const CameraState& s)
{
    const uint32_t soft = s.softTriggers - m_nSoftTriggersSeen;
    const uint32_t pins = s.pinPulses - m_nPinPulsesSeen;
    m_nSoftTriggersSeen = s.softTriggers;
    m_nPinPulsesSeen = s.pinPulses;
    const SimTriggerSettings& t = s.trigger;
    if (s.fpgaTriggers) {
        if (t.source == SimTriggerSource::FreeRun)
            m_Windows.clear();
        // The command is taken only in software trigger mode.
        if (t.source == SimTriggerSource::Software)
            for (uint32_t i = 0; i < soft; ++i)
                m_Windows.push_back({m_ClockUs + t.delayUs, t.frameCount});
    } else {
        // Without trigger logic the controller's pin is the sensor's trigger.
        for (uint32_t i = 0; i < pins; ++i)
            m_Windows.push_back({m_ClockUs, 1});
    }
    TakeInput(s);
}

// Input 0 through the FPGA's debounce: a level counts once it has held for
// the jitter time; an edge of the programmed kind then triggers, a level
// triggers again and again while it holds.
void CSimStream::TakeInput(const CameraState& s)
{
    const SimTriggerSettings& t = s.trigger;
    const bool armed = s.fpgaTriggers && t.source == SimTriggerSource::Input && t.inputIsTrigger;
    auto trigger = [&] { m_Windows.push_back({m_ClockUs + t.delayUs, t.frameCount}); };
    auto edge = [&](bool rising) {
        if (armed && (t.signal == SimSignalType::DoubleEdge ||
                      (t.signal == SimSignalType::RisingEdge && rising) ||
                      (t.signal == SimSignalType::FallingEdge && !rising)))
            trigger();
    };
    const uint32_t edges = s.inputEdges - m_nInputEdgesSeen;
    m_nInputEdgesSeen = s.inputEdges;
    if (edges && s.inputLevel == m_bInputLevel) {
        // A whole pulse within one frame time: only an FPGA without debounce sees it.
        if (t.jitterUs == 0 && edges >= 2 && m_bInputLevel == m_bInputStable) {
            edge(!m_bInputStable);
            edge(m_bInputStable);
        }
        m_InputSinceUs = m_ClockUs;
    } else if (edges) {
        m_bInputLevel = s.inputLevel;
        m_InputSinceUs = m_ClockUs;
    }
    if (m_bInputLevel != m_bInputStable && m_ClockUs - m_InputSinceUs >= t.jitterUs) {
        m_bInputStable = m_bInputLevel;
        edge(m_bInputStable);
    }
    const bool levelActive = (t.signal == SimSignalType::HighLevel) == m_bInputStable;
    if (armed && IsLevelSignal(t.signal) && levelActive && m_Windows.empty())
        trigger();
}

// Whether the frame of this frame time passes: a free-running sensor's
// frame unless the FPGA waits for triggers, a sensor that waits for its pin
// only when a trigger pulses it; a trigger passes its frames once its delay
// is over.
bool CSimStream::FrameDue(const CameraState& s)
{
    if (!s.sensorStreaming)
        return false;
    const bool fpgaWaits = s.fpgaTriggers && s.trigger.source != SimTriggerSource::FreeRun;
    if (!fpgaWaits && !s.sensorTriggered) {
        m_Windows.clear();
        return true;
    }
    if (s.sensorTriggered && s.fpgaTriggers && !fpgaWaits)
        return false; // nothing drives its trigger pin
    if (m_Windows.empty() || m_Windows.front().releaseUs > m_ClockUs)
        return false;
    if (--m_Windows.front().framesLeft == 0)
        m_Windows.pop_front();
    return true;
}

double CSimStream::StepPeriodUs()
{
    if (m_nIntervalUs)
        return m_nIntervalUs;
    const double periodUs = m_pCamera->WithController(
        [](CSimController& c) { return c.Scene().FramePeriodUs(c.ProgrammedCamera()); });
    return periodUs > 0 ? periodUs : kNominalStepUs;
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
        StreamSetting setting{};
        if (!in || inBytes < sizeof(StreamSetting)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        std::memcpy(&setting, in, sizeof(setting));
        // The driver takes a setting only of the form it knows, and not
        // while the camera transfers.
        constexpr uint32_t kSecondWord = 0x7FC00, kPacketBytes = 512, kWholePackets = 4096;
        const uint32_t third = setting.transferLength % kPacketBytes == 0 ? kWholePackets : 0;
        if (setting.transferLength == 0 || setting.word1 != kSecondWord || setting.word2 != third) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        if (m_pCamera->WithController([](CSimController& c) { return c.Transferring(); })) {
            SetLastError(ERROR_BUSY);
            return false;
        }
        m_Setting = setting;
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
    const CameraState state = ReadState();
    return state.transferring && state.fpgaPath && state.sensorStreaming;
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

double CSimStream::StepTimeUs()
{
    std::lock_guard lock(m_Lock);
    return StepPeriodUs();
}

uint32_t CSimStream::Step(uint32_t frames)
{
    std::lock_guard lock(m_Lock);
    uint32_t made = 0;
    for (uint32_t i = 0; i < frames; ++i)
        made += Tick(StepPeriodUs(), true) ? 1 : 0;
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
    const uint64_t stamp = static_cast<uint64_t>(m_ClockUs + 0.5);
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
