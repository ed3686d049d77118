#pragma once
// What both EEPROM layouts share: every operation is a direct device request
// at the base address plus the layout's field offset; the parameter block is
// cached after its first read. The layout classes add only what differs.

#include "device/EEPromData.h"
#include "device/EEPromDataLayout.h"

class CEEPromDataFields : public CEEPromData {
public:
    int FormatHeader() override;
    int WriteSN(const char sn[32], uint32_t level) override;
    int ReadSN(char sn[32], uint32_t level) override;
    int ReadFriendlyName(char name[32]) override;
    int WriteFriendlyName(const char* name) override;
    int ReadProductName(char text[32]) override;
    int WriteProductName(const char* text) override;
    int ReadInfoText(char text[32]) override;
    int WriteInfoText(const char* text) override;
    int ReadDeviceKindWord(uint32_t* value) override;
    int WriteDeviceKindWord(uint32_t value) override;
    int ReadPortType(char text[32]) override;
    int WritePortType(const char* text) override;
    int ReadInfoWord(uint32_t* value) override;
    int WriteInfoWord(uint32_t value) override;
    int ReadSensorId(uint32_t* value) override;
    int WriteSensorId(uint32_t value) override;
    int ReadParamBlock(DevicePropertyConfig* out) override;
    int WriteParamBlock(const DevicePropertyConfig* in) override;
    int WriteUserData(uint32_t offset, const void* data, uint32_t length) override;
    int ReadUserData(uint32_t offset, void* data, uint32_t length) override;
    int Flush() override;

protected:
    CEEPromDataFields(CQMDevice* device, const qmc::eeprom::EepromFieldOffsets& offsets)
        : CEEPromData(device), m_Offsets(offsets)
    {
    }

    int ReadText(uint16_t offset, char* text);
    int WriteText(uint16_t offset, const char* text);
    int ReadWord(uint16_t offset, uint32_t* value);
    int WriteWord(uint16_t offset, uint32_t value);

    const uint32_t m_BaseAddress = qmc::eeprom::kEepromBase;
    const qmc::eeprom::EepromFieldOffsets& m_Offsets;

private:
    DevicePropertyConfig m_ParamCopy = {};
    uint8_t m_ParamCopyValid = 0;
};
