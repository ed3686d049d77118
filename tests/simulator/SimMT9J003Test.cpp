// The simulated MT9J003 decodes what its driver programmed: the output
// window, the frame and line time at the camera's clock, exposure, gain,
// streaming, and a mono image for id 9.
#include "sensors/MT9J003.h"
#include "simulator/SimMT9J003.h"

#include "ManualClock.h"
#include "SimUsbCamera.h"
#include "SimulatorScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint32_t kModelType1 = 0xAA000001;
constexpr uint32_t kModelType100 = 0xAA210001;
constexpr uint32_t kModelType300 = 0xAA040001;
constexpr uint32_t kModelType303 = 0xAA070001;
constexpr uint32_t kModelUnknown = 0x12345678; // device type 0

// The camera's 640X480 preset: a 1280 x 960 crop read with skip mode 1.
SensorInitParam Skip640(uint32_t speed, uint32_t media = CAMERA_MEDIA_TYPE_BAYGR8)
{
    SensorInitParam p{};
    // Mode 1 halves each direction here, 1280 to 640 and 960 to 480. The output size is written
    // out by hand, so a changed crop needs a changed width and height.
    p.resolution.skipBinMode = 1;
    p.resolution.cropWidth = 1280;
    p.resolution.cropHeight = 960;
    p.resolution.width = 640;
    p.resolution.height = 480;
    p.frameSpeed = speed;
    p.mediaType = media;
    return p;
}

class SimMT9J003 : public ::testing::Test {
protected:
    // Hands the driver to the caller. ASSERT macros need a void function, so this one uses EXPECT
    // and the tests check the result for null themselves. The driver is created on a raw pointer
    // to m_Camera, so it has to be gone before another Open replaces the camera; the looping tests
    // ensure that by keeping it local to the loop body.
    std::unique_ptr<SensorInf> Open(uint32_t sensorId, uint32_t modelCode)
    {
        SimCameraConfig config;
        config.sensorId = sensorId;
        config.modelCode = modelCode;
        // Each call adds another camera and points m_Sim at it, so Programmed() and Format() read
        // the one opened last.
        m_Sim = m_Seam->AddCamera(config);
        m_Camera = std::make_unique<SimUsbCamera>(m_Sim->Path(), m_Sim->DeviceType());
        EXPECT_TRUE(m_Camera->IsOpen());
        // The FPGA is blank at power-up; the device loads it before the sensor set-up.
        if (m_Camera->GetDeviceType() != 0) {
            EXPECT_EQ(m_Camera->LoadFpga(), 0);
        }
        auto driver = SensorInf::CreateSensorProbed(sensorId, m_Camera.get());
        EXPECT_NE(driver, nullptr);
        return driver;
    }
    SimSensorSettings Programmed()
    {
        return m_Sim->WithController([](CSimController& c) { return c.Scene().Programmed(c.ProgrammedCamera()); });
    }
    SimFrameFormat Format()
    {
        return m_Sim->WithController([](CSimController& c) {
            // The product matches the output size of Skip640, the set-up the tests run before they
            // call Format().
            return c.Scene().ProgrammedFormat(c.ProgrammedCamera(), 640 * 480);
        });
    }

    ManualClockScope m_Clock;
    SimulatorScope m_Seam;
    std::shared_ptr<CSimCamera> m_Sim;
    std::unique_ptr<SimUsbCamera> m_Camera;
};

} // namespace

TEST_F(SimMT9J003, FrameAndLineTimeMatchTheDriverOnEveryGroupAndSpeed)
{
    for (uint32_t model : {kModelType1, kModelType100, kModelType300, kModelType303, kModelUnknown}) {
        auto driver = Open(CMT9J003::kColourId, model);
        ASSERT_NE(driver, nullptr);
        for (uint32_t speed : {0u, 1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "type " << m_Sim->DeviceType() << " speed " << speed);
            const auto p = Skip640(speed);
            ASSERT_EQ(driver->InitSensor(&p), 0);
            // If a getter writes nothing, its zero becomes a divisor below, and the infinite or
            // undefined ratio fails the check.
            double frameUs = 0, lineUs = 0, exposureUs = 0;
            driver->GetFrameTime(&frameUs);
            driver->GetExposureLineTime(&lineUs);
            const SimSensorSettings s = Programmed();
            EXPECT_NEAR(s.frameTimeUs / frameUs, 1.0, 0.01);
            EXPECT_NEAR(s.lineTimeUs / lineUs, 1.0, 0.01);
            ASSERT_EQ(driver->SetExposureTime(3000), 0);
            driver->GetExposureTime(&exposureUs);
            // The reference is the exposure the driver reports, not the 3000 requested, so
            // rounding to what the chip can do does not count as an error.
            EXPECT_NEAR(Programmed().exposureUs / exposureUs, 1.0, 0.01);
        }
    }
}

TEST_F(SimMT9J003, WindowGainAndStreamingAsProgrammed)
{
    auto driver = Open(CMT9J003::kColourId, kModelType1);
    ASSERT_NE(driver, nullptr);
    // Out of reset: the full array, not streaming.
    EXPECT_EQ(Programmed().width, 3664u);
    // The driver exists but InitSensor has not run, so these are the chip's defaults, and creating
    // the driver must leave it in them.
    EXPECT_FALSE(Programmed().streaming);

    const auto p = Skip640(2);
    ASSERT_EQ(driver->InitSensor(&p), 0);
    const SimSensorSettings s = Programmed();
    EXPECT_EQ(s.width, 640u);
    EXPECT_EQ(s.height, 480u);
    // InitSensor alone does not start the output; Img_Enable does.
    EXPECT_FALSE(s.streaming);
    EXPECT_DOUBLE_EQ(s.gain, 1.0);
    const SimFrameFormat f = Format();
    EXPECT_EQ(f.width, 640u);
    EXPECT_EQ(f.height, 480u);
    EXPECT_FALSE(f.mono);

    ASSERT_EQ(driver->Img_Enable(), 0);
    EXPECT_TRUE(Programmed().streaming);
    ASSERT_EQ(driver->Img_Disable(), 0);
    EXPECT_FALSE(Programmed().streaming);
    ASSERT_EQ(driver->SetTriggerMode(0), 0);
    // Img_Disable has just stopped the output, so the change to streaming can only come from
    // SetTriggerMode(0), without an Img_Enable.
    EXPECT_TRUE(Programmed().streaming);

    // The last pair drops from 8 back to 1, so anything left over from a higher gain would show.
    for (const auto& [gain, factor] : {std::pair{1250u, 1.25}, std::pair{2000u, 2.0}, std::pair{3000u, 3.0},
                                       std::pair{5000u, 5.0}, std::pair{8000u, 8.0}, std::pair{1000u, 1.0}}) {
        ASSERT_EQ(driver->SetAnalogGain(gain), 0);
        EXPECT_DOUBLE_EQ(Programmed().gain, factor) << gain;
        uint32_t reported = 0;
        driver->GetAnalogGain(&reported);
        // The tolerance of 16 thousandths is just over one step of 1/64, which is 15.6.
        EXPECT_NEAR(Programmed().gain * 1000, reported, 16) << gain; // the driver's gain is quantised down
    }
    // Calls the decoder directly with a register word, without the driver: 95/64 is 1.484375, a
    // gain that none of the requests above produces.
    EXPECT_DOUBLE_EQ(CSimMT9J003::Gain(0x107F), 95.0 / 64);
}

TEST_F(SimMT9J003, MonoIdSeesNoColourFilter)
{
    for (const auto& [sensor, mono] : {std::pair{9u, true}, std::pair{8u, false}}) {
        auto driver = Open(sensor, kModelType300);
        ASSERT_NE(driver, nullptr);
        // The media type is switched along with the sensor id, so the mono sensor is not asked for
        // a Bayer format.
        const auto p = Skip640(2, sensor == 9 ? CAMERA_MEDIA_TYPE_MONO8 : CAMERA_MEDIA_TYPE_BAYGR8);
        ASSERT_EQ(driver->InitSensor(&p), 0);
        EXPECT_EQ(Format().mono, mono) << sensor;
        EXPECT_EQ(Format().width, 640u) << sensor; // map B: the chip's own window
    }
}
