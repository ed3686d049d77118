// The IMX drivers on simulated cameras: the chip models decode what the
// drivers programmed (timing from the chip's or the FPGA's registers,
// exposure, gain, streaming), and a moved window start moves the image.
#include "sensors/IMX178.h"
#include "sensors/IMX206.h"
#include "sensors/IMX290.h"

#include "ManualClock.h"
#include "SimUsbCamera.h"
#include "SimulatorScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kModelType4 = 0xAA020001;
constexpr uint32_t kModelType6 = 0xAA030001;
constexpr uint32_t kModelType102 = 0xAA220002;
constexpr uint32_t kModelType103 = 0xAA220001;
constexpr uint32_t kModelType104 = 0xAA220004;

// Sets the cropped area and the output size to the same values, so nothing is scaled down. Members
// not named here are zero, and a test that needs a preset index or a skip mode sets it on the
// returned struct.
SensorInitParam Window(uint32_t width, uint32_t height, uint32_t speed, uint32_t offsetX = 0, uint32_t offsetY = 0)
{
    SensorInitParam p{};
    p.resolution.cropWidth = p.resolution.width = width;
    p.resolution.cropHeight = p.resolution.height = height;
    p.resolution.offsetX = offsetX;
    p.resolution.offsetY = offsetY;
    p.frameSpeed = speed;
    p.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;
    return p;
}

// Keeps the format with the pixels, because the frame size follows from what was programmed at the
// time of rendering and may differ between two images.
struct Image {
    SimFrameFormat format;
    std::vector<uint8_t> bytes;
};

class SimImx : public ::testing::Test {
protected:
    std::unique_ptr<SensorInf> Open(uint32_t sensorId, uint32_t modelCode)
    {
        SimCameraConfig config;
        config.sensorId = sensorId;
        config.modelCode = modelCode;
        m_Sim = m_Seam->AddCamera(config);
        // The driver gets a raw pointer to this camera, and a second Open replaces the camera. A
        // driver from an earlier call must therefore be gone by then, which the tests ensure by
        // declaring it inside the loop body.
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
    // Frame n+1: the chip takes its registers at a frame's start, so the
    // frame after the next shows what was programmed before it.
    Image RenderSettled(uint64_t frame)
    {
        // The first frame is thrown away, so each call uses up two frame numbers. That is why
        // tests ask for 1 and then 3: the first call already took frames 1 and 2.
        Render(frame);
        return Render(frame + 1);
    }
    // Frame n as the camera is programmed now.
    Image Render(uint64_t frame)
    {
        return m_Sim->WithController([frame](CSimController& c) {
            Image image;
            image.format = c.Scene().ProgrammedFormat(c.ProgrammedCamera());
            // The buffer is sized from the programmed format before rendering, since the renderer
            // writes into memory it is handed and is told its length.
            image.bytes.resize(image.format.Bytes());
            c.Scene().RenderProgrammedFrame(frame, c.ProgrammedCamera(), image.bytes.data(), image.bytes.size());
            return image;
        });
    }
    // Frame timing of the chip model against the driver's.
    void ExpectTimingOfDriver(SensorInf& driver)
    {
        double frameUs = 0, lineUs = 0;
        driver.GetFrameTime(&frameUs);
        driver.GetExposureLineTime(&lineUs);
        const SimSensorSettings s = Programmed();
        // Guards the division below. An ASSERT in a helper leaves the helper but not the test, so
        // the calling test goes on after a failure here.
        ASSERT_GT(frameUs, 0);
        EXPECT_NEAR(s.frameTimeUs / frameUs, 1.0, 1e-3);
        EXPECT_NEAR(s.lineTimeUs / lineUs, 1.0, 1e-3);
    }
    // The second image shows the first one moved left by dx and up by dy.
    static void ExpectShifted(const Image& before, const Image& after, uint32_t dx, uint32_t dy)
    {
        ASSERT_EQ(before.format.width, after.format.width);
        ASSERT_EQ(before.format.height, after.format.height);
        const uint32_t w = before.format.width, h = before.format.height;
        ASSERT_EQ(before.format.BytesPerSample(), 1u);
        ASSERT_LT(dx, w);
        ASSERT_LT(dy, h);
        uint32_t differing = 0;
        // Compares each column of every seventh row, and only where both images overlap. With a
        // shift of 240 by 180 in a 1920 by 1080 frame, that is 1680 columns within the first 900
        // rows.
        for (uint32_t y = 0; y + dy < h; y += 7)
            for (uint32_t x = 0; x + dx < w; ++x) {
                ASSERT_EQ(after.bytes[size_t(y) * w + x], before.bytes[size_t(y + dy) * w + x + dx])
                    << x << "," << y;
                // Counts pixels that changed at a fixed position. A uniform image would pass the
                // shifted comparison for any dx and dy, so without this count the test could
                // succeed on a window that did not move.
                differing += after.bytes[size_t(y) * w + x] != before.bytes[size_t(y) * w + x];
            }
        EXPECT_GT(differing, 0u); // the content did move
    }

    // Members are destroyed in reverse order, so the opened camera goes first and the clock last.
    // Keep the clock and the seam ahead of the cameras that are created while they are in place.
    ManualClockScope m_Clock;
    SimulatorScope m_Seam;
    std::shared_ptr<CSimCamera> m_Sim;
    std::unique_ptr<SimUsbCamera> m_Camera;
};

} // namespace

TEST_F(SimImx, IMX178RunsItsFixedTimingAndStreamsOnlyWhenStarted)
{
    auto driver = Open(CIMX178::kSensorId, kModelType104);
    ASSERT_NE(driver, nullptr);
    for (uint32_t speed : {0u, 2u}) {
        const auto p = Window(1920, 1080, speed, 576, 484);
        ASSERT_EQ(driver->InitSensor(&p), 0);
        ExpectTimingOfDriver(*driver);
        // Both speeds must give the same frame: 3575 * 504 / 54 is about 33366.7 microseconds, or
        // close to 30 frames a second.
        EXPECT_NEAR(Programmed().frameTimeUs, 3575 * 504 / 54.0, 0.01);
    }
    EXPECT_FALSE(Programmed().streaming);
    ASSERT_EQ(driver->Img_Enable(), 0);
    EXPECT_TRUE(Programmed().streaming);
    // The chip keeps its reset gain and shutter: exposure and gain reach no register.
    const double exposure = Programmed().exposureUs;
    ASSERT_EQ(driver->SetExposureTime(20000), 0);
    ASSERT_EQ(driver->SetAnalogGain(4000), 0);
    EXPECT_EQ(Programmed().exposureUs, exposure);
    EXPECT_EQ(Programmed().gain, 1.0);
    ASSERT_EQ(driver->Img_Disable(), 0);
    EXPECT_FALSE(Programmed().streaming);
}

TEST_F(SimImx, IMX178WindowStartMovesTheImage)
{
    auto driver = Open(CIMX178::kSensorId, kModelType104);
    ASSERT_NE(driver, nullptr);
    const auto p = Window(1920, 1080, 2, 576, 484);
    ASSERT_EQ(driver->InitSensor(&p), 0);
    const Image centred = Render(1);
    ASSERT_EQ(centred.format.width, 1920u);
    ASSERT_EQ(centred.format.height, 1080u);
    // A start further right and down shows what lay right and below.
    ASSERT_EQ(driver->SetWindowStart(576 + 240, 484 + 180), 0);
    ExpectShifted(centred, Render(2), 240, 180);
    // The top-left preset differs from the centred one.
    const auto corner = Window(1920, 1080, 2, 0, 0);
    ASSERT_EQ(driver->InitSensor(&corner), 0);
    // The corner image is passed as the earlier one on purpose: the centred window starts 576
    // further right and 484 further down, so it shows the corner image moved left and up by that
    // much.
    ExpectShifted(Render(3), centred, 576, 484);
}

TEST_F(SimImx, IMX290TimingExposureAndGainReachTheChipModel)
{
    struct Case {
        uint32_t sensorId, model, width, height;
    };
    for (const Case c : {Case{13, kModelType4, 1920, 1080}, Case{14, kModelType102, 1280, 720},
                         Case{14, kModelType102, 320, 240}}) {
        auto driver = Open(c.sensorId, c.model);
        ASSERT_NE(driver, nullptr);
        for (uint32_t speed : {0u, 1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "id " << c.sensorId << " " << c.width << " speed " << speed);
            const auto p = Window(c.width, c.height, speed);
            ASSERT_EQ(driver->InitSensor(&p), 0);
            ExpectTimingOfDriver(*driver);
            // A 320 pixel window is read from the chip 368 pixels wide, so the chip's width cannot
            // be compared with the requested one for that case.
            EXPECT_EQ(Programmed().width, c.width == 320 ? 368u : c.width);
            // Exposures inside and beyond the frame: the chip integrates what the driver reports.
            for (double us : {1000.0, 30000.0, 400000.0}) {
                ASSERT_EQ(driver->SetExposureTime(us), 0);
                double programmed = 0;
                // The chip is compared with what the driver reports and not with the requested
                // time. The requested value may be rounded, and this way the tolerance can stay at
                // one part in a million.
                driver->GetExposureTime(&programmed);
                EXPECT_NEAR(Programmed().exposureUs / programmed, 1.0, 1e-6) << us;
            }
            ASSERT_EQ(driver->SetAnalogGain(2000), 0);
            // The driver takes gain in thousandths, so 2000 means a factor of 2.0.
            EXPECT_NEAR(Programmed().gain, 2.0, 0.01);
        }
        EXPECT_FALSE(Programmed().streaming);
        ASSERT_EQ(driver->Img_Enable(), 0);
        EXPECT_TRUE(Programmed().streaming);
    }
}

TEST_F(SimImx, IMX290LongExposureRunsOnTheSlowClock)
{
    auto driver = Open(13, kModelType4);
    ASSERT_NE(driver, nullptr);
    const auto p = Window(1920, 1080, 2);
    ASSERT_EQ(driver->InitSensor(&p), 0);
    // 200 seconds is asked for in microseconds. On the slow clock a line lasts 12207 * 62.5 ns,
    // about 763 microseconds, so the exposure spans roughly 262 thousand lines.
    ASSERT_EQ(driver->SetExposureTime(200e6), 0);
    const SimSensorSettings s = Programmed();
    EXPECT_NEAR(s.exposureUs / 200e6, 1.0, 1e-4);
    double lineUs = 0;
    driver->GetExposureLineTime(&lineUs);
    EXPECT_NEAR(s.lineTimeUs / lineUs, 1.0, 1e-6); // 12207 lines of 62.5 ns
    // Going back to one second checks that the driver also undoes the slow clock. If it did not,
    // the line time reported by the driver and the one decoded from the chip would part here.
    ASSERT_EQ(driver->SetExposureTime(1e6), 0);
    EXPECT_NEAR(Programmed().exposureUs / 1e6, 1.0, 1e-3);
    driver->GetExposureLineTime(&lineUs);
    EXPECT_NEAR(Programmed().lineTimeUs / lineUs, 1.0, 1e-6); // 4400 lines on the normal clock again
}

TEST_F(SimImx, IMX290WindowStartMovesTheCroppingWindow)
{
    auto driver = Open(14, kModelType102);
    ASSERT_NE(driver, nullptr);
    const auto p = Window(640, 480, 2, 200, 100);
    ASSERT_EQ(driver->InitSensor(&p), 0);
    ASSERT_EQ(driver->SetExposureTime(8000), 0);
    const Image before = RenderSettled(1);
    ASSERT_EQ(before.format.width, 640u);
    // The new start is 360, 180. Exposure was set once before both images, so the window is the
    // one setting that differs between them.
    ASSERT_EQ(driver->SetWindowStart(200 + 160, 100 + 80), 0);
    ExpectShifted(before, RenderSettled(3), 160, 80);
}

TEST_F(SimImx, IMX206TakesItsTimingFromTheFpgaSync)
{
    struct Case {
        uint32_t model, index, width, height;
    };
    for (const Case c : {Case{kModelType103, 16, 2304, 1296}, Case{kModelType6, 17, 2304, 1728},
                         Case{kModelType103, 255, 1024, 768}}) {
        auto driver = Open(CIMX206::kSensorId, c.model);
        ASSERT_NE(driver, nullptr);
        for (uint32_t speed : {0u, 1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "index " << c.index << " type " << m_Sim->DeviceType() << " speed "
                                            << speed);
            auto p = Window(c.width, c.height, speed, 800, 600);
            p.resolution.index = c.index;
            ASSERT_EQ(driver->InitSensor(&p), 0);
            ExpectTimingOfDriver(*driver);
            // Inside one frame, over several, and beyond the longest the split allows.
            for (double us : {1000.0, 250000.0, 5e7}) {
                // The last value, 50 seconds, cannot be met in full, yet the check still holds
                // because it compares the chip with the exposure the driver says it set.
                ASSERT_EQ(driver->SetExposureTime(us), 0);
                double programmed = 0;
                driver->GetExposureTime(&programmed);
                EXPECT_NEAR(Programmed().exposureUs / programmed, 1.0, 1e-6) << us;
            }
            ASSERT_EQ(driver->SetAnalogGain(1500), 0);
            // The gain is read back since the driver may settle on a step near 1500. Its answer in
            // thousandths must match the decoded factor, a tighter check than comparing with the
            // request.
            uint32_t gain = 0;
            driver->GetAnalogGain(&gain);
            EXPECT_NEAR(Programmed().gain, gain / 1000.0, 1e-3);
        }
    }
}

TEST_F(SimImx, IMX206WindowStartMovesTheImage)
{
    auto driver = Open(CIMX206::kSensorId, kModelType103);
    ASSERT_NE(driver, nullptr);
    auto p = Window(1024, 768, 2, 800, 600);
    p.resolution.index = 255;
    ASSERT_EQ(driver->InitSensor(&p), 0);
    ASSERT_EQ(driver->SetExposureTime(8000), 0);
    const Image before = RenderSettled(1);
    ASSERT_EQ(before.format.width, 1024u);
    ASSERT_EQ(before.format.height, 768u);
    // The start moves from 800, 600 to 1056, 728, so the second image must show the first one
    // moved left by 256 and up by 128.
    ASSERT_EQ(driver->SetWindowStart(800 + 256, 600 + 128), 0);
    ExpectShifted(before, RenderSettled(3), 256, 128);
}

TEST_F(SimImx, IMX290SkipModeFramesAreAThirdOfTheWindow)
{
    auto driver = Open(14, kModelType102);
    ASSERT_NE(driver, nullptr);
    auto p = Window(640, 360, 2);
    // Window made the crop equal to the 640 by 360 output. Widening the crop to 1920 by 1080 gives
    // a factor of three each way, which is the reduction this skip mode is used with here.
    p.resolution.skipBinMode = 2;
    p.resolution.cropWidth = 1920;
    p.resolution.cropHeight = 1080;
    ASSERT_EQ(driver->InitSensor(&p), 0);
    ASSERT_EQ(driver->Img_Enable(), 0);
    const Image image = RenderSettled(1);
    // The frame that is delivered and the area the chip reads are separate values: the format has
    // the reduced size, while the chip's own settings keep the full width.
    EXPECT_EQ(image.format.width, 640u);
    EXPECT_EQ(image.format.height, 360u);
    EXPECT_EQ(Programmed().width, 1920u); // the chip reads its full frame
}
