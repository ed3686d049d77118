#include "device/FlashData.h"

#include "control/DebugLog.h"
#include "device/EEPromTextField.h"
#include "device/QMDevice.h"

#include <cstring>
#include <memory>

using namespace qmc::eeprom;

namespace {

constexpr uint8_t kEraseMode = 0;

uint32_t RoundDown(uint32_t value, uint32_t step) { return value / step * step; }
uint32_t RoundUp(uint32_t value, uint32_t step) { return (value + step - 1) / step * step; }

// Reads a whole record transfer and takes the kept bytes when the record is sound.
template <class Record>
int LoadRecord(CQMDevice* device, uint32_t address, uint16_t transferBytes, uint32_t magic, Record& image)
{
    const auto buffer = std::make_unique<uint8_t[]>(transferBytes);
    const int status = device->ReadFlash(address, transferBytes, buffer.get());
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    Record loaded;
    std::memcpy(&loaded, buffer.get(), sizeof loaded);
    if (!IsSoundRecord(loaded, magic))
        return CAMERA_STATUS_FAILED;
    image = loaded;
    return CAMERA_STATUS_SUCCESS;
}

// Seals the image and writes it as one zero-padded transfer after one erase.
template <class Record>
int StoreRecord(CQMDevice* device, uint32_t address, uint16_t transferBytes, uint32_t magic, Record& image)
{
    SealRecord(image, magic);
    const auto buffer = std::make_unique<uint8_t[]>(transferBytes); // zeroed
    std::memcpy(buffer.get(), &image, sizeof image);
    const int status = device->EraseFlash(address, kEraseMode);
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    return device->WriteFlash(address, transferBytes, buffer.get());
}

int CopyTextOut(const char (&field)[kTextBytes], char* out)
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::memcpy(out, field, kTextBytes);
    return CAMERA_STATUS_SUCCESS;
}

int CopyWordOut(uint32_t field, uint32_t* out)
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    *out = field;
    return CAMERA_STATUS_SUCCESS;
}

} // namespace

CFlashData::CFlashData(CQMDevice* device) : CFlashData(device, kFlashSet) {}

CFlashData::CFlashData(CQMDevice* device, const FlashAddresses& addresses)
    : CEEPromData(device), m_Addresses(addresses)
{
    // A load that fails leaves the image as it was; the caller checks HasRecords.
    LoadMainRecord(kFlashSet.mainRecord);
    LoadNameRecord(kFlashSet.nameRecord);
}

CFlashData::~CFlashData()
{
    if (!m_MainDirty && !m_NameDirty)
        return;
    const int status = Flush();
    if (status != CAMERA_STATUS_SUCCESS)
        DebugLog(L"Flush device data at close failed:%d\n", status);
}

bool CFlashData::HasRecords() const { return m_Main.magic == kMainRecordMagic && m_Name.magic == kNameRecordMagic; }

int CFlashData::LoadMainRecord(uint32_t address)
{
    return LoadRecord(m_pDevice, address, kMainRecordTransferBytes, kMainRecordMagic, m_Main);
}

int CFlashData::LoadNameRecord(uint32_t address)
{
    return LoadRecord(m_pDevice, address, kNameRecordTransferBytes, kNameRecordMagic, m_Name);
}

int CFlashData::StoreMainRecord(uint32_t address)
{
    return StoreRecord(m_pDevice, address, kMainRecordTransferBytes, kMainRecordMagic, m_Main);
}

int CFlashData::StoreNameRecord(uint32_t address)
{
    return StoreRecord(m_pDevice, address, kNameRecordTransferBytes, kNameRecordMagic, m_Name);
}

int CFlashData::Flush()
{
    if (m_MainDirty) {
        const int status = StoreMainRecord(m_Addresses.mainRecord);
        if (status != CAMERA_STATUS_SUCCESS)
            return status;
        m_MainDirty = 0;
    }
    if (m_NameDirty) {
        const int status = StoreNameRecord(m_Addresses.nameRecord);
        if (status != CAMERA_STATUS_SUCCESS)
            return status;
        m_NameDirty = 0;
    }
    return CAMERA_STATUS_SUCCESS;
}

int CFlashData::FormatHeader() { return CAMERA_STATUS_SUCCESS; }

const char* CFlashData::SerialField(uint32_t level) const
{
    switch (level) {
    case 0: return m_Main.serial0;
    case 1: return m_Name.serial1;
    case 2: return m_Name.serial2;
    default: return nullptr;
    }
}

int CFlashData::WriteSN(const char sn[32], uint32_t level)
{
    if (!sn || level >= kSerialLevels)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (level == 0) {
        StoreTextField(m_Main.serial0, sn);
        m_MainDirty = 1;
        return CAMERA_STATUS_SUCCESS;
    }
    StoreTextField(level == 1 ? m_Name.serial1 : m_Name.serial2, sn);
    m_NameDirty = 1;
    return Flush();
}

int CFlashData::ReadSN(char sn[32], uint32_t level)
{
    const char* field = SerialField(level);
    if (!sn || !field)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::memcpy(sn, field, kTextBytes);
    return CAMERA_STATUS_SUCCESS;
}

int CFlashData::ReadFriendlyName(char name[32]) { return CopyTextOut(m_Name.friendlyName, name); }

int CFlashData::WriteFriendlyName(const char* name)
{
    if (!name)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    StoreTextField(m_Name.friendlyName, name);
    m_NameDirty = 1;
    return Flush();
}

int CFlashData::SetMainText(char (&field)[kTextBytes], const char* text)
{
    if (!text)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    StoreTextField(field, text);
    m_MainDirty = 1;
    return CAMERA_STATUS_SUCCESS;
}

int CFlashData::SetMainWord(uint32_t& field, uint32_t value)
{
    field = value;
    m_MainDirty = 1;
    return CAMERA_STATUS_SUCCESS;
}

int CFlashData::ReadProductName(char text[32]) { return CopyTextOut(m_Main.productName, text); }
int CFlashData::WriteProductName(const char* text) { return SetMainText(m_Main.productName, text); }
int CFlashData::ReadInfoText(char text[32]) { return CopyTextOut(m_Main.infoText, text); }
int CFlashData::WriteInfoText(const char* text) { return SetMainText(m_Main.infoText, text); }
int CFlashData::ReadPortType(char text[32]) { return CopyTextOut(m_Main.portType, text); }
int CFlashData::WritePortType(const char* text) { return SetMainText(m_Main.portType, text); }
int CFlashData::ReadDeviceKindWord(uint32_t* value) { return CopyWordOut(m_Main.deviceKindWord, value); }
int CFlashData::WriteDeviceKindWord(uint32_t value) { return SetMainWord(m_Main.deviceKindWord, value); }
int CFlashData::ReadInfoWord(uint32_t* value) { return CopyWordOut(m_Main.infoWord, value); }
int CFlashData::WriteInfoWord(uint32_t value) { return SetMainWord(m_Main.infoWord, value); }
int CFlashData::ReadSensorId(uint32_t* value) { return CopyWordOut(m_Main.sensorId, value); }
int CFlashData::WriteSensorId(uint32_t value) { return SetMainWord(m_Main.sensorId, value); }

int CFlashData::ReadParamBlock(DevicePropertyConfig* out)
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    static_assert(sizeof *out == sizeof m_Main.paramBlock);
    std::memcpy(out, m_Main.paramBlock, sizeof m_Main.paramBlock);
    return CAMERA_STATUS_SUCCESS;
}

int CFlashData::WriteParamBlock(const DevicePropertyConfig* in)
{
    if (!in)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    std::memcpy(m_Main.paramBlock, in, sizeof m_Main.paramBlock);
    m_MainDirty = 1;
    return CAMERA_STATUS_SUCCESS;
}

int CFlashData::ReadUserData(uint32_t offset, void* data, uint32_t length)
{
    // A zero length would go out as a write request: refuse it.
    if (!data || length == 0 || !FitsArea(offset, length, kFlashUserDataBytes))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return m_pDevice->ReadFlash(m_Addresses.userData + offset, static_cast<uint16_t>(length), data);
}

int CFlashData::WriteUserData(uint32_t offset, const void* data, uint32_t length)
{
    if (!data || length == 0 || !FitsArea(offset, length, kFlashUserDataBytes))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return WriteUserDataPages(m_Addresses.userData + offset, data, length);
}

// Read the whole page span, erase its pages, patch in the caller's bytes and
// write the span back, so that the rest of each page keeps its content.
int CFlashData::WriteUserDataPages(uint32_t address, const void* data, uint32_t length)
{
    const uint32_t start = RoundDown(address, kFlashPageBytes);
    const uint32_t span = RoundUp(address - start + length, kFlashPageBytes);
    const auto buffer = std::make_unique<uint8_t[]>(span);
    int status = m_pDevice->ReadFlash(start, static_cast<uint16_t>(span), buffer.get());
    if (status != CAMERA_STATUS_SUCCESS)
        return status;
    for (uint32_t page = start; page < start + span; page += kFlashPageBytes) {
        status = m_pDevice->EraseFlash(page, kEraseMode);
        if (status != CAMERA_STATUS_SUCCESS)
            return status;
    }
    std::memcpy(buffer.get() + (address - start), data, length);
    return m_pDevice->WriteFlash(start, static_cast<uint16_t>(span), buffer.get());
}
