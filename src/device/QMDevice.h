#pragma once
// One physical camera. The base keeps the device's identity and persistent
// data, owns its sensor driver and implements the operations that need no
// transport; the USB and driver classes below it implement the rest.
#include "device/DeviceRecords.h"
#include "device/imginf.h"
#include "sensors/SensorRecords.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include "platform/Mutexes.h"

class CEEPromData;
class CSensorFactory;
class FrameBucketWriter;
class SensorInf;
struct GigeNetInfo;

class CQMDevice : public imginf, public std::enable_shared_from_this<CQMDevice> {
public:
    static constexpr std::size_t kPathChars = 260;
    static constexpr std::size_t kDescriptionChars = 260;

    CQMDevice(const char* devicePath, const char* description, const char* driverVersion);
    ~CQMDevice() override;
    CQMDevice(const CQMDevice&) = delete;
    CQMDevice& operator=(const CQMDevice&) = delete;

    // Hardware view (imginf): only what the base answers itself.
    int GetSN(char sn[32]) override;
    int WriteSN(const char* sn, uint32_t level) override;
    int ReadSN(char* sn, uint32_t level) override;
    int SaveUserData(uint32_t offset, const void* data, uint32_t length) override;
    int LoadUserData(uint32_t offset, void* data, uint32_t length) override;
    int GetFriendlyName(char name[32]) override;
    int SetFriendlyName(const char* name) override;

    virtual int OpenDevice(uint32_t reserved) = 0;
    virtual int CloseDevice() = 0;
    virtual int OpenStream(FrameBucketWriter* writer, const SensorInitParam* param) = 0;
    virtual int CloseStream() = 0;
    virtual int InitSensor(const SensorInitParam* param);
    virtual int Standby();
    virtual int GetLinkInfo(LinkInfo* info) = 0;
    virtual int ResetController() = 0;
    virtual int GetDeviceDescription(char out[32]);

    // Sensor forwarders: -57 without a sensor driver.
    virtual int SetModeWord(uint32_t word);
    virtual int GetLineTimeNs(uint32_t* ns);
    virtual int SetExposureLines(uint32_t lines);
    virtual int SetExposureTime(double us);
    virtual int GetExposureTime(double* us);
    virtual int GetExposureLineTime(double* us);
    virtual int SetFrameTime(double us);
    virtual int GetFrameTime(double* us);
    virtual int SetFrameSpeed(uint32_t speed);
    virtual int GetFrameSpeed(uint32_t* speed);
    virtual int GetFrameTimeRange(uint32_t* minUs, uint32_t* maxUs);
    virtual int Reserved15(uint32_t a, uint32_t b);
    virtual int GetAnalogGainRange(uint32_t* min, uint32_t* max);
    virtual int SetAnalogGain(uint32_t gain);
    virtual int GetAnalogGain(uint32_t* gain);
    virtual int SetBlackLevel(uint8_t level);
    virtual int GetBlackLevel(uint32_t* level);
    virtual int Img_Enable();
    virtual int Img_Disable();
    virtual int SetTriggerMode(uint32_t mode);
    virtual int SoftTrigger();
    virtual int GetSensorInfo(SensorInfo* info);
    virtual int GetSensorCapability(SensorCapability* cap);
    virtual int GetImageInfo(CameraFrameHead* head);
    virtual int SetResolution(const CameraResolution* res);
    virtual int GetResolution(CameraResolution* res);
    virtual int SetWindowStart(uint32_t x, uint32_t y);

    virtual int WriteEeprom(uint16_t address, const void* data, uint16_t length) = 0;
    virtual int ReadEeprom(uint16_t address, void* data, uint16_t length) = 0;
    virtual int EraseFlash(uint32_t address, uint8_t mode) = 0;
    virtual int ReadFlash(uint32_t address, uint16_t length, void* data) = 0;
    virtual int WriteFlash(uint32_t address, uint16_t length, const void* data) = 0;

    virtual bool IsSameSN(const char* sn);
    virtual bool IsInUse();
    // Built from the property block and the sensor's records.
    virtual int GetCapability(CameraCapability* cap, CameraDeviceInfo* info,
                              DevicePropertyConfig* config, char fw[32]);

    // Persistent-data forwarders: -1 on a device that was never opened.
    virtual int SetProductName(const char* name);
    virtual int GetProductName(char name[32]);
    virtual int SetInfoText(const char* text);
    virtual int GetInfoText(char text[32]);
    virtual int GetDeviceKindWord(uint32_t* word);
    virtual int SetDeviceKindWord(uint32_t word);
    virtual int GetPortType(char text[32]);
    virtual int SetPortType(const char* text);
    virtual int GetInfoWord(uint32_t* word);
    virtual int SetInfoWord(uint32_t word);
    virtual int GetSensorId(uint32_t* id);
    virtual int SetSensorId(uint32_t id);

    virtual const char* GetDevicePath();
    virtual bool IsSameDevice(const CQMDevice* other);
    virtual bool IsSamePath(const char* path);
    virtual int GetDriverVersion(char out[32], uint32_t ignored);

    virtual int StartReceiver() = 0;
    virtual int StopReceiver() = 0;

    virtual int SetTriggerSignalType(uint32_t input, uint32_t type) = 0;
    virtual int SetOutputIOMode(uint32_t output, uint32_t mode) = 0;
    virtual int SetInputIOMode(uint32_t input, uint32_t mode) = 0;
    virtual int SetOutputIOState(uint32_t output, uint32_t state) = 0;
    virtual int SetOutputIOPWM(uint32_t output, uint32_t period, uint32_t highTime) = 0;
    virtual int GetInputIOState(uint32_t input, uint32_t* state) = 0;
    virtual int RequestTransferImage() = 0;

    // Network operations: USB devices have none.
    virtual int GigeGetIp(GigeNetInfo* info);
    virtual int GigeSetIp(const GigeNetInfo* info);
    virtual int Reserved127(void* arg);
    virtual int SetTransPacketSize(uint32_t size);
    virtual int PulseGuide(uint32_t direction, uint32_t duration);

    virtual int GetDeviceInfo(CameraDeviceInfo* out, char fw[32]);
    virtual int GetPropertyConfig(DevicePropertyConfig* out);

protected:
    // Where InitSensor gets its driver; the library's own factory unless a
    // test hands in another.
    void UseSensorFactory(const CSensorFactory& factory) { m_pSensorFactory = &factory; }

    template <typename Call> int ForwardToSensor(Call call);
    template <typename Call> int ForwardToPersistentData(Call call);

    char m_DevicePath[kPathChars] = {};
    char m_Description[kDescriptionChars] = {};
    char m_DriverVersion[kDeviceNameChars] = {};
    std::unique_ptr<SensorInf> m_pSensor;
    qmc::RecursiveMutex m_DeviceLock;
    uint32_t m_DeviceType = 0;
    std::unique_ptr<CEEPromData> m_pEEPromData;
    char m_SerialNumber[kSerialChars + 1] = {}; // always terminated
    DevicePropertyConfig m_PropertyConfig = {};
    CameraDeviceInfo m_DeviceInfo = {};        // the body; inUse stays 0 here
    char m_FirmwareText[kDeviceNameChars] = {};
    const CSensorFactory* m_pSensorFactory;
};
