#pragma once
// The simulated cameras' boards by device type, as the design numbers them
// from the model code in the property block: which FPGA register map they
// carry and whether frames have a header. Kept apart from the library's own
// table, which the simulator checks.
#include <cstdint>

struct SimModelType {
    uint32_t modelCode;
    uint32_t deviceType;
};

inline constexpr SimModelType kSimModelTypes[] = {
    {0xAA000001, 1},   {0xAA010001, 2},   {0xAA010002, 3},   {0xAA020001, 4},
    {0xAA030002, 5},   {0xAA030001, 6},   {0xAA210001, 100}, {0xAA220003, 101},
    {0xAA220002, 102}, {0xAA220001, 103}, {0xAA220004, 104}, {0xAA220005, 105},
    {0xAA040001, 300}, {0xAA050001, 301}, {0xAA060001, 302}, {0xAA070001, 303},
};

// 0 (no FPGA, no header) for a code outside the table.
inline constexpr uint32_t SimDeviceTypeOf(uint32_t modelCode)
{
    for (const auto& row : kSimModelTypes)
        if (row.modelCode == modelCode)
            return row.deviceType;
    return 0;
}
inline constexpr bool SimHasMapA(uint32_t type) { return (type >= 1 && type <= 6) || (type >= 100 && type <= 105); }
inline constexpr bool SimHasMapB(uint32_t type) { return type >= 300 && type <= 302; }
// Types 300-303: capture control in register 0, no stream gate.
inline constexpr bool SimIsMapBFamily(uint32_t type) { return type >= 300 && type <= 303; }
inline constexpr uint32_t kSimFrameHeaderBytes = 16;
inline constexpr uint32_t SimHeaderBytes(uint32_t type) { return type != 0 ? kSimFrameHeaderBytes : 0; }
