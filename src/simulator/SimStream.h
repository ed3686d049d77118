#pragma once
// One simulated camera's stream pipe: the reads a driver would keep, their
// completions on the caller's real completion port with the recorded key,
// cancellation as Windows does it, and the frame source that fills them.
#include "platform/DriverInterface.h"
#include "simulator/SimFramePattern.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include "platform/Mutexes.h"

class CSimCamera;

enum class SimStreamFault : uint8_t {
    ShortByOne,          // the next frame completes one byte short
    LongByOne,           // ... one byte long
    EmptyRead,           // the next read completes with 0 bytes, no frame taken
    ErrorStatus,         // the next read completes with a device error
    ReadFailsAtOnce,     // the next ReadFile fails without pending
    CancelNeverCompletes // cancelled reads vanish without a completion
};

struct SimStreamStats {
    uint32_t produced = 0;  // frames the camera sent (read pending or not)
    uint32_t delivered = 0; // frames that completed a read (any length)
    uint32_t dropped = 0;   // frames with no read pending
    uint32_t cancelled = 0; // reads completed as cancelled
    uint32_t emptyReads = 0;
    uint32_t errorReads = 0;
    uint32_t pipeResets = 0;
};

class CSimStream {
public:
    static constexpr ULONG_PTR kStatusCancelled = 0xC0000120;
    static constexpr ULONG_PTR kStatusDeviceNotConnected = 0xC000009D;
    static constexpr uint16_t kCaptureBit = 0x80;
    // The time one step stands for when neither the test nor the sensor gives one.
    static constexpr double kNominalStepUs = 33333.0;

    explicit CSimStream(std::shared_ptr<CSimCamera> camera);
    ~CSimStream();
    CSimStream(const CSimStream&) = delete;
    CSimStream& operator=(const CSimStream&) = delete;

    // The driver side. Open is false while the pipe is open already.
    bool Open();
    void Close(); // cancels every pending read
    void FailPendingReads(); // a pulled cable: each completes with the device error
    bool IsOpen() const;
    bool Control(DWORD code, const void* in, DWORD inBytes, DWORD* returned);
    BOOL Read(void* buffer, DWORD bytes, OVERLAPPED* overlapped);
    BOOL CancelThreadReads();                 // CancelIo: the calling thread's
    BOOL CancelReads(OVERLAPPED* overlapped); // CancelIoEx: null cancels all
    bool Associate(HANDLE port, ULONG_PTR key);

    // The test side. An interval of 0 leaves the stream to Step.
    void SetFrameInterval(uint32_t microseconds);
    // Runs the camera for `frames` frame times now (each one frame interval,
    // or the sensor's frame period); the number of frames sent. Frames come
    // only as the camera was programmed: FPGA started with its capture on and
    // its clock running, the sensor streaming, and in trigger mode only the
    // frames of the triggers given (count and delay as programmed).
    uint32_t Step(uint32_t frames = 1);
    // The frame time one step stands for now.
    double StepTimeUs();
    void SetPattern(SimPatternKind kind, uint32_t width = CSimFramePattern::kDefaultWidth);
    void InjectFault(SimStreamFault fault, int times = 1);
    SimStreamStats Stats() const;
    std::size_t PendingReads() const;
    bool Flowing();
    StreamSetting LastSetting() const;

private:
    struct PendingRead {
        uint8_t* buffer;
        DWORD bytes;
        OVERLAPPED* overlapped;
        DWORD thread;
    };

    // What the camera's programming lets through at one instant.
    struct CameraState;
    // A trigger the FPGA (or the sensor's own pin) took: frames released at
    // a time, as many as were asked per trigger.
    struct TriggerWindow {
        double releaseUs;
        uint32_t framesLeft;
    };

    bool FlowingLocked();
    CameraState ReadState();              // m_Lock held
    // One frame time of periodUs; whether a frame was sent. m_Lock held.
    bool Tick(double periodUs, bool sensorClocked);
    void TakeEvents(const CameraState& state); // m_Lock held
    void TakeInput(const CameraState& state);  // m_Lock held
    bool FrameDue(const CameraState& state);   // m_Lock held
    double StepPeriodUs();                // m_Lock held
    bool TakeFault(SimStreamFault fault); // m_Lock held
    void MakeFrame();                     // m_Lock held
    void Complete(const PendingRead& read, ULONG_PTR status, DWORD bytes); // m_Lock held
    void FailAllLocked(ULONG_PTR status);
    bool CompletesFrames();
    uint32_t ImageBytes();               // m_Lock held
    bool RenderScene(uint32_t frameNumber, uint8_t* out, uint32_t bytes); // m_Lock held
    void PaceLoop();
    // The pacer's next wait: the fixed interval, or the sensor's period on
    // a sensor-paced camera; 0 waits for a wake. No frame follows a wait
    // for a sensor that has no clock.
    struct PacerWait {
        std::chrono::microseconds interval;
        bool tick;       // a frame time passes (else the cable is only looked at)
        bool frameAfter; // ... with the sensor clocked
    };
    PacerWait NextWait(); // m_Lock held
    void StopPacing();

    const std::shared_ptr<CSimCamera> m_pCamera;
    const uint32_t m_nHeaderBytes;
    mutable qmc::Mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_bOpen = false;
    bool m_bSetting = false;
    StreamSetting m_Setting{};
    HANDLE m_hPort = nullptr;
    ULONG_PTR m_Key = 0;
    std::deque<PendingRead> m_Reads;
    std::map<SimStreamFault, int> m_Faults;
    SimStreamStats m_Stats;
    uint32_t m_nFrameNumber = 0;
    // The FPGA's time-stamp counter: microseconds since the pipe opened or
    // the last reset command, advanced by every frame time that passes (so
    // a sensor-paced camera stamps its frames whole frame periods apart).
    double m_ClockUs = 0.0;
    std::deque<TriggerWindow> m_Windows;
    uint32_t m_nSoftTriggersSeen = 0;
    uint32_t m_nResetsSeen = 0;
    uint32_t m_nPinPulsesSeen = 0;
    uint32_t m_nInputEdgesSeen = 0;
    bool m_bInputLevel = false;  // as last sampled
    bool m_bInputStable = false; // as the debounce took it
    double m_InputSinceUs = 0.0;
    SimPatternKind m_PatternKind = SimPatternKind::Bayer8;
    uint32_t m_PatternWidth = CSimFramePattern::kDefaultWidth;
    CSimFramePattern m_Pattern;
    uint32_t m_nIntervalUs = 0;
    bool m_bPacerStop = false;
    std::thread m_Pacer;
};
