// The USB enumerator through the driver seam: the real system side under
// Wine, simulated cameras with and without their texts, cameras that cannot
// be opened or do not answer, and the skipping of known paths.
#include "EnumerationFixture.h"
#include "device/QMDevice.h"
#include "device/UsbCameraFactory.h"
#include "platform/Win32DriverSeam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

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
    return std::string(info.description, strnlen(info.description, sizeof(info.description)));
}

class Enumeration : public ::testing::Test {
protected:
    SimulatorScope sim;
    CUsbCameraFactory factory;
};

} // namespace

TEST(EnumerationOnTheSystem, RealDriverStackUnderWineHasNoCamera)
{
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
    AddFilledCamera(*sim);
    const auto silent = AddFilledCamera(*sim);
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
    EXPECT_TRUE(devices[0]->IsSamePath(sim->Camera(0)->Path().c_str()));
    EXPECT_EQ(sim->OpenHandleCount(), 1u); // only the listed device keeps its handle
}

TEST_F(Enumeration, InUseCameraIsStillListed)
{
    SimCameraConfig held;
    held.inUse = true;
    AddFilledCamera(*sim, held);
    std::vector<std::shared_ptr<CQMDevice>> devices;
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
    const auto kept = devices.front();
    const std::size_t handles = sim->OpenHandleCount();
    known->WithController([](CSimController& c) {
        c.ClearRequests();
        return 0;
    });

    const auto added = AddFilledCamera(*sim);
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
