#pragma once
// The interface every sensor-chip driver implements. It holds no data: the
// state drivers share lives in CSensorBase.
#include "QMCamera.h"
#include "sensors/SensorRecords.h"

#include <cstdint>
#include <memory>

class imginf;

class SensorInf {
public:
    virtual ~SensorInf() = default;

    virtual int PowerUp() = 0;
    virtual int InitSensor(const SensorInitParam* param) = 0;
    virtual int Standby() = 0;
    virtual int SetModeWord(uint32_t word) = 0;
    virtual int GetLineTimeNs(uint32_t* ns) = 0;
    virtual int SetExposureLines(uint32_t lines) = 0;
    virtual int SetExposureTime(double us) = 0;
    virtual int GetExposureTime(double* us) = 0;
    virtual int GetExposureLineTime(double* us) = 0;
    virtual int SetFrameTime(double us) = 0;
    virtual int GetFrameTime(double* us) = 0;
    virtual int SetFrameSpeed(uint32_t speed) = 0;
    virtual int GetFrameSpeed(uint32_t* speed) = 0;
    virtual int GetFrameTimeRange(uint32_t* minUs, uint32_t* maxUs) = 0;
    virtual int Reserved15(uint32_t a, uint32_t b) = 0;
    virtual int GetAnalogGainRange(uint32_t* min, uint32_t* max) = 0;
    virtual int SetAnalogGain(uint32_t gain) = 0;
    virtual int GetAnalogGain(uint32_t* gain) = 0;
    virtual int SetBlackLevel(uint8_t level) = 0;
    virtual int GetBlackLevel(uint32_t* level) = 0;
    virtual int Img_Enable() = 0;
    virtual int Img_Disable() = 0;
    virtual int SetTriggerMode(uint32_t mode) = 0;
    virtual int SoftTrigger() = 0;
    virtual int GetSensorInfo(SensorInfo* info) = 0;
    virtual int GetSensorCapability(SensorCapability* cap) = 0;
    virtual int GetImageInfo(CameraFrameHead* head) = 0;
    virtual int SetResolution(const CameraResolution* res) = 0;
    virtual int GetResolution(CameraResolution* res) = 0;
    virtual int SetWindowStart(uint32_t x, uint32_t y);
    virtual SensorTraits* GetSensorTraits(uint32_t sensorId, SensorTraits* traits) = 0;

    // The driver for sensorId, identified by its chip id where its class
    // reads one; null for an unknown id, a mismatch or a driver not built.
    static std::unique_ptr<SensorInf> CreateSensorProbed(uint32_t sensorId, imginf* device);
    // The same without the probe, for reading SensorInfo and SensorCapability.
    static std::unique_ptr<SensorInf> CreateSensor(uint32_t sensorId, imginf* device);

    // The media types the sensor delivers on device: a new[] array the caller
    // releases with delete[]; -6 for an id without a list.
    static int GetMediaTypes(imginf* device, uint32_t sensorId, uint32_t* count,
                             CameraMediaTypeEntry** entries);
    static void BuildMediaTypeEntries(uint32_t* count, CameraMediaTypeEntry** entries,
                                      const uint32_t* codes, uint32_t codeCount);
    static void FillMediaTypeEntries(CameraMediaTypeEntry* entries, const uint32_t* codes,
                                     uint32_t codeCount);

    // Frame-ring mode for an image transfer mode.
    static uint32_t MapCaptureMode(uint32_t transferMode);
};
