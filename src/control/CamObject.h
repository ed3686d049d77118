#pragma once
// A camera's link to its device: attach and detach, one forwarder per device
// operation under the device mutex (each -1 while no device is attached),
// the serial number kept for reconnection, the lost flag and the count of
// losses.
#include "device/DeviceRecords.h"
#include "sensors/SensorRecords.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include "platform/Mutexes.h"

class CDevKeepAliveObj;
class CQMDevice;
class FrameBucketWriter;
class IDeviceProvider;

class CQMCamObject {
public:
    static constexpr std::size_t kSerialBytes = 32;

    explicit CQMCamObject(IDeviceProvider* owner);
    virtual ~CQMCamObject();
    CQMCamObject(const CQMCamObject&) = delete;
    CQMCamObject& operator=(const CQMCamObject&) = delete;

    // Opens dev (-52 when that fails) and reads its serial number; keeps the
    // device only when both succeed. 0, -52 or the serial read's code.
    int AttachDevice(std::shared_ptr<CQMDevice> dev);
    // Closes and lets go of the device; a camera stops its stream first.
    virtual void DetachDevice();
    // Marks the camera lost; only the call that marks it counts the loss and
    // registers self for reconnection. True for that call.
    bool RequestReconnect(CDevKeepAliveObj* self);

    bool HasDevice();
    // Whether dev is this camera's device: the one attached, or one with the
    // serial number of the device last attached (a lost camera's, replugged).
    bool HoldsDevice(CQMDevice& dev);
    bool IsDeviceLost() const { return m_bDevLost.load() != 0; }
    uint32_t ReconnectCount() const { return m_nReconnectCount.load(); }
    // Serial number of the device last attached, terminated.
    const char* SerialNumber() const { return m_szSN; }

    // Forwarders.
    bool IsConnected();
    int WriteSN(const uint8_t* sn, int level);
    int ReadSN(uint8_t* sn, int level);
    int SaveUserData(uint32_t offset, const uint8_t* data, int length);
    int LoadUserData(uint32_t offset, uint8_t* data, int length);
    int SetFriendlyName(const char* name);
    int StartTransfer();
    int StopTransfer();
    int SetTriggerFrameCount(uint32_t count);
    int SetTriggerJitterTime(int input, uint32_t time);
    int SetTriggerDelayTime(uint32_t delay);
    int SetStrobeMode(int output, uint32_t mode);
    int SetStrobeDelayTime(int output, uint32_t delay);
    int SetStrobePolarity(int output, uint32_t polarity);
    int SetStrobePulseWidth(int output, uint32_t width);
    int ResetTimestamp();
    int OpenStream(FrameBucketWriter* writer, SensorInitParam* param);
    int CloseStream();
    int InitSensor(SensorInitParam* param);
    int SetExposureLines(uint32_t lines);
    int SetExposureTime(double us);
    int GetExposureTime(double* us);
    int GetExposureLineTime(double* us);
    int GetFrameTime(double* us);
    int SetAnalogGain(uint32_t gain);
    int GetAnalogGain(uint32_t* gain);
    int SetBlackLevel(uint32_t level);
    int GetBlackLevel(uint32_t* level);
    int Img_Enable();
    int Img_Disable();
    int SetTriggerMode(uint32_t mode);
    int SoftTrigger();
    int GetSensorInfo(SensorInfo* info);
    int GetSensorCapability(SensorCapability* cap);
    int GetImageInfo(CameraFrameHead* head);
    int SetWindowStart(uint32_t x, uint32_t y);
    int GetCapability(CameraCapability* cap, CameraDeviceInfo* info, DevicePropertyConfig* config, char fw[32]);
    int StartReceiver();
    int StopReceiver();
    int SetTriggerSignalType(int input, int type);
    int SetOutputIOMode(int output, int mode);
    int SetInputIOMode(int input, int mode);
    int SetOutputIOState(int output, int state);
    int SetOutputIOPWM(int output, uint32_t period, uint32_t high);
    int GetInputIOState(int input, int* state);
    int RequestTransferImage();
    int SetTransPacketSize(uint32_t size);
    // -6 for a negative duration.
    int PulseGuide(int direction, int duration);

protected:
    // Runs call on the attached device under the device mutex; -1 without one.
    template <typename Call>
    int Forward(Call call);
    // Whether the attached device carries this camera's serial number.
    bool DeviceIsMine(CQMDevice& dev);

    IDeviceProvider* m_pOwner;
    qmc::RecursiveMutex m_DevMutex;
    std::shared_ptr<CQMDevice> m_pDevice;
    char m_szSN[kSerialBytes + 1] = {}; // kept terminated for logging and comparison
    std::atomic<uint8_t> m_bDevLost{0};
    std::atomic<uint32_t> m_nReconnectCount{0};
};

// The exposure time of the stream opening and of the exposure setter.
int DeviceSetExposureTime(std::shared_ptr<CQMDevice>& dev, double us);
