#include "sensors/SensorRegList.h"

#include "device/imginf.h"

namespace {

constexpr uint32_t kByteBits = 8;
constexpr uint32_t kByteMask = 0xFF;

} // namespace

CSensorRegList& CSensorRegList::Set(uint16_t reg, uint16_t value)
{
    m_Rows.push_back({reg, value});
    return *this;
}

CSensorRegList& CSensorRegList::Pause(uint16_t ms)
{
    return Set(kSensorPauseRegister, ms);
}

CSensorRegList& CSensorRegList::Append(std::span<const SensorRegRow> rows)
{
    m_Rows.insert(m_Rows.end(), rows.begin(), rows.end());
    return *this;
}

CSensorRegList& CSensorRegList::LowByteFirst(uint16_t reg, uint32_t value, uint32_t bytes)
{
    for (uint32_t i = 0; i < bytes; ++i)
        Set(uint16_t(reg + i), uint16_t(i < 4 ? (value >> (kByteBits * i)) & kByteMask : 0));
    return *this;
}

CSensorRegList& CSensorRegList::HighLow(uint16_t regHigh, uint16_t regLow, uint32_t value)
{
    Set(regHigh, uint16_t((value >> kByteBits) & kByteMask));
    return Set(regLow, uint16_t(value & kByteMask));
}

int CSensorRegList::WriteTo(imginf& device) const
{
    return WriteRegList(device, m_Rows);
}

int WriteRegList(imginf& device, std::span<const SensorRegRow> rows)
{
    return device.WriteSensorRegList(rows.data(), rows.data() + rows.size());
}

void WriteEachUnchecked(imginf& device, std::span<const SensorRegRow> rows)
{
    for (const SensorRegRow& row : rows)
        device.WriteSensorReg(row.reg, row.value);
}
