#pragma once
// What the sensor-driver tests share: register lists flattened as the fake
// device records them, a comparison of recorded calls, a full-frame init
// parameter and a device whose register list fails on demand.
#include "sensors/SensorRecords.h"

#include "FakeDevice.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

inline std::vector<int64_t> FlattenRows(std::span<const SensorRegRow> rows)
{
    std::vector<int64_t> out;
    for (const auto& row : rows) {
        out.push_back(row.reg);
        out.push_back(row.value);
    }
    return out;
}

// The device's hardware calls (type queries left out) are exactly expected.
inline void ExpectHardwareCalls(const FakeDevice& device, const std::vector<FakeDevice::Call>& expected)
{
    const auto calls = device.HardwareCalls();
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].op, expected[i].op) << i;
        EXPECT_EQ(calls[i].args, expected[i].args) << i << " " << expected[i].op;
    }
}

inline SensorInitParam FullFrameParam(uint32_t width, uint32_t height, uint32_t speed, uint32_t media)
{
    SensorInitParam p{};
    p.resolution.cropWidth = p.resolution.width = width;
    p.resolution.cropHeight = p.resolution.height = height;
    p.frameSpeed = speed;
    p.mediaType = media;
    return p;
}

// A device whose register list fails when it starts with failAt and has
// failLength rows (0: any length).
class FailingListDevice : public FakeDevice {
public:
    uint16_t failAt = 0;
    size_t failLength = 0;
    int WriteSensorRegList(const SensorRegRow* begin, const SensorRegRow* end) override
    {
        const int s = FakeDevice::WriteSensorRegList(begin, end);
        const bool fails = begin != end && begin->reg == failAt &&
                           (failLength == 0 || size_t(end - begin) == failLength);
        return fails ? CAMERA_STATUS_TRANSFER_FAILED : s;
    }
};
