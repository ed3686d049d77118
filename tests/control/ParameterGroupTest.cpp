/*
 * Loads and saves parameter groups and named files on a camera opened over a fake device, through
 * the exported calls and the camera's own methods. Tests prepare files on disk, open the camera,
 * act, and then compare the live record, the custom tables, the files and the calls the device
 * recorded. Groups 1, 2 and 3 belong to the files B, C and D, and a file must be in place before
 * the call that should find it. A loaded group replaces the whole record, while a named file
 * replaces just the image settings and tables.
 */
#include "CameraControlFixture.h"
#include "LogCapture.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using Groups = CameraControlFixture;

// Reads in binary mode, so no line-end translation alters the bytes. A missing file gives an empty
// vector, the same as an empty one.
std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixture's untouched tables are the identity, so entry 100 reads 100 until a file's tables
// are taken.
uint16_t CustomEntry(CameraControl& c, int channel, int index) { return (*c.Isp().CustomLut(channel))[index]; }

TEST_F(Groups, LoadingAGroupWithoutFileCreatesItWithTheFactorySettings)
{
    ASSERT_EQ(Open(), 0);
    // Moved away from the default of 9000, so that finding 9000 after the load proves the defaults
    // were applied again.
    ASSERT_EQ(CameraGigeSetTransPacketSize(camera.get(), 4000), 0);
    ASSERT_FALSE(Exists(GroupFile("C")));
    // Calls made while opening must not count; the single OpenStream checked below belongs to the
    // load.
    device->Forget();
    EXPECT_EQ(CameraLoadParameter(camera.get(), 2), 0);
    EXPECT_TRUE(Exists(GroupFile("C")));
    int group = -1;
    EXPECT_EQ(CameraGetCurrentParameterGroup(camera.get(), &group), 0);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(camera->Parameter().packetSize, 9000u) << "the defaults again";
    EXPECT_EQ(camera->Parameter().image.exposureUs, 10000.0);
    EXPECT_EQ(device->Count("OpenStream"), 1u);
    CameraParameterRecord stored{};
    std::vector<uint16_t> lut(qmc::kLutEntries);
    // One buffer serves for all three tables, since only the stored record matters here.
    ASSERT_EQ(qmc::GetCfgFile(GroupFile("C").c_str(), &stored, lut.data(), lut.data(), lut.data()), 0);
    EXPECT_EQ(stored.image.exposureUs, 10000.0);
}

TEST_F(Groups, LoadingAGroupTakesItsWholeRecordAndTables)
{
    CameraParameterRecord rec = FileRecord(1, 7777.0);
    rec.triggerFrameCount = 5;
    WriteFile(GroupFile("B"), rec, 42);
    ASSERT_EQ(Open(), 0);
    // Reset after opening, so the 1 below counts the load alone. The white-balance counter is not
    // reset and therefore reaches 2, with the one from opening included.
    exposure->inits = 0;
    ASSERT_EQ(camera->LoadParameter(1), 0);
    EXPECT_EQ(camera->Parameter().image.exposureUs, 7777.0);
    EXPECT_EQ(camera->Parameter().triggerFrameCount, 5u);
    EXPECT_EQ(camera->Parameter().image.paramGroup, 1u);
    EXPECT_EQ(CustomEntry(*camera, kChannelG, 100), 42);
    EXPECT_EQ(exposure->inits, 1);
    EXPECT_EQ(wb->inits, 2);
}

TEST_F(Groups, LoadingGroup255GivesFactorySettingsAndWritesTheCurrentGroup)
{
    WriteFile(GroupFile("D"), FileRecord(3, 8888.0));
    // The second argument is the group to start with, so the camera takes file D, as the 8888
    // below confirms.
    ASSERT_EQ(Open(0, 3), 0);
    ASSERT_EQ(camera->Parameter().image.exposureUs, 8888.0);
    // 255 is not a group of its own: the current group stays 3, and its file D is overwritten with
    // the factory values.
    EXPECT_EQ(camera->LoadParameter(255), 0);
    EXPECT_EQ(camera->Parameter().image.exposureUs, 10000.0);
    EXPECT_EQ(camera->Parameter().image.paramGroup, 3u);
    CameraParameterRecord stored{};
    std::vector<uint16_t> lut(qmc::kLutEntries);
    ASSERT_EQ(qmc::GetCfgFile(GroupFile("D").c_str(), &stored, lut.data(), lut.data(), lut.data()), 0);
    EXPECT_EQ(stored.image.exposureUs, 10000.0);
}

// Each case writes an unusable file B, opens the camera in group 0, and tries to switch to group
// 1. The switch must fail as a whole: exposure, group number, tables and file stay, and the stream
// is not opened again.
TEST_F(Groups, AFileThatCannotBeTakenKeepsSettingsTablesAndFile)
{
    const struct {
        const char* what;
        std::function<void(Groups&)> make;
        int expected;
    } cases[] = {
        {"foreign", [](Groups& g) { g.WriteFile(g.GroupFile("B"), g.FileRecord(1, 1.0, 0x2001), 99); },
         CAMERA_STATUS_PARAM_FILE_FOREIGN},
        {"newer version",
         [](Groups& g) {
             g.WriteFile(g.GroupFile("B"), g.FileRecord(1, 1.0), 99);
             std::vector<char> b = Bytes(g.GroupFile("B"));
             // The version follows the four magic bytes, low byte first, so changing this one byte
             // is enough.
             b[4] = 4; // version 4
             std::ofstream(g.GroupFile("B"), std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
         },
         CAMERA_STATUS_FAILED},
    };
    for (const auto& c : cases) {
        c.make(*this);
        const std::vector<char> before = Bytes(GroupFile("B"));
        ASSERT_EQ(Open(), 0) << c.what;
        device->Forget();
        LogCapture log;
        EXPECT_EQ(CameraLoadParameter(camera.get(), 1), c.expected) << c.what;
        EXPECT_EQ(camera->Parameter().image.exposureUs, 10000.0) << c.what;
        EXPECT_EQ(camera->Parameter().image.paramGroup, 0u) << c.what;
        EXPECT_EQ(CustomEntry(*camera, kChannelR, 100), 100) << c.what << ": the identity stays";
        EXPECT_EQ(Bytes(GroupFile("B")), before) << c.what;
        EXPECT_EQ(device->Count("OpenStream"), 0u) << c.what;
        // Closing is part of the check: a camera that wrongly counted group 1 as current could
        // write its own settings over file B here.
        Close();
        EXPECT_EQ(Bytes(GroupFile("B")), before) << c.what << ", also after closing";
        std::filesystem::remove(GroupFile("B"));
    }
}

TEST_F(Groups, ReadingANamedFileTakesOnlyItsImageSettings)
{
    const std::string path = GroupFile("named");
    CameraParameterRecord rec = FileRecord(0, 1234.0);
    // Differs from the value 1 in force, so the check below shows that fields outside the image
    // settings are not taken from the file.
    rec.triggerFrameCount = 9;
    WriteFile(path, rec, 55);
    ASSERT_EQ(Open(), 0);
    device->Forget();
    EXPECT_EQ(CameraReadParameterFromFile(camera.get(), path.c_str()), 0);
    EXPECT_EQ(camera->Parameter().image.exposureUs, 1234.0);
    EXPECT_EQ(camera->Parameter().triggerFrameCount, 1u) << "the rest of the record stays";
    EXPECT_EQ(CustomEntry(*camera, kChannelB, 3), 55);
    EXPECT_STREQ(camera->LastParamFile(), path.c_str());
    EXPECT_EQ(device->Count("OpenStream"), 1u);
    EXPECT_EQ(CameraReadParameterFromFile(camera.get(), nullptr), CAMERA_STATUS_FAILED);
    EXPECT_EQ(CameraReadParameterFromFile(camera.get(), GroupFile("missing").c_str()), CAMERA_STATUS_FAILED);
}

TEST_F(Groups, ReadingAForeignFileGivesMinus40AndKeepsTheTables)
{
    const std::string path = GroupFile("foreign");
    WriteFile(path, FileRecord(0, 1234.0, 0x2001), 55);
    ASSERT_EQ(Open(), 0);
    // Must exist before the call, whose message it is to catch. The text names CameraLoadParameter
    // although the file is read through another export.
    LogCapture log;
    EXPECT_EQ(CameraReadParameterFromFile(camera.get(), path.c_str()), CAMERA_STATUS_PARAM_FILE_FOREIGN);
    EXPECT_TRUE(LogCapture::Contains("CameraLoadParameter Fail!!!"));
    EXPECT_EQ(camera->Parameter().image.exposureUs, 10000.0);
    // The file holds 55 in its tables; 3 is the identity value, so the tables were not replaced
    // before the file was refused.
    EXPECT_EQ(CustomEntry(*camera, kChannelB, 3), 3);
}

TEST_F(Groups, SavingAndNameModes)
{
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(CameraSetParameterMode(camera.get(), 2), 0);
    int mode = -1;
    EXPECT_EQ(CameraGetParameterMode(camera.get(), &mode), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(CameraSaveParameter(camera.get(), 1), 0);
    // In mode 2 the file name carries the serial number in place of QM-Fake. The 7 is the length
    // of the replaced text, which must occur in the path, or replace would throw.
    EXPECT_TRUE(Exists(GroupFile("B").replace(GroupFile("B").find("QM-Fake"), 7, "SN-0001")));
    EXPECT_EQ(CameraSetParameterMode(camera.get(), 3), CAMERA_STATUS_FAILED) << "no permission";
    EXPECT_EQ(CameraSetParameterMode(camera.get(), 4), CAMERA_STATUS_FAILED);
    // A refused save must not change the current group, so the last check still finds 1, set by
    // the successful save.
    EXPECT_EQ(CameraSaveParameter(camera.get(), 7), CAMERA_STATUS_FAILED);
    int group = -1;
    EXPECT_EQ(CameraGetCurrentParameterGroup(camera.get(), &group), 0);
    EXPECT_EQ(group, 1);
}

TEST_F(Groups, SavingToAFileReportsAFailedWrite)
{
    ASSERT_EQ(Open(), 0);
    const std::string path = GroupFile("copy");
    EXPECT_EQ(CameraSaveParameterToFile(camera.get(), path.c_str()), 0);
    EXPECT_EQ(Bytes(path).size(), qmc::kCfgFileBytes);
    EXPECT_EQ(CameraSaveParameterToFile(camera.get(), nullptr), CAMERA_STATUS_FAILED);
    // The parent folder does not exist, so the file cannot be created and the failure must reach
    // the caller.
    EXPECT_EQ(CameraSaveParameterToFile(camera.get(), (GroupFile("no-such-folder") + "/x.bin").c_str()),
              CAMERA_STATUS_FAILED);
}

TEST_F(Groups, CurrentDeviceInfoReportsGainsInPercentAndWholeImageWindows)
{
    ASSERT_EQ(Open(), 0);
    CameraCurDevInfo info{};
    ASSERT_EQ(CameraGetCurDevInfo(camera.get(), &info), 0);
    EXPECT_EQ(info.device.inUse, 1);
    EXPECT_STREQ(info.device.serialNumber, "SN-0001");
    EXPECT_STREQ(info.device.sensorName, "CMOS_1.2M");
    for (uint32_t g : info.settings.wbGain)
        EXPECT_EQ(g, 100u);
    EXPECT_EQ(info.settings.aeWindow[2], 1280);
    EXPECT_EQ(info.settings.aeWindow[3], 960);
    EXPECT_EQ(info.settings.exposureUs, 10000.0);
    // A null target is accepted and reported as success, unlike a null handle.
    EXPECT_EQ(CameraGetCurDevInfo(camera.get(), nullptr), 0);
}

TEST_F(Groups, CurrentDeviceInfoDerivesTheExposureRangeFromTheSensor)
{
    // Both limits are set to -1 before opening, so the reported range has to come from the
    // sensor's timing: two line times up to one frame time.
    device->config.factorySettings.aeExposureMin = -1.0;
    device->config.factorySettings.aeExposureMax = -1.0;
    ASSERT_EQ(Open(), 0);
    CameraCurDevInfo info{};
    ASSERT_EQ(camera->GetCurDevInfo(&info), 0);
    EXPECT_EQ(info.settings.aeExposureMin, 2 * FakeCameraDevice::kLineTimeUs);
    EXPECT_EQ(info.settings.aeExposureMax, FakeCameraDevice::kFrameTimeUs);
}

TEST_F(Groups, ParameterExportsRefuseANullHandle)
{
    // The other arguments are usable, so the null handle is the sole reason for each refusal.
    int i = 0;
    CameraCurDevInfo info{};
    EXPECT_EQ(CameraSetParameterMode(nullptr, 0), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGetParameterMode(nullptr, &i), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraSaveParameter(nullptr, 0), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraSaveParameterToFile(nullptr, "x"), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraReadParameterFromFile(nullptr, "x"), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraLoadParameter(nullptr, 0), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGetCurrentParameterGroup(nullptr, &i), CAMERA_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(CameraGetCurDevInfo(nullptr, &info), CAMERA_STATUS_INVALID_ARGUMENT);
}

} // namespace
