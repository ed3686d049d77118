/*
 * Drives CameraParameterBuilder, which turns a name mode and a group into a file path and saves or
 * loads a camera record with three lookup tables there. The fixture's tests call Init first, which
 * picks the name, and then mostly go through the fixture's helpers, which pass the group along.
 * The fixture's record and tables are both the source of a save and the target of a load. A last
 * test, without the fixture, checks which directory the configuration uses.
 */
#include "control/CameraParameterBuilder.h"
#include "control/ConfigDirectory.h"
#include "control/ParameterFile.h"

#include "ParameterTestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr char kProduct[] = "ModelX";
constexpr char kFriendly[] = "Lab Camera";
constexpr char kSerial[] = "SN0042";
const CameraNameSource kNames{kProduct, kFriendly, kSerial};

class ParameterBuilderTest : public ::testing::Test {
protected:
    ParameterTestFolder folder;
    CameraParameterBuilder builder;
    std::vector<uint16_t> lutR = std::vector<uint16_t>(qmc::kLutEntries, 1);
    std::vector<uint16_t> lutG = std::vector<uint16_t>(qmc::kLutEntries, 2);
    std::vector<uint16_t> lutB = std::vector<uint16_t>(qmc::kLutEntries, 3);
    CameraParameterRecord rec{};

    // SetGroup comes before BuildPath because the group supplies the end of the file name. A
    // refusal by either gives an empty string, which matches no expected path.
    std::string PathFor(int group)
    {
        char path[CameraParameterBuilder::kPathBytes];
        if (builder.SetGroup(group) != 0 || !builder.BuildPath(folder.Dir().c_str(), path))
            return {};
        return path;
    }
    int Save(int group, const char* dir = nullptr)
    {
        return builder.Save(dir ? dir : folder.Dir().c_str(), &rec, group, lutR.data(), lutG.data(), lutB.data());
    }
    // Load writes into the same rec and tables that Save reads, so a round trip proves something
    // only if they are cleared in between.
    int Load(int group, char* lastPath = nullptr)
    {
        return builder.Load(group, folder.Dir().c_str(), lastPath, &rec, lutR.data(), lutG.data(), lutB.data());
    }
};

// Modes 0, 1 and 2 take the product, friendly and serial name, groups 0 to 3 the letters A to D.
// Group 255 uses the product name in modes 1 and 2 too.
TEST_F(ParameterBuilderTest, NameModeAndGroupMakeTheFileName)
{
    const struct { int mode, group; const char* file; } cases[] = {
        {0, 0, "ModelX_Cfg_A.bin"},
        {1, 2, "Lab Camera_Cfg_C.bin"},
        {2, 1, "SN0042_Cfg_B.bin"},
        {2, 3, "SN0042_Cfg_D.bin"},
        {2, 255, "ModelX_Cfg_SAVE.bin"},
        {1, 255, "ModelX_Cfg_SAVE.bin"},
    };
    for (const auto& c : cases) {
        builder.Init(c.mode, kNames, 0);
        EXPECT_EQ(PathFor(c.group), folder.Dir() + "/" + c.file) << c.mode << " " << c.group;
    }
}

TEST_F(ParameterBuilderTest, SaveGroupDoesNotChangeTheNameOfLaterGroups)
{
    builder.Init(2, kNames, 0);
    ASSERT_EQ(Save(255), 0);
    ASSERT_EQ(Save(1), 0);
    // The product name served only for the SAVE file; the builder still holds the serial name,
    // which group 1 used.
    EXPECT_EQ(builder.Name(), std::string(kSerial));
    const auto entries = folder.Entries();
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(folder.Path("ModelX_Cfg_SAVE.bin")));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("SN0042_Cfg_B.bin")));
}

TEST_F(ParameterBuilderTest, RefusedModesAndGroupsChangeNothing)
{
    builder.Init(1, kNames, 0);
    EXPECT_EQ(builder.SetNameMode(4, kNames), -6);
    EXPECT_EQ(builder.SetNameMode(-1, kNames), -6);
    EXPECT_EQ(builder.SetNameMode(3, kNames), -4); // no permission
    EXPECT_EQ(builder.NameMode(), 1);
    EXPECT_EQ(builder.Name(), std::string(kFriendly));

    for (int group : {-1, 4, 254, 256})
        EXPECT_EQ(builder.SetGroup(group), -6) << group;
    // A valid group is set first so that the refused 7 has something to spoil: the group stays 2
    // and its text C.
    ASSERT_EQ(builder.SetGroup(2), 0);
    EXPECT_EQ(builder.SetGroup(7), -6);
    EXPECT_EQ(builder.Group(), 2);
    EXPECT_EQ(builder.GroupText(), std::string("C"));
    EXPECT_EQ(Save(5), -6);
    EXPECT_EQ(Load(5), -6);
    EXPECT_TRUE(folder.Entries().empty());
}

// Init with mode 3 falls back to mode 0 even though it is passed the permission. A later
// SetNameMode(3) then returns 0 instead of -4, yet leaves mode and name alone, so a 0 there does
// not mean that the mode changed.
TEST_F(ParameterBuilderTest, PermissionForModeThreeTakesEffectAfterInit)
{
    builder.Init(3, kNames, 1); // the permission is not yet in force
    EXPECT_EQ(builder.NameMode(), 0);
    EXPECT_EQ(builder.Name(), std::string(kProduct));
    ASSERT_EQ(builder.SetNameMode(2, kNames), 0);
    EXPECT_EQ(builder.SetNameMode(3, kNames), 0); // the name in use stays
    EXPECT_EQ(builder.NameMode(), 2);
    EXPECT_EQ(builder.Name(), std::string(kSerial));
}

TEST_F(ParameterBuilderTest, LoadReadsWhatSaveWroteAndReportsThePath)
{
    builder.Init(2, kNames, 0);
    rec.deviceKind = 0x2001;
    rec.image.lightFrequency = 2;
    rec.packetSize = 4000;
    ASSERT_EQ(Save(3), 0);

    rec = CameraParameterRecord{};
    // Save stored the fixture's fill value 1, so after this zeroing a 1 in lutR can only come from
    // the file.
    std::fill(lutR.begin(), lutR.end(), 0);
    char lastPath[CameraParameterBuilder::kPathBytes] = {};
    ASSERT_EQ(Load(3, lastPath), 0);
    EXPECT_EQ(rec.deviceKind, 0x2001u);
    EXPECT_EQ(rec.packetSize, 4000u);
    EXPECT_EQ(lutR[100], 1);
    EXPECT_EQ(std::string(lastPath), folder.Dir() + "/SN0042_Cfg_D.bin");
}

TEST_F(ParameterBuilderTest, MissingAndUnreadableFiles)
{
    builder.Init(0, kNames, 0);
    // The path is reported only on success, so both failures must leave this text: -23 for a
    // missing file, -1 for one that exists but holds just 100 zero bytes.
    char lastPath[CameraParameterBuilder::kPathBytes] = "untouched";
    EXPECT_EQ(Load(0, lastPath), -23);
    ASSERT_TRUE(WriteBytes(folder.Path("ModelX_Cfg_A.bin"), std::vector<uint8_t>(100, 0)));
    EXPECT_EQ(Load(0, lastPath), -1);
    EXPECT_EQ(std::string(lastPath), "untouched");
}

TEST_F(ParameterBuilderTest, UnsafeNamesMapToOneFileInsideTheFolder)
{
    // Separators, colons, wildcards, the tab and each dot of a run become one underscore apiece,
    // so "..\..\x" gives six underscores and an x. The single dot in v1.2 stays.
    const struct { const char* name; const char* file; } cases[] = {
        {"..\\..\\x", "______x"},
        {"../up", "___up"},
        {"a...b", "a___b"},
        {"C:\\Windows\\cam", "C__Windows_cam"},
        {"<a>|b?*\"", "_a__b___"},
        {"tab\there", "tab_here"},
        {"v1.2 (lab)", "v1.2 (lab)"}, // already safe: the same file as always
    };
    for (const auto& c : cases) {
        builder.Init(1, CameraNameSource{kProduct, c.name, kSerial}, 0);
        EXPECT_EQ(PathFor(0), folder.Dir() + "/" + c.file + "_Cfg_A.bin") << c.name;
    }

    // A real write: the file lands in the folder and nowhere else.
    const auto parentBefore = ParameterTestFolder::EntriesOf(folder.Dir() + "\\..");
    builder.Init(1, CameraNameSource{kProduct, "..\\..\\escape/x:y", kSerial}, 0);
    ASSERT_EQ(Save(0), 0);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"______escape_x_y_Cfg_A.bin"});
    EXPECT_EQ(ParameterTestFolder::EntriesOf(folder.Dir() + "\\.."), parentBefore);
}

TEST_F(ParameterBuilderTest, NamesAndPathsAreBoundedNotCut)
{
    const std::string longName(100, 'n');
    builder.Init(1, CameraNameSource{kProduct, longName.c_str(), kSerial}, 0);
    EXPECT_EQ(builder.Name(), std::string(63, 'n'));

    // A folder so long that the group's file name would not fit.
    const std::string deepDir = folder.Dir() + "\\" + std::string(255 - folder.Dir().size() - 10, 'd');
    char path[CameraParameterBuilder::kPathBytes];
    EXPECT_FALSE(builder.BuildPath(deepDir.c_str(), path));
    EXPECT_EQ(Save(0, deepDir.c_str()), -1);
    EXPECT_EQ(builder.Load(0, deepDir.c_str(), nullptr, &rec, lutR.data(), lutG.data(), lutB.data()), -23);
}

TEST_F(ParameterBuilderTest, NoFolderOrAnUnwritableOneIsAFailure)
{
    builder.Init(0, kNames, 0);
    EXPECT_EQ(Save(0, ""), -1); // never the drive's root
    EXPECT_EQ(builder.Load(0, "", nullptr, &rec, lutR.data(), lutG.data(), lutB.data()), -23);
    EXPECT_EQ(Save(0, folder.Path("missing").c_str()), -1);
}

TEST(ParameterConfigDirectory, OverrideIsCreatedAndUsed)
{
    ParameterTestFolder folder;
    const std::string dir = folder.Path("JXConfig");
    qmc::SetConfigDirectoryOverride(dir.c_str());
    char out[qmc::kConfigDirBytes];
    qmc::GetConfigDirectory(out);
    EXPECT_EQ(std::string(out), dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));

    // Null ends the override and brings back the default directory.
    qmc::SetConfigDirectoryOverride(nullptr);
    qmc::GetConfigDirectory(out);
    const std::string shell = out;
    // Guards the substr below: with fewer than the 9 characters of \JXConfig, size() - 9 would
    // wrap round and substr would throw.
    ASSERT_GT(shell.size(), std::strlen("\\JXConfig"));
    EXPECT_EQ(shell.substr(shell.size() - 9), "\\JXConfig");
    EXPECT_TRUE(std::filesystem::is_directory(shell));
}

} // namespace
