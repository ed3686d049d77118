// Simulated MT9 family chips programmed by their real drivers through the
// vendor-request layer and the seam: the registers decode to the window,
// skip mode, timing, exposure, gain and output state the driver meant.
#include "sensors/SensorInf.h"
#include "simulator/SimSceneChip.h"

#include "ManualClock.h"
#include "SimUsbCamera.h"
#include "SimulatorScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kModelType1 = 0xAA000001;
constexpr uint32_t kModelUnknown = 0x12345678; // device type 0

// One parameter set: the sensor id to simulate, its full array and one skip mode with its divisor.
// With mode 3 and factor 4 a 640x480 crop comes out as 160x120; with mode 2 and factor 3 as
// 213x160, since the division drops the remainder.
struct Chip {
    uint32_t sensorId;
    bool mono;
    uint32_t fullWidth, fullHeight;
    uint32_t skipMode;   // a mode the chip allows, and how much it divides the window by
    uint32_t skipFactor;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Chip's namespace;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const Chip& c, std::ostream* os) { *os << "sensor " << c.sensorId; }

// Mode and factor must be passed as a matching pair: mode goes to the driver, while factor only
// serves to work out the output size here. Factor must not be zero; 1 goes with mode 0.
SensorInitParam Window(uint32_t cropWidth, uint32_t cropHeight, uint32_t mode, uint32_t factor, uint32_t speed = 2)
{
    SensorInitParam p{};
    p.resolution.cropWidth = cropWidth;
    p.resolution.cropHeight = cropHeight;
    p.resolution.width = cropWidth / factor;
    p.resolution.height = cropHeight / factor;
    p.resolution.skipBinMode = mode;
    p.frameSpeed = speed;
    p.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;
    return p;
}

// Holds both ends of one camera, so a test sets something through Driver() and reads back what the
// simulated chip decoded through Programmed() or Format(). The driver is created on a raw pointer
// to m_Camera, hence the member order: destruction runs backwards and the driver goes before the
// camera.
class SimMT9Chip : public ::testing::TestWithParam<Chip> {
protected:
    void Open(uint32_t modelCode)
    {
        SimCameraConfig config;
        config.sensorId = GetParam().sensorId;
        config.modelCode = modelCode;
        m_Sim = m_Seam->AddCamera(config);
        m_Camera = std::make_unique<SimUsbCamera>(m_Sim->Path(), m_Sim->DeviceType());
        ASSERT_TRUE(m_Camera->IsOpen());
        // The FPGA is blank at power-up; the device loads it before the sensor set-up.
        if (m_Camera->GetDeviceType() != 0) {
            EXPECT_EQ(m_Camera->LoadFpga(), 0);
        }
        m_Driver = SensorInf::CreateSensorProbed(GetParam().sensorId, m_Camera.get());
        ASSERT_NE(m_Driver, nullptr);
    }
    SensorInf& Driver() { return *m_Driver; }
    void Init(const SensorInitParam& p) { ASSERT_EQ(Driver().InitSensor(&p), 0); }
    void InitFull(uint32_t speed = 2)
    {
        Init(Window(GetParam().fullWidth, GetParam().fullHeight, 0, 1, speed));
    }

    // The frame as the FPGA set-up describes it, whereas Programmed() gives the sensor's own
    // settings; comparing the two catches a driver that updates just one side.
    SimFrameFormat Format()
    {
        return m_Sim->WithController([](CSimController& c) { return c.Scene().ProgrammedFormat(c.ProgrammedCamera()); });
    }
    SimSensorSettings Programmed()
    {
        return m_Sim->WithController([](CSimController& c) { return c.Scene().Programmed(c.ProgrammedCamera()); });
    }
    // Mean sample of the frame after next, when a change has reached the image.
    double SettledMean()
    {
        std::vector<uint8_t> image;
        // Two frames are rendered into the same buffer and the second is kept, since the first may
        // still show the settings from before the change.
        for (int i = 0; i < 2; ++i) {
            image.assign(Format().Bytes(), 0);
            m_Sim->WithController([&](CSimController& c) {
                return c.Scene().RenderProgrammedFrame(++m_Frame, c.ProgrammedCamera(), image.data(), image.size());
            });
        }
        double sum = 0;
        for (uint8_t v : image)
            sum += v;
        // A format of zero bytes gives 0 instead of a division by zero.
        return image.empty() ? 0 : sum / image.size();
    }
    // The getter's status is dropped and us starts at 0, so a getter that writes nothing yields 0,
    // which falls outside the callers' relative tolerances.
    double DriverUs(int (SensorInf::*get)(double*))
    {
        double us = 0;
        (Driver().*get)(&us);
        return us;
    }

    ManualClockScope m_Clock;
    SimulatorScope m_Seam;
    std::shared_ptr<CSimCamera> m_Sim;
    std::unique_ptr<SimUsbCamera> m_Camera;
    std::unique_ptr<SensorInf> m_Driver;
    // Counts on across SettledMean calls, so a test never renders the same frame number twice: the
    // first call takes frames 1 and 2, the next 3 and 4.
    uint64_t m_Frame = 0;
};

} // namespace

TEST_P(SimMT9Chip, TheChipRunsAtTheLineAndFrameTimeTheDriverComputed)
{
    for (uint32_t model : {kModelType1, kModelUnknown}) {
        SCOPED_TRACE(::testing::Message() << std::hex << model);
        Open(model);
        for (uint32_t speed : {0u, 1u, 2u}) {
            SCOPED_TRACE(speed);
            InitFull(speed);
            const SimSensorSettings s = Programmed();
            // The tolerances below scale with the programmed values, so a zero here would leave
            // them without meaning.
            ASSERT_GT(s.lineTimeUs, 0);
            EXPECT_NEAR(s.lineTimeUs, DriverUs(&SensorInf::GetExposureLineTime), 1e-6 * s.lineTimeUs);
            EXPECT_NEAR(s.frameTimeUs, DriverUs(&SensorInf::GetFrameTime), 1e-6 * s.frameTimeUs);
            // Exposure in whole lines; the driver may subtract the shutter's few clocks.
            EXPECT_NEAR(s.exposureUs, DriverUs(&SensorInf::GetExposureTime), 0.01 * s.exposureUs);
            ASSERT_EQ(Driver().SetExposureTime(5000), 0);
            // Rounding to whole lines can cost part of a line: at 30 us a line, 166 lines make
            // 4980 us, 20 short of the request.
            EXPECT_NEAR(Programmed().exposureUs, 5000, s.lineTimeUs);
        }
    }
}

TEST_P(SimMT9Chip, TheFrameFollowsTheWindowAndTheSkipMode)
{
    const Chip& chip = GetParam();
    Open(kModelType1);
    struct Case {
        uint32_t cropWidth, cropHeight, mode, factor;
    };
    const Case cases[] = {
        {chip.fullWidth, chip.fullHeight, 0, 1},
        {640, 480, 0, 1},
        {640, 480, chip.skipMode, chip.skipFactor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cropWidth << "x" << c.cropHeight << " mode " << c.mode);
        // All three set-ups go to the same open driver, so each has to replace the window and skip
        // mode the one before left in the chip.
        Init(Window(c.cropWidth, c.cropHeight, c.mode, c.factor));
        const SimFrameFormat f = Format();
        EXPECT_EQ(f.width, c.cropWidth / c.factor);
        EXPECT_EQ(f.height, c.cropHeight / c.factor);
        EXPECT_EQ(f.mono, chip.mono);
        // The chip's own window says the same as the FPGA's.
        EXPECT_EQ(Programmed().width, f.width);
        EXPECT_EQ(Programmed().height, f.height);
        CameraFrameHead head{};
        Driver().GetImageInfo(&head);
        EXPECT_EQ(head.byteSize, f.Bytes());
    }
}

TEST_P(SimMT9Chip, OutputAndTriggerStatesFollowTheDriver)
{
    Open(kModelType1);
    InitFull();
    ASSERT_EQ(Driver().SetTriggerMode(0), 0);
    ASSERT_EQ(Driver().Img_Enable(), 0);
    EXPECT_TRUE(Programmed().streaming);
    EXPECT_FALSE(Programmed().triggered);
    // Modes 1 and 2 both count as triggered; the return to 0 afterwards shows that the state is
    // also cleared again.
    ASSERT_EQ(Driver().SetTriggerMode(1), 0);
    EXPECT_TRUE(Programmed().triggered);
    ASSERT_EQ(Driver().SetTriggerMode(2), 0);
    EXPECT_TRUE(Programmed().triggered);
    ASSERT_EQ(Driver().SetTriggerMode(0), 0);
    EXPECT_FALSE(Programmed().triggered);
    ASSERT_EQ(Driver().Img_Disable(), 0);
    EXPECT_FALSE(Programmed().streaming);
}

TEST_P(SimMT9Chip, BrightnessDoublesWithExposureAndFollowsGain)
{
    Open(kModelType1);
    InitFull();
    ASSERT_EQ(Driver().SetAnalogGain(1000), 0);
    // Long enough that rounding to whole sample levels does not bend the
    // ratio on the chart's dark surround, short enough that nothing clips.
    ASSERT_EQ(Driver().SetExposureTime(5000), 0);
    const double base = SettledMean();
    // This mean is the divisor of the ratio below; in a nearly black image that ratio would be
    // mostly rounding.
    EXPECT_GT(base, 5);
    ASSERT_EQ(Driver().SetExposureTime(10000), 0);
    EXPECT_NEAR(SettledMean() / base, 2.0, 0.05);

    for (uint32_t gain : {1000u, 2000u, 3000u}) {
        ASSERT_EQ(Driver().SetAnalogGain(gain), 0);
        uint32_t reported = 0;
        Driver().GetAnalogGain(&reported);
        // Compared with the gain the driver reports, not the one requested, so a value the chip
        // can only approximate passes as long as both sides agree.
        EXPECT_DOUBLE_EQ(Programmed().gain, reported / 1000.0) << gain;
    }
}

// GoogleTest expands the suites at start-up, so the black level test further down runs for these
// chips too. A chip added here must hold the window test's 640x480 crop; on 752x480 that already
// takes the full height.
INSTANTIATE_TEST_SUITE_P(MT9Family, SimMT9Chip,
                         ::testing::Values(Chip{7, true, 1280, 1024, 1, 2}, Chip{12, false, 1280, 1024, 1, 2},
                                           Chip{1, false, 2048, 1536, 3, 4}, Chip{3, false, 2592, 1944, 2, 3},
                                           Chip{4, true, 2592, 1944, 1, 2}, Chip{5, false, 752, 480, 1, 2},
                                           Chip{6, true, 752, 480, 1, 2}));

namespace {

// The chip with a frame period of its own.
class SimMT9T001FrameTime : public SimMT9Chip {};

} // namespace

TEST_P(SimMT9T001FrameTime, TheChipRunsAtTheFramePeriodSet)
{
    Open(kModelType1);
    InitFull();
    // Blanking alone, the divider doubled, and doubled again; each call moves
    // the divider one step, so the shortest period back takes two.
    struct Step {
        double us;
        bool reached;
    };
    // The order matters, as each step starts from the divider the last one left. Relative to the
    // start it goes 1, 2, 4, then 2 at the first request for 83333, which is still too slow, and 1
    // at the second.
    for (const Step& step : {Step{100000, true}, Step{200000, true}, Step{400000, true}, Step{83333, false},
                             Step{83333, true}}) {
        SCOPED_TRACE(step.us);
        ASSERT_EQ(Driver().SetFrameTime(step.us), 0);
        const SimSensorSettings s = Programmed();
        EXPECT_NEAR(s.frameTimeUs, DriverUs(&SensorInf::GetFrameTime), 1e-6 * s.frameTimeUs);
        // Checked both ways: a step marked false must miss by at least a line, so a driver that
        // brought the divider back in one go would fail the fourth step.
        EXPECT_EQ(std::abs(s.frameTimeUs - step.us) < s.lineTimeUs, step.reached) << s.frameTimeUs;
        EXPECT_NEAR(s.exposureUs, DriverUs(&SensorInf::GetExposureTime), 1e-6 * s.exposureUs);
    }
}

// The derived fixture gives its test a parameter list of its own; the SimMT9Chip tests do not run
// again under it.
INSTANTIATE_TEST_SUITE_P(MT9T001, SimMT9T001FrameTime, ::testing::Values(Chip{1, false, 2048, 1536, 3, 4}));

TEST_P(SimMT9Chip, TheBlackLevelLiftsEveryPixel)
{
    Open(kModelType1);
    InitFull();
    ASSERT_EQ(Driver().SetTriggerMode(0), 0);
    // A short exposure at gain 1000 keeps the samples low: one above 235 would clip at 255 and
    // rise by less than 20.
    ASSERT_EQ(Driver().SetExposureTime(2000), 0);
    ASSERT_EQ(Driver().SetAnalogGain(1000), 0);
    ASSERT_EQ(Driver().SetBlackLevel(0), 0);
    ASSERT_EQ(Driver().Img_Enable(), 0);
    const double base = SettledMean();
    ASSERT_EQ(Driver().SetBlackLevel(20), 0);
    // The decoded level is a fraction of full scale, so 20 of 255 reads as about 0.078.
    EXPECT_NEAR(Programmed().blackLevel * 255, 20, 0.1);
    // Clipped samples rise less.
    EXPECT_NEAR(SettledMean() - base, 20, 1.0);
}
