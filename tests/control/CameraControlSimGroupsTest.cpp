// Parameter groups of a camera control on a simulated camera: loading a
// missing, foreign or stored group, the factory settings, stored values the
// device does not allow, and the current-settings snapshot.
#include "CameraControlSimFixture.h"
#include "LogCapture.h"
#include "QMCamera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// SetUp leaves each test an open camera with the factory settings, so a later change of exposure
// can be put down to the group the test loads.
class SimGroups : public CameraControlSim {
protected:
    static constexpr double kStoredExposure = 3333.0;

    void SetUp() override
    {
        live = AddCamera();
        ASSERT_EQ(Open(), 0);
        factoryExposure = camera->PropertyConfig().factorySettings.exposureUs;
        // The tests tell a stored group from the factory settings by exposure, so equal values
        // would let them pass without proving anything.
        ASSERT_NE(factoryExposure, kStoredExposure);
    }
    // The camera's current record with a few changes, as a group file.
    void WriteGroup(const std::string& group, double exposure, uint32_t kindDelta = 0)
    {
        // Starting from the live record keeps the other fields as the camera has them; a kindDelta
        // of 1 changes the device kind and makes the file foreign.
        CameraParameterRecord rec = camera->Parameter();
        rec.image.exposureUs = exposure;
        rec.deviceKind += kindDelta;
        WriteFile(GroupFile(group), rec);
    }
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::shared_ptr<CSimCamera> live;
    double factoryExposure = 0.0;
};

TEST_F(SimGroups, LoadingAGroupWithoutAFileCreatesItWithTheFactorySettings)
{
    // Group letters count from A = 0, so B is group 1 and C, loaded below without a file, is group
    // 2. Loading B first moves the camera off the factory exposure; otherwise the check after
    // group 2 would pass on unchanged values.
    WriteGroup("B", kStoredExposure);
    ASSERT_EQ(camera->LoadParameter(1), 0);
    ASSERT_EQ(camera->Parameter().image.exposureUs, kStoredExposure);

    const uint32_t resets = live->SystemResets();
    ASSERT_EQ(camera->LoadParameter(2), 0);
    EXPECT_EQ(camera->Parameter().image.paramGroup, 2u);
    EXPECT_EQ(camera->Parameter().image.exposureUs, factoryExposure);
    EXPECT_EQ(ReadFile(GroupFile("C")).image.exposureUs, factoryExposure);
    EXPECT_EQ(live->SystemResets(), resets + 1) << "the stream opened again with the group";
    Receive();
    EXPECT_TRUE(FramesArrive(live));
}

TEST_F(SimGroups, FactorySettingsOverwriteTheCurrentGroupsFile)
{
    WriteGroup("B", kStoredExposure);
    ASSERT_EQ(camera->LoadParameter(1), 0);
    // 255 is not a group of its own: it brings the factory settings back, keeps paramGroup at 1
    // and writes them over B's file, replacing 3333.
    ASSERT_EQ(camera->LoadParameter(255), 0);
    EXPECT_EQ(camera->Parameter().image.exposureUs, factoryExposure);
    EXPECT_EQ(camera->Parameter().image.paramGroup, 1u);
    EXPECT_EQ(ReadFile(GroupFile("B")).image.exposureUs, factoryExposure);
}

TEST_F(SimGroups, FileOfAnotherCameraKindIsRefusedAndKept)
{
    WriteGroup("B", kStoredExposure, 1);
    const std::string before = Bytes(GroupFile("B"));
    const uint32_t group = camera->Parameter().image.paramGroup;
    // One table entry is noted, since a refused load must leave the tables alone as well as the
    // record.
    const uint16_t lut0 = (*camera->Isp().CustomLut(0))[100];
    LogCapture log;
    EXPECT_EQ(camera->LoadParameter(1), CAMERA_STATUS_PARAM_FILE_FOREIGN);
    EXPECT_EQ(camera->ReadParameterFromFile(GroupFile("B").c_str()), CAMERA_STATUS_PARAM_FILE_FOREIGN);
    EXPECT_TRUE(LogCapture::Contains("CameraLoadParameter Fail!!!\n"));
    EXPECT_EQ(camera->Parameter().image.exposureUs, factoryExposure);
    EXPECT_EQ(camera->Parameter().image.paramGroup, group);
    EXPECT_EQ((*camera->Isp().CustomLut(0))[100], lut0) << "the refused file's tables are not taken";
    EXPECT_EQ(Bytes(GroupFile("B")), before);
}

TEST_F(SimGroups, StoredResolutionAndMediaTypeTheDeviceDoesNotAllowFallBack)
{
    const uint32_t mask = camera->PropertyConfig().resolutionMask;
    uint32_t unlisted = 0;
    // Finds the lowest resolution index whose mask bit is clear: a mask of 0x7 gives 3. Testing
    // the bound first keeps the shift below 32, and a full mask ends at 32, which the assertion
    // rejects.
    while (unlisted < 32 && (mask & (1u << unlisted)))
        ++unlisted;
    ASSERT_LT(unlisted, 32u);
    const CameraResolution defaults = camera->CurResolution();
    const CameraCapability& cap = camera->Capability();
    ASSERT_GT(cap.sensorMediaTypeCount, 0u);
    const uint32_t firstMedia = cap.sensorMediaTypes[0].mediaType;

    CameraParameterRecord rec = camera->Parameter();
    rec.image.resolutionIndex = unlisted;
    rec.sensorMediaType = 0x7F7F7F7F;
    WriteFile(GroupFile("SAVE"), rec);
    ASSERT_EQ(Open(-2, -2), 0);
    EXPECT_EQ(camera->Parameter().image.resolutionIndex, defaults.index);
    EXPECT_EQ(camera->CurResolution().index, defaults.index);
    EXPECT_EQ(camera->CurResolution().width, defaults.width);
    EXPECT_EQ(camera->Parameter().sensorMediaType, firstMedia);
    Receive();
    EXPECT_TRUE(FramesArrive(live));
}

TEST_F(SimGroups, CurrentDeviceInfoGivesTheDeviceAndGainsInPercent)
{
    CameraParameterRecord rec = camera->Parameter();
    for (uint32_t& gain : rec.image.wbGain)
        gain = 128;
    WriteFile(GroupFile("B"), rec);
    ASSERT_EQ(camera->LoadParameter(1), 0);
    CameraCurDevInfo info;
    // The fill pattern makes a field that the call leaves unwritten show up as a wrong value
    // instead of a lucky zero.
    std::memset(&info, 0x5A, sizeof(info));
    ASSERT_EQ(camera->GetCurDevInfo(&info), 0);
    EXPECT_STREQ(info.device.serialNumber, camera->DevInfo().serialNumber);
    EXPECT_EQ(info.device.inUse, 1);
    // The stored 128 comes back as 100 percent in the low 16 bits; the upper half is left out of
    // the comparison.
    for (uint32_t gain : info.settings.wbGain)
        EXPECT_EQ(gain & 0xFFFF, 100u);
    EXPECT_EQ(info.settings.exposureUs, camera->Parameter().image.exposureUs);
    EXPECT_EQ(info.settings.paramGroup, 1u);
}

} // namespace
