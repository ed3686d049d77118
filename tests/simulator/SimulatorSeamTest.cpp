// The simulated side of the seam: enumeration, handles, unplug and the
// driver codes of the device handle.
#include "platform/DriverInterface.h"
#include "simulator/SimCamera.h"
#include "simulator/SimController.h"
#include "simulator/SimulatorSeam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each wchar_t is cut down to one char, so the result is right only for ASCII text. That is enough
// to compare a listed path with the camera's own narrow path.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// With the default share of 0 the handle is exclusive. A test that wants two handles on one camera
// has to pass share flags for both.
HANDLE Open(CSimulatorSeam& seam, const std::string& path, DWORD share = 0)
{
    return seam.CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, OPEN_EXISTING, 0);
}

// Only success or failure is reported and the id itself is dropped. The 2 in the header matches
// sizeof(id). Nothing runs after the request, so the caller can still read GetLastError.
bool BoardIdAnswers(CSimulatorSeam& seam, HANDLE handle)
{
    VendorRequestHeader header{kDeviceToHost, kReqBoardId, 0, 0, 2, 0};
    uint16_t id = 0;
    DWORD returned = 0;
    return seam.DeviceIoControl(handle, IOCTL_VENDOR_REQUEST, &header, sizeof(header), &id, sizeof(id),
                                &returned, nullptr) != FALSE;
}

TEST(SimulatorSeam, ListsEachPluggedCameraWithWhatItsConfigurationGives)
{
    CSimulatorSeam seam;
    seam.AddCamera();
    // Resetting the two optionals must give entries without a value, not an empty string or a zero
    // version.
    SimCameraConfig bare;
    bare.description.reset();
    bare.driverVersion.reset();
    seam.AddCamera(bare);
    const auto entries = seam.ListInterfaces(kCameraInterfaceClass);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Narrow(entries[0].path.value()), seam.Camera(0)->Path());
    EXPECT_EQ(entries[0].description, L"Simulated camera");
    // The 1 sits in the highest of four 16-bit words, the way Windows packs driver versions, so
    // this reads as 1.0.0.0.
    EXPECT_EQ(entries[0].driverVersion, uint64_t(1) << 48);
    // Cameras are opened by path, so two with the same path could not be told apart.
    EXPECT_NE(entries[1].path, entries[0].path);
    EXPECT_FALSE(entries[1].description);
    EXPECT_FALSE(entries[1].driverVersion);
    // Default names count from 1 while Camera() counts from 0: index 0 gets ...01 and index 1 gets
    // "Camera 2".
    EXPECT_EQ(seam.Camera(0)->Config().serialNumber, "SIM00001");
    EXPECT_EQ(seam.Camera(1)->Config().friendlyName, "Simulated Camera 2");

    // A class GUID that differs from the camera's must match nothing, which shows that the listing
    // filters by class.
    const GUID other = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 4}};
    EXPECT_TRUE(seam.ListInterfaces(other).empty());
}

TEST(SimulatorSeam, HandlesOpenByPathAndCloseOnce)
{
    CSimulatorSeam seam;
    const auto camera = seam.AddCamera();
    EXPECT_EQ(Open(seam, "\\\\?\\qmsim#camera&09#nothing"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // Both flags are needed because Open asks for read and write access, and each handle must
    // permit what the other one uses.
    constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE first = Open(seam, camera->Path(), kShared);
    const HANDLE second = Open(seam, camera->Path(), kShared);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_NE(first, second);
    // Sharing has to be agreed from both sides: the open handles allow it, but this request with
    // share 0 does not.
    EXPECT_EQ(Open(seam, camera->Path()), INVALID_HANDLE_VALUE) << "no exclusive handle while others are open";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(BoardIdAnswers(seam, first));
    EXPECT_TRUE(seam.CloseHandle(first));
    // A closed handle is no longer known, so a second close fails. The checks below show that
    // closing ends one handle and not the camera's other one.
    EXPECT_FALSE(seam.CloseHandle(first));
    EXPECT_FALSE(BoardIdAnswers(seam, first));
    EXPECT_TRUE(BoardIdAnswers(seam, second));
    EXPECT_TRUE(seam.CloseHandle(second));
    // The count must be back at zero here, or the exclusive open that follows would be refused.
    EXPECT_EQ(seam.OpenHandleCount(), 0u);

    // The library opens without sharing: that handle keeps every other one out.
    const HANDLE exclusive = Open(seam, camera->Path());
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(seam, camera->Path(), kShared), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(seam.CloseHandle(exclusive));
    // Closing the exclusive handle also has to lift its claim on the camera.
    EXPECT_NE(Open(seam, camera->Path()), INVALID_HANDLE_VALUE);
}

TEST(SimulatorSeam, AnUnpluggedCameraLeavesTheListAndItsOldHandlesFail)
{
    CSimulatorSeam seam;
    const auto camera = seam.AddCamera();
    // The second camera stays plugged in, so the list must shrink from two entries to one and not
    // to none.
    seam.AddCamera();
    // Opened before the unplug, since the path can no longer be opened afterwards.
    const HANDLE handle = Open(seam, camera->Path());
    camera->Unplug();
    EXPECT_FALSE(BoardIdAnswers(seam, handle));
    // Read directly after the failed request, because a later seam call may replace the last
    // error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(seam.ListInterfaces(kCameraInterfaceClass).size(), 1u);
    EXPECT_EQ(Open(seam, camera->Path()), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(seam.CloseHandle(handle)); // closing still releases the handle
}

TEST(SimulatorSeam, LinkInformationIs73BytesWithTheInUseFlag)
{
    CSimulatorSeam seam;
    const auto camera = seam.AddCamera();
    const HANDLE handle = Open(seam, camera->Path());
    // The buffer is larger than the 73-byte answer, so the returned count shows the real length
    // and not just the buffer size.
    uint8_t answer[80] = {};
    DWORD returned = 0;
    ASSERT_TRUE(seam.DeviceIoControl(handle, IOCTL_GET_LINK_INFO, nullptr, 0, answer, sizeof(answer), &returned, nullptr));
    EXPECT_EQ(returned, kLinkInfoBytes);
    EXPECT_EQ(answer[kLinkInfoInUseOffset], 0);
    camera->SetInUse(true);
    ASSERT_TRUE(seam.DeviceIoControl(handle, IOCTL_GET_LINK_INFO, nullptr, 0, answer, sizeof(answer), &returned, nullptr));
    EXPECT_EQ(answer[kLinkInfoInUseOffset], 1);
    // 72 is one byte too few, and the call must fail instead of delivering a shortened answer.
    EXPECT_FALSE(seam.DeviceIoControl(handle, IOCTL_GET_LINK_INFO, nullptr, 0, answer, 72, &returned, nullptr));
}

TEST(SimulatorSeam, TheDeviceHandleTakesResetsAndRefusesOtherCodes)
{
    CSimulatorSeam seam;
    const auto camera = seam.AddCamera();
    const HANDLE handle = Open(seam, camera->Path());
    DWORD returned = 0;
    EXPECT_TRUE(seam.DeviceIoControl(handle, IOCTL_RESET_SYSTEM_DEVICE, nullptr, 0, nullptr, 0, &returned, nullptr));
    // The counter shows that the code reached the camera and was not merely accepted by the seam.
    EXPECT_EQ(camera->SystemResets(), 1u);
    EXPECT_FALSE(seam.DeviceIoControl(handle, 0x12345678, nullptr, 0, nullptr, 0, &returned, nullptr));
    OVERLAPPED overlapped = {};
    // The same code succeeded above without an OVERLAPPED, so the pointer alone causes this
    // refusal.
    EXPECT_FALSE(seam.DeviceIoControl(handle, IOCTL_RESET_SYSTEM_DEVICE, nullptr, 0, nullptr, 0, &returned, &overlapped));
}

TEST(SimulatorSeam, TheDeviceHandleHasNoStreamCalls)
{
    CSimulatorSeam seam;
    const auto camera = seam.AddCamera();
    const HANDLE handle = Open(seam, camera->Path());
    uint8_t buffer[16];
    // Starts at a nonzero value so that the check for 0 proves the failed read wrote the count.
    DWORD read = 5;
    OVERLAPPED overlapped = {};
    EXPECT_FALSE(seam.ReadFile(handle, buffer, sizeof(buffer), &read, &overlapped));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(seam.CancelIo(handle));
    EXPECT_FALSE(seam.CancelIoEx(handle, nullptr));
    EXPECT_FALSE(seam.AssociateWithCompletionPort(handle, nullptr, 0, 0));
    // This sees only the error of the last call, the completion port one.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
}

TEST(SimulatorSeam, FromDescriptionBuildsTheCamerasOrNothing)
{
    // Semicolons separate cameras and commas separate the settings of one camera. The text after
    // the trailing semicolon is empty and counts as a second entry.
    const auto seam = CSimulatorSeam::FromDescription("sensor=18,type=303,sn=OV1;");
    ASSERT_TRUE(seam);
    ASSERT_EQ(seam->CameraCount(), 2u); // an empty entry is a default camera
    EXPECT_EQ(seam->Camera(0)->Config().serialNumber, "OV1");
    EXPECT_EQ(seam->Camera(0)->DeviceType(), 303u);
    // An entry that is not accepted gives a null result, not a seam without cameras.
    EXPECT_FALSE(CSimulatorSeam::FromDescription("type=7"));
}

// What an application finds must open: memory written, a live scene, frames
// paced by their sensor. Test cameras stay blank.
TEST(SimulatorSeam, DescribedCamerasComeReadyTestCamerasBlank)
{
    const auto seam = CSimulatorSeam::FromDescription("memory=eeprom1;memory=flash");
    ASSERT_TRUE(seam);
    for (std::size_t i = 0; i < seam->CameraCount(); ++i) {
        SCOPED_TRACE(i);
        const auto& config = seam->Camera(i)->Config();
        EXPECT_TRUE(config.liveScene);
        EXPECT_TRUE(config.sensorPaced);
        EXPECT_EQ(config.frameIntervalUs, 0u);
        // The lambda runs against the camera's controller, and its bool comes back through
        // WithController.
        const bool written = seam->Camera(i)->WithController([](CSimController& c) {
            std::vector<uint8_t> eeprom(256), flash(256);
            c.Eeprom().Read(0x3800, eeprom.data(), 256);
            c.Flash().Read(0x10000, flash.data(), 256);
            // One byte other than kErased is enough to count as written.
            auto erased = [](const std::vector<uint8_t>& v) {
                for (uint8_t b : v)
                    if (b != CSimMemory::kErased)
                        return false;
                return true;
            };
            // Either memory will do, because the two descriptions put their data in different
            // places: camera 0 uses eeprom1 and camera 1 uses flash.
            return !erased(eeprom) || !erased(flash);
        });
        EXPECT_TRUE(written);
    }
    CSimulatorSeam plain;
    const auto blank = plain.AddCamera(SimCameraConfig{});
    EXPECT_FALSE(blank->Config().liveScene);
    // The interval is 0 for described cameras as well, so sensorPaced is what tells the two kinds
    // apart.
    EXPECT_EQ(blank->Config().frameIntervalUs, 0u);
    EXPECT_FALSE(blank->Config().sensorPaced);
}

} // namespace
