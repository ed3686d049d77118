// FPGA download and version check on the simulator, through the real seam.
#include "FpgaOnSimulator.h"
#include "FakeEEPromData.h"
#include "ForwardingSeam.h"
#include "LogCapture.h"
#include "device/FpgaImages.h"
#include "device/FpgaTypes.h"

#include <vector>

#include <zlib.h>

using namespace qmc;

namespace {
constexpr uint8_t kConfigStep = 0xE3, kConfigData = 0xE4, kGetGpio = 0xE1;
constexpr std::size_t kInitPolls = 1000, kDonePolls = 1001;

std::size_t Chunks(uint32_t bytes) { return (bytes + 1023) / 1024; }

std::vector<uint8_t> StandIn(uint32_t slot)
{
    std::vector<uint8_t> image;
    const FpgaImageEntry* entry = FindFpgaImage(FpgaImageKind::Bitstream, slot);
    EXPECT_TRUE(entry && InflateFpgaImage(*entry, image));
    return image;
}

// The simulated camera as the library would see a real one: behind a seam
// that reaches hardware.
class RealCameraSeam final : public ForwardingSeam {
public:
    using ForwardingSeam::ForwardingSeam;
    bool ReachesHardware() const override { return true; }
};
} // namespace

class FpgaLoad : public FpgaOnSimulator {};

TEST_F(FpgaLoad, RightVersionSendsNoDownload)
{
    SimUsbCamera& camera = OpenRunning(100, [](Options& o) { o.version = 0x1305; });
    EXPECT_EQ(camera.LoadFpga(), 0);
    EXPECT_TRUE(RequestsOf(kConfigData).empty());
    EXPECT_TRUE(RequestsOf(kConfigStep).empty());
    EXPECT_EQ(Fpga([](auto& f) { return f.ProgPulses(); }), 0u);
}

TEST_F(FpgaLoad, OtherVersionGetsItsTypesImageAndThenReportsTheRightOne)
{
    SimUsbCamera& camera = Open(100, [](Options& o) { o.version = 0x1304; });
    EXPECT_EQ(camera.LoadFpga(), 0);
    EXPECT_EQ(RequestsOf(kConfigData).size(), Chunks(443158));
    EXPECT_EQ(Fpga([](auto& f) { return f.LoadedSlot(); }), std::optional<uint32_t>(100));
    EXPECT_EQ(Version(), 0x1305);
    const auto steps = RequestsOf(kConfigStep);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].index, 0xA0);
    EXPECT_EQ(steps[1].index, 0xA1);
    EXPECT_EQ(Controller([](auto& c) { return c.LastFpgaCommand(); }), 0x21D8);
}

TEST_F(FpgaLoad, EveryLoadedTypeConfiguresABlankFpgaWithItsOwnSlot)
{
    for (uint32_t type : {1u, 2u, 3u, 4u, 5u, 6u, 100u, 101u, 102u, 103u, 104u, 105u}) {
        SCOPED_TRACE(type);
        SimUsbCamera& camera = Open(type, [](Options& o) { o.powerOn = qmc::sim::SimFpgaPowerOn::Blank; });
        ASSERT_EQ(camera.LoadFpga(), 0);
        EXPECT_EQ(Fpga([](auto& f) { return f.LoadedSlot(); }), std::optional<uint32_t>(FpgaBitstreamSlot(type)));
        EXPECT_EQ(Version(), ExpectedFpgaVersion(type == 101 ? 1 : type).value());
        // The configuration pins of the type, and pin 23 driven after it on type 101.
        const FpgaPins pins = FpgaPinsFor(type);
        EXPECT_GT(PinWrites(pins.prog), 0u);
        if (type == 101) {
            EXPECT_EQ(Controller([](auto& c) { return c.Gpio().Direction(23); }), 0);
        }
    }
}

TEST_F(FpgaLoad, Type101LoadsEveryTime)
{
    SimUsbCamera& camera = Open(101);
    EXPECT_EQ(camera.LoadFpga(), 0);
    EXPECT_EQ(camera.LoadFpga(), 0);
    EXPECT_EQ(Fpga([](auto& f) { return f.CompletedDownloads(); }), 2u);
    EXPECT_EQ(Fpga([](auto& f) { return f.LoadedSlot(); }), std::optional<uint32_t>(kCommonBitstreamSlot));
}

// Map-B types are never loaded: pin 23 reboots them from their flash and
// only the version decides.
TEST_F(FpgaLoad, MapBTypesOnlyCheckTheirFlashVersion)
{
    const struct {
        const char* what;
        uint32_t type;
        std::optional<uint16_t> flashVersion;
        int result;
    } cases[] = {
        {"right version", 300, 0x2201, 0},
        {"right version, type 303", 303, 0x2201, 0},
        {"other version", 300, 0x2200, -59},
        {"unreadable version", 300, std::nullopt, -59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimUsbCamera& camera = Open(c.type, [&](Options& o) { o.flashVersion = c.flashVersion; });
        const uint32_t bootsBefore = Fpga([](auto& f) { return f.FlashBoots(); });
        const uint64_t before = m_Clock->NowMs();
        EXPECT_EQ(camera.LoadFpga(), c.result);
        EXPECT_EQ(m_Clock->NowMs() - before, 20u) << "10 ms low and 10 ms high on pin 23";
        EXPECT_EQ(Fpga([](auto& f) { return f.FlashBoots(); }) - bootsBefore, c.flashVersion ? 1u : 0u);
        EXPECT_TRUE(RequestsOf(kConfigStep).empty());
        EXPECT_TRUE(RequestsOf(kConfigData).empty());
        EXPECT_EQ(PinWrites(64), 0u) << "no configuration pin is touched";
        EXPECT_EQ(Controller([](auto& c) { return c.LastFpgaCommand(); }), 0x2182);
    }
}

TEST_F(FpgaLoad, MapBPinFailureIsReturnedAtOnce)
{
    SimUsbCamera& camera = Open(301);
    Controller([](auto& c) { c.InjectFault(0xE0, SimFault::TransferFailure); });
    EXPECT_EQ(camera.LoadFpga(), -13);
    EXPECT_TRUE(RequestsOf(0xD8).empty());
}

TEST_F(FpgaLoad, DamagedImageLeavesTheFpgaUntouched)
{
    const FpgaImageEntry* real = FindFpgaImage(FpgaImageKind::Bitstream, 4);
    ASSERT_NE(real, nullptr);
    std::vector<uint8_t> damaged(real->data, real->data + real->size);
    damaged[damaged.size() / 2] ^= 0x55;
    damaged.back() ^= 0xFF;
    const FpgaImageEntry table[] = {
        {FpgaImageKind::Bitstream, 4, damaged.data(), real->size, real->inflatedSize},
        {FpgaImageKind::Bitstream, 5, real->data, real->size, real->inflatedSize + 2}, // another length
    };
    SetFpgaImageTable(table, std::size(table));
    for (uint32_t type : {4u, 5u}) {
        SCOPED_TRACE(type);
        SimUsbCamera& camera = OpenRunning(type, [](Options& o) { o.version = 0x0001; });
        EXPECT_EQ(camera.LoadFpga(), -59);
        EXPECT_EQ(PinWrites(64), 0u);
        EXPECT_TRUE(RequestsOf(kConfigData).empty());
        EXPECT_TRUE(Fpga([](auto& f) { return f.IsConfigured(); }));
        EXPECT_EQ(Version(), 0x0001);
    }
    SetFpgaImageTable(nullptr, 0);
}

// The build's images are stand-ins: a real camera that needs one keeps the
// FPGA it has, and the log says which image is missing.
TEST_F(FpgaLoad, StandInImageIsNeverSentToARealCamera)
{
    const struct {
        const char* what;
        uint32_t type;
        qmc::sim::SimFpgaPowerOn powerOn;
        uint16_t version;
        const char* image;
    } cases[] = {
        {"other version", 100, qmc::sim::SimFpgaPowerOn::Configured, 0x1304, "fpga-100.zlib"},
        {"type 101 always loads", 101, qmc::sim::SimFpgaPowerOn::Configured, 0x1207, "fpga-0.zlib"},
        {"blank", 5, qmc::sim::SimFpgaPowerOn::Blank, 0, "fpga-5.zlib"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimUsbCamera& camera = Open(c.type, [&](Options& o) {
            o.powerOn = c.powerOn;
            o.version = c.version;
        });
        SeamOverride<RealCameraSeam> real;
        LogCapture log;
        EXPECT_EQ(camera.LoadFpga(), -59);
        EXPECT_TRUE(LogCapture::Contains(c.image));
        EXPECT_EQ(Fpga([](auto& f) { return f.ProgPulses(); }), 0u);
        EXPECT_EQ(PinWrites(FpgaPinsFor(c.type).prog), 0u);
        EXPECT_TRUE(RequestsOf(kConfigStep).empty());
        EXPECT_TRUE(RequestsOf(kConfigData).empty());
        const bool configured = c.powerOn == qmc::sim::SimFpgaPowerOn::Configured;
        EXPECT_EQ(Fpga([](auto& f) { return f.IsConfigured(); }), configured);
        if (configured) {
            EXPECT_EQ(Version(), c.version);
        }
    }
}

// What keeps stand-ins off real cameras is the image, not the camera: a
// real image is sent to one.
TEST_F(FpgaLoad, RealImageIsSentToARealCamera)
{
    std::vector<uint8_t> image = StandIn(4);
    image[standin::kTagOffset] ^= 0x20; // no longer says it is a stand-in
    uLongf packedBytes = compressBound(uLong(image.size()));
    std::vector<uint8_t> packed(packedBytes);
    ASSERT_EQ(compress(packed.data(), &packedBytes, image.data(), uLong(image.size())), Z_OK);
    const FpgaImageEntry table[] = {
        {FpgaImageKind::Bitstream, 4, packed.data(), uint32_t(packedBytes), uint32_t(image.size())}};
    SetFpgaImageTable(table, std::size(table));
    SimUsbCamera& camera = Open(4, [](Options& o) { o.version = 0x0001; });
    SeamOverride<RealCameraSeam> real;
    camera.LoadFpga();
    EXPECT_EQ(Fpga([](auto& f) { return f.ProgPulses(); }), 1u);
    EXPECT_EQ(RequestsOf(kConfigData).size(), Chunks(uint32_t(image.size())));
    SetFpgaImageTable(nullptr, 0);
}

TEST_F(FpgaLoad, UnreadableDoneGivesFailure)
{
    SimUsbCamera& camera = Open(1);
    Controller([](auto& c) { c.InjectFault(kGetGpio, SimFault::TransferFailure); });
    EXPECT_EQ(camera.LoadFpga(), -59);
}

TEST_F(FpgaLoad, BlankFpgaAnswersRegisterRequestsWithAWrongStatus)
{
    SimUsbCamera& camera = Open(4, [](Options& o) { o.powerOn = qmc::sim::SimFpgaPowerOn::Blank; });
    uint16_t version = 0;
    EXPECT_EQ(camera.GetFpgaVersion(&version), -13);
    EXPECT_EQ(camera.WriteFpgaReg(19, 1), -13);
}

class FpgaConfigSteps : public FpgaOnSimulator {};

TEST_F(FpgaConfigSteps, DataGoesIn1024ByteChunks)
{
    SimUsbCamera& camera = Open(1);
    const std::vector<uint8_t> data(2500, 0x5A);
    EXPECT_EQ(camera.SendFpgaData(data.data(), 2500), 0);
    const auto chunks = RequestsOf(kConfigData);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].length, 1024);
    EXPECT_EQ(chunks[1].length, 1024);
    EXPECT_EQ(chunks[2].length, 452);
    for (const auto& c : chunks) {
        EXPECT_EQ(c.value, 0);
        EXPECT_EQ(c.index, 0);
        EXPECT_EQ(c.direction, 1);
    }

    Controller([](auto& c) { c.ClearRequests(); });
    EXPECT_EQ(camera.SendFpgaData(data.data(), 0), -1);
    EXPECT_EQ(camera.SendFpgaData(nullptr, 10), -6);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(FpgaConfigSteps, FailedChunkStopsTheDownload)
{
    SimUsbCamera& camera = Open(1);
    const std::vector<uint8_t> data(2500, 0x5A);
    Controller([](auto& c) { c.InjectFault(kConfigData, SimFault::TransferFailure); });
    EXPECT_EQ(camera.SendFpgaData(data.data(), 2500), -13);
    EXPECT_EQ(RequestsOf(kConfigData).size(), 1u);
}

TEST_F(FpgaConfigSteps, InitThatNeverRisesEndsTheBeginAfter1000Polls)
{
    SimUsbCamera& camera = Open(100, [](Options& o) { o.initRisePolls = Options::kNever; });
    EXPECT_EQ(camera.BeginFpgaConfig(), -1);
    EXPECT_EQ(RequestsOf(kGetGpio).size(), kInitPolls);
    EXPECT_TRUE(RequestsOf(kConfigStep).empty());
}

TEST_F(FpgaConfigSteps, BeginRequestWithAWrongStatusFails)
{
    SimUsbCamera& camera = Open(2);
    Controller([](auto& c) { c.InjectFault(kConfigStep, SimFault::WrongStatus); });
    EXPECT_EQ(camera.BeginFpgaConfig(), -13);
}

TEST_F(FpgaConfigSteps, RefusedOrIncompleteDataEndsWithFailure)
{
    std::vector<uint8_t> image = StandIn(3);
    {
        SimUsbCamera& camera = Open(3);
        ASSERT_EQ(camera.BeginFpgaConfig(), 0);
        std::vector<uint8_t> bad = image;
        bad[1000] ^= 1; // the CRC no longer matches: INIT falls
        ASSERT_EQ(camera.SendFpgaData(bad.data(), uint32_t(bad.size())), 0);
        EXPECT_EQ(camera.EndFpgaConfig(), -1);
        EXPECT_LT(RequestsOf(kGetGpio).size(), 10u) << "gives up as soon as INIT falls";
    }
    {
        SimUsbCamera& camera = Open(3);
        ASSERT_EQ(camera.BeginFpgaConfig(), 0);
        ASSERT_EQ(camera.SendFpgaData(image.data(), uint32_t(image.size() - 100)), 0);
        Controller([](auto& c) { c.ClearRequests(); });
        EXPECT_EQ(camera.EndFpgaConfig(), -1);
        EXPECT_EQ(RequestsOf(kGetGpio).size(), 2 * kDonePolls) << "INIT and DONE per poll";
        EXPECT_TRUE(RequestsOf(kConfigStep).empty());
    }
}

TEST_F(FpgaLoad, SensorSetUpNeedingADamagedImageGivesNoSensor)
{
    const FpgaImageEntry* real = FindFpgaImage(FpgaImageKind::Bitstream, 6);
    ASSERT_NE(real, nullptr);
    const FpgaImageEntry table[] = {{FpgaImageKind::Bitstream, 6, real->data, real->size / 2, real->inflatedSize}};
    SetFpgaImageTable(table, std::size(table));
    SimUsbCamera& camera = Open(6, [](Options& o) { o.powerOn = qmc::sim::SimFpgaPowerOn::Blank; });
    auto data = std::make_unique<FakeEEPromData>();
    data->sensorId = 2;
    camera.UsePersistentData(std::move(data));
    LogCapture log;
    SensorInitParam param{};
    EXPECT_EQ(camera.InitSensor(&param), -57);
    EXPECT_TRUE(LogCapture::Contains("sensor manual set failed"));
    EXPECT_TRUE(RequestsOf(kConfigData).empty());
    SetFpgaImageTable(nullptr, 0);
}
