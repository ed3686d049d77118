// The process-wide seam: chosen from QMCAMERA_SIMULATOR at first need, or
// installed by a test; the production side finds no camera under Wine.
#include "LogCapture.h"
#include "platform/DriverInterface.h"
#include "platform/DriverSeam.h"
#include "platform/Win32DriverSeam.h"
#include "simulator/SimulatorSeam.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets or removes the variable, makes the next Get choose again, and puts
// everything back afterwards.
class SeamSwitch : public ::testing::Test {
protected:
    // Installing null hands back the seam in use and leaves none, so the next Get has to choose.
    void SetUp() override { m_Previous = CDriverSeam::Install(nullptr); }
    void TearDown() override
    {
        // The variable goes first: if m_Previous is null, the next Get chooses again and must not
        // find a value left by a test.
        SetEnvironmentVariableA(kSimulatorVariable, nullptr);
        CDriverSeam::Install(m_Previous);
    }
    // The order matters. Get keeps its first choice, so the old seam has to be dropped, and the
    // new value has to be in place before Get reads it. A null value removes the variable.
    std::shared_ptr<CDriverSeam> ChooseWith(const char* value)
    {
        SetEnvironmentVariableA(kSimulatorVariable, value);
        CDriverSeam::Install(nullptr);
        return CDriverSeam::Get();
    }
    std::shared_ptr<CDriverSeam> m_Previous;
};

TEST_F(SeamSwitch, WithoutTheVariableTheSystemDriverIsUsed)
{
    auto seam = ChooseWith(nullptr);
    EXPECT_NE(dynamic_cast<CWin32DriverSeam*>(seam.get()), nullptr);
    EXPECT_TRUE(seam->ReachesHardware()); // only its cameras are real
    // A second Get must return the same object, not another seam of the same kind.
    EXPECT_EQ(CDriverSeam::Get(), seam); // chosen once
}

TEST_F(SeamSwitch, TheVariableSelectsTheDescribedSimulatedCameras)
{
    struct Case {
        const char* value;
        std::size_t cameras;
    };
    // Descriptions are split at the semicolon, so the fourth value gives two cameras. "0" still
    // selects the simulator, with none attached, and does not fall back to the system driver.
    const Case cases[] = {{"1", 1}, {"3", 3}, {"", 1}, {"sensor=10,type=300;sensor=18", 2}, {"0", 0}};
    for (const Case& c : cases) {
        // The shared pointer returned here ends with this statement; the raw pointer stays good
        // because the process-wide seam holds the object until the next Install.
        auto* simulator = dynamic_cast<CSimulatorSeam*>(ChooseWith(c.value).get());
        ASSERT_NE(simulator, nullptr) << c.value;
        EXPECT_FALSE(simulator->ReachesHardware()) << c.value;
        EXPECT_EQ(simulator->CameraCount(), c.cameras) << c.value;
        EXPECT_EQ(simulator->ListInterfaces(kCameraInterfaceClass).size(), c.cameras) << c.value;
    }
}

// The log names what could not be read, and for a type the sensor's driver
// does not take, the sensor and the type.
TEST_F(SeamSwitch, AnUnreadableValueGivesNoCameraRatherThanRealHardware)
{
    const struct {
        const char* value;
        const char* logged;
    } cases[] = {
        {"sensor=99", "QMCAMERA_SIMULATOR: cannot read \"sensor=99\""},
        {"sensor=13,type=1", "sensor 13 does not take device type 1"},
    };
    for (const auto& c : cases) {
        // Created before the choice, because the value is read and the complaint logged during it.
        LogCapture log;
        auto* simulator = dynamic_cast<CSimulatorSeam*>(ChooseWith(c.value).get());
        ASSERT_NE(simulator, nullptr) << c.value;
        EXPECT_EQ(simulator->CameraCount(), 0u) << c.value;
        EXPECT_TRUE(LogCapture::Contains(c.logged)) << c.value;
    }
}

TEST_F(SeamSwitch, InstallReturnsThePreviousSeam)
{
    auto first = std::make_shared<CSimulatorSeam>();
    auto second = std::make_shared<CSimulatorSeam>();
    CDriverSeam::Install(first);
    // Install returns the seam it replaces, which is how SetUp gets the one that TearDown puts
    // back.
    EXPECT_EQ(CDriverSeam::Install(second), first);
    EXPECT_EQ(CDriverSeam::Get(), second);
}

TEST(Win32DriverSeam, FindsNoCameraAndOpensNoMissingPathUnderWine)
{
    // Used directly and not installed, so this test needs no fixture to restore the process-wide
    // seam.
    CWin32DriverSeam seam;
    EXPECT_TRUE(seam.ListInterfaces(kCameraInterfaceClass).empty());
    const HANDLE handle = seam.CreateFileA("\\\\?\\qmsim#nothing#here", GENERIC_READ | GENERIC_WRITE, 0,
                                           OPEN_EXISTING, 0);
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    EXPECT_FALSE(seam.DeviceIoControl(INVALID_HANDLE_VALUE, IOCTL_GET_LINK_INFO, nullptr, 0, nullptr, 0,
                                      &returned, nullptr));
}

TEST(Win32DriverSeam, AssociatesAFileWithARealCompletionPort)
{
    CWin32DriverSeam seam;
    char path[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    // With 0 as its number the call also creates the file, so OPEN_EXISTING below finds it.
    ASSERT_NE(GetTempFileNameA(folder, "qms", 0, path), 0u);
    // A file can join a completion port only when opened for overlapped I/O.
    const HANDLE file = seam.CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING,
                                         FILE_FLAG_OVERLAPPED);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Passing INVALID_HANDLE_VALUE makes a new port with no file attached yet; the seam attaches
    // the file in the next step.
    const HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(seam.AssociateWithCompletionPort(file, port, 42, 0));
    // Nothing is pending on the file, and cancelling nothing counts as success.
    EXPECT_TRUE(seam.CancelIo(file));
    EXPECT_TRUE(seam.CloseHandle(file));
    CloseHandle(port);
    // The file was opened without sharing, so it can be deleted only after its handle is closed.
    DeleteFileA(path);
}

} // namespace
