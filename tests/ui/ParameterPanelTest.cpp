// The settings window's parameter panel: load mode and group buttons,
// saving, restoring the defaults, and the parameter files it leaves alone.
#include "SettingWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int kGroupButtons[] = {IDC_GROUP_A, IDC_GROUP_B, IDC_GROUP_C, IDC_GROUP_D};
constexpr int kModeButtons[] = {IDC_LOAD_MODEL, IDC_LOAD_NICKNAME, IDC_LOAD_SERIAL};

class ParameterPanel : public SettingWindow {
protected:
    std::vector<bool> Checked(const int* ids, std::size_t n)
    {
        std::vector<bool> on;
        for (std::size_t i = 0; i < n; ++i)
            on.push_back(ui_test::IsChecked(window->Hwnd(), ids[i]));
        return on;
    }
    std::vector<bool> Groups() { return Checked(kGroupButtons, 4); }
    std::vector<bool> Modes() { return Checked(kModeButtons, 3); }
};

TEST_F(ParameterPanel, ButtonsShowTheCamerasModeAndGroup)
{
    ASSERT_EQ(camera->LoadParameter(2), 0);
    ASSERT_EQ(camera->SetParameterMode(1), 0);
    HWND w = ShowWindowOf();
    EXPECT_EQ(Groups(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(Modes(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(window->Group(), 2u);
    EXPECT_EQ(window->LoadMode(), 1u);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_AUTO_SAVE_SWITCH)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_AUTO_SAVE_CLOSE)));
}

// A foreign or broken file of a group is kept as it is: the camera keeps
// such files on purpose, and the panel must not save over them.
TEST_F(ParameterPanel, AGroupWhoseFileIsForeignOrBrokenIsLeftAlone)
{
    CameraParameterRecord foreign = camera->Parameter();
    foreign.deviceKind += 1;
    foreign.image.contrast = 11;
    WriteFile(GroupFile("B"), foreign);
    {
        std::ofstream broken(GroupFile("D"), std::ios::binary);
        broken << "not a parameter file";
    }
    const std::string foreignBytes = Bytes(GroupFile("B"));
    const std::string brokenBytes = Bytes(GroupFile("D"));
    ShowWindowOf();
    const uint32_t contrast = camera->Parameter().image.contrast;
    const int updates = Page(0)->updates;

    Command(IDC_GROUP_B);
    EXPECT_EQ(Bytes(GroupFile("B")), foreignBytes);
    EXPECT_EQ(window->Group(), 1u);
    EXPECT_EQ(camera->Parameter().image.contrast, contrast);
    Command(IDC_GROUP_D);
    EXPECT_EQ(Bytes(GroupFile("D")), brokenBytes);
    EXPECT_EQ(window->Group(), 3u);
    EXPECT_EQ(Page(0)->updates, updates); // nothing was loaded
}

TEST_F(ParameterPanel, AGroupWithAFileIsLoadedAndShown)
{
    CameraParameterRecord stored = camera->Parameter();
    stored.image.contrast = 66;
    WriteFile(GroupFile("C"), stored);
    ShowWindowOf();

    Command(IDC_GROUP_C);
    EXPECT_EQ(camera->Parameter().image.contrast, 66u);
    EXPECT_EQ(camera->Parameter().image.paramGroup, 2u);
    EXPECT_EQ(ui_test::ItemText(Page(0)->Hwnd(), IDC_PAGE_EDIT), L"66");
    EXPECT_EQ(ui_test::ItemText(Page(5)->Hwnd(), IDC_PAGE_EDIT), L"66");
}

TEST_F(ParameterPanel, AGroupWithoutAFileGetsOne)
{
    std::filesystem::remove(GroupFile("D"));
    ShowWindowOf();
    Command(IDC_GROUP_D);
    EXPECT_TRUE(std::filesystem::exists(GroupFile("D")));
    EXPECT_EQ(camera->Parameter().image.paramGroup, 3u);
    EXPECT_EQ(window->Group(), 3u);
}

TEST_F(ParameterPanel, SaveWritesTheCurrentGroupAndRestoreLoadsTheDefaults)
{
    ASSERT_EQ(camera->LoadParameter(1), 0);
    ShowWindowOf();
    ASSERT_EQ(camera->SetContrast(77), 0);
    Command(IDC_SAVE_PARAMS);
    EXPECT_EQ(ReadFile(GroupFile("B")).image.contrast, 77u);

    Command(IDC_RESTORE_DEFAULTS);
    const uint32_t factory = camera->PropertyConfig().factorySettings.contrast;
    ASSERT_NE(factory, 77u);
    EXPECT_EQ(camera->Parameter().image.contrast, factory);
    EXPECT_EQ(ui_test::ItemText(Page(0)->Hwnd(), IDC_PAGE_EDIT), std::to_wstring(factory));
}

TEST_F(ParameterPanel, LoadModeButtonsNameTheFilesAnew)
{
    ShowWindowOf();
    Command(IDC_LOAD_SERIAL);
    EXPECT_EQ(window->LoadMode(), 2u);
    EXPECT_EQ(camera->Parameter().image.paramNameMode, 2u);
    const std::string serial(camera->DevInfo().serialNumber, strnlen(camera->DevInfo().serialNumber, 32));
    const char letter = "ABCD"[camera->Parameter().image.paramGroup & 3];
    EXPECT_TRUE(std::filesystem::exists(Path(serial + "_Cfg_" + letter + ".bin")));
}

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class ParameterFiles : public ParameterPanel {
protected:
    // Clicks id, then answers the file dialog it opens with the path that
    // answer makes of the name it proposes (empty: cancels); the proposed
    // name comes back.
    std::wstring ChooseFile(int id, const std::function<std::wstring(const std::wstring&)>& answer)
    {
        std::wstring proposed;
        ui_test::RunModal(
            [&] {
                Command(id);
                return 0;
            },
            [&](HWND d) {
                proposed = ui_test::FileDialogName(d);
                ui_test::AnswerFileDialog(d, answer(proposed));
            });
        return proposed;
    }
    std::wstring ChooseFile(int id, const std::wstring& path)
    {
        return ChooseFile(id, [&](const std::wstring&) { return path; });
    }
};

TEST_F(ParameterFiles, SavingToAFileProposesTheCamerasNameAndGroup)
{
    ASSERT_EQ(camera->LoadParameter(1), 0);
    ASSERT_EQ(camera->SetContrast(42), 0);
    ShowWindowOf();
    const std::string product(camera->DevInfo().productName, strnlen(camera->DevInfo().productName, 32));
    const std::string chosen = Path("chosen.bin");
    EXPECT_EQ(ChooseFile(IDC_SAVE_TO_FILE, Widen(chosen)), Widen(product + "_Cfg_B.bin"));
    ASSERT_TRUE(std::filesystem::exists(chosen));
    EXPECT_EQ(ReadFile(chosen).image.contrast, 42u);

    Command(IDC_LOAD_SERIAL);
    const std::string serial(camera->DevInfo().serialNumber, strnlen(camera->DevInfo().serialNumber, 32));
    EXPECT_EQ(ChooseFile(IDC_SAVE_TO_FILE, L""), Widen(serial + "_Cfg_B.bin"));
}

// What the save dialog writes, the load dialog's "*.bin" filter lists: the
// proposed name as it is, and a typed name without an extension.
TEST_F(ParameterFiles, SavedFilesGetTheExtensionTheLoadFilterShows)
{
    ASSERT_EQ(camera->LoadParameter(3), 0);
    ShowWindowOf();
    const std::string product(camera->DevInfo().productName, strnlen(camera->DevInfo().productName, 32));
    // Not the group files' folder: the proposal is the name of group D's own file.
    const std::string saved = Path("saved");
    std::filesystem::create_directory(saved);
    const std::wstring dir = Widen(saved) + L"\\";
    ChooseFile(IDC_SAVE_TO_FILE, [&](const std::wstring& proposed) { return dir + proposed; });
    EXPECT_TRUE(std::filesystem::exists(saved + "\\" + product + "_Cfg_D.bin"));

    ChooseFile(IDC_SAVE_TO_FILE, dir + L"typed");
    EXPECT_TRUE(std::filesystem::exists(saved + "\\typed.bin"));
    EXPECT_FALSE(std::filesystem::exists(saved + "\\typed"));
    EXPECT_EQ(ReadFile(saved + "\\typed.bin").image.paramGroup, 3u);
}

// A name that the ANSI code page cannot read (a lead byte with nothing
// after it, in a double-byte code page) is left out of the proposal.
TEST_F(ParameterFiles, ANameWithoutAWideFormIsLeftOutOfTheProposal)
{
    const char nickname[] = "Cam\x81";
    SimCameraConfig config;
    config.friendlyName = nickname;
    AddFilledCamera(*sim, config);
    // An open camera holds its device, which then leaves the enumeration.
    camera.reset();
    ASSERT_EQ(Open(-1, -1, Device(1)), 0);
    ASSERT_STREQ(camera->DevInfo().friendlyName, nickname);
    window = std::make_unique<CCameraConfigDialog>(kTestPages);
    window->SetCamera(camera.get());
    ShowWindowOf();
    Command(IDC_LOAD_NICKNAME);
    ASSERT_EQ(camera->Parameter().image.paramNameMode, 1u);
    const char letter = "ABCD"[camera->Parameter().image.paramGroup & 3];
    wchar_t wide[16] = {};
    const bool converts = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, nickname, -1, wide, 16) > 0;
    const std::wstring name = converts ? std::wstring(wide) : L"";
    EXPECT_EQ(ChooseFile(IDC_SAVE_TO_FILE, L""), name + L"_Cfg_" + wchar_t(letter) + L".bin");
}

// Name mode 3 (a saved name, chosen through the API) has no button and no
// name of its own for the proposal.
TEST_F(ParameterFiles, NameModeThreeChecksNoButtonAndProposesNoName)
{
    CameraParameterRecord stored = camera->Parameter();
    stored.image.paramNameMode = 3;
    WriteFile(GroupFile("C"), stored);
    ASSERT_EQ(camera->LoadParameter(2), 0);
    ASSERT_EQ(camera->Parameter().image.paramNameMode, 3u);
    ShowWindowOf();
    EXPECT_EQ(Modes(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Groups(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(ChooseFile(IDC_SAVE_TO_FILE, L""), L"_Cfg_C.bin");
}

TEST_F(ParameterFiles, LoadingAFileSetsTheCameraAndRefreshesThePages)
{
    CameraParameterRecord stored = camera->Parameter();
    stored.image.contrast = 55;
    const std::string path = Path("stored.bin");
    WriteFile(path, stored);
    ShowWindowOf();
    EXPECT_EQ(ChooseFile(IDC_LOAD_FROM_FILE, Widen(path)), L"");
    EXPECT_EQ(camera->Parameter().image.contrast, 55u);
    EXPECT_EQ(ui_test::ItemText(Page(0)->Hwnd(), IDC_PAGE_EDIT), L"55");
}

TEST_F(ParameterFiles, ACancelledOrUnconvertiblePathChangesNothing)
{
    ShowWindowOf();
    const auto before = Files();
    ChooseFile(IDC_SAVE_TO_FILE, L"");
    EXPECT_EQ(Files(), before);

    // A name the ANSI code page cannot carry would reach the file system
    // as another name ("a.bin" for the Western code page's best fit of a
    // macron a): nothing is written.
    const wchar_t* name = GetACP() == 1252 ? L"\\\u0101.bin" : L"\\\u0e01.bin";
    const std::wstring unconvertible = Widen(folder.Dir()) + name;
    ChooseFile(IDC_SAVE_TO_FILE, unconvertible);
    EXPECT_EQ(Files(), before);
}

} // namespace
