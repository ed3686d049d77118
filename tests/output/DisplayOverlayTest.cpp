// The GDI overlay on a 32-bit surface DC: marks where they belong, the pen
// width that follows the scale, and no GDI object left behind.
#include "output/DisplayOverlay.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

namespace {

constexpr int kW = 64, kH = 48;
constexpr uint32_t kBlack = 0x000000;

// A top-down 32-bit DIB selected into a memory DC, as the display's surface.
class Surface {
public:
    Surface()
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = kW;
        bi.bmiHeader.biHeight = -kH;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Surface()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    // As a COLORREF (red low) from the B, G, R, X pixel.
    uint32_t At(int x, int y) const
    {
        GdiFlush();
        const uint32_t bgrx = m_bits[y * kW + x];
        return ((bgrx >> 16) & 0xFF) | (bgrx & 0xFF00) | ((bgrx & 0xFF) << 16);
    }
    // Rows of column x that hold colour.
    int CountInColumn(int x, uint32_t colour) const
    {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            n += At(x, y) == colour;
        return n;
    }
    int CountInRow(int y, uint32_t colour) const
    {
        int n = 0;
        for (int x = 0; x < kW; ++x)
            n += At(x, y) == colour;
        return n;
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

CameraDisplayInfo InfoWithDestination(int w, int h)
{
    CameraDisplayInfo info{};
    info.width = kW;
    info.height = kH;
    info.destination = {100, 50, 100 + w, 50 + h};
    info.source = {0, 0, kW, kH};
    return info;
}

TEST(DisplayOverlay, PenWidthFollowsTheShrinkOfTheSurface)
{
    struct Case {
        int destW, destH, pen;
    };
    const Case cases[] = {
        {kW, kH, 3},         // 1:1
        {kW / 2, kH / 2, 5}, // half size
        {kW * 2, kH * 2, 2}, // enlarged: 2 x 0.5 + 1
        {kW, kH / 4, 9},     // the larger ratio counts
        {0, kH, 1},          // empty destination
        {kW, -5, 1},         // inverted destination
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmc::OverlayPenWidth(InfoWithDestination(c.destW, c.destH)), c.pen) << c.destW << "x" << c.destH;
}

TEST(DisplayOverlay, CrossLineIsDrawnAcrossTheSurfaceWithThePenWidth)
{
    Surface s;
    qmc::OverlayMarks marks;
    marks.lines[2] = {20, 10, 0x0000FF, 1};
    marks.lines[3] = {0, 30, 0x00FF00, 1}; // first column: not drawn
    marks.lines[5] = {40, 30, 0xFF0000, 0}; // hidden
    qmc::DrawDisplayOverlay(s.Dc(), InfoWithDestination(kW / 2, kH / 2), marks); // pen 5
    EXPECT_EQ(s.CountInRow(10, 0x0000FF), kW);
    EXPECT_EQ(s.CountInColumn(20, 0x0000FF), kH);
    // Five rows thick, centred on the line.
    for (int y = 5; y <= 15; ++y)
        EXPECT_EQ(s.At(5, y) == 0x0000FF, y >= 8 && y <= 12) << y;
    EXPECT_EQ(s.CountInRow(30, 0x00FF00), 0);
    EXPECT_EQ(s.CountInRow(30, 0xFF0000), 0);
    EXPECT_EQ(s.At(40, 40), kBlack);
}

TEST(DisplayOverlay, WindowsAreHollowRectanglesInYellowAndCyan)
{
    Surface s;
    qmc::OverlayMarks marks;
    marks.ae = {true, 10, 10, 20, 20};
    marks.wb = {true, 30, 5, 100, 100}; // clipped to the last column and row
    qmc::DrawDisplayOverlay(s.Dc(), InfoWithDestination(kW, kH), marks);
    EXPECT_EQ(s.At(10, 20), qmc::kAeWindowColour);
    EXPECT_EQ(s.At(20, 10), qmc::kAeWindowColour);
    EXPECT_EQ(s.At(20, 20), kBlack); // hollow
    EXPECT_EQ(s.At(40, 5), qmc::kWbWindowColour);
    EXPECT_EQ(s.At(30, 30), qmc::kWbWindowColour);
    EXPECT_EQ(s.At(45, 25), kBlack);
}

// Under Wine the GDI object count cannot be read; a leak of a pen or brush
// per call exhausts the object table long before this loop ends.
TEST(DisplayOverlay, LeavesNoGdiObjectBehind)
{
    Surface s;
    qmc::OverlayMarks marks;
    marks.ae = {true, 1, 1, 10, 10};
    marks.wb = {true, 2, 2, 10, 10};
    marks.lines[0] = {5, 5, 0x0000FF, 1};
    marks.lines[1] = {0, 0, 0x0000FF, 1}; // not drawn, its pen still made
    const CameraDisplayInfo info = InfoWithDestination(kW, kH);
    for (int i = 0; i < 25000; ++i)
        qmc::DrawDisplayOverlay(s.Dc(), info, marks);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_NE(pen, nullptr);
    DeleteObject(pen);
}

} // namespace
