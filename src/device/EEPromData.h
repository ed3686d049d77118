#pragma once
// The persistent-data interface of a device: serial numbers, names, texts,
// words, the parameter block and the user-data area in the camera's EEPROM
// or flash. One class per memory layout implements it.
#include "device/DeviceRecords.h"

#include <cstdint>

class CQMDevice;

class CEEPromData {
public:
    // The device owns its data object and outlives it.
    explicit CEEPromData(CQMDevice* device) : m_pDevice(device) {}
    virtual ~CEEPromData() = default;
    CEEPromData(const CEEPromData&) = delete;
    CEEPromData& operator=(const CEEPromData&) = delete;

    virtual int FormatHeader() = 0;
    virtual int WriteSN(const char sn[32], uint32_t level) = 0;
    virtual int ReadSN(char sn[32], uint32_t level) = 0;
    virtual int ReadFriendlyName(char name[32]) = 0;
    virtual int WriteFriendlyName(const char* name) = 0;
    virtual int ReadProductName(char text[32]) = 0;
    virtual int WriteProductName(const char* text) = 0;
    virtual int ReadInfoText(char text[32]) = 0;
    virtual int WriteInfoText(const char* text) = 0;
    virtual int ReadDeviceKindWord(uint32_t* value) = 0;
    virtual int WriteDeviceKindWord(uint32_t value) = 0;
    virtual int ReadPortType(char text[32]) = 0;
    virtual int WritePortType(const char* text) = 0;
    virtual int ReadInfoWord(uint32_t* value) = 0;
    virtual int WriteInfoWord(uint32_t value) = 0;
    virtual int ReadSensorId(uint32_t* value) = 0;
    virtual int WriteSensorId(uint32_t value) = 0;
    virtual int ReadParamBlock(DevicePropertyConfig* out) = 0;
    virtual int WriteParamBlock(const DevicePropertyConfig* in) = 0;
    virtual int WriteUserData(uint32_t offset, const void* data, uint32_t length) = 0;
    virtual int ReadUserData(uint32_t offset, void* data, uint32_t length) = 0;
    virtual int Flush() = 0;

protected:
    CQMDevice* m_pDevice;
};
