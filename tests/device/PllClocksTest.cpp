// PLL reconfiguration on the simulator, through the real seam.
#include "FpgaOnSimulator.h"
#include "LogCapture.h"
#include "device/PllDrp.h"

using namespace qmc;

class PllClocks : public FpgaOnSimulator {};

TEST_F(PllClocks, MapBSendsExactlyOneRequestWhateverM)
{
    for (uint32_t type : {300u, 301u, 302u}) {
        for (uint32_t m : {0u, 20u, 99u}) {
            SCOPED_TRACE(type * 1000 + m);
            SimUsbCamera& camera = OpenRunning(type);
            EXPECT_EQ(camera.SetPllClocks(m, 1, 2, 2, 0x1234, 4, 5, 6), 0);
            const auto requests = Requests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].code, 0xD4);
            EXPECT_EQ(requests[0].value, 0x41);
            EXPECT_EQ(requests[0].index, 1);
            EXPECT_EQ(requests[0].bytes, (std::vector<uint8_t>{0xC8, 0x34}));
        }
    }
    SimUsbCamera& camera = OpenRunning(300);
    Controller([](auto& c) { c.InjectFault(0xD4, SimFault::TransferFailure); });
    EXPECT_EQ(camera.SetPllClocks(20, 1, 2, 2, 3, 4, 5, 6), -13);
}

// From DRP registers that all read 0xFFFF; type 303 takes the map-A path.
TEST_F(PllClocks, WritesTheGoldenDrpWordsAndLocks)
{
    const PllDrpWords golden = {0x50FF, 0x092F, 0xE0BD, 0x4081, 0x0D33, 0xB051, 0x011C, 0x4B09,
                                0x200A, 0x08D2, 0x2E07, 0x83CC, 0xFC48, 0xF0FF, 0x5320, 0x3FFF,
                                0xBFFF, 0xDE75, 0xFFF1, 0x3FFF, 0x02EB, 0xFFFE, 0x2FFF};
    for (uint32_t type : {1u, 303u}) {
        SCOPED_TRACE(type);
        SimUsbCamera& camera = OpenRunning(type);
        EXPECT_EQ(camera.SetPllClocks(30, 2, 3, 3, 6, 12, 24, 1), 0);
        for (std::size_t i = 0; i < kPllDrpRegisterCount; ++i)
            EXPECT_EQ(Fpga([&](auto& f) { return f.DrpRegister(kPllDrpRegisters[i].address); }), golden[i])
                << "DRP 0x" << std::hex << int(kPllDrpRegisters[i].address);
        EXPECT_TRUE(Fpga([](auto& f) { return f.PllLocked(); }));
        EXPECT_EQ(Controller([](auto& c) { return c.Fpga().Register(7); }), 0) << "released";
    }
}

TEST_F(PllClocks, NeverLockingPllReturnsAfterTenAttemptsOnTheInjectedClock)
{
    LogCapture log;
    SimUsbCamera& camera = OpenRunning(4, [](Options& o) { o.pllNeverLocks = true; });
    EXPECT_EQ(camera.SetPllClocks(20, 1, 2, 2, 4, 4, 4, 4), 0);
    EXPECT_EQ(m_Clock->NowMs(), 10u * 10u * 2u) << "ten attempts of ten lock polls, 2 ms apart";
    EXPECT_EQ(RequestsOf(0xD7).size(), 10u * (2 * kPllDrpRegisterCount + 10));
    EXPECT_TRUE(LogCapture::Contains("PLL not locked after 10 attempts"));
}

TEST_F(PllClocks, LostDrpWritesEndEachAttemptAndLeaveThePllReleased)
{
    SimUsbCamera& camera = OpenRunning(4, [](Options& o) { o.drpWritesLost = true; });
    EXPECT_EQ(camera.SetPllClocks(20, 1, 2, 2, 4, 4, 4, 4), 0);
    EXPECT_EQ(m_Clock->NowMs(), 0u) << "no attempt got as far as the lock polls";
    EXPECT_TRUE(RequestsOf(0xD7).size() == 10u * 2 * kPllDrpRegisterCount);
    EXPECT_EQ(Controller([](auto& c) { return c.Fpga().Register(7); }), 0);
}

TEST_F(PllClocks, FailedDrpReadGivesFailure)
{
    SimUsbCamera& camera = OpenRunning(4);
    Controller([](auto& c) { c.InjectFault(0xD7, SimFault::WrongStatus); });
    EXPECT_EQ(camera.SetPllClocks(20, 1, 2, 2, 4, 4, 4, 4), -1);
    EXPECT_EQ(RequestsOf(0xD7).size(), 1u);
}

TEST_F(PllClocks, MultiplierOutsideTheTablesSendsNothing)
{
    SimUsbCamera& camera = OpenRunning(4);
    EXPECT_EQ(camera.SetPllClocks(0, 1, 2, 2, 4, 4, 4, 4), -7);
    EXPECT_EQ(camera.SetPllClocks(65, 1, 2, 2, 4, 4, 4, 4), -7);
    EXPECT_TRUE(Requests().empty());
}
