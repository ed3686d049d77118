// The USB enumerator through the driver seam: the real system side under
// Wine, simulated cameras with and without their texts, cameras that cannot
// be opened or do not answer, and the skipping of known paths.
#include "EnumerationFixture.h"
#include "device/QMDevice.h"
#include "device/UsbCameraFactory.h"
#include "platform/DriverInterface.h"
#include "platform/Win32DriverSeam.h"
#include "simulator/SimHotPlug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The status of the call is not looked at. The buffer starts zeroed, so a call that writes nothing
// gives an empty string, which then fails the caller's comparison.
std::string DriverVersionOf(CQMDevice& device)
{
    char text[32] = {};
    device.GetDriverVersion(text, 0);
    return text;
}

std::string DescriptionOf(CQMDevice& device)
{
    CameraDeviceInfo info{};
    EXPECT_EQ(device.GetDeviceInfo(&info, nullptr), 0);
    // The length is bounded by the field, since a description that fills it completely would have
    // no terminator.
    return std::string(info.description, strnlen(info.description, sizeof(info.description)));
}

// The simulator scope is declared before the factory, so it is set up first and torn down last.
// Device lists are locals of the test bodies and are gone before either.
class Enumeration : public ::testing::Test {
protected:
    SimulatorScope sim;
    CUsbCameraFactory factory;
};

} // namespace

TEST(EnumerationOnTheSystem, RealDriverStackUnderWineHasNoCamera)
{
    // Install hands back the seam it replaces, and the last line restores it. The checks between
    // are EXPECTs on purpose of that order: an ASSERT would return early and leave the real driver
    // seam installed for the tests that follow.
    const auto previous = CDriverSeam::Install(std::make_shared<CWin32DriverSeam>());
    CUsbCameraFactory factory;
    std::vector<std::shared_ptr<CQMDevice>> devices;
    EXPECT_EQ(factory.EnumerateAll(devices), 0);
    EXPECT_TRUE(devices.empty());
    CDriverSeam::Install(previous);
}

TEST_F(Enumeration, TwoCamerasInOrderWithTheirTextsOrTheFallbacks)
{
    SimCameraConfig named;
    // Four 16-bit parts, highest first: 2, 3, 4 and 65535 come out as "V2.3.4.65535". The last is
    // the largest value a part can hold, so a part cut short or read as signed would show.
    named.driverVersion = (uint64_t(2) << 48) | (uint64_t(3) << 32) | (uint64_t(4) << 16) | 65535;
    named.description = "Camera with a name";
    SimCameraConfig bare;
    bare.driverVersion.reset();
    bare.description.reset();
    const auto first = AddFilledCamera(*sim, named);
    const auto second = AddFilledCamera(*sim, bare);

    std::vector<std::shared_ptr<CQMDevice>> devices;
    ASSERT_EQ(factory.EnumerateAll(devices), 0);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_TRUE(devices[0]->IsSamePath(first->Path().c_str()));
    EXPECT_TRUE(devices[1]->IsSamePath(second->Path().c_str()));
    EXPECT_EQ(DriverVersionOf(*devices[0]), "V2.3.4.65535");
    EXPECT_EQ(DescriptionOf(*devices[0]), "Camera with a name");
    EXPECT_EQ(DriverVersionOf(*devices[1]), "1.0.0.0");
    EXPECT_EQ(DescriptionOf(*devices[1]), "(Unnamed  device)");
    EXPECT_TRUE(devices[0]->IsSameSN(first->Config().serialNumber.c_str()));
}

TEST_F(Enumeration, CamerasThatCannotOpenOrDoNotAnswerAreLeftOutAndClosed)
{
    const auto good = AddFilledCamera(*sim);
    const auto silent = AddFilledCamera(*sim);
    // This camera fails its board-id requests, while the next one fails its EEPROM requests.
    // Neither may turn the result of the whole enumeration into an error: EnumerateAll still
    // returns 0 and lists the good camera.
    silent->WithController([](CSimController& c) {
        c.InjectFault(kReqBoardId, SimFault::TransferFailure, -1);
        return 0;
    });
    AddFilledCamera(*sim)->WithController([](CSimController& c) {
        c.InjectFault(kReqEeprom, SimFault::TransferFailure, -1); // the open fails
        return 0;
    });
    std::vector<std::shared_ptr<CQMDevice>> devices;
    ASSERT_EQ(factory.EnumerateAll(devices), 0);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0]->IsSamePath(good->Path().c_str()));
    EXPECT_EQ(sim->OpenHandleCount(), 1u); // only the listed device keeps its handle
}

TEST_F(Enumeration, InUseCameraIsStillListed)
{
    SimCameraConfig held;
    held.inUse = true;
    AddFilledCamera(*sim, held);
    std::vector<std::shared_ptr<CQMDevice>> devices;
    // The status is not checked here; the test relies only on the camera being listed and marked
    // as in use, unlike cameras that fail to open, which are dropped.
    factory.EnumerateAll(devices);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0]->IsInUse());
}

TEST_F(Enumeration, EnumerateNewSkipsAKnownPathWithoutOpeningItAgain)
{
    const auto known = AddFilledCamera(*sim);
    std::list<std::shared_ptr<CQMDevice>> devices;
    ASSERT_EQ(factory.EnumerateNew(devices), 0);
    ASSERT_EQ(devices.size(), 1u);
    // Holding the same pointer lets the test tell a device object that was kept from a new one
    // made for the same path.
    const auto kept = devices.front();
    const std::size_t handles = sim->OpenHandleCount();
    // Forgets the requests of the first pass, so that an empty list at the end proves the second
    // pass did not talk to this camera.
    known->WithController([](CSimController& c) {
        c.ClearRequests();
        return 0;
    });

    const auto added = AddFilledCamera(*sim);
    // The list goes in with the known device and comes back with the new one appended. One more
    // open handle than before shows that only the added camera was opened.
    ASSERT_EQ(factory.EnumerateNew(devices), 0);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices.front(), kept);
    EXPECT_TRUE(devices.back()->IsSamePath(added->Path().c_str()));
    EXPECT_EQ(sim->OpenHandleCount(), handles + 1);
    EXPECT_TRUE(known->WithController([](CSimController& c) { return c.Requests().empty(); }));
}

TEST_F(Enumeration, UnpluggedCameraIsNotListed)
{
    AddFilledCamera(*sim);
    AddFilledCamera(*sim)->Unplug();
    std::vector<std::shared_ptr<CQMDevice>> devices;
    factory.EnumerateAll(devices);
    EXPECT_EQ(devices.size(), 1u);
}

TEST_F(Enumeration, UnplugKillsTheOldHandlesAndFailsThePendingReads)
{
    const auto camera = AddFilledCamera(*sim);
    std::vector<std::shared_ptr<CQMDevice>> devices;
    factory.EnumerateAll(devices);
    ASSERT_EQ(devices.size(), 1u);
    ASSERT_TRUE(devices[0]->IsConnected());

    const auto seam = CDriverSeam::Get();
    const std::string pipe = camera->Path() + kStreamPipeSuffix;
    HANDLE stream = seam->CreateFileA(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING,
                                      FILE_FLAG_OVERLAPPED);
    ASSERT_NE(stream, INVALID_HANDLE_VALUE);
    OVERLAPPED read{};
    // A manual-reset event that starts unsignalled, so only the completion of the read can set it.
    read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t buffer[64];
    // An overlapped read that cannot finish at once returns FALSE with ERROR_IO_PENDING. The error
    // must be fetched before another call can replace it, and the buffer and OVERLAPPED must stay
    // alive until the read completes.
    EXPECT_FALSE(seam->ReadFile(stream, buffer, sizeof(buffer), nullptr, &read));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));

    CSimHotPlug(*sim).Unplug(camera);
    // A timeout of 0 only polls: the unplug must have completed the read by the time it returned.
    EXPECT_EQ(WaitForSingleObject(read.hEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(read.Internal, CSimStream::kStatusDeviceNotConnected);
    EXPECT_FALSE(devices[0]->IsConnected());
    std::vector<std::shared_ptr<CQMDevice>> after;
    factory.EnumerateAll(after);
    EXPECT_TRUE(after.empty());
    // The stream was opened through the seam and is closed through it; the event came directly
    // from the system and goes back there.
    seam->CloseHandle(stream);
    CloseHandle(read.hEvent);
}

TEST_F(Enumeration, ReplugBringsANewInstanceWithTheSameMemoryAndResetRegisters)
{
    for (const bool samePath : {true, false}) {
        SCOPED_TRACE(samePath ? "same path" : "new path");
        // Each round gets a simulator of its own, so the camera of the first round cannot turn up
        // in the second one's enumeration.
        SimulatorScope scope;
        const auto camera = AddFilledCamera(*scope);
        std::vector<std::shared_ptr<CQMDevice>> before;
        factory.EnumerateAll(before);
        ASSERT_EQ(before.size(), 1u);
        // A running transfer and a guide port value of 5 are state that the replugged camera must
        // not keep; the end of the round checks for no transfer and a port of 0.
        ASSERT_EQ(before[0]->StartTransfer(), 0);
        camera->WithController([](CSimController& c) {
            c.Fpga().Write(CSimFpga::kGuidePort, 5);
            return 0;
        });

        const auto fresh = CSimHotPlug(*scope).Replug(camera, samePath);
        EXPECT_EQ(fresh->Path() == camera->Path(), samePath);
        std::vector<std::shared_ptr<CQMDevice>> after;
        factory.EnumerateAll(after);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_TRUE(after[0]->IsSamePath(fresh->Path().c_str()));
        EXPECT_TRUE(after[0]->IsSameSN(camera->Config().serialNumber.c_str()));
        // This holds even when the path is the same, because a device is tied to its handles and
        // not to the path.
        EXPECT_FALSE(before[0]->IsConnected()); // old handles stay dead
        EXPECT_TRUE(after[0]->IsConnected());
        fresh->WithController([](CSimController& c) {
            EXPECT_FALSE(c.Transferring());
            EXPECT_EQ(c.Fpga().Register(CSimFpga::kGuidePort), 0);
            return 0;
        });
    }
}

TEST_F(Enumeration, CameraThatOpensButFailsItsAliveCheckIsNotListed)
{
    // How many board-id reads an open makes: all of a listed camera's but
    // the alive check's.
    const auto healthy = AddFilledCamera(*sim);
    std::vector<std::shared_ptr<CQMDevice>> devices;
    factory.EnumerateAll(devices);
    ASSERT_EQ(devices.size(), 1u);
    // If the healthy camera shows 3 board-id reads, 2 belong to the open and 1 to the alive check,
    // so the dead camera is given 2 below.
    const int boardIdReads = healthy->WithController([](CSimController& c) {
        int n = 0;
        for (const auto& request : c.Requests())
            n += request.code == kReqBoardId;
        return n;
    });
    ASSERT_GE(boardIdReads, 1);

    const auto dead = AddFilledCamera(*sim);
    CSimHotPlug(*sim).FailAliveCheck(dead, boardIdReads - 1);
    // Dropping the first device also gives up its handle, so the count of 1 at the end covers the
    // second pass alone.
    devices.clear();
    factory.EnumerateAll(devices);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0]->IsSamePath(healthy->Path().c_str()));
    EXPECT_EQ(sim->OpenHandleCount(), 1u); // the dead one's open was undone
    // It did open: its persistent data was read before the check.
    EXPECT_TRUE(dead->WithController([](CSimController& c) {
        for (const auto& request : c.Requests())
            if (request.code == kReqEeprom)
                return true;
        return false;
    }));
}
