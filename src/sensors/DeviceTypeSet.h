#pragma once
// A set of device types as driver tables name them ("1, 2, 3", "300 to
// 302", "any other type"), and the lookup of the row that applies.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

class DeviceTypeSet {
public:
    static constexpr std::size_t kMaxTypes = 16;

    constexpr DeviceTypeSet() = default;
    constexpr DeviceTypeSet(std::initializer_list<uint16_t> types)
    {
        for (uint16_t t : types)
            if (m_Count < kMaxTypes)
                m_Types[m_Count++] = t;
    }
    // Every device type that no earlier row names.
    static constexpr DeviceTypeSet AnyOther()
    {
        DeviceTypeSet s;
        s.m_AnyOther = true;
        return s;
    }

    constexpr bool Has(uint32_t type) const
    {
        if (m_AnyOther)
            return true;
        for (std::size_t i = 0; i < m_Count; ++i)
            if (m_Types[i] == type)
                return true;
        return false;
    }

private:
    std::array<uint16_t, kMaxTypes> m_Types{};
    std::size_t m_Count = 0;
    bool m_AnyOther = false;
};

// The first row whose `types` holds type, null when none does. Rows are
// tried in order, so an AnyOther row goes last.
template <typename Row> const Row* RowForDeviceType(std::span<const Row> rows, uint32_t type)
{
    for (const Row& row : rows)
        if (row.types.Has(type))
            return &row;
    return nullptr;
}

// The device-type groups whose clocks differ on several chips: types 100
// and 200, the USB 2 and map-B types 1-3 and 300-302, and every other type.
enum class ClockGroup : uint8_t { Fast, Usb, Other };
constexpr ClockGroup ClockGroupOf(uint32_t deviceType)
{
    constexpr DeviceTypeSet kFastClockTypes = {100, 200};
    constexpr DeviceTypeSet kUsbTypes = {1, 2, 3, 300, 301, 302};
    if (kFastClockTypes.Has(deviceType))
        return ClockGroup::Fast;
    if (kUsbTypes.Has(deviceType))
        return ClockGroup::Usb;
    return ClockGroup::Other;
}

// The one of three values that the device type's clock group takes.
template <typename T> constexpr T ByClockGroup(uint32_t deviceType, T fast, T usb, T other)
{
    switch (ClockGroupOf(deviceType)) {
    case ClockGroup::Fast:
        return fast;
    case ClockGroup::Usb:
        return usb;
    default:
        return other;
    }
}
