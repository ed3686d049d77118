// Subclassed controls: mouse states of the colour swatch, its pixels, and
// the control's own procedure coming back whichever of the two goes first.
#include "TestDialogIds.h"
#include "UiDriver.h"
#include "ui/ColorButton.h"

#include <gtest/gtest.h>

namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test::RegisterCommonControls();
        ASSERT_NE(owner.CreateModeless(nullptr), nullptr);
        ShowWindow(owner.Hwnd(), SW_SHOW);
        control = GetDlgItem(owner.Hwnd(), IDC_TEST_BUTTON);
        ASSERT_NE(control, nullptr);
    }
    // A pixel of the swatch, in the swatch's client coordinates.
    uint32_t SwatchPixel(int x, int y)
    {
        ui_test::Screenshot shot = ui_test::Capture(owner.Hwnd());
        RECT frame{};
        GetWindowRect(owner.Hwnd(), &frame);
        POINT p{x, y};
        ClientToScreen(control, &p);
        return shot.At(p.x - frame.left, p.y - frame.top);
    }
    static uint32_t Bgr(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

    CBaseDialog owner{IDD_TEST_MODAL};
    HWND control = nullptr;
};

TEST_F(ButtonTest, SwatchShowsItsColourInEveryMouseState)
{
    CColorButton swatch;
    swatch.Attach(control);
    const COLORREF red = RGB(200, 20, 30);
    swatch.SetColor(red);
    RECT client{};
    GetClientRect(control, &client);
    const int cx = client.right / 2, cy = client.bottom / 2;
    EXPECT_EQ(SwatchPixel(cx, cy), Bgr(red));
    EXPECT_EQ(SwatchPixel(0, 0), Bgr(red));

    SendMessageW(control, WM_MOUSEHOVER, 0, MAKELPARAM(cx, cy));
    EXPECT_EQ(swatch.State(), CColorButton::kHover);
    EXPECT_EQ(SwatchPixel(cx, cy), Bgr(red));
    EXPECT_NE(SwatchPixel(0, 0), Bgr(red)); // inset by two pixels

    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    EXPECT_EQ(swatch.State(), CColorButton::kPressed);
    EXPECT_EQ(SwatchPixel(1, 1), Bgr(CColorButton::kFrameGrey));
    EXPECT_EQ(SwatchPixel(cx, cy), Bgr(red));

    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(cx, cy));
    EXPECT_EQ(swatch.State(), CColorButton::kNormal);
    SendMessageW(control, WM_MOUSEHOVER, 0, MAKELPARAM(cx, cy));
    SendMessageW(control, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(swatch.State(), CColorButton::kNormal);
    EXPECT_EQ(SwatchPixel(0, 0), Bgr(red));
}

TEST_F(ButtonTest, TheControlGetsItsProcedureBackWhenTheObjectGoes)
{
    const LONG_PTR original = GetWindowLongPtrW(control, GWLP_WNDPROC);
    {
        CColorButton swatch;
        swatch.Attach(control);
        EXPECT_NE(GetWindowLongPtrW(control, GWLP_WNDPROC), original);
        EXPECT_EQ(GetWindowLongPtrW(control, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&swatch));
    }
    EXPECT_EQ(GetWindowLongPtrW(control, GWLP_WNDPROC), original);
    EXPECT_EQ(GetWindowLongPtrW(control, GWLP_USERDATA), 0);
    // The control keeps working as a plain button.
    SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(ui_test::Text(control), L"Swatch");
}

TEST_F(ButtonTest, AControlDestroyedFirstLeavesTheObjectDetached)
{
    CColorButton swatch;
    swatch.Attach(control);
    DestroyWindow(owner.Hwnd());
    EXPECT_FALSE(IsWindow(control));
    EXPECT_EQ(swatch.Hwnd(), nullptr);
    swatch.SetColor(RGB(1, 2, 3)); // nothing left to repaint
}

} // namespace
