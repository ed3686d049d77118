// The image settings page: the sensor's formats, frame speed, mirrors,
// monochrome and the three edit and trackbar pairs, refreshed from the
// camera without writing anything back.
#include "LibraryPageFixture.h"
#include "ui/ImageSettingPage.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <string>

namespace {

constexpr int kAboveMaximum = 20;

class ImageSettingPage : public LibraryPages {
protected:
    CImageSettingPage* OpenPage(const FactoryEdit& factory = {})
    {
        OpenWith({}, {}, factory);
        ShowPages();
        return ShowPage<CImageSettingPage>();
    }
    static HWND Control(CBaseDialog* page, int id) { return GetDlgItem(page->Hwnd(), id); }
    static LRESULT Send(CBaseDialog* page, int id, UINT msg, WPARAM w = 0, LPARAM l = 0)
    {
        return SendMessageW(Control(page, id), msg, w, l);
    }
    bool RecordUnchanged(const CameraParameterRecord& before)
    {
        return std::memcmp(&camera->Parameter(), &before, sizeof(before)) == 0;
    }
    // The user picks combo item item.
    static void Choose(CBaseDialog* page, int item)
    {
        Send(page, IDC_IMAGE_MEDIA_TYPE, CB_SETCURSEL, static_cast<WPARAM>(item));
        Notify(page, IDC_IMAGE_MEDIA_TYPE, CBN_SELCHANGE);
    }
    static void Scroll(CBaseDialog* page, int track, int code, int position)
    {
        Send(page, track, TBM_SETPOS, TRUE, position);
        SendMessageW(page->Hwnd(), WM_HSCROLL, MAKEWPARAM(code, position),
                     reinterpret_cast<LPARAM>(Control(page, track)));
    }
};

TEST_F(ImageSettingPage, ShowsTheCamerasFormatsAndSettings)
{
    auto* page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(camera->SetMirror(0, true), 0);
    ASSERT_EQ(camera->SetMonochrome(true), 0);
    ASSERT_EQ(camera->SetSaturation(200), 0);
    ASSERT_EQ(camera->SetSharpness(30), 0);
    window->Update();

    const CameraCapability& cap = camera->Capability();
    ASSERT_GE(cap.sensorMediaTypeCount, 2u);
    ASSERT_EQ(Send(page, IDC_IMAGE_MEDIA_TYPE, CB_GETCOUNT), static_cast<LRESULT>(cap.sensorMediaTypeCount));
    for (uint32_t i = 0; i < cap.sensorMediaTypeCount; ++i) {
        wchar_t name[64] = {};
        Send(page, IDC_IMAGE_MEDIA_TYPE, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
        const std::string expected = cap.sensorMediaTypes[i].name;
        EXPECT_EQ(name, std::wstring(expected.begin(), expected.end())) << i;
        EXPECT_EQ(static_cast<uint32_t>(Send(page, IDC_IMAGE_MEDIA_TYPE, CB_GETITEMDATA, i)),
                  cap.sensorMediaTypes[i].mediaType) << i;
        if (cap.sensorMediaTypes[i].mediaType == camera->Parameter().sensorMediaType) {
            EXPECT_EQ(Send(page, IDC_IMAGE_MEDIA_TYPE, CB_GETCURSEL), static_cast<LRESULT>(i));
        }
    }

    const uint32_t speed = camera->Parameter().image.frameSpeed;
    ASSERT_LT(speed, 3u);
    const int speeds[] = {IDC_IMAGE_SPEED_LOW, IDC_IMAGE_SPEED_MEDIUM, IDC_IMAGE_SPEED_HIGH};
    for (uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(ui_test::IsChecked(page->Hwnd(), speeds[s]), s == speed) << s;
    EXPECT_TRUE(ui_test::IsChecked(page->Hwnd(), IDC_IMAGE_MIRROR_H));
    EXPECT_FALSE(ui_test::IsChecked(page->Hwnd(), IDC_IMAGE_FLIP_V));
    EXPECT_TRUE(ui_test::IsChecked(page->Hwnd(), IDC_IMAGE_MONOCHROME));

    const struct {
        int edit, track, max;
        uint32_t value;
    } sliders[] = {
        {IDC_IMAGE_CONTRAST, IDC_IMAGE_CONTRAST_TRACK, 100, camera->Parameter().image.contrast},
        {IDC_IMAGE_SHARPNESS, IDC_IMAGE_SHARPNESS_TRACK, 100, 30},
        {IDC_IMAGE_SATURATION, IDC_IMAGE_SATURATION_TRACK, 255, 200},
    };
    for (const auto& s : sliders) {
        EXPECT_EQ(TextOf(page, s.edit), std::to_wstring(s.value)) << s.edit;
        EXPECT_EQ(Send(page, s.track, TBM_GETRANGEMIN), 0) << s.track;
        EXPECT_EQ(Send(page, s.track, TBM_GETRANGEMAX), s.max) << s.track;
        EXPECT_EQ(Send(page, s.track, TBM_GETPOS), static_cast<LRESULT>(s.value)) << s.track;
    }
    EXPECT_FALSE(Enabled(page, IDC_IMAGE_FILM));
    ui_test::SaveScreenshot(window->Hwnd(), "page_image");
}

// The page's own texts raise EN_CHANGE; none of them may set the camera,
// not even a stored value the setters would clamp.
TEST_F(ImageSettingPage, OpeningAndRefreshingLeaveTheRecordByteForByte)
{
    uint32_t contrastMax = 0;
    OpenWith({}, {}, [&](DevicePropertyConfig& block) {
        contrastMax = block.contrastMax;
        block.factorySettings.contrast = block.contrastMax + kAboveMaximum;
    });
    ASSERT_EQ(camera->Parameter().image.contrast, contrastMax + kAboveMaximum);
    const CameraParameterRecord before = camera->Parameter();
    ShowPages();
    auto* page = ShowPage<CImageSettingPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(RecordUnchanged(before));
    window->Update();
    EXPECT_TRUE(RecordUnchanged(before));
    page->Refresh();
    EXPECT_TRUE(RecordUnchanged(before));
    EXPECT_EQ(TextOf(page, IDC_IMAGE_CONTRAST), std::to_wstring(contrastMax + kAboveMaximum));
}

TEST_F(ImageSettingPage, OnlyAnotherMediaTypeRestartsTheStream)
{
    auto* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const LRESULT current = Send(page, IDC_IMAGE_MEDIA_TYPE, CB_GETCURSEL);
    ASSERT_NE(current, CB_ERR);
    const uint32_t resets = live->SystemResets();
    Choose(page, static_cast<int>(current));
    EXPECT_EQ(live->SystemResets(), resets);

    const int other = current == 0 ? 1 : 0;
    const auto code = static_cast<uint32_t>(Send(page, IDC_IMAGE_MEDIA_TYPE, CB_GETITEMDATA, other));
    ASSERT_NE(code, camera->Parameter().sensorMediaType);
    Choose(page, other);
    EXPECT_EQ(live->SystemResets(), resets + 1);
    EXPECT_EQ(camera->Parameter().sensorMediaType, code);
}

TEST_F(ImageSettingPage, OnlyADragAndItsEndSetTheValue)
{
    auto* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const uint32_t start = camera->Parameter().image.contrast;
    const int moved = static_cast<int>(start) == 37 ? 38 : 37;
    const struct {
        const char* name;
        int code;
        bool sets;
    } codes[] = {
        {"line up", TB_LINEUP, false},     {"line down", TB_LINEDOWN, false}, {"page up", TB_PAGEUP, false},
        {"page down", TB_PAGEDOWN, false}, {"thumb position", TB_THUMBPOSITION, false},
        {"top", TB_TOP, false},            {"bottom", TB_BOTTOM, false},    {"thumb track", TB_THUMBTRACK, true},
        {"end track", TB_ENDTRACK, true},
    };
    for (const auto& c : codes) {
        ASSERT_EQ(camera->SetContrast(static_cast<int>(start)), 0);
        page->Refresh();
        Scroll(page, IDC_IMAGE_CONTRAST_TRACK, c.code, moved);
        const uint32_t expected = c.sets ? moved : start;
        EXPECT_EQ(camera->Parameter().image.contrast, expected) << c.name;
        EXPECT_EQ(TextOf(page, IDC_IMAGE_CONTRAST), std::to_wstring(expected)) << c.name;
    }

    // Each trackbar drives its own setting.
    Scroll(page, IDC_IMAGE_SHARPNESS_TRACK, TB_THUMBTRACK, 12);
    Scroll(page, IDC_IMAGE_SATURATION_TRACK, TB_ENDTRACK, 150);
    EXPECT_EQ(camera->Parameter().image.sharpness, 12u);
    EXPECT_EQ(camera->Parameter().image.saturation, 150u);
    EXPECT_EQ(TextOf(page, IDC_IMAGE_SATURATION), L"150");

    // A scroll message of no trackbar changes nothing.
    const CameraParameterRecord before = camera->Parameter();
    SendMessageW(page->Hwnd(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 5), 0);
    EXPECT_TRUE(RecordUnchanged(before));
}

TEST_F(ImageSettingPage, TypedNumbersReachTheCamera)
{
    auto* page = OpenPage();
    ASSERT_NE(page, nullptr);
    Type(page, IDC_IMAGE_SHARPNESS, L"7");
    EXPECT_EQ(camera->Parameter().image.sharpness, 7u);
    EXPECT_EQ(Send(page, IDC_IMAGE_SHARPNESS_TRACK, TBM_GETPOS), 7);
    Type(page, IDC_IMAGE_SATURATION, L"180");
    EXPECT_EQ(camera->Parameter().image.saturation, 180u);
    Type(page, IDC_IMAGE_CONTRAST, L"64");
    EXPECT_EQ(camera->Parameter().image.contrast, 64u);

    // Leaving an edit writes its number back in plain form and sets it again.
    SetText(page, IDC_IMAGE_CONTRAST, L"0042x");
    Notify(page, IDC_IMAGE_CONTRAST, EN_KILLFOCUS);
    EXPECT_EQ(TextOf(page, IDC_IMAGE_CONTRAST), L"42");
    EXPECT_EQ(camera->Parameter().image.contrast, 42u);
}

// Keys that are not digits never reach the three number edits, whichever
// language the page's template is in.
TEST_F(ImageSettingPage, TheNumberEditsTakeOnlyDigits)
{
    auto* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const struct {
        int edit;
        uint32_t CameraImageSettings::*value;
    } edits[] = {
        {IDC_IMAGE_CONTRAST, &CameraImageSettings::contrast},
        {IDC_IMAGE_SHARPNESS, &CameraImageSettings::sharpness},
        {IDC_IMAGE_SATURATION, &CameraImageSettings::saturation},
    };
    for (const auto& e : edits) {
        Type(page, e.edit, L"3a-b.9");
        EXPECT_EQ(TextOf(page, e.edit), L"39") << e.edit;
        EXPECT_EQ(camera->Parameter().image.*e.value, 39u) << e.edit;
    }
}

TEST_F(ImageSettingPage, ChecksAndSpeedsGoStraightToTheCamera)
{
    auto* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const struct {
        int id;
        uint32_t CameraImageSettings::*value;
    } checks[] = {
        {IDC_IMAGE_MIRROR_H, &CameraImageSettings::mirrorH},
        {IDC_IMAGE_FLIP_V, &CameraImageSettings::mirrorV},
        {IDC_IMAGE_MONOCHROME, &CameraImageSettings::monochrome},
    };
    for (const auto& c : checks) {
        Send(page, c.id, BM_CLICK);
        EXPECT_EQ(camera->Parameter().image.*c.value, 1u) << c.id;
        Send(page, c.id, BM_CLICK);
        EXPECT_EQ(camera->Parameter().image.*c.value, 0u) << c.id;
    }

    const int speeds[] = {IDC_IMAGE_SPEED_LOW, IDC_IMAGE_SPEED_MEDIUM, IDC_IMAGE_SPEED_HIGH};
    for (uint32_t s : {2u, 0u, 1u}) {
        Send(page, speeds[s], BM_CLICK);
        EXPECT_EQ(camera->Parameter().image.frameSpeed, s);
    }

    // Film mode stays off whatever is sent to it.
    const CameraParameterRecord before = camera->Parameter();
    Notify(page, IDC_IMAGE_FILM, BN_CLICKED);
    EXPECT_TRUE(RecordUnchanged(before));
    EnableWindow(Control(page, IDC_IMAGE_FILM), TRUE);
    page->Refresh();
    EXPECT_FALSE(Enabled(page, IDC_IMAGE_FILM));
}

} // namespace
