#pragma once
// What the tests of the MT9 family drivers share: the recording fake device
// with an injected clock, a driver made and initialised on a device type, and
// the chip registers written in order whether by one write or a list.
#include "sensors/SensorInf.h"

#include "SensorDriverSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mt9test {

using Args = std::vector<int64_t>;
using ::RegWrite;
using ::RegWrites;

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

// The plain recording device: the MT9 chips have a register 0, so no list
// fails unless a test says so.
template <typename Driver> class Rig : public DriverRig<Driver, FakeDevice> {
protected:
    std::vector<FakeDevice::Call> Calls() const { return this->device.HardwareCalls(); }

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
};

} // namespace mt9test
