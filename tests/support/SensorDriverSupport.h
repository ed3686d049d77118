#pragma once
// What the sensor-driver tests share: register lists flattened as the fake
// device records them, a comparison of recorded calls, the register writes
// among them, a full-frame init parameter, a device whose register list fails
// on demand and the fixture that makes a driver on the recording device.
#include "sensors/SensorInf.h"
#include "sensors/SensorRecords.h"

#include "FakeDevice.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <utility>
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

using RegWrite = std::pair<int64_t, int64_t>;

// Every chip register write among calls, list rows included, pause rows not.
inline std::vector<RegWrite> RegWrites(const std::vector<FakeDevice::Call>& calls)
{
    std::vector<RegWrite> out;
    for (const auto& c : calls) {
        if (c.op != "WriteSensorReg" && c.op != "WriteSensorRegList")
            continue;
        for (size_t i = 0; i + 1 < c.args.size(); i += 2)
            if (c.args[i] != kSensorPauseRegister)
                out.emplace_back(c.args[i], c.args[i + 1]);
    }
    return out;
}

// The values written to reg among calls, in order.
inline std::vector<int64_t> WritesTo(const std::vector<FakeDevice::Call>& calls, int64_t reg)
{
    std::vector<int64_t> out;
    for (const auto& w : RegWrites(calls))
        if (w.first == reg)
            out.push_back(w.second);
    return out;
}

// A driver on the recording device with an injected clock: made on a device
// type, or initialised with the record and the pauses so far cleared.
template <typename Driver, typename Device = FailingListDevice> class DriverRig : public ::testing::Test {
protected:
    Driver& Make(uint32_t type, uint32_t id)
    {
        device.SetDeviceType(type);
        driver = std::make_unique<Driver>(device, id);
        return *driver;
    }
    Driver& Initialised(uint32_t type, uint32_t id, const SensorInitParam& p)
    {
        auto& d = Make(type, id);
        EXPECT_EQ(d.InitSensor(&p), 0);
        device.ClearCalls();
        MarkPauses();
        return d;
    }
    // Pauses taken since the last MarkPauses (or Initialised).
    void MarkPauses() { m_PausesBefore = clock->Sleeps().size(); }
    std::vector<uint32_t> Pauses()
    {
        const auto all = clock->Sleeps();
        return {all.begin() + long(m_PausesBefore), all.end()};
    }
    // InitSensor(p) on a fresh driver with op failing: the failure is its
    // status and op the last call it made.
    void ExpectInitEndsAtFailing(const char* op, uint32_t type, uint32_t id, const SensorInitParam& p)
    {
        SCOPED_TRACE(op);
        auto& d = Make(type, id);
        device.SetResult(op, CAMERA_STATUS_TRANSFER_FAILED);
        device.ClearCalls();
        EXPECT_EQ(d.InitSensor(&p), CAMERA_STATUS_TRANSFER_FAILED);
        EXPECT_EQ(device.HardwareCalls().back().op, op);
        device.SetResult(op, 0);
    }
    double LineTimeUs() const
    {
        double us = 0;
        driver->GetExposureLineTime(&us);
        return us;
    }

    ManualClockScope clock;
    Device device;
    std::unique_ptr<Driver> driver;

private:
    size_t m_PausesBefore = 0;
};
