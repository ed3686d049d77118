// The manual guide page: direction buttons pulse the camera's guide port
// with the duration of the edit, kept within the port's range.
#include "LibraryPageFixture.h"
#include "ui/AstTelescopeSettingPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kGuideModel[] = "L7WQ860E-BHN";
constexpr uint32_t kGuidePortModel = 0xAA220005; // device type 105
constexpr int kGuideButtons[] = {IDC_GUIDE_NORTH, IDC_GUIDE_SOUTH, IDC_GUIDE_EAST, IDC_GUIDE_WEST, IDC_GUIDE_RESET};

class GuidePage : public LibraryPages {
protected:
    // The guide model on a camera of device type 105, with its page shown.
    CAstTelescopeSettingPage* OpenGuideCamera()
    {
        SimCameraConfig config;
        config.modelCode = kGuidePortModel;
        OpenWith([](qmc::sim::SimIdentity& id) { id.productName = kGuideModel; }, config);
        ShowPages();
        return ShowPage<CAstTelescopeSettingPage>();
    }
    // The last word written to the guide port: direction << 14 | duration.
    uint16_t PortWord()
    {
        return live->WithController([](CSimController& c) { return c.Fpga().Register(CSimFpga::kGuidePort); });
    }
};

TEST_F(GuidePage, EachDirectionPulsesWithItsCodeAndTheEditsDuration)
{
    auto* page = OpenGuideCamera();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TextOf(page, IDC_GUIDE_DURATION), L"1100");
    for (int id : kGuideButtons)
        EXPECT_TRUE(Enabled(page, id)) << id;
    ui_test::SaveScreenshot(window->Hwnd(), "page_guide");

    const struct {
        int button;
        uint16_t code;
        const wchar_t* typed;
        int duration;
    } presses[] = {
        {IDC_GUIDE_NORTH, 1, L"2500", 2500},
        {IDC_GUIDE_SOUTH, 2, L"300", 300},
        {IDC_GUIDE_EAST, 0, L"4999", 4999},
        {IDC_GUIDE_WEST, 3, L"100", 100},
    };
    for (const auto& p : presses) {
        // Typed without leaving the edit: the press reads it.
        Type(page, IDC_GUIDE_DURATION, p.typed);
        Notify(page, p.button, BN_CLICKED);
        EXPECT_EQ(PortWord(), (p.code << 14) | p.duration) << p.button;
        EXPECT_EQ(page->Duration(), p.duration) << p.button;
    }
}

// A press takes the duration into the port's range as leaving the edit
// does; a missing edit is the shortest pulse, not a long one.
TEST_F(GuidePage, APressClampsTheDurationItReads)
{
    auto* page = OpenGuideCamera();
    ASSERT_NE(page, nullptr);
    Type(page, IDC_GUIDE_DURATION, L"9000");
    Notify(page, IDC_GUIDE_NORTH, BN_CLICKED);
    EXPECT_EQ(PortWord(), (1 << 14) | 5000);
    EXPECT_EQ(TextOf(page, IDC_GUIDE_DURATION), L"5000");

    Type(page, IDC_GUIDE_DURATION, L"20");
    Notify(page, IDC_GUIDE_SOUTH, BN_CLICKED);
    EXPECT_EQ(PortWord(), (2 << 14) | 100);

    DestroyWindow(GetDlgItem(page->Hwnd(), IDC_GUIDE_DURATION));
    Notify(page, IDC_GUIDE_WEST, BN_CLICKED);
    EXPECT_EQ(PortWord(), (3 << 14) | 100);
}

TEST_F(GuidePage, LeavingTheDurationEditKeepsItWithinRange)
{
    auto* page = OpenGuideCamera();
    ASSERT_NE(page, nullptr);
    const struct {
        const wchar_t* typed;
        const wchar_t* shown;
        int duration;
    } cases[] = {
        {L"50", L"100", 100},     {L"9000", L"5000", 5000}, {L"-3", L"100", 100},  {L"2500", L"2500", 2500},
        {L"", L"100", 100},       {L"100", L"100", 100},    {L"5000", L"5000", 5000},
    };
    for (const auto& c : cases) {
        SetText(page, IDC_GUIDE_DURATION, c.typed);
        Notify(page, IDC_GUIDE_DURATION, EN_KILLFOCUS);
        EXPECT_EQ(TextOf(page, IDC_GUIDE_DURATION), c.shown) << ui_test::Narrow(c.typed);
        EXPECT_EQ(page->Duration(), c.duration) << ui_test::Narrow(c.typed);
    }
    EXPECT_EQ(PortWord(), 0) << "leaving the edit pulses nothing";

    SetText(page, IDC_GUIDE_DURATION, L"3000");
    Notify(page, IDC_GUIDE_RESET, BN_CLICKED);
    EXPECT_EQ(TextOf(page, IDC_GUIDE_DURATION), L"1100");
    EXPECT_EQ(page->Duration(), 1100);
}

TEST_F(GuidePage, OnlyTheGuideModelGetsThePage)
{
    OpenWith({}); // another product, device type 1
    ShowPages(0xFFFFFFFF);
    EXPECT_EQ(ShowPage<CAstTelescopeSettingPage>(), nullptr);

    // Device type 105 alone does not give the page either: it follows the name.
    window.reset();
    COpenCameraSet::Process().Remove(camera.get());
    Close();
    CSimHotPlug(*sim).Unplug(live);
    SimCameraConfig config;
    config.modelCode = kGuidePortModel;
    OpenWith({}, config);
    ShowPages(0xFFFFFFFF);
    EXPECT_EQ(ShowPage<CAstTelescopeSettingPage>(), nullptr);
}

// Made for another product anyway, the page offers no button to press.
TEST_F(GuidePage, OnAnotherProductItsButtonsAreDisabled)
{
    OpenWith({});
    static const SettingPageInfo table[] = {
        {0x01, 0, nullptr, IDS_TAB_GUIDE, IDD_GUIDE_PAGE, NewPage<CAstTelescopeSettingPage>},
    };
    window = std::make_unique<CCameraConfigDialog>(table);
    window->SetCamera(camera.get());
    ASSERT_EQ(window->Show(true, 0x01, 0, nullptr), 0);
    auto* page = ShowPage<CAstTelescopeSettingPage>();
    ASSERT_NE(page, nullptr);
    for (int id : kGuideButtons)
        EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_TRUE(Enabled(page, IDC_GUIDE_DURATION));
    EXPECT_EQ(TextOf(page, IDC_GUIDE_DURATION), L"1100");
}

TEST_F(GuidePage, ARefreshNeverChangesTheCamera)
{
    SimCameraConfig config;
    config.modelCode = kGuidePortModel;
    OpenWith([](qmc::sim::SimIdentity& id) { id.productName = kGuideModel; }, config);
    const CameraParameterRecord before = camera->Parameter();
    ShowPages();
    ASSERT_NE(ShowPage<CAstTelescopeSettingPage>(), nullptr);
    window->Update();
    EXPECT_EQ(std::memcmp(&camera->Parameter(), &before, sizeof(before)), 0);
    EXPECT_EQ(PortWord(), 0);
}

} // namespace
