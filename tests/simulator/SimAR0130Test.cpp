// A simulated AR0130 camera programmed by the real driver through the real
// vendor-request layer and seam: its registers decode to what the driver
// meant, and the frames follow the programmed window, exposure and gain.
#include "sensors/AR0130C.h"
#include "sensors/AR0130_regs.h"
#include "simulator/SimAR0130.h"

#include "ManualClock.h"
#include "SimUsbCamera.h"
#include "SimulatorScope.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr uint32_t kModelType1 = 0xAA000001;
constexpr uint32_t kModelType300 = 0xAA040001;
constexpr uint32_t kModelType303 = 0xAA070001;

SensorInitParam Window(uint32_t width, uint32_t height, uint32_t x = 0, uint32_t y = 0,
                       uint32_t media = CAMERA_MEDIA_TYPE_BAYGR8)
{
    SensorInitParam p{};
    p.resolution.offsetX = x;
    p.resolution.offsetY = y;
    p.resolution.cropWidth = p.resolution.width = width;
    p.resolution.cropHeight = p.resolution.height = height;
    p.frameSpeed = 2;
    p.mediaType = media;
    return p;
}

class SimAR0130Camera : public ::testing::Test {
protected:
    void Open(uint32_t modelCode, uint32_t deviceType)
    {
        SimCameraConfig config;
        config.sensorId = CAR0130C::kSensorId;
        config.modelCode = modelCode;
        m_Type = deviceType;
        m_Sim = m_Seam->AddCamera(config);
        m_Camera = std::make_unique<SimUsbCamera>(m_Sim->Path(), deviceType);
        ASSERT_TRUE(m_Camera->IsOpen());
        // The FPGA is blank at power-up; the device loads it before the sensor set-up.
        if (m_Camera->GetDeviceType() != 0) {
            EXPECT_EQ(m_Camera->LoadFpga(), 0);
        }
        m_Driver = SensorInf::CreateSensorProbed(CAR0130C::kSensorId, m_Camera.get());
        ASSERT_NE(m_Driver, nullptr);
    }
    SensorInf& Driver() { return *m_Driver; }

    SimFrameFormat Format()
    {
        return m_Sim->WithController(
            [](CSimController& c) { return c.Scene().ProgrammedFormat(c.ProgrammedCamera()); });
    }
    SimSensorSettings Programmed()
    {
        return m_Sim->WithController(
            [](CSimController& c) { return c.Scene().Programmed(c.ProgrammedCamera()); });
    }
    // The next frame's image.
    std::vector<uint8_t> NextFrame()
    {
        const SimFrameFormat f = Format();
        std::vector<uint8_t> image(f.Bytes());
        const size_t n = m_Sim->WithController([&](CSimController& c) {
            return c.Scene().RenderProgrammedFrame(++m_Frame, c.ProgrammedCamera(), image.data(),
                                                   image.size());
        });
        EXPECT_EQ(n, image.size());
        return image;
    }
    // Mean sample of the frame after next, when a change has reached the image.
    double SettledMean()
    {
        NextFrame();
        const auto image = NextFrame();
        const SimFrameFormat f = Format();
        double sum = 0;
        for (size_t i = 0; i < image.size(); i += f.BytesPerSample())
            sum += f.BytesPerSample() == 1 ? image[i] : image[i] | (image[i + 1] << 8);
        return sum / (image.size() / f.BytesPerSample());
    }

    ManualClockScope m_Clock;
    SimulatorScope m_Seam;
    std::shared_ptr<CSimCamera> m_Sim;
    std::unique_ptr<SimUsbCamera> m_Camera;
    std::unique_ptr<SensorInf> m_Driver;
    uint32_t m_Type = 0;
    uint64_t m_Frame = 0;
};

} // namespace

TEST_F(SimAR0130Camera, StreamsFramesOfTheProgrammedWindow)
{
    Open(kModelType300, 300);
    // Out of reset: the full array, standby, unity gain.
    EXPECT_EQ(Programmed().width, 1280u);
    EXPECT_EQ(Programmed().height, 960u);
    EXPECT_FALSE(Programmed().streaming);
    EXPECT_DOUBLE_EQ(Programmed().gain, 1.0);
    auto p = Window(640, 480, 101, 51);
    ASSERT_EQ(Driver().InitSensor(&p), 0);
    EXPECT_FALSE(Programmed().streaming);
    ASSERT_EQ(Driver().SetTriggerMode(0), 0);
    EXPECT_TRUE(Programmed().streaming);

    const SimFrameFormat f = Format();
    EXPECT_EQ(f.width, 640u);
    EXPECT_EQ(f.height, 480u);
    EXPECT_EQ(f.bits, 8u);
    CameraFrameHead head{};
    Driver().GetImageInfo(&head);
    EXPECT_EQ(f.Bytes(), head.byteSize);
    EXPECT_EQ(NextFrame().size(), 640u * 480u);

    // The chip's window starts where the driver put it.
    m_Sim->WithController([](CSimController& c) {
        EXPECT_EQ(c.SensorBus().FirstChip()->Read(ar0130::kRegXAddrStart), 100);
        EXPECT_EQ(c.SensorBus().FirstChip()->Read(ar0130::kRegYAddrStart), 52);
    });
    Driver().Standby();
    EXPECT_FALSE(Programmed().streaming);
}

TEST_F(SimAR0130Camera, BrightnessDoublesWithExposureAndFollowsGain)
{
    Open(kModelType300, 300);
    auto p = Window(1280, 960);
    ASSERT_EQ(Driver().InitSensor(&p), 0);
    ASSERT_EQ(Driver().SetTriggerMode(0), 0);

    double lineUs = 0;
    Driver().GetExposureLineTime(&lineUs);
    EXPECT_NEAR(Programmed().exposureUs, 100 * lineUs, 1e-6); // the driver's initial exposure

    ASSERT_EQ(Driver().SetExposureTime(2000), 0);
    const double base = SettledMean();
    EXPECT_GT(base, 5);
    ASSERT_EQ(Driver().SetExposureTime(4000), 0);
    EXPECT_NEAR(SettledMean() / base, 2.0, 0.05);

    ASSERT_EQ(Driver().SetAnalogGain(2500), 0);
    EXPECT_DOUBLE_EQ(Programmed().gain, 2.5);
    EXPECT_NEAR(SettledMean() / base, 5.0, 0.1);

    // A change shows in the frame after next, not in the next one.
    const double before = SettledMean();
    ASSERT_EQ(Driver().SetAnalogGain(1000), 0);
    const auto next = NextFrame();
    double sum = 0;
    for (uint8_t v : next)
        sum += v;
    EXPECT_NEAR(sum / next.size(), before, 1e-9);
    EXPECT_NEAR(SettledMean() / base, 2.0, 0.05);
}

TEST_F(SimAR0130Camera, FpgaCaptureWindowGivesTheFrameOnTypeOne)
{
    Open(kModelType1, 1);
    for (auto [media, bits, bytes] : {std::tuple{uint32_t(CAMERA_MEDIA_TYPE_BAYGR8), 8u, 1228800u},
                                      std::tuple{uint32_t(CAMERA_MEDIA_TYPE_BAYGR12), 12u, 2457600u}}) {
        auto p = Window(1280, 960, 0, 0, media);
        ASSERT_EQ(Driver().InitSensor(&p), 0);
        ASSERT_EQ(Driver().SetTriggerMode(0), 0);
        const SimFrameFormat f = Format();
        EXPECT_EQ(f.width, 1280u);
        EXPECT_EQ(f.height, 960u);
        EXPECT_EQ(f.bits, bits);
        EXPECT_EQ(f.Bytes(), bytes);
        CameraFrameHead head{};
        Driver().GetImageInfo(&head);
        EXPECT_EQ(head.byteSize, bytes);
    }
    // A smaller window moves the FPGA's window with it.
    auto p = Window(320, 240, 64, 64);
    ASSERT_EQ(Driver().InitSensor(&p), 0);
    EXPECT_EQ(Format().width, 320u);
    EXPECT_EQ(Format().height, 240u);
    EXPECT_GT(SettledMean(), 5);
}

TEST_F(SimAR0130Camera, AFailedRegisterWriteStopsInitSensorWithTheTransferStatus)
{
    Open(kModelType300, 300);
    // Every sensor write answers a wrong status: the first one ends the set-up.
    m_Sim->WithController([](CSimController& c) { c.ClearRequests(); });
    auto p = Window(1280, 960);
    m_Sim->WithController([](CSimController& c) {
        c.InjectFault(kReqWriteSensor, SimFault::WrongStatus, -1);
    });
    EXPECT_EQ(Driver().InitSensor(&p), CAMERA_STATUS_TRANSFER_FAILED);
    const size_t sensorWrites = m_Sim->WithController([](CSimController& c) {
        size_t n = 0;
        for (const auto& r : c.Requests())
            n += r.code == kReqWriteSensor;
        return n;
    });
    EXPECT_EQ(sensorWrites, 1u); // the soft reset, and nothing after it
    m_Sim->WithController([](CSimController& c) {
        EXPECT_EQ(c.SensorBus().FirstChip()->WriteCount(0x3088), 0u);
        EXPECT_EQ(c.Fpga().FrameBytes(), 0u);
    });
}

TEST_F(SimAR0130Camera, OwnWindowTypeSendsTwoBytesPerPixelFromTheChipsWindow)
{
    Open(kModelType303, 303);
    auto p = Window(1280, 960);
    ASSERT_EQ(Driver().InitSensor(&p), 0);
    const SimFrameFormat f = Format();
    EXPECT_EQ(f.width, 1280u);
    EXPECT_EQ(f.height, 960u);
    EXPECT_EQ(f.Bytes(), 2457600u);
    CameraFrameHead head{};
    Driver().GetImageInfo(&head);
    EXPECT_EQ(head.byteSize, f.Bytes());
    EXPECT_EQ(head.width, 2560u);
}

TEST(SimAR0130, DecodesClockExposureAndGainRegisters)
{
    // Speed 0 on the USB 2 cameras: divider 4, 12 MHz; 200 lines of 1430 clocks.
    std::map<uint16_t, uint16_t> regs = {
        {0x3030, 36}, {0x302E, 4}, {0x302C, 4}, {0x302A, 8}, {0x300C, 1430}, {0x3012, 200},
        {0x305E, 0x20}, {0x30B0, 0x30}, {0x3EE4, 0xD308}, {0x3004, 4}, {0x3008, 643},
        {0x3002, 8}, {0x3006, 487}, {0x301A, 0x1D94},
    };
    const SimRegisterRead read = [&regs](uint16_t r) { return regs.count(r) ? regs[r] : uint16_t(0); };
    const CSimAR0130 chip;
    EXPECT_NEAR(chip.PixelClockHz(read), 12e6, 1e-3);
    const SimSensorSettings s = chip.Decode(read);
    EXPECT_NEAR(s.exposureUs, 200 * 1430 / 12.0, 1e-6);
    EXPECT_DOUBLE_EQ(s.gain, 10.0);
    EXPECT_EQ(s.width, 640u);
    EXPECT_EQ(s.height, 480u);
    EXPECT_TRUE(s.streaming);

    regs[0x302E] = 0; // no clock: no light collected
    EXPECT_EQ(chip.Decode(read).exposureUs, 0.0);
    regs[0x3008] = 2; // inverted window
    EXPECT_EQ(chip.Decode(read).width, 0u);
}
