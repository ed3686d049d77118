#pragma once
// Device types: fixed when a device opens, from the model code of its
// property block. They select the FPGA register map and the frame header.
#include <cstdint>

struct ModelCodeType {
    uint32_t modelCode;
    uint32_t deviceType;
};

inline constexpr uint32_t kUnknownDeviceType = 0;
inline constexpr uint32_t kFrameHeaderBytes = 16;

inline constexpr ModelCodeType kModelCodeTypes[] = {
    {0xAA000001, 1},   {0xAA010001, 2},   {0xAA010002, 3},   {0xAA020001, 4},
    {0xAA030002, 5},   {0xAA030001, 6},   {0xAA210001, 100}, {0xAA220003, 101},
    {0xAA220002, 102}, {0xAA220001, 103}, {0xAA220004, 104}, {0xAA220005, 105},
    {0xAA040001, 300}, {0xAA050001, 301}, {0xAA060001, 302}, {0xAA070001, 303},
};

// kUnknownDeviceType for any code outside the table.
uint32_t DeviceTypeFromModelCode(uint32_t modelCode);

// Types 1-6 and 100-105: register map A.
bool UsesRegisterMapA(uint32_t deviceType);
// Types 300-302: register map B.
bool UsesRegisterMapB(uint32_t deviceType);
// Types 300-303, which have neither stream gate nor map-A capture control.
bool IsMapBFamily(uint32_t deviceType);

// Bytes of the header in front of every frame: 16 on every known type.
uint32_t GetFrameExtraBytes(uint32_t deviceType);
