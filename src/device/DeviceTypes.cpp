#include "device/DeviceTypes.h"

uint32_t DeviceTypeFromModelCode(uint32_t modelCode)
{
    for (const auto& entry : kModelCodeTypes)
        if (entry.modelCode == modelCode)
            return entry.deviceType;
    return kUnknownDeviceType;
}

bool UsesRegisterMapA(uint32_t deviceType)
{
    return (deviceType >= 1 && deviceType <= 6) || (deviceType >= 100 && deviceType <= 105);
}

bool UsesRegisterMapB(uint32_t deviceType)
{
    return deviceType >= 300 && deviceType <= 302;
}

bool IsMapBFamily(uint32_t deviceType)
{
    return deviceType >= 300 && deviceType <= 303;
}

uint32_t GetFrameExtraBytes(uint32_t deviceType)
{
    return (UsesRegisterMapA(deviceType) || IsMapBFamily(deviceType))
               ? kFrameHeaderBytes
               : 0;
}
