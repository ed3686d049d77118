#pragma once
// Flash: two checksummed records kept in RAM for the object's life. Reads are
// answered from the images; changes reach the flash through Flush, which the
// destructor also runs so that nothing set before the device closes is lost.

#include "device/EEPromData.h"
#include "device/EEPromDataLayout.h"
#include "device/FlashDataRecords.h"

class CFlashData : public CEEPromData {
public:
    explicit CFlashData(CQMDevice* device);
    ~CFlashData() override;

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

    virtual int LoadMainRecord(uint32_t address);
    virtual int StoreMainRecord(uint32_t address);
    virtual int LoadNameRecord(uint32_t address);
    virtual int StoreNameRecord(uint32_t address);

    // Both records were found: the object is usable.
    bool HasRecords() const;

protected:
    // Where records are written and user data lies; loading always starts at kFlashSet.
    CFlashData(CQMDevice* device, const qmc::eeprom::FlashAddresses& addresses);

    // The stored 32 bytes of a serial number; null for an unknown level.
    const char* SerialField(uint32_t level) const;

private:
    int SetMainText(char (&field)[qmc::eeprom::kTextBytes], const char* text);
    int SetMainWord(uint32_t& field, uint32_t value);
    int WriteUserDataPages(uint32_t address, const void* data, uint32_t length);

    const qmc::eeprom::FlashAddresses& m_Addresses;
    uint8_t m_MainDirty = 0;
    uint8_t m_NameDirty = 0;
    qmc::eeprom::FlashMainRecord m_Main = {};
    qmc::eeprom::FlashNameRecord m_Name = {};
};
