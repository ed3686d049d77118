#pragma once
// A register list built in write order, for lists whose values follow the
// driver's state: plain rows, pause rows, and values wider than a register
// split into bytes (low byte first over consecutive registers, or a high and
// a low register).
#include "device/DeviceRecords.h"

#include <cstdint>
#include <span>
#include <vector>

class imginf;

class CSensorRegList {
public:
    CSensorRegList& Set(uint16_t reg, uint16_t value);
    CSensorRegList& Pause(uint16_t ms);
    CSensorRegList& Append(std::span<const SensorRegRow> rows);
    // bytes registers from reg upward, the value's low byte first.
    CSensorRegList& LowByteFirst(uint16_t reg, uint32_t value, uint32_t bytes);
    // The value's bits 8-15 into regHigh, bits 0-7 into regLow, in that order.
    CSensorRegList& HighLow(uint16_t regHigh, uint16_t regLow, uint32_t value);

    std::span<const SensorRegRow> Rows() const { return m_Rows; }
    // One WriteSensorRegList call with every row.
    int WriteTo(imginf& device) const;

private:
    std::vector<SensorRegRow> m_Rows;
};

// One WriteSensorRegList call with the rows.
int WriteRegList(imginf& device, std::span<const SensorRegRow> rows);
// One WriteSensorReg call per row, none of them checked; for the window
// moves that write register by register whatever each write gives.
void WriteEachUnchecked(imginf& device, std::span<const SensorRegRow> rows);
