// The simulated OV7725 on device type 303: probed over the 8-bit bus, it
// decodes what its driver programmed (window and its place, clock, exposure,
// frame time, gain), forgets it all on a register reset, and a moved window
// sees the chart shifted.
#include "sensors/OV7725.h"
#include "simulator/SimOV7725.h"

#include "ManualClock.h"
#include "SimUsbCamera.h"
#include "SimulatorScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kModelType303 = 0xAA070001;

SensorInitParam Window(uint32_t w, uint32_t h, uint32_t speed = 2)
{
    SensorInitParam p{};
    p.resolution.cropWidth = p.resolution.width = w;
    p.resolution.cropHeight = p.resolution.height = h;
    p.frameSpeed = speed;
    p.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;
    return p;
}

class SimOV7725 : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimCameraConfig config;
        config.sensorId = COV7725::kSensorId;
        config.modelCode = kModelType303;
        m_Sim = m_Seam->AddCamera(config);
        m_Camera = std::make_unique<SimUsbCamera>(m_Sim->Path(), m_Sim->DeviceType());
        ASSERT_TRUE(m_Camera->IsOpen());
        // The FPGA is blank at power-up; the device loads it before the sensor set-up.
        if (m_Camera->GetDeviceType() != 0) {
            EXPECT_EQ(m_Camera->LoadFpga(), 0);
        }
        m_Driver = SensorInf::CreateSensorProbed(COV7725::kSensorId, m_Camera.get());
        ASSERT_NE(m_Driver, nullptr);
    }
    SimSensorSettings Programmed()
    {
        return m_Sim->WithController([](CSimController& c) { return c.Scene().Programmed(c.ProgrammedCamera()); });
    }
    // The image the chip sends as programmed now.
    std::vector<uint8_t> Image(SimFrameFormat* format = nullptr)
    {
        return m_Sim->WithController([format](CSimController& c) {
            const SimFrameFormat f = c.Scene().ProgrammedFormat(c.ProgrammedCamera());
            if (format)
                *format = f;
            std::vector<uint8_t> image(f.Bytes());
            c.Scene().Scene().Render(c.Scene().Programmed(c.ProgrammedCamera()), f, image.data(), image.size());
            return image;
        });
    }

    ManualClockScope m_Clock;
    SimulatorScope m_Seam;
    std::shared_ptr<CSimCamera> m_Sim;
    std::unique_ptr<SimUsbCamera> m_Camera;
    std::unique_ptr<SensorInf> m_Driver;
};

} // namespace

TEST_F(SimOV7725, ProbedOverTheEightBitBus)
{
    const auto [address, widths] = m_Sim->WithController([](CSimController& c) {
        return std::pair{c.SensorBus().Address(), c.SensorBus().Widths()};
    });
    EXPECT_EQ(address, 0x42);
    EXPECT_EQ(widths, 0x11);
}

TEST_F(SimOV7725, ClockFrameTimeExposureAndGainAsTheDriverProgrammed)
{
    for (uint32_t speed : {0u, 1u, 2u}) {
        SCOPED_TRACE(speed);
        const auto p = Window(640, 480, speed);
        ASSERT_EQ(m_Driver->InitSensor(&p), 0);
        double frameUs = 0, lineUs = 0, exposureUs = 0;
        m_Driver->GetFrameTime(&frameUs);
        m_Driver->GetExposureLineTime(&lineUs);
        ASSERT_EQ(m_Driver->SetExposureTime(5000), 0);
        m_Driver->GetExposureTime(&exposureUs);
        const SimSensorSettings s = Programmed();
        // The driver counts whole nanoseconds a pixel: 41 for 41.67 at 24 MHz.
        EXPECT_NEAR(s.frameTimeUs / frameUs, 1.0, 0.02);
        EXPECT_NEAR(s.lineTimeUs / lineUs, 1.0, 0.02);
        EXPECT_NEAR(s.exposureUs / exposureUs, 1.0, 0.02);
        EXPECT_TRUE(s.streaming);
    }
    // The chip applies the fine step the driver does not report.
    for (const auto& [gain, factor] : {std::pair{1000u, 1.0}, std::pair{3000u, 3.0}, std::pair{16000u, 16.0},
                                       std::pair{32000u, 31.0}}) {
        ASSERT_EQ(m_Driver->SetAnalogGain(gain), 0);
        EXPECT_DOUBLE_EQ(Programmed().gain, factor) << gain;
    }
}

TEST_F(SimOV7725, ARegisterResetForgetsTheSetUpUntilTheNextEnable)
{
    const auto p = Window(320, 240);
    ASSERT_EQ(m_Driver->InitSensor(&p), 0);
    ASSERT_EQ(m_Driver->SetExposureLines(300), 0);
    ASSERT_EQ(m_Driver->Img_Enable(), 0);
    SimFrameFormat f;
    Image(&f);
    EXPECT_EQ(f.width, 320u);
    EXPECT_EQ(f.height, 240u);
    EXPECT_EQ(f.bits, 12u); // two bytes a pixel
    const double exposureUs = Programmed().exposureUs;

    ASSERT_EQ(m_Driver->Img_Disable(), 0);
    EXPECT_EQ(Programmed().width, 640u); // back to its power-on VGA window
    EXPECT_NE(Programmed().exposureUs, exposureUs);

    ASSERT_EQ(m_Driver->Img_Enable(), 0);
    Image(&f);
    EXPECT_EQ(f.width, 320u);
    EXPECT_EQ(f.height, 240u);
    EXPECT_DOUBLE_EQ(Programmed().exposureUs, exposureUs);
}

TEST_F(SimOV7725, AMovedWindowSeesTheChartShifted)
{
    const auto p = Window(320, 240);
    ASSERT_EQ(m_Driver->InitSensor(&p), 0);
    ASSERT_EQ(m_Driver->SetExposureTime(8000), 0);
    SimFrameFormat f;
    const auto before = Image(&f);
    ASSERT_EQ(f.width, 320u);
    constexpr uint32_t kShift = 80; // more than a patch, the colour filter in step
    ASSERT_EQ(m_Driver->SetWindowStart(kShift, 0), 0);
    EXPECT_EQ(Programmed().originX, kShift);
    const auto after = Image();
    ASSERT_EQ(after.size(), before.size());
    // A row through the checker's first row of patches: the chart's edges
    // are plain surround, the same in any window.
    const uint32_t row = CSimScene::CheckerPatchSpot(0, f.width, f.height).y;
    auto sample = [&](const std::vector<uint8_t>& image, uint32_t x) {
        const size_t i = size_t(row) * f.width + x;
        return image[2 * i] | (image[2 * i + 1] << 8);
    };
    EXPECT_NE(sample(after, 0), sample(before, 0));
    for (uint32_t x = 0; x + kShift < f.width; ++x)
        ASSERT_EQ(sample(after, x), sample(before, x + kShift)) << x;
}
