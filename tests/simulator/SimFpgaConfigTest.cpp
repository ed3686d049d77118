// The simulated FPGA at the level of the vendor requests it answers.
#include "simulator/SimFpgaConfig.h"

#include "device/FpgaImages.h"

#include <gtest/gtest.h>

using namespace qmc;
using namespace qmc::sim;

namespace {

// Sends the raw vendor requests straight to the FPGA model, with no controller or driver between.
// The model is a public member so that a test can also ask what no request reports, such as the
// loaded slot or the number of flash boots.
class SimFpgaRequests {
public:
    explicit SimFpgaRequests(const SimFpgaOptions& options) : fpga(options) {}

    void SetGpio(std::uint8_t pin, std::uint8_t level)
    {
        std::uint8_t status = 0;
        fpga.HandleRequest(0xE0, std::uint16_t(level << 8 | pin), 0, 1, &status, 0, nullptr);
    }
    // -1 when the FPGA side leaves the pin to the controller.
    int GetGpio(std::uint8_t pin)
    {
        std::uint8_t level = 0xEE;
        auto r = fpga.HandleRequest(0xE1, pin, 0, 1, &level, 0, nullptr);
        // The level is used only if the model took the request and returned 0. In other cases the
        // caller gets -1, which cannot be confused with a pin that reads low.
        return r && *r == 0 ? level : -1;
    }
    void Send(const std::vector<std::uint8_t>& data)
    {
        // A request carries at most 1024 bytes, so 2500 bytes go out as 1024, 1024 and 452. The
        // model has to join the pieces itself.
        for (std::size_t at = 0; at < data.size(); at += 1024) {
            const std::size_t n = std::min<std::size_t>(1024, data.size() - at);
            fpga.HandleRequest(0xE4, 0, 0, 0, nullptr, std::uint16_t(n), data.data() + at);
        }
    }
    // {value, status} of a register read, or nothing when not answered here.
    std::optional<std::pair<std::uint16_t, std::uint8_t>> ReadReg(std::uint16_t reg)
    {
        std::uint8_t answer[3] = {};
        auto r = fpga.HandleRequest(0xD7, 0, reg, 3, answer, 0, nullptr);
        if (!r)
            return std::nullopt;
        return std::make_pair(std::uint16_t(answer[0] | answer[1] << 8), answer[2]);
    }
    void WriteReg(std::uint16_t reg, std::uint16_t value)
    {
        std::uint8_t status = 0;
        fpga.HandleRequest(0xD6, value, reg, 1, &status, 0, nullptr);
    }
    void Pulse(std::uint8_t prog, std::uint8_t init)
    {
        SetGpio(prog, 0);
        SetGpio(prog, 1);
        // The loop condition does the polling, hence the empty body. It stops after ten polls, so
        // a pin that stays low cannot hang the test, and the caller has to check the pin itself.
        for (int i = 0; i < 10 && GetGpio(init) != 1; ++i) {
        }
    }
    void ConfigRequest(std::uint16_t index)
    {
        std::uint8_t status = 0;
        fpga.HandleRequest(0xE3, 0, index, 1, &status, 0, nullptr);
    }
    void Command(std::uint8_t a, std::uint8_t b)
    {
        std::uint8_t status = 0;
        fpga.HandleRequest(0xD8, std::uint16_t(b << 8 | a), 0, 1, &status, 0, nullptr);
    }
    // The PROG pulse and the begin request, as a download starts.
    void Begin(std::uint8_t prog, std::uint8_t init)
    {
        Pulse(prog, init);
        ConfigRequest(0xA0);
    }

    CSimFpgaConfig fpga;
};

// Lets a test adjust the options in a lambda before the model is constructed from them, since the
// model takes its options in the constructor.
template <typename Change>
SimFpgaOptions Options(std::uint32_t deviceType, Change change)
{
    SimFpgaOptions options;
    options.deviceType = deviceType;
    change(options);
    return options;
}
SimFpgaOptions Options(std::uint32_t deviceType)
{
    return Options(deviceType, [](SimFpgaOptions&) {});
}

std::vector<std::uint8_t> StandIn(std::uint32_t slot)
{
    std::vector<std::uint8_t> image;
    const FpgaImageEntry* entry = FindFpgaImage(FpgaImageKind::Bitstream, slot);
    EXPECT_TRUE(entry && InflateFpgaImage(*entry, image));
    return image;
}

} // namespace

TEST(SimFpga, PowerOnStates)
{
    // Kept powered while the library restarted: still configured.
    SimFpgaRequests configured(Options(4, [](SimFpgaOptions& o) { o.powerOn = SimFpgaPowerOn::Configured; }));
    EXPECT_EQ(configured.GetGpio(65), 1);
    EXPECT_EQ(configured.ReadReg(129), std::make_pair(std::uint16_t(0x1407), std::uint8_t(8)));

    SimFpgaRequests other(Options(4, [](SimFpgaOptions& o) {
        o.powerOn = SimFpgaPowerOn::Configured;
        o.version = 0x1111;
    }));
    EXPECT_EQ(other.ReadReg(129)->first, 0x1111);
    // FpgaOptionsFor picks the power-on state from the version it is given: 0x1111 means an FPGA
    // that is already configured, while 0 for the same type means a blank one.
    EXPECT_EQ(FpgaOptionsFor(4, 0x1111).powerOn, SimFpgaPowerOn::Configured);

    // Just plugged in: an FPGA loaded over USB comes up blank.
    SimFpgaRequests blank(Options(4));
    EXPECT_EQ(FpgaOptionsFor(4, 0).powerOn, SimFpgaPowerOn::Blank);
    EXPECT_EQ(blank.GetGpio(65), 0);
    EXPECT_NE(blank.ReadReg(129)->second, 8) << "a blank FPGA answers a wrong status byte";
    EXPECT_EQ(blank.GetGpio(12), -1) << "other pins stay with the controller";

    // Type 0 leaves the register read unanswered, which differs from a blank FPGA: that one
    // answers, but with a wrong status byte.
    SimFpgaRequests none(Options(0));
    EXPECT_FALSE(none.ReadReg(129));
}

TEST(SimFpga, InitRisesAfterThePollsChosenOrNever)
{
    SimFpgaRequests fpga(Options(100, [](SimFpgaOptions& o) { o.initRisePolls = 2; }));
    // The pins are driven by hand because Pulse would use up the polls being counted. With two
    // polls chosen, INIT reads 0 twice and 1 on the third read.
    fpga.SetGpio(25, 0);
    EXPECT_EQ(fpga.GetGpio(27), 0) << "the pulse clears the FPGA";
    fpga.SetGpio(25, 1);
    EXPECT_EQ(fpga.GetGpio(23), 0);
    EXPECT_EQ(fpga.GetGpio(23), 0);
    EXPECT_EQ(fpga.GetGpio(23), 1);

    SimFpgaRequests stuck(Options(100, [](SimFpgaOptions& o) { o.initRisePolls = SimFpgaOptions::kNever; }));
    stuck.Pulse(25, 23);
    EXPECT_EQ(stuck.GetGpio(23), 0);
}

TEST(SimFpga, DownloadSetsDoneAndTheImagesVersionOrDropsInit)
{
    SimFpgaRequests fpga(Options(5));
    std::vector<std::uint8_t> image = StandIn(5);
    fpga.Pulse(64, 67);
    fpga.Send(image);
    EXPECT_EQ(fpga.GetGpio(65), 0) << "data without the begin request does not reach the FPGA";
    fpga.Begin(64, 67);
    // One missing byte is not an error: DONE stays low while INIT stays high, and the download can
    // go on. The last byte sent by itself then completes it, with no new pulse or begin request.
    fpga.Send({image.begin(), image.end() - 1});
    EXPECT_EQ(fpga.GetGpio(65), 0) << "one byte short";
    EXPECT_EQ(fpga.GetGpio(67), 1);
    fpga.Send({image.end() - 1, image.end()});
    EXPECT_EQ(fpga.GetGpio(65), 1);
    EXPECT_EQ(fpga.fpga.LoadedSlot(), std::optional<std::uint32_t>(5));
    // Register access needs the whole image, then the end request, then this command. Sent before
    // the end request the command has no lasting effect, so it has to be sent again afterwards
    // before the version can be read.
    fpga.Command(0xD8, 0x21);
    EXPECT_NE(fpga.ReadReg(129)->second, 8) << "DONE without the end request: not started";
    fpga.ConfigRequest(0xA1);
    EXPECT_NE(fpga.ReadReg(129)->second, 8) << "ended, not yet given the bus";
    fpga.Command(0xD8, 0x21);
    EXPECT_EQ(fpga.ReadReg(129), std::make_pair(std::uint16_t(0x1504), std::uint8_t(8)));

    const struct {
        const char* what;
        std::size_t at;
    } damage[] = {{"preamble", 3}, {"sync word", 17}, {"tag", 25}, {"filler (CRC)", 5000}};
    for (const auto& d : damage) {
        SCOPED_TRACE(d.what);
        std::vector<std::uint8_t> bad = image;
        bad[d.at] ^= 0x01;
        // The new PROG pulse and begin request clear what the row before left behind, so each
        // damaged image starts from an empty FPGA. One flipped bit is enough to make INIT fall and
        // keep DONE low.
        fpga.Begin(64, 67);
        fpga.Send(bad);
        EXPECT_EQ(fpga.GetGpio(67), 0) << "INIT falls";
        EXPECT_EQ(fpga.GetGpio(65), 0);
    }
}

TEST(SimFpga, MapBBootsItsFlashOnAPulseOnPin23)
{
    SimFpgaRequests fpga(Options(301, [](SimFpgaOptions& o) { o.flashVersion = 0x2200; }));
    EXPECT_EQ(fpga.ReadReg(129)->first, 0x2200);
    fpga.SetGpio(23, 0);
    EXPECT_NE(fpga.ReadReg(129)->second, 8);
    fpga.SetGpio(23, 1);
    EXPECT_EQ(fpga.ReadReg(129)->second, 8);
    // The first boot happened when the model was created, which is why the version could be read
    // before any pulse. The rising edge on pin 23 adds the second.
    EXPECT_EQ(fpga.fpga.FlashBoots(), 2u);
    EXPECT_FALSE(fpga.ReadReg(9)) << "map B has no PLL port";
    SimFpgaRequests type303(Options(303));
    EXPECT_TRUE(type303.ReadReg(9)) << "but type 303 has";

    SimFpgaRequests broken(Options(300, [](SimFpgaOptions& o) { o.flashVersion = std::nullopt; }));
    EXPECT_NE(broken.ReadReg(129)->second, 8);
}

TEST(SimFpga, PllPortReadsWritesAndLocksAfterRelease)
{
    SimFpgaRequests fpga(Options(1, [](SimFpgaOptions& o) {
        o.powerOn = SimFpgaPowerOn::Configured;
        o.pllLockPolls = 2;
        o.drpInitialValue = 0x1234;
    }));
    // Word 0x0B with the reset bit set is 0x17. The word has not been written yet, so reading it
    // returns the initial value from the options.
    fpga.WriteReg(7, 0x0B << 1 | 1);
    EXPECT_EQ(fpga.ReadReg(131)->first, 0) << "held in reset";
    fpga.WriteReg(6, 1);
    fpga.WriteReg(6, 0);
    EXPECT_EQ(fpga.ReadReg(9)->first, 0x1234);
    fpga.WriteReg(8, 0xBEEF);
    fpga.WriteReg(6, 2);
    fpga.WriteReg(6, 0);
    EXPECT_EQ(fpga.fpga.DrpRegister(0x0B), 0xBEEF);
    fpga.WriteReg(7, 0);
    // The lock count starts at the release: the read made during reset did not use up a poll. Two
    // reads give 0 and the third gives 1.
    EXPECT_EQ(fpga.ReadReg(131)->first, 0);
    EXPECT_EQ(fpga.ReadReg(131)->first, 0);
    EXPECT_EQ(fpga.ReadReg(131)->first, 1);

    SimFpgaRequests never(Options(1, [](SimFpgaOptions& o) {
        o.powerOn = SimFpgaPowerOn::Configured;
        o.pllNeverLocks = true;
    }));
    never.WriteReg(7, 1);
    never.WriteReg(7, 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(never.ReadReg(131)->first, 0);
}
