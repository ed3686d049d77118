// The crosshair page: each line's check box, centre and colour reach the
// camera as the user sets them; a refresh or a group load only shows what
// the camera holds.
#include "OnePageWindow.h"
#include "ui/CrossLinePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int ShowId(int k) { return IDC_CROSS_SHOW + IDC_CROSS_STRIDE * k; }
constexpr int XId(int k) { return IDC_CROSS_X + IDC_CROSS_STRIDE * k; }
constexpr int YId(int k) { return IDC_CROSS_Y + IDC_CROSS_STRIDE * k; }
constexpr int ColorId(int k) { return IDC_CROSS_COLOR + IDC_CROSS_STRIDE * k; }

// The colour chooser's red, green and blue edits.
constexpr int kChooserRed = 706, kChooserGreen = 707, kChooserBlue = 708;

class CrossLinePage
    : public OnePageWindow<CCrossLinePage, SettingPageCrossLine, IDS_TAB_CROSSHAIR, IDD_CROSSHAIR_PAGE> {
protected:
    void SetUp() override { ASSERT_EQ(OpenCamera(), 0); }
    const CameraCrossLine& Line(int k) const { return camera->Parameter().m_CrossLine[k]; }
    // Picks colour in the chooser that swatch k opens, or cancels it.
    int Pick(int k, COLORREF colour, bool cancel = false)
    {
        return ui_test::RunModal(
            [&] {
                Click(ColorId(k));
                return 0;
            },
            [&](HWND chooser) {
                if (!cancel) {
                    const int parts[] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
                    const int edits[] = {kChooserRed, kChooserGreen, kChooserBlue};
                    for (int i = 0; i < 3; ++i) {
                        const std::wstring text = std::to_wstring(parts[i]);
                        SendMessageW(GetDlgItem(chooser, edits[i]), WM_SETTEXT, 0, (LPARAM)text.c_str());
                    }
                }
                ui_test::Click(chooser, cancel ? IDCANCEL : IDOK);
            });
    }
    // The swatch's middle pixel as drawn in the page.
    COLORREF SwatchPixel(int k)
    {
        RECT swatch{}, pageRect{};
        GetWindowRect(Item(ColorId(k)), &swatch);
        GetWindowRect(page->Hwnd(), &pageRect);
        const ui_test::Screenshot shot = ui_test::Capture(page->Hwnd());
        const uint32_t bgr = shot.At((swatch.left + swatch.right) / 2 - pageRect.left,
                                     (swatch.top + swatch.bottom) / 2 - pageRect.top);
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
};

TEST_F(CrossLinePage, ShowingHidingAndEditsReachTheCamera)
{
    ShowPage();
    for (int k : {0, 4, 8}) {
        SCOPED_TRACE("line " + std::to_string(k));
        ASSERT_EQ(camera->SetCrossLine(k, 7, 9, RGB(0, 0, 255), 0), 0);
        ASSERT_EQ(Line(k).x, 0);
        // The page shows what the camera holds once refreshed.
        window->Update();
        EXPECT_FALSE(ui_test::IsChecked(page->Hwnd(), ShowId(k)));

        SetChecked(ShowId(k), true);
        Type(XId(k), L"120");
        Type(YId(k), L"80");
        EXPECT_EQ(Line(k).visible, 1u);
        EXPECT_EQ(Line(k).x, 120);
        EXPECT_EQ(Line(k).y, 80);

        // Hidden: the camera keeps where the line was, whatever is typed.
        SetChecked(ShowId(k), false);
        Type(XId(k), L"300");
        EXPECT_EQ(Line(k).visible, 0u);
        EXPECT_EQ(Line(k).x, 120);
        EXPECT_EQ(Line(k).y, 80);

        // Shown again: the edits as they are now.
        SetChecked(ShowId(k), true);
        EXPECT_EQ(Line(k).x, 300);
        EXPECT_EQ(Line(k).y, 80);
        // A cleared edit is coordinate 0.
        Type(YId(k), L"");
        EXPECT_EQ(Line(k).y, 0);
    }
    // Lines that nobody touched stay hidden at the origin.
    EXPECT_EQ(Line(3).visible, 0u);
    EXPECT_EQ(Line(3).x, 0);
}

TEST_F(CrossLinePage, APickedColourChangesOnlyItsLine)
{
    for (int k = 0; k < CCrossLinePage::kLines; ++k)
        ASSERT_EQ(camera->SetCrossLine(k, 10 + k, 20 + k, RGB(0, 255, 0), 1), 0);
    ShowPage();
    for (int k : {0, 4, 8}) {
        SCOPED_TRACE("line " + std::to_string(k));
        CameraParameterRecord before = camera->Parameter();
        const COLORREF colour = RGB(200, 30 + k, 60);
        Pick(k, colour);
        EXPECT_EQ(Line(k).color, colour);
        EXPECT_EQ(page->LineColor(k), colour);
        EXPECT_EQ(SwatchPixel(k), colour);
        before.m_CrossLine[k].color = colour;
        EXPECT_TRUE(SameRecord(before)) << "another line or setting changed";

        // Cancelled: nothing changes.
        Pick(k, RGB(1, 2, 3), true);
        EXPECT_TRUE(SameRecord(before));
        EXPECT_EQ(SwatchPixel(k), colour);
    }
    EXPECT_EQ(SwatchPixel(1), RGB(0, 255, 0));
}

// Two groups that differ in one line's visibility: whichever is loaded,
// the camera and the check boxes are the file's.
TEST_F(CrossLinePage, AGroupLoadShowsTheFilesLinesAndKeepsThem)
{
    ASSERT_EQ(camera->SetCrossLine(2, 640, 360, RGB(255, 0, 0), 1), 0);
    ASSERT_EQ(camera->SetCrossLine(6, 100, 50, RGB(0, 0, 255), 1), 0);
    ASSERT_EQ(camera->SaveParameter(0), 0);
    ASSERT_EQ(camera->SetCrossLine(2, 0, 0, 0, 0), 0);
    ASSERT_EQ(camera->SaveParameter(1), 0);
    const CameraParameterRecord a = ReadFile(GroupFile("A"));
    const CameraParameterRecord b = ReadFile(GroupFile("B"));
    ASSERT_NE(a.m_CrossLine[2].visible, b.m_CrossLine[2].visible);

    ShowPage();
    HWND w = window->Hwnd();
    for (const auto& [button, file] : {std::pair{IDC_GROUP_A, &a}, {IDC_GROUP_B, &b}, {IDC_GROUP_A, &a}}) {
        SendMessageW(w, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        for (int k = 0; k < CCrossLinePage::kLines; ++k) {
            SCOPED_TRACE("line " + std::to_string(k));
            const CameraCrossLine& want = file->m_CrossLine[k];
            EXPECT_EQ(Line(k).visible, want.visible);
            EXPECT_EQ(Line(k).x, want.x);
            EXPECT_EQ(Line(k).y, want.y);
            EXPECT_EQ(Line(k).color, want.color);
            EXPECT_EQ(ui_test::IsChecked(page->Hwnd(), ShowId(k)), want.visible != 0);
            EXPECT_EQ(TextOf(XId(k)), std::to_wstring(want.x));
        }
    }
}

TEST_F(CrossLinePage, ARefreshNeverChangesTheCamera)
{
    // A hidden line keeps a place and colour of its own that the edits show.
    ASSERT_EQ(camera->SetCrossLine(1, 33, 44, RGB(9, 8, 7), 1), 0);
    ASSERT_EQ(camera->SetCrossLine(1, 0, 0, 0, 0), 0);
    ASSERT_EQ(camera->SetCrossLine(5, 500, 400, RGB(0, 128, 255), 1), 0);
    const CameraParameterRecord before = camera->Parameter();
    ShowPage();
    EXPECT_TRUE(SameRecord(before));
    window->Update();
    page->Update();
    SendMessageW(page->Hwnd(), WM_TIMER, 1, 0);
    ui_test::Pump();
    EXPECT_TRUE(SameRecord(before));
    EXPECT_EQ(TextOf(XId(1)), L"33");
    EXPECT_FALSE(ui_test::IsChecked(page->Hwnd(), ShowId(1)));
    EXPECT_TRUE(ui_test::IsChecked(page->Hwnd(), ShowId(5)));
}

TEST_F(CrossLinePage, IsPicturedWithItsColours)
{
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(camera->SetCrossLine(i * 4, 100 * i + 50, 60 * i + 40, colours[i], 1), 0);
    ShowPage();
    ui_test::SaveScreenshot(window->Hwnd(), "crosshair_page");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SwatchPixel(i * 4), colours[i]) << i;
    // Lines never set are black.
    EXPECT_EQ(SwatchPixel(1), RGB(0, 0, 0));
}

} // namespace
