// The white balance page on a simulated camera: the gains it shows, the
// gain trackbars (only the moved channel changes), the edits that move
// only their trackbar, the modes, the one-shot, and that being shown and
// refreshed changes nothing in the camera.
#include "CameraPageFixture.h"
#include "resources/resource.h"
#include "ui/AWBSettingPage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kRed = 0, kGreen = 1, kBlue = 2;
constexpr int kTracks[] = {IDC_WB_RED_TRACK, IDC_WB_GREEN_TRACK, IDC_WB_BLUE_TRACK};
constexpr int kEdits[] = {IDC_WB_RED, IDC_WB_GREEN, IDC_WB_BLUE};

class WhiteBalancePage : public CameraPage<CAWBSettingPage> {
protected:
    void SetUp() override
    {
        CameraPage::SetUp();
        OpenCamera();
    }
    CAWBSettingPage* ShowWb() { return Show(SettingPageWhiteBalance); }
    std::array<uint32_t, 3> StoredGains() { return {Stored().wbGain[0], Stored().wbGain[1], Stored().wbGain[2]}; }
    static uint32_t Percent(uint32_t stored) { return stored * 100 >> 7; }
    // What a trackbar position stores: its percent, within the camera's limits, in 1/128.
    uint32_t StoredFor(int channel, int position)
    {
        const uint32_t* limits = camera->Capability().wbGainLimits;
        const auto percent = static_cast<uint32_t>(std::lround(position * 400.0 / 1000));
        return std::clamp(percent, limits[2 * channel], limits[2 * channel + 1]) * 128 / 100;
    }
};

TEST_F(WhiteBalancePage, ShowingAndRefreshingLeaveTheCameraAsItWas)
{
    for (bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "automatic" : "manual");
        ASSERT_EQ(Open(), 0);
        ASSERT_EQ(camera->SetGain(157, 60, 100), 0); // stored 200, 76, 128
        ASSERT_EQ(camera->SetWbMode(automatic), 0);
        const std::vector<uint8_t> before = Record();
        ShowWb();
        ASSERT_NE(page, nullptr);
        Refresh();
        EXPECT_TRUE(Record() == before) << "the parameter record changed";

        EXPECT_EQ(Checked(IDC_WB_AUTO), automatic);
        EXPECT_EQ(Checked(IDC_WB_MANUAL), !automatic);
        for (int c = kRed; c <= kBlue; ++c) {
            const uint32_t percent = Percent(Stored().wbGain[c]);
            EXPECT_EQ(Text(kEdits[c]), Shown(percent / 100.0)) << c;
            EXPECT_EQ(TrackPos(kTracks[c]), static_cast<int>(percent * 1000 / 400)) << c;
            EXPECT_EQ(Enabled(kEdits[c]), !automatic) << c;
            EXPECT_EQ(Enabled(kTracks[c]), !automatic) << c;
        }
        EXPECT_EQ(Text(IDC_WB_RED), L"1.5600");
        EXPECT_EQ(Enabled(IDC_WB_ONCE), !automatic);
        EXPECT_TRUE(Enabled(IDC_WB_WINDOW));
        EXPECT_TRUE(Enabled(IDC_WB_WIN_VISIBLE));
        EXPECT_FALSE(Enabled(IDC_WB_COLOR_TEMP));
        ui_test::SaveScreenshot(Window(), std::string("white_balance_page_") + (automatic ? "automatic" : "manual"));
    }
}

TEST_F(WhiteBalancePage, MovingOneGainLeavesTheOtherTwoExactlyAsStored)
{
    // {green, blue} in percent; each stores a value percent cannot give back.
    const std::array<int, 2> others[] = {{157, 60}, {100, 100}, {399, 51}, {333, 222}};
    const int positions[] = {250, 1000, 0, 737, 500, 251, 999};
    const int codes[] = {TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK};
    for (const auto& [green, blue] : others) {
        SCOPED_TRACE(testing::Message() << "green " << green << ", blue " << blue);
        ASSERT_EQ(camera->SetGain(100, green, blue), 0);
        ShowWb();
        const std::array<uint32_t, 3> before = StoredGains();
        for (std::size_t i = 0; i < std::size(positions); ++i) {
            Scroll(IDC_WB_RED_TRACK, positions[i], codes[i % std::size(codes)]);
            EXPECT_EQ(Stored().wbGain[kRed], StoredFor(kRed, positions[i])) << positions[i];
            EXPECT_EQ(Stored().wbGain[kGreen], before[kGreen]) << positions[i];
            EXPECT_EQ(Stored().wbGain[kBlue], before[kBlue]) << positions[i];
            EXPECT_EQ(Text(IDC_WB_RED), Shown(positions[i] * 0.4 / 100)) << positions[i];
        }
        // And the other way round: the red that the trackbar left stays.
        const uint32_t red = Stored().wbGain[kRed];
        Scroll(IDC_WB_BLUE_TRACK, 300);
        EXPECT_EQ(Stored().wbGain[kRed], red);
        EXPECT_EQ(Stored().wbGain[kGreen], before[kGreen]);
        EXPECT_EQ(Stored().wbGain[kBlue], StoredFor(kBlue, 300));
    }
}

TEST_F(WhiteBalancePage, QuarterAndFullTrackbarAreOneAndFourTimes)
{
    ShowWb();
    struct Case {
        int position;
        uint32_t percent;
        const wchar_t* shown;
    } cases[] = {{250, 100, L"1.0000"}, {1000, 400, L"4.0000"}};
    for (const Case& c : cases) {
        Scroll(IDC_WB_GREEN_TRACK, c.position);
        CameraCurDevInfo info{};
        ASSERT_EQ(camera->GetCurDevInfo(&info), 0);
        EXPECT_EQ(info.settings.wbGain[kGreen] & 0xFFFF, c.percent) << c.position;
        EXPECT_EQ(Percent(Stored().wbGain[kGreen]), c.percent) << c.position;
        EXPECT_EQ(Text(IDC_WB_GREEN), c.shown);
    }
}

TEST_F(WhiteBalancePage, TypedGainsMoveOnlyTheirTrackbar)
{
    ShowWb();
    const std::array<uint32_t, 3> before = StoredGains();
    Type(IDC_WB_RED, L"2");
    EXPECT_EQ(TrackPos(IDC_WB_RED_TRACK), 500);
    Paste(IDC_WB_BLUE, L"9");
    EXPECT_EQ(TrackPos(IDC_WB_BLUE_TRACK), 1000); // beyond the trackbar's end
    LeaveEdit(IDC_WB_RED);
    EXPECT_EQ(Text(IDC_WB_RED), L"2.0000");
    EXPECT_TRUE(StoredGains() == before);
    // The trackbar then sets what it shows.
    Scroll(IDC_WB_RED_TRACK, TrackPos(IDC_WB_RED_TRACK));
    EXPECT_EQ(Percent(Stored().wbGain[kRed]), 200u);
}

TEST_F(WhiteBalancePage, ModesSwitchTheCameraAndTheManualControls)
{
    ShowWb();
    Click(IDC_WB_AUTO);
    EXPECT_EQ(Stored().awbOn, 1u);
    for (int id : {IDC_WB_RED, IDC_WB_GREEN_TRACK, IDC_WB_BLUE, IDC_WB_ONCE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(IDC_WB_COLOR_TEMP));
    // A trackbar message in automatic mode stores nothing: the camera refuses.
    const std::array<uint32_t, 3> before = StoredGains();
    Scroll(IDC_WB_RED_TRACK, 800);
    EXPECT_TRUE(StoredGains() == before);

    // Gains changed meanwhile show when manual mode comes back.
    ASSERT_EQ(camera->SetWbMode(false), 0);
    ASSERT_EQ(camera->SetGain(150, 250, 75), 0);
    ASSERT_EQ(camera->SetWbMode(true), 0);
    Click(IDC_WB_MANUAL);
    EXPECT_EQ(Stored().awbOn, 0u);
    for (int id : {IDC_WB_RED, IDC_WB_GREEN_TRACK, IDC_WB_BLUE, IDC_WB_ONCE})
        EXPECT_TRUE(Enabled(id)) << id;
    for (int c = kRed; c <= kBlue; ++c)
        EXPECT_EQ(Text(kEdits[c]), Shown(Percent(Stored().wbGain[c]) / 100.0)) << c;
    EXPECT_EQ(TrackPos(IDC_WB_GREEN_TRACK), static_cast<int>(Percent(Stored().wbGain[kGreen]) * 1000 / 400));
    // Without a display the window is not drawn, and its flag stays.
    Click(IDC_WB_WIN_VISIBLE);
    EXPECT_EQ(camera->Parameter().m_bWbWinVisible, 0);
}

TEST_F(WhiteBalancePage, TheWindowButtonSetsTheRegionChosen)
{
    ASSERT_EQ(camera->SetWbWindow(20, 30, 100, 60), 0);
    ShowWb();
    ClickModal(IDC_WB_WINDOW, [](HWND d) {
        SendMessageW(GetDlgItem(d, IDC_REGION_WIDTH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"64"));
        ui_test::Click(d, IDOK);
    });
    int l = 0, t = 0, w = 0, h = 0;
    ASSERT_EQ(camera->GetWbWindow(&l, &t, &w, &h), 0);
    EXPECT_EQ((std::array<int, 4>{l, t, w, h}), (std::array<int, 4>{20, 30, 64, 60}));
    ClickModal(IDC_WB_WINDOW, [](HWND d) {
        SendMessageW(GetDlgItem(d, IDC_REGION_WIDTH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"32"));
        PostMessageW(d, WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(camera->GetWbWindow(&l, &t, &w, &h), 0);
    EXPECT_EQ(w, 64);
}

TEST_F(WhiteBalancePage, OneShotShowsTheGainsItLeft)
{
    ShowWb();
    ASSERT_EQ(camera->SetGain(300, 120, 80), 0); // as a one-shot pass would store them
    ASSERT_NE(Text(IDC_WB_RED), Shown(Percent(Stored().wbGain[kRed]) / 100.0));
    Click(IDC_WB_ONCE);
    for (int c = kRed; c <= kBlue; ++c)
        EXPECT_EQ(Text(kEdits[c]), Shown(Percent(Stored().wbGain[c]) / 100.0)) << c;
}

} // namespace
