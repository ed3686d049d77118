#pragma once
// One open camera: its device link, settings, frame pool, stream and
// parameter groups, and the processing objects that turn raw frames into
// images. The camera handle of the library is the address of this object.
#include "control/CamObject.h"
#include "control/CameraParameterBuilder.h"
#include "control/ConfigDirectory.h"
#include "control/DevKeepAliveObj.h"
#include "control/ICameraExposure.h"
#include "control/ICameraWhiteBalance.h"
#include "device/DeviceRecords.h"
#include "imaging/CameraISP.h"
#include "sensors/SensorRecords.h"

#include "QMCamera.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include "platform/Mutexes.h"

class CCameraConfigDialog;
class CFrameBucket;
class CFrameBuffer;
class Display;
class FrameBucketReader;

static_assert(sizeof(CameraCurDevInfo) == 840);
static_assert(offsetof(CameraCurDevInfo, device.inUse) == 596);
static_assert(offsetof(CameraCurDevInfo, settings) == 600);

// A window rectangle in raw-frame pixels: left, top, right, bottom.
struct RawWindow {
    int l, t, r, b;
};

class CameraControl : public CQMCamObject,
                      public CDevKeepAliveObj,
                      public std::enable_shared_from_this<CameraControl> {
public:
    static constexpr int kFrameBuffers = 6;
    static constexpr uint32_t kNetworkDeviceKind = 0x2001;
    static constexpr int kGroupSave = CameraParameterBuilder::kGroupSave;
    static constexpr int kModeFromSave = -1;   // mode or group as the "SAVE" file holds it
    static constexpr int kLoadSave = -2;       // take the "SAVE" file as it is
    static constexpr uint32_t kTriggerContinuous = 0;
    static constexpr uint32_t kTriggerSoftware = 1;
    static constexpr uint32_t kTriggerHardware = 2;
    static constexpr int kMaxInputs = CAMERA_TRIGGER_INPUT_COUNT;
    static constexpr int kMaxOutputs = CAMERA_OUTPUT_IO_COUNT;
    static constexpr int kOutputModeUnset = 255; // sent before an output is reconfigured
    static constexpr uint8_t kIoModePwm = 2;
    static constexpr std::size_t kPathBytes = CameraParameterBuilder::kPathBytes;
    static constexpr std::size_t kFirmwareBytes = 32;
    static constexpr int kImageFeatureWords = 14;

    // The automatic exposure and white balance: StandardProcessors() for a
    // real camera, stand-ins in tests; an absent one is skipped.
    struct Processors {
        std::unique_ptr<ICameraExposure> exposure;
        std::unique_ptr<ICameraWhiteBalance> whiteBalance;
    };

    explicit CameraControl(IDeviceProvider* owner, Processors processors = {});
    ~CameraControl() override;

    // Called once by the manager. 0; -51 or -58 leave an initialised object
    // without its device; any other code leaves it detached.
    int Init(std::shared_ptr<CQMDevice> device, int paramMode, int group);

    void ResetState();
    int CameraGetCameraDevParam();
    int CameraGetCameraSensorParam();
    int GetResolutionByIndex(int index, CameraResolution* out, const CameraCapability* cap);

    // Stream.
    int StartStream(const SensorInitParam* p);
    int StopStream();
    int RestartStream(bool postFrameTime);
    int OnReconnect(std::list<std::shared_ptr<CQMDevice>>* present) override;
    int SetImageTransferMode(int mode);
    int SetSensorOutPixelFormat(uint32_t mediaType);
    int GigeSetTransPacketSize(int size);

    // Frame path: acquisition, raw frames, snap, capture thread.
    using CQMCamObject::GetImageInfo;
    int Play();
    int Pause();
    int SetCallbackFunction(CameraCaptureCallback cb, void* context, CameraCaptureCallback* oldOut);
    int GetRawImageBuffer(CFrameBuffer** frameOut, uint32_t timeoutMs);
    // The frame's image, or the software-resized copy of it; null for a null head.
    uint8_t* GetImageInfo(CFrameBuffer* frame, CameraFrameHead* headOut);
    // Gives back a frame handed out (null: the one handed out last); -6 for
    // a frame that is not held.
    int ReleaseFrame(CFrameBuffer* frame);
    int GetImageTimestamp(CFrameBuffer* frame, uint64_t* out);
    // Ends frame waits for good: the camera is being closed.
    void WakeFrameWaiters();
    bool IsClosing() const { return m_bClosing.load(); }
    int SnapToBuffer(CFrameBuffer** frameOut, CameraFrameHead* headOut, uint8_t** rawOut, uint32_t timeoutMs);
    int SetResolutionForSnap(CameraResolution* res);
    void GetResolutionForSnap(CameraResolution& out) const;
    int RequestTransferImage();
    int GetFrameStatistic(uint32_t out[3]) const;
    // One software trigger: emulated on the host when the sensor has none.
    int SoftTrigger();
    bool IsCallbackMode() const { return m_bCallbackMode; }

    // Processed frames: the exposure, white-balance and pipeline passes of a
    // raw frame into out (width x height x 4 bytes at most).
    int GetOutImageBuffer(CameraFrameHead* head, uint8_t* raw, uint8_t* out);
    // The next frame processed into the camera's own output buffer; null on failure.
    uint8_t* GetImageBufferEx(CameraFrameHead* headOut, uint32_t timeoutMs);
    int GetImageBufferEx1(uint8_t* out, CameraFrameHead* headOut, uint32_t timeoutMs);
    int GetImageBufferEx2(uint8_t* out, CameraFrameHead* headOut, uint64_t* timestampOut, uint32_t timeoutMs);
    // The automatic exposure and white balance that a real camera runs.
    static Processors StandardProcessors();
    CFrameBucket* FramePool() const { return m_pFrameBucket.get(); }

    // Parameter groups.
    int SetParameterMode(int mode);
    int SaveParameter(int group);
    int SaveParameterToFile(const char* path);
    int CameraGetParameter(int group, CameraParameterRecord* out);
    int ReadParameterFromFile(const char* path);
    int LoadParameter(int group);
    int GetCurDevInfo(CameraCurDevInfo* out);

    // Measuring windows in the user's image coordinates, and the AE range.
    int SetAeWindow(int left, int top, int width, int height);
    int SetWbWindow(int left, int top, int width, int height);
    int GetAeWindow(int* left, int* top, int* width, int* height);
    int GetWbWindow(int* left, int* top, int* width, int* height);
    int SetAeWinVisible(bool visible);
    int SetWbWinVisible(bool visible);
    int GetAeExposureRange(double* minUs, double* maxUs);

    // Exposure settings. Exposure time and analog gain go to the sensor
    // directly; the others are posted to the automatic exposure.
    int SetAeState(bool on);
    int SetAeTarget(int target);
    int CameraSetAnalogGain(int gain);
    int CameraGetAnalogGain(int* gain);
    int CameraSetExposureTime(double us);
    int CameraGetExposureTime(double* us);
    int CameraGetFrameTime(double* us);
    int SetAntiFlick(bool on);
    int SetLightFrequency(int frequency);
    int SetAeExposureMode(int mode);
    int SetAeExposureRange(double minUs, double maxUs);
    int SetAeAnalogGainRange(int minGain, int maxGain);

    // White-balance settings.
    int SetWbMode(bool automatic);
    int SetGain(int r, int g, int b);
    int SetOnceWB();
    // One channel's manual gain (0 red, 1 green, 2 blue) in percent, the
    // other two kept exactly as stored (percent does not survive 1/128 units).
    int SetGainChannel(int channel, int percent);

    // Image settings: pipeline settings are posted for the next frame and
    // stored; frame speed and resolution restart the stream.
    int SetLutMode(int mode);
    int SetGamma(int gamma);
    int SetContrastLut(int contrast);
    int SelectLutPreset(int preset);
    int SetCustomLut(int channel, const uint16_t* table);
    int GetCustomLut(int channel, uint16_t* out);
    int GetCurrentLut(int channel, uint16_t* out);
    int SetSharpness(int sharpness);
    int SetSaturation(int saturation);
    int SetContrast(int contrast);
    int SetBayerAlgMode(int mode);
    int SetBayerAlgThreshold(int threshold);
    int SetIspOutFormat(uint32_t mediaType);
    int SetMirror(int direction, bool on);
    int SetMonochrome(bool on);
    int CameraSetBlackLevel(int level);
    int SetFrameSpeed(int speed);
    int SetResolution(int index);
    // Normalises res in place.
    int SetResolutionEx(CameraResolution* res);
    // Trigger, strobe and IO settings; stored in the record, sent to the
    // device where they are in force.
    int CameraSetTriggerMode(int mode);
    int CameraSetTriggerFrameCount(int count);
    int CameraSetTriggerDelayTime(uint32_t delay);
    int CameraSetTriggerJitterTime(int input, uint32_t time);
    int CameraGetTriggerJitterTime(int input, uint32_t* time);
    int CameraSetTriggerSignalType(int input, int type);
    int CameraGetTriggerSignalType(int input, int* type);
    int CameraSetStrobeMode(int output, int mode);
    int CameraGetStrobeMode(int output, int* mode) const;
    int CameraSetStrobeDelayTime(int output, uint32_t delay);
    int CameraGetStrobeDelayTime(int output, uint32_t* delay) const;
    int CameraSetStrobePulseWidth(int output, uint32_t width);
    int CameraGetStrobePulseWidth(int output, uint32_t* width) const;
    int CameraSetStrobePolarity(int output, int polarity);
    int CameraGetStrobePolarity(int output, int* polarity) const;
    int CameraSetOutputIOMode(int output, int mode);
    int CameraGetOutputIOMode(int output, int* mode) const;
    int CameraSetInputIOMode(int input, int mode);
    int CameraGetInputIOMode(int input, int* mode) const;
    int CameraSetOutputIOState(int output, int state);
    int CameraGetOutputIOState(int output, int* state) const;
    int CameraSetOutputIOPWM(int output, uint32_t period, uint32_t high);
    int CameraGetOutputIOPWM(int output, uint32_t* period, uint32_t* high) const;
    int CameraGetInputIOState(int input, int* state);

    // Identity and persistent data. Serial numbers are 32-byte fields, not
    // terminated when full; levels 1 and 2 and the user data are read from
    // and written to the camera's memory.
    int CameraGetCapability(CameraCapability* out) const;
    // The device's status; the kept friendly name changes only on success.
    int CameraSetFriendlyName(const char* name);
    int CameraWriteSN(const uint8_t* sn, int level);
    // Level 0 is the serial number read when the device was attached.
    int CameraReadSN(uint8_t* sn, int level);
    int CameraSaveUserData(uint32_t offset, const uint8_t* data, int length);
    int CameraLoadUserData(uint32_t offset, uint8_t* data, int length);
    // Texts of the device-information page, terminated; the guide page
    // pulses through the inherited PulseGuide.
    using TextField = std::array<char, kFirmwareBytes>;
    TextField FirmwareText() const;
    // "V%d.%d.%d.%d" of the property block's configuration version.
    TextField InterfaceVersionText() const;

    // Overlays: cross lines and the measuring windows, burnt into an image
    // or drawn on the display surface's DC (an HDC).
    int SetCrossLine(int index, int x, int y, uint32_t colour, int visible);
    int ImageOverlay(uint8_t* image, const CameraFrameHead* head);
    int DrawDisplayOverlay(CameraDeviceContext dc, const CameraDisplayInfo* info);

    // Preview display in an application window (an HWND); the setters give
    // -5 while no display is bound.
    int DisplayInit(CameraWindowHandle window);
    int DisplayImage(uint8_t* image, CameraFrameHead* head);
    int SetDisplayMode(int mode);
    int SetDisplayScale(int percent);
    int SetDisplayOffset(int x, int y);
    int SetDisplaySize(int width, int height);
    int SetDisplayCallback(CameraDisplayCallback cb, void* context, CameraDisplayCallback* oldOut);
    const Display* GetDisplay() const { return m_pDisplay.get(); }

    // The settings window: shown or hidden on the calling thread, which
    // must pump its messages; the pages and first tab of its next showing;
    // closed (on the thread that owns it) before the camera goes.
    int ShowSettingPage(bool show);
    int SetActivePage(uint32_t mask, uint32_t index);
    int CreateSettingPageEx();
    void CloseSettingPage();
    CCameraConfigDialog& ConfigDialog() { return *m_ConfigDialog; }

    // Region dialogs, modal on the calling thread (no lock held across
    // their loop). The AE (type 0) or WB (type 1) window chosen on a still
    // image, not set on the camera; -1 for another type, a failed read or a
    // cancel. A custom resolution built on the sensor's full field: -6 for
    // a null record, -1 (record unchanged) for a cancel.
    int CustomizeReferWin(int type, int* left, int* top, int* width, int* height);
    int CustomizeResolution(CameraResolution* inOut);
    // Puts back a snap resolution read from Parameter() before a snap of
    // the camera's own.
    void RestoreResolutionForSnap(const CameraResolution& saved);

    // A window stored against the reference from, in raw pixels of to.
    RawWindow ConvertWindow(const int32_t (&window)[4], const CameraWindowReference& from,
                            const CameraResolution& to) const;

    // Field reads.
    const CameraParameterRecord& Parameter() const { return m_Parameter; }
    const CameraCapability& Capability() const { return m_Capability; }
    const CameraDeviceInfo& DevInfo() const { return m_DevInfo; }
    const CameraResolution& CurResolution() const { return m_CurResolution; }
    const SensorInfo& GetSensorInfoRecord() const { return m_SensorInfo; }
    const char* ConfigDir() const { return m_szConfigDir; }
    const char* LastParamFile() const { return m_szLastParamFile; }
    uint32_t SensorRawMediaType() const { return m_SensorRawMediaType; }
    bool IsInitialised() const { return m_bInit; }
    bool IsDevValid() const { return m_bDevValid; }
    bool IsPlaying() const { return m_bPlaying; }
    bool IsTriggerGated() const { return m_bTriggerGated != 0; }
    uint32_t TriggerPending() const { return m_nTriggerPending; }
    CameraISP& Isp() { return mIsp; }
    std::recursive_mutex& ApiMutex() { return m_ApiMutex; }

    // Output settings page: the trigger modes of the property block (bit n:
    // mode n; the hardware bit also enables the input settings).
    uint32_t TriggerModeMask() const { return m_PropertyConfig.triggerModeMask; }

protected:
    // Steps shared by opening, loading and reading a file.
    int ChooseParameters(int paramMode, int group);
    void ChooseSensorMediaType();
    void InitProcessors();
    void PostFrameTime();
    SensorInitParam StreamParam() const;
    void PostWindows();
    CameraNameSource NameSource();
    // The stop of UnInit: capture thread, keep-alive, groups, stream, buffers.
    void StopCaptureThread(std::unique_lock<qmc::RecursiveMutex>& api);
    void SaveGroupsOnClose();
    int UnInit();
    void FreeCapabilityTables();
    // Takes the custom lookup tables of an accepted file into the pipeline.
    void TakeCustomLuts(const uint16_t* r, const uint16_t* g, const uint16_t* b);
    int LoadFactorySettings();
    // 0 when every setting of rec (only its image settings, with the current
    // custom resolution) is one this camera can take; else -1, logged.
    int CheckRecord(const CameraParameterRecord& rec, bool imageOnly) const;
    const char* BadImageSetting(const CameraImageSettings& s, const CameraResolution& custom) const;
    const char* BadRecordSetting(const CameraParameterRecord& rec) const;
    SensorCapability RecordLimits() const;
    bool UseFactoryAfterFailedOpen();
    void ApplyMirrored(int32_t (&window)[4], const CameraWindowReference& ref);
    int GetWindow(const int32_t (&stored)[4], const CameraWindowReference& ref, int* left, int* top,
                  int* width, int* height);
    // Every exposure and white-balance pass ends here; the once-WB wait
    // returns on it.
    void SignalProcessedFrame();
    // Up to timeoutMs on the library clock for the next processed frame;
    // false when none came.
    bool WaitForProcessedFrame(uint32_t timeoutMs);
    // A processed frame into out (null: into the camera's own buffer, which
    // out then names), the frame released; 0, or the failing step.
    int ProcessRawFrame(uint8_t*& out, CameraFrameHead* headOut, uint64_t* timestampOut, uint32_t timeoutMs);
    // Stores and logs a window with the current resolution and mirroring as
    // its reference; raw receives it in raw-frame pixels. -6 for a bad window.
    int StoreWindow(int32_t (&stored)[4], CameraWindowReference& ref, int left, int top, int width, int height,
                    const wchar_t* logFormat, RawWindow* raw);
    // Input and output indexes beyond the lines in use (at most 2 and 4).
    bool BadInput(int input) const;
    bool BadOutput(int output) const;
    // Jitter time and signal type of each trigger input, for hardware mode.
    void SendTriggerInputs();
    // The trigger-mode mask's hardware bit also enables the input settings.
    bool HasInputSettings() const;
    // A strobe value: sent only while the output is a strobe, then stored.
    int SetStrobeValue(int output, uint32_t value, uint32_t CameraOutputIo::*field,
                       int (CQMCamObject::*send)(int, uint32_t));
    int GetOutputValue(int output, uint32_t* value, uint32_t CameraOutputIo::*field) const;
    // -5 before Init has finished, -1 without device data, else 0.
    int ExposureReady() const;
    // The pipeline setters' common path: clamp, post, store, log.
    template <class Post>
    int PostClamped(int value, uint32_t lo, uint32_t hi, uint32_t& stored, const wchar_t* logFormat, Post post);
    // A manual gain in percent, clamped into its channel's limits, stored in 1/128.
    void StoreGain(int channel, int percent);

    std::unique_ptr<uint8_t[]> mpRGBFrame;
    uint32_t m_nRGBFrameBytes = 0;
    std::unique_ptr<ICameraExposure> mExposure;
    std::unique_ptr<ICameraWhiteBalance> mWb;
    CameraISP mIsp;
    CameraParameterBuilder m_ParamBuilder;
    qmc::RecursiveMutex m_ApiMutex;
    std::unique_ptr<std::thread> m_hCamThread;
    bool m_bStopThread = true;
    std::unique_ptr<uint8_t[]> m_pResizeBuffer;
    uint32_t m_nResizeBufferBytes = 0;
    std::unique_ptr<uint8_t[]> m_pDisplayBuffer;
    uint32_t m_nDisplayBufferBytes = 0;
    char m_szConfigDir[qmc::kConfigDirBytes] = {};
    CameraCapability m_Capability = {};
    CameraDeviceInfo m_DevInfo = {};
    SensorInfo m_SensorInfo = {};
    uint32_t m_ImageFeatures[kImageFeatureWords] = {};
    DevicePropertyConfig m_PropertyConfig = {};
    char m_szFirmware[kFirmwareBytes] = {};
    std::unique_ptr<CCameraConfigDialog> m_ConfigDialog;
    uintptr_t m_hSettingParent = 0;
    uint32_t m_nActivePageMask = 255;
    uint32_t m_nActivePageIndex = 0;
    qmc::Mutex m_OnceWbMutex;
    std::condition_variable m_OnceWbCond;
    uint64_t m_nProcessedFrames = 0; // guarded by m_OnceWbMutex
    uint32_t m_SensorRawMediaType = 0;
    CameraParameterRecord m_Parameter = {};
    CameraParameterRecord m_FactoryRecord = {}; // the device's settings, as read at open
    bool m_bCallbackMode = false;
    bool m_bInit = false;
    bool m_bDevValid = false;
    bool m_bDisplayInit = false;
    uint8_t m_nDisplayMode = 0;
    bool m_bPlaying = false;
    CameraResolution m_CurResolution = {};
    CameraResolution m_DefaultResolution = {};
    uint32_t m_bTriggerGated = 0;
    uint32_t m_nTriggerPending = 0;
    char m_szLastParamFile[kPathBytes] = {};
    std::chrono::steady_clock::time_point m_LastFrameTime{};
    std::shared_ptr<CFrameBucket> m_pFrameBucket;
    FrameBucketReader* m_pFrameReader = nullptr;

    // Frame path.
    // Shared with one capture thread, so that a thread told to stop from
    // inside its own callback never touches a camera destroyed meanwhile.
    struct CaptureThreadState {
        std::atomic<bool> stop{false};
        std::atomic<bool> detached{false}; // the camera let go of the thread
    };
    void CamThread(std::shared_ptr<CaptureThreadState> state);
    int DeclareLost();
    bool FrameIsUntriggered();
    int SnapFrames(CFrameBuffer** frameOut, CameraFrameHead* headOut, uint8_t** rawOut, uint32_t timeoutMs,
                   const CameraFrameHead& sensorHead);
    CameraCaptureCallback m_pfnCaptureCallback = nullptr;
    void* m_pCaptureContext = nullptr;
    std::shared_ptr<CaptureThreadState> m_pCaptureState;
    bool m_bOutputOn = false; // the sensor's output was enabled (play or snap) since it was last set up
    std::atomic<bool> m_bClosing{false};

    // Preview display.
    void RebuildDisplay(int width, int height);
    template <class Fn>
    int ScaleModeCall(Fn fn);
    std::unique_ptr<Display> m_pDisplay;
    CameraWindowHandle m_hDisplayWnd = nullptr;
    CameraDisplayCallback m_pfnDisplayCallback = nullptr;
    void* m_pDisplayContext = nullptr;

    // Bounded copies of the device's names for the parameter builder.
    char m_szNames[3][kSerialBytes + 1] = {};
};
