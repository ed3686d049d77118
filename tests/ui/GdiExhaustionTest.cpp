// GDI objects that leak per repaint: under Wine GetGuiResources answers 0,
// so a leak shows only by exhausting the process's object limit (near
// 65,000 there). Each test repaints more often than that and then still
// needs a new brush.
#include "SettingWindowFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRepaints = 70000;

// A repaint target of the tab's size that stays in the process.
class MemoryCanvas {
public:
    MemoryCanvas()
    {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~MemoryCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    // Pixels that differ from the first one: something was drawn.
    int DrawnPixels() const
    {
        GdiFlush();
        const auto* p = static_cast<const uint32_t*>(m_bits);
        int n = 0;
        for (int i = 0; i < kWidth * kHeight; ++i)
            n += p[i] != p[0];
        return n;
    }
    static constexpr int kWidth = 100;
    static constexpr int kHeight = 40;

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
};

bool CanStillMakeABrush()
{
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    if (!brush)
        return false;
    DeleteObject(brush);
    return true;
}

TEST_F(SettingWindow, RepaintingTheSelectedTabLeaksNoBrush)
{
    HWND w = ShowWindowOf();
    MemoryCanvas canvas;
    DRAWITEMSTRUCT item{ODT_TAB, IDC_SETTING_TAB, 0, ODA_DRAWENTIRE, ODS_SELECTED, Tab(), canvas.Dc(),
                        {0, 0, MemoryCanvas::kWidth, MemoryCanvas::kHeight}, 0};
    SendMessageW(w, WM_DRAWITEM, IDC_SETTING_TAB, reinterpret_cast<LPARAM>(&item));
    ASSERT_GT(canvas.DrawnPixels(), 0);
    for (int i = 1; i < kRepaints; ++i)
        SendMessageW(w, WM_DRAWITEM, IDC_SETTING_TAB, reinterpret_cast<LPARAM>(&item));
    EXPECT_TRUE(CanStillMakeABrush());
}

TEST(GdiExhaustion, DrawingTheCurveReleasesItsDcAndObjects)
{
    ui_test::RegisterCommonControls();
    CBaseDialog dialog(IDD_TEST_MODAL);
    ASSERT_NE(dialog.CreateModeless(nullptr), nullptr);
    ASSERT_EQ(dialog.ClearCurve(), 0);
    ASSERT_EQ(dialog.DrawCurveLine(0, 0, 50, 50), 0);
    // Half and half: a leak in either routine alone is more than the limit.
    for (int i = 1; i < kRepaints / 2; ++i) {
        dialog.ClearCurve();
        dialog.DrawCurveLine(0, i % 50, 50, 50);
    }
    EXPECT_TRUE(CanStillMakeABrush());

    CBaseDialog noCurve(IDD_TEST_PAGE);
    EXPECT_EQ(noCurve.ClearCurve(), -1);
    EXPECT_EQ(noCurve.DrawCurveLine(0, 0, 1, 1), -1);
}

} // namespace
