#pragma once
// The hardware-access view of a device: what sensor drivers and the
// persistent-data classes may ask of a camera. Pure interface, no data.
#include "device/DeviceRecords.h"

#include <cstdint>

class imginf {
public:
    virtual ~imginf() = default;

    virtual bool IsConnected() = 0;
    virtual int ReadBoardId(uint16_t* id) = 0;
    virtual int GetSN(char sn[32]) = 0;
    virtual int ReadFirmwareVersion(uint16_t* version) = 0;
    virtual int WriteSN(const char* sn, uint32_t level) = 0;
    virtual int ReadSN(char* sn, uint32_t level) = 0;
    virtual int SaveUserData(uint32_t offset, const void* data, uint32_t length) = 0;
    virtual int LoadUserData(uint32_t offset, void* data, uint32_t length) = 0;
    virtual int GetFriendlyName(char name[32]) = 0;
    virtual int SetFriendlyName(const char* name) = 0;

    virtual int SetSensorBus(uint8_t a, uint8_t b) = 0;
    virtual int WriteSensorReg(uint16_t reg, uint16_t value) = 0;
    virtual int WriteSensorRegList(const SensorRegRow* begin, const SensorRegRow* end) = 0;
    virtual int ReadSensorReg(uint16_t reg, uint16_t* value) = 0;
    virtual int WriteFpgaReg(uint16_t reg, uint16_t value) = 0;
    virtual int WriteFpgaRegList(const FpgaRegRow* begin, const FpgaRegRow* end) = 0;
    virtual int ReadFpgaReg(uint16_t reg, uint32_t* value) = 0;
    virtual int WriteBus(uint8_t address, const uint8_t* data, uint8_t length) = 0;
    virtual int ReadBus(uint8_t address, uint8_t* data, uint8_t length) = 0;
    virtual int SetGpioDirection(uint8_t pin, uint8_t direction) = 0;
    virtual int SetGpio(uint8_t pin, uint8_t level) = 0;
    virtual int GetGpio(uint8_t pin, uint8_t* level) = 0;

    virtual int BeginFpgaConfig() = 0;
    virtual int EndFpgaConfig() = 0;
    virtual int SendFpgaData(const uint8_t* data, uint32_t length) = 0;
    virtual int LoadFpga() = 0;
    virtual uint32_t GetDeviceType() = 0;
    virtual int GetFpgaVersion(uint16_t* version) = 0;
    virtual int StartTransfer() = 0;
    virtual int StopTransfer() = 0;
    virtual int SetPllClocks(uint32_t m, uint32_t n, uint32_t c0, uint32_t c1, uint32_t c2,
                             uint32_t c3, uint32_t c4, uint32_t c5) = 0;
    virtual int SetStreamGate(bool open) = 0;
    virtual int SetCaptureControl(uint16_t word) = 0;
    virtual int SetCaptureWindow(uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                                 uint16_t a, uint16_t b, uint8_t bitsPerPixel) = 0;
    virtual int SetSyncTiming(uint16_t a, uint16_t b, uint8_t c) = 0;
    virtual int SetFrameRing(uint32_t base, uint32_t size, uint32_t frameBytes, uint8_t mode) = 0;
    virtual int SetMediaType(uint32_t mediaType) = 0;
    virtual int SetTriggerTiming(uint16_t a, uint16_t b) = 0;
    virtual int SetTriggerFrameCount(uint32_t count) = 0;
    virtual int SetTriggerJitterTime(uint32_t input, uint32_t time) = 0;
    virtual int SetTriggerDelayTime(uint32_t delay) = 0;
    virtual int SetIoConfig(uint32_t outputs, uint32_t mode, uint16_t flag1, uint16_t flag2) = 0;
    virtual int GetIoConfig(uint16_t* outputs, uint16_t* mode, uint16_t* flag1, uint16_t* flag2) = 0;
    virtual int SetStrobeMode(uint32_t output, uint32_t mode) = 0;
    virtual int SetStrobeDelayTime(uint32_t output, uint32_t delay) = 0;
    virtual int SetStrobePolarity(uint32_t output, uint32_t polarity) = 0;
    virtual int SetStrobePulseWidth(uint32_t output, uint32_t width) = 0;
    virtual int FpgaSoftTrigger() = 0;
    virtual int ResetTimestamp() = 0;
};
