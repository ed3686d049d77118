#pragma once
// What the tests of the MT9 family drivers share: the recording fake device
// with an injected clock, a driver made and initialised on a device type, and
// the chip registers written in order whether by one write or a list.
#include "sensors/SensorInf.h"

#include "FakeDevice.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace mt9test {

using Args = std::vector<int64_t>;
using RegWrite = std::pair<int64_t, int64_t>;

inline SensorInitParam Window(uint32_t cropWidth, uint32_t cropHeight, uint32_t speed = 2, uint32_t mode = 0,
                              uint32_t x = 0, uint32_t y = 0)
{
    SensorInitParam p{};
    p.resolution.cropWidth = cropWidth;
    p.resolution.cropHeight = cropHeight;
    p.resolution.width = mode ? cropWidth / (mode + 1) : cropWidth;
    p.resolution.height = mode ? cropHeight / (mode + 1) : cropHeight;
    p.resolution.skipBinMode = mode;
    p.resolution.offsetX = x;
    p.resolution.offsetY = y;
    p.frameSpeed = speed;
    p.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;
    return p;
}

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

// The last value written to reg, -1 when none was.
inline int64_t LastWrite(const std::vector<FakeDevice::Call>& calls, int64_t reg)
{
    int64_t value = -1;
    for (const auto& w : RegWrites(calls))
        if (w.first == reg)
            value = w.second;
    return value;
}

inline std::vector<std::string> Ops(const std::vector<FakeDevice::Call>& calls)
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        out.push_back(c.op);
    return out;
}

template <typename Driver> class Rig : public ::testing::Test {
protected:
    Driver& Make(uint32_t type, uint32_t id)
    {
        device.SetDeviceType(type);
        driver = std::make_unique<Driver>(device, id);
        return *driver;
    }
    // Initialised for p; the record and the pauses cleared.
    Driver& Initialised(uint32_t type, uint32_t id, const SensorInitParam& p)
    {
        auto& d = Make(type, id);
        EXPECT_EQ(d.InitSensor(&p), 0);
        device.ClearCalls();
        m_PausesBefore = clock->Sleeps().size();
        return d;
    }
    std::vector<uint32_t> Pauses()
    {
        const auto all = clock->Sleeps();
        return {all.begin() + long(m_PausesBefore), all.end()};
    }
    std::vector<FakeDevice::Call> Calls() const { return device.HardwareCalls(); }

    static double LineTimeNs(SensorInf& d)
    {
        double us = 0;
        d.GetExposureLineTime(&us);
        return us * 1000;
    }
    static double FrameTimeNs(SensorInf& d)
    {
        double us = 0;
        d.GetFrameTime(&us);
        return us * 1000;
    }
    static double ExposureUs(SensorInf& d)
    {
        double us = 0;
        d.GetExposureTime(&us);
        return us;
    }
    static uint32_t Gain(SensorInf& d)
    {
        uint32_t g = 0;
        d.GetAnalogGain(&g);
        return g;
    }

    ManualClockScope clock;
    FakeDevice device;
    std::unique_ptr<Driver> driver;

private:
    size_t m_PausesBefore = 0;
};

} // namespace mt9test
