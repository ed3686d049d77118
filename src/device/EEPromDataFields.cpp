#include "device/EEPromDataFields.h"

#include "device/EEPromTextField.h"
#include "device/QMDevice.h"

#include <cstring>

using namespace qmc::eeprom;

namespace {
uint16_t At(uint32_t base, uint32_t offset) { return static_cast<uint16_t>(base + offset); }
} // namespace

int CEEPromDataFields::FormatHeader() { return CAMERA_STATUS_SUCCESS; }

int CEEPromDataFields::WriteSN(const char sn[32], uint32_t level)
{
    if (!sn || level >= kSerialLevels)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    char field[kTextBytes];
    StoreTextField(field, sn);
    return m_pDevice->WriteEeprom(At(m_BaseAddress, m_Offsets.serial[level]), field, kTextBytes);
}

int CEEPromDataFields::ReadSN(char sn[32], uint32_t level)
{
    if (!sn || level >= kSerialLevels)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return m_pDevice->ReadEeprom(At(m_BaseAddress, m_Offsets.serial[level]), sn, kTextBytes);
}

int CEEPromDataFields::ReadText(uint16_t offset, char* text)
{
    if (!text)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // 31 bytes into a zeroed field: the result is always terminated.
    std::memset(text, 0, kTextBytes);
    return m_pDevice->ReadEeprom(At(m_BaseAddress, offset), text, kTextBytes - 1);
}

int CEEPromDataFields::WriteText(uint16_t offset, const char* text)
{
    if (!text)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    // strlen + 1 bytes, at most 32: a longer text is cut without a terminator.
    const auto bytes = static_cast<uint16_t>(strnlen(text, kTextBytes - 1) + 1);
    char field[kTextBytes];
    StoreTextField(field, text);
    return m_pDevice->WriteEeprom(At(m_BaseAddress, offset), field, bytes);
}

int CEEPromDataFields::ReadWord(uint16_t offset, uint32_t* value)
{
    if (!value)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return m_pDevice->ReadEeprom(At(m_BaseAddress, offset), value, sizeof *value);
}

int CEEPromDataFields::WriteWord(uint16_t offset, uint32_t value)
{
    return m_pDevice->WriteEeprom(At(m_BaseAddress, offset), &value, sizeof value);
}

int CEEPromDataFields::ReadFriendlyName(char name[32]) { return ReadText(m_Offsets.friendlyName, name); }
int CEEPromDataFields::WriteFriendlyName(const char* name) { return WriteText(m_Offsets.friendlyName, name); }
int CEEPromDataFields::ReadProductName(char text[32]) { return ReadText(m_Offsets.productName, text); }
int CEEPromDataFields::WriteProductName(const char* text) { return WriteText(m_Offsets.productName, text); }
int CEEPromDataFields::ReadInfoText(char text[32]) { return ReadText(m_Offsets.infoText, text); }
int CEEPromDataFields::WriteInfoText(const char* text) { return WriteText(m_Offsets.infoText, text); }
int CEEPromDataFields::ReadPortType(char text[32]) { return ReadText(m_Offsets.portType, text); }
int CEEPromDataFields::WritePortType(const char* text) { return WriteText(m_Offsets.portType, text); }
int CEEPromDataFields::ReadDeviceKindWord(uint32_t* value) { return ReadWord(m_Offsets.deviceKindWord, value); }
int CEEPromDataFields::WriteDeviceKindWord(uint32_t value) { return WriteWord(m_Offsets.deviceKindWord, value); }
int CEEPromDataFields::ReadInfoWord(uint32_t* value) { return ReadWord(m_Offsets.infoWord, value); }
int CEEPromDataFields::WriteInfoWord(uint32_t value) { return WriteWord(m_Offsets.infoWord, value); }
int CEEPromDataFields::ReadSensorId(uint32_t* value) { return ReadWord(m_Offsets.sensorId, value); }
int CEEPromDataFields::WriteSensorId(uint32_t value) { return WriteWord(m_Offsets.sensorId, value); }

int CEEPromDataFields::ReadParamBlock(DevicePropertyConfig* out)
{
    if (!out)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!m_ParamCopyValid) {
        const int status = m_pDevice->ReadEeprom(At(m_BaseAddress, m_Offsets.paramBlock), &m_ParamCopy,
                                                 sizeof m_ParamCopy);
        if (status != CAMERA_STATUS_SUCCESS)
            return status;
        m_ParamCopyValid = 1;
    }
    *out = m_ParamCopy;
    return CAMERA_STATUS_SUCCESS;
}

int CEEPromDataFields::WriteParamBlock(const DevicePropertyConfig* in)
{
    if (!in)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    const int status = m_pDevice->WriteEeprom(At(m_BaseAddress, m_Offsets.paramBlock), in, sizeof *in);
    if (status == CAMERA_STATUS_SUCCESS) {
        m_ParamCopy = *in;
        m_ParamCopyValid = 1;
    }
    return status;
}

int CEEPromDataFields::WriteUserData(uint32_t offset, const void* data, uint32_t length)
{
    if (!data || length == 0 || !FitsArea(offset, length, kEepromUserDataBytes))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return m_pDevice->WriteEeprom(At(m_BaseAddress, kEepromUserDataOffset + offset), data,
                                  static_cast<uint16_t>(length));
}

int CEEPromDataFields::ReadUserData(uint32_t offset, void* data, uint32_t length)
{
    if (!data || length == 0 || !FitsArea(offset, length, kEepromUserDataBytes))
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return m_pDevice->ReadEeprom(At(m_BaseAddress, kEepromUserDataOffset + offset), data,
                                 static_cast<uint16_t>(length));
}

int CEEPromDataFields::Flush() { return CAMERA_STATUS_SUCCESS; }
