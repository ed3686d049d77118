// Simulated sensor timing: the chip's clock comes from what the library
// programmed (the FPGA PLL's reconfiguration words, the map-B clock byte, or
// a fixed oscillator), and a chip reports the frame time its registers make
// at that clock, which is what the driver computed.
#include "sensors/AR0130C.h"
#include "sensors/AR0134.h"
#include "simulator/SimSensorClock.h"

#include "ManualClock.h"
#include "SimUsbCamera.h"
#include "SimulatorScope.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

constexpr uint32_t kModelType1 = 0xAA000001;
constexpr uint32_t kModelType100 = 0xAA210001;
constexpr uint32_t kModelType300 = 0xAA040001;
constexpr uint32_t kModelType303 = 0xAA070001;
constexpr uint32_t kModelUnknown = 0x12345678; // device type 0

// Crop and output size are set alike, so the tests ask for a plain window. The offsets and all
// other fields stay zero from the value initialisation.
SensorInitParam Window(uint32_t width, uint32_t height, uint32_t speed)
{
    SensorInitParam p{};
    p.resolution.cropWidth = p.resolution.width = width;
    p.resolution.cropHeight = p.resolution.height = height;
    p.frameSpeed = speed;
    p.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;
    return p;
}

// Open may run several times in one test. Each run adds another simulated camera and points m_Sim
// and m_Camera at it, so register and FPGA state from the earlier camera does not carry over.
class SimSensorTiming : public ::testing::Test {
protected:
    void Open(uint32_t sensorId, uint32_t modelCode)
    {
        SimCameraConfig config;
        config.sensorId = sensorId;
        config.modelCode = modelCode;
        m_Sim = m_Seam->AddCamera(config);
        m_Camera = std::make_unique<SimUsbCamera>(m_Sim->Path(), m_Sim->DeviceType());
        ASSERT_TRUE(m_Camera->IsOpen());
        // The FPGA is blank at power-up; the device loads it before the sensor set-up.
        if (m_Camera->GetDeviceType() != 0) {
            EXPECT_EQ(m_Camera->LoadFpga(), 0);
        }
    }
    // Returns a value, so it can only EXPECT; callers assert on the pointer themselves. The driver
    // is built on a bare pointer to m_Camera, so let it go before the next Open replaces that
    // camera.
    std::unique_ptr<SensorInf> Driver(uint32_t sensorId)
    {
        auto driver = SensorInf::CreateSensorProbed(sensorId, m_Camera.get());
        EXPECT_NE(driver, nullptr);
        return driver;
    }
    // The lambda returns by value, which makes the result a snapshot of what the registers say
    // now. Call it again after each driver call that writes to the sensor.
    SimSensorSettings Programmed()
    {
        return m_Sim->WithController([](CSimController& c) { return c.Scene().Programmed(c.ProgrammedCamera()); });
    }
    // The clock at the sensor's input, after any board factor: the expectations below carry 8/9
    // for the boards clocked through an FPGA and no factor for the fixed oscillator.
    double InputClockHz()
    {
        return m_Sim->WithController([](CSimController& c) { return c.Scene().InputClockHz(c.ProgrammedCamera()); });
    }

    // Members go in reverse order, so the USB camera closes while the simulator scope still
    // exists, and the clock scope ends last.
    ManualClockScope m_Clock;
    SimulatorScope m_Seam;
    std::shared_ptr<CSimCamera> m_Sim;
    std::unique_ptr<SimUsbCamera> m_Camera;
};

} // namespace

// A round trip: the library encodes m, n and six output counters into FPGA registers, and
// DecodeFpgaPll has to get the same eight numbers out of them.
TEST_F(SimSensorTiming, PllWordsDecodeBackToTheCountersTheLibraryProgrammed)
{
    Open(CAR0130C::kSensorId, kModelType1);
    struct Case {
        uint32_t m, n;
        std::array<uint32_t, 6> c;
    };
    // The last row also feeds the clock check after the loop, so adding or moving rows changes
    // that expectation.
    const Case cases[] = {
        {0x1A, 1, {2, 2, 0x0D, 0x0D, 0x0D, 0x0B}},
        {0x18, 1, {3, 3, 0x12, 0x10, 0x24, 0x24}},
        {24, 1, {2, 2, 13, 26, 13, 6}},
        {36, 1, {1, 1, 12, 13, 13, 4}},
        {12, 3, {1, 1, 5, 78, 6, 63}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.m);
        ASSERT_EQ(m_Camera->SetPllClocks(k.m, k.n, k.c[0], k.c[1], k.c[2], k.c[3], k.c[4], k.c[5]), 0);
        const SimPllCounters pll = m_Sim->WithController([](CSimController& c) { return DecodeFpgaPll(c.Fpga()); });
        EXPECT_EQ(pll.m, k.m);
        EXPECT_EQ(pll.n, k.n);
        EXPECT_EQ(pll.c, k.c);
    }
    // The sensor runs on C3 of the 24 MHz reference, at the AR0130 boards' 8/9.
    EXPECT_NEAR(InputClockHz(), 24e6 * 12 / (3 * 78) * 8 / 9, 1.0);
}

TEST_F(SimSensorTiming, ClockSourcesByDeviceType)
{
    // Never reconfigured, the FPGA PLL passes its reference through.
    Open(CAR0130C::kSensorId, kModelType100);
    // Type 100 starts from 26 MHz, not the 24 MHz of type 1: 26 MHz x 8/9 is about 23.11 MHz.
    EXPECT_NEAR(InputClockHz(), 26e6 * 8 / 9, 1.0);

    // Map B: the byte sent to the clock synthesiser divides its 528 MHz.
    Open(CAR0130C::kSensorId, kModelType300);
    // 528 MHz / 11 is 48 MHz, and 8/9 of that about 42.67 MHz.
    EXPECT_NEAR(InputClockHz(), 528e6 / 11 * 8 / 9, 1.0); // before any byte
    // 0x16 occurs once among the arguments, as the third output counter, so finding it in the
    // clock byte shows which argument is sent. It is 22, giving 24 MHz before the 8/9 and about
    // 21.33 MHz after it.
    ASSERT_EQ(m_Camera->SetPllClocks(0x0C, 1, 0x0B, 8, 0x16, 0x17, 0x17, 0x17), 0);
    EXPECT_EQ(m_Sim->WithController([](CSimController& c) { return c.ClockByte(); }), uint8_t(0x16));
    EXPECT_NEAR(InputClockHz(), 528e6 / 0x16 * 8 / 9, 1.0);

    // Without FPGA clocking: a fixed 48 MHz oscillator, whatever the board.
    Open(CAR0130C::kSensorId, kModelType303);
    EXPECT_NEAR(InputClockHz(), 48e6, 1.0);
    // Type 0 is checked in the board table directly, without opening a camera for it.
    EXPECT_EQ(StandardBoardClock(0).source, SimClockSource::Fixed);
}

// Driver and simulator each work out the times on their own, one from its settings and the other
// from the registers it received. A wrong clock, line length or line count on either side makes
// the two disagree.
TEST_F(SimSensorTiming, FrameTimeMatchesTheDriverAtEverySpeedAndType)
{
    struct Case {
        uint32_t sensorId, model;
    };
    const Case cases[] = {
        {CAR0130C::kSensorId, kModelType1}, {CAR0130C::kSensorId, kModelType300},
        {CAR0130C::kSensorId, kModelType303}, {CAR0130C::kSensorId, kModelUnknown},
        {CAR0134::kMonoId, kModelType1},     {CAR0134::kColourId, kModelType100},
        {CAR0134::kColourId, kModelType300}, {CAR0134::kMonoId, kModelType303},
        {CAR0134::kColourId, kModelUnknown},
    };
    for (const auto& c : cases) {
        Open(c.sensorId, c.model);
        // One driver goes through all three speeds, so InitSensor also has to replace what the
        // previous speed left in the chip.
        auto driver = Driver(c.sensorId);
        ASSERT_NE(driver, nullptr);
        for (uint32_t speed : {0u, 1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "sensor " << c.sensorId << " type " << m_Sim->DeviceType()
                                            << " speed " << speed);
            const auto p = Window(1280, 960, speed);
            ASSERT_EQ(driver->InitSensor(&p), 0);
            double frameUs = 0, lineUs = 0;
            driver->GetFrameTime(&frameUs);
            driver->GetExposureLineTime(&lineUs);
            const SimSensorSettings s = Programmed();
            // Ratios let the same 1 % apply to slow and fast clocks. The line time alone would not
            // show a wrong number of lines, hence both checks.
            EXPECT_NEAR(s.frameTimeUs / frameUs, 1.0, 0.01);
            EXPECT_NEAR(s.lineTimeUs / lineUs, 1.0, 0.01);
        }
    }
}

TEST_F(SimSensorTiming, AR0134GainAndTriggerReachTheChipModel)
{
    Open(CAR0134::kColourId, kModelType1);
    auto driver = Driver(CAR0134::kColourId);
    ASSERT_NE(driver, nullptr);
    const auto p = Window(1280, 960, 2);
    ASSERT_EQ(driver->InitSensor(&p), 0);
    // InitSensor leaves the chip stopped; setting trigger mode 0 is what starts it here.
    EXPECT_FALSE(Programmed().streaming);
    ASSERT_EQ(driver->SetTriggerMode(0), 0);
    EXPECT_TRUE(Programmed().streaming);
    // The driver takes gain in thousandths, so 5000 is 5.0. The values end by falling from 8 to
    // 1.25 to 1, which would show a gain stage that stays switched on.
    for (const auto& [gain, factor] : {std::pair{5000u, 5.0}, std::pair{8000u, 8.0}, std::pair{1250u, 1.25},
                                       std::pair{1000u, 1.0}}) {
        ASSERT_EQ(driver->SetAnalogGain(gain), 0);
        EXPECT_DOUBLE_EQ(Programmed().gain, factor) << gain;
    }
    ASSERT_EQ(driver->SetExposureTime(2000), 0);
    double us = 0;
    driver->GetExposureTime(&us);
    // Compared with the exposure the driver reports, not with the 2000 asked for, as the request
    // need not fit a whole number of lines.
    EXPECT_NEAR(Programmed().exposureUs, us, 1e-6);
}

TEST_F(SimSensorTiming, ThePeriodIsTheFrameTimeOrTheLongerExposure)
{
    Open(CAR0130C::kSensorId, kModelType1);
    auto driver = Driver(CAR0130C::kSensorId);
    ASSERT_NE(driver, nullptr);
    const auto p = Window(1280, 960, 2);
    ASSERT_EQ(driver->InitSensor(&p), 0);
    auto period = [this] {
        return m_Sim->WithController([](CSimController& c) { return c.Scene().FramePeriodUs(c.ProgrammedCamera()); });
    };
    double frameUs = 0;
    driver->GetFrameTime(&frameUs);
    EXPECT_NEAR(period() / frameUs, 1.0, 0.01);

    // Three frame times are far beyond the 1 % tolerance, so a period that still followed the
    // frame time would fail.
    ASSERT_EQ(driver->SetExposureTime(3 * frameUs), 0);
    double exposureUs = 0;
    driver->GetExposureTime(&exposureUs);
    EXPECT_NEAR(period() / exposureUs, 1.0, 0.01);
}

TEST_F(SimSensorTiming, TypeZeroTakesTheChipWindowAndMonoIdsReachTheFrameFormat)
{
    Open(CAR0130C::kSensorId, kModelUnknown);
    auto driver = Driver(CAR0130C::kSensorId);
    ASSERT_NE(driver, nullptr);
    const auto p = Window(640, 480, 2);
    ASSERT_EQ(driver->InitSensor(&p), 0);
    // No FPGA capture window: the geometry is the chip's, the sample size
    // what the stream sends per frame.
    for (const auto& [bytes, bits] : {std::pair{640u * 480u, 8u}, std::pair{2u * 640u * 480u, 12u}}) {
        // The byte count alone decides the depth here: 307200 bytes for 640 x 480 is one byte per
        // pixel, read as 8 bits, and 614400 is two, read as 12.
        const SimFrameFormat f = m_Sim->WithController(
            [bytes](CSimController& c) { return c.Scene().ProgrammedFormat(c.ProgrammedCamera(), bytes); });
        EXPECT_EQ(f.width, 640u);
        EXPECT_EQ(f.height, 480u);
        EXPECT_EQ(f.bits, bits);
        EXPECT_FALSE(f.mono);
    }

    for (const auto& [sensor, mono] : {std::pair{10u, true}, std::pair{11u, false}, std::pair{7u, true}}) {
        // Only Open runs, with no driver set-up, so the mono flag has to come from the sensor id.
        Open(sensor, kModelType303);
        EXPECT_EQ(m_Sim->WithController([](CSimController& c) { return c.Scene().Mono(); }), mono) << sensor;
    }
}

TEST_F(SimSensorTiming, TheFrameIsWhatTheFpgaAndTheChipAgreeOn)
{
    Open(CAR0130C::kSensorId, kModelType1);
    auto driver = Driver(CAR0130C::kSensorId);
    ASSERT_NE(driver, nullptr);
    const auto p = Window(640, 480, 2);
    ASSERT_EQ(driver->InitSensor(&p), 0);
    constexpr uint16_t kCaptureControl = 19, kCaptureA = 27, kCaptureB = 28, kBytesHigh = 33, kBytesLow = 34;
    constexpr uint16_t kWideFlag = 0x20;
    // The count is split over two 16-bit registers: 614400 is 0x96000, so 9 goes to the high one
    // and 0x6000 to the low one.
    auto frameBytes = [&](uint32_t bytes) {
        EXPECT_EQ(m_Camera->WriteFpgaReg(kBytesHigh, uint16_t(bytes >> 16)), 0);
        EXPECT_EQ(m_Camera->WriteFpgaReg(kBytesLow, uint16_t(bytes)), 0);
    };
    auto format = [&] {
        return m_Sim->WithController([](CSimController& c) { return c.Scene().ProgrammedFormat(c.ProgrammedCamera()); });
    };
    auto sends = [&] {
        return m_Sim->WithController([](CSimController& c) { return c.Scene().SendsFrames(c.ProgrammedCamera()); });
    };
    SimFrameFormat f = format();
    EXPECT_EQ(f.width, 640u);
    EXPECT_EQ(f.height, 480u);
    EXPECT_EQ(f.bits, 8u);
    EXPECT_TRUE(sends());

    // The depth is the capture word's: 16-bit samples in the frame bytes of
    // 8-bit ones are not a frame the FPGA captures.
    const uint16_t word = uint16_t(m_Sim->WithController([](CSimController& c) { return c.Fpga().CaptureControl(); }));
    ASSERT_EQ(m_Camera->WriteFpgaReg(kCaptureControl, word | kWideFlag), 0);
    EXPECT_FALSE(sends());
    frameBytes(2 * 640 * 480);
    f = format();
    EXPECT_EQ(f.bits, 12u);
    EXPECT_EQ(f.width, 640u);
    EXPECT_TRUE(sends());

    // A capture window larger than the chip's waits for lines that never come.
    ASSERT_EQ(m_Camera->WriteFpgaReg(kCaptureA, 1280), 0);
    ASSERT_EQ(m_Camera->WriteFpgaReg(kCaptureB, 960), 0);
    // The byte count is raised to fit the larger window, which leaves the chip's 640 x 480 as the
    // only thing that disagrees. The wide flag is still set, hence the factor 2.
    frameBytes(2 * 1280 * 960);
    EXPECT_FALSE(sends());
    // No frame bytes: no frame, whatever the stream was set up for.
    ASSERT_EQ(m_Camera->WriteFpgaReg(kCaptureA, 640), 0);
    ASSERT_EQ(m_Camera->WriteFpgaReg(kCaptureB, 480), 0);
    // The window matches the chip again, so the zero count is the only reason left for no frames.
    frameBytes(0);
    EXPECT_FALSE(sends());
}
