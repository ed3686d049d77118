// The settings window: which pages a camera gets, which one shows, showing
// and closing, tab changes, and teardown with the camera.
#include "SettingWindowFixture.h"
#include "ui/TabCtl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace {

// Opens a CCameraConfigDialog on a simulated camera and checks which pages it builds, which one is
// visible and what is left after it ends. Many tests use the fixture's window and its kTestPages
// table, where the default mask gives rows 0, 1, 4 and 5, so tab indices and table rows are
// different numbers. The tests on the camera's own window first drop the fixture's one and go
// through ShowSettingPage. ContrastPage::s_alive counts the living pages, which shows whether a
// teardown deleted them. LoadText, Dark and ExpectWholeTabTitles serve the checks on titles.
std::wstring LoadText(UINT id)
{
    wchar_t text[128] = {};
    LoadStringW(GetModuleHandleW(nullptr), id, text, 128);
    return text;
}

// Each of the three colour bytes has to be below 128, so a strong pure colour such as 0x0000FF
// does not count; the fourth byte is ignored.
bool Dark(uint32_t bgr)
{
    return (bgr & 0xFF) < 0x80 && (bgr >> 8 & 0xFF) < 0x80 && (bgr >> 16 & 0xFF) < 0x80;
}

// Each tab's title, as the screenshot of dialog shows it, ends inside its
// tab: a title cut by the page beside the tabs runs into the tab's edge.
void ExpectWholeTabTitles(HWND dialog, const ui_test::Screenshot& shot)
{
    constexpr int kBorder = 3; // the tab's own edge lines
    constexpr int kClearAtEdge = 2;
    HWND tab = GetDlgItem(dialog, IDC_SETTING_TAB);
    RECT window{};
    GetWindowRect(dialog, &window);
    const int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        RECT r{};
        SendMessageW(tab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        // A RECT is passed as its two corner points. They go to screen coordinates and then to
        // ones relative to the window's corner, where the screenshot's pixel 0,0 lies.
        MapWindowPoints(tab, nullptr, reinterpret_cast<POINT*>(&r), 2);
        OffsetRect(&r, -window.left, -window.top);
        int rightmost = -1;
        // Border lines are left out at the top, bottom and left but not at the right, because a
        // cut title shows itself by reaching there. With no dark pixel, rightmost stays -1 and the
        // first check fails.
        for (int y = r.top + kBorder; y < r.bottom - kBorder; ++y)
            for (int x = r.left + kBorder; x < r.right; ++x)
                if (Dark(shot.At(x, y)))
                    rightmost = std::max(rightmost, x);
        EXPECT_GT(rightmost, r.left + kBorder) << "tab " << i << ": no title";
        EXPECT_LT(rightmost, r.right - kClearAtEdge) << "tab " << i << " is cut at its edge";
    }
}

CameraDeviceInfo Described(uint32_t kind, const char* product, std::size_t bytes = 0)
{
    CameraDeviceInfo info{};
    info.deviceKind = kind;
    // No terminator is copied; a short name is ended by the zeros of info{}. Passing bytes copies
    // a fixed number instead, as for a name that has no terminator in it.
    std::memcpy(info.productName, product, bytes ? bytes : std::strlen(product));
    return info;
}

TEST(PageTable, PagesFollowMaskDeviceKindAndProductName)
{
    const SettingPageInfo& byMask = kTestPages[1];   // 0x02
    const SettingPageInfo& byKind = kTestPages[2];   // 0x100 and a network camera
    const SettingPageInfo& byName = kTestPages[3];   // the guide model
    char fullField[33] = "L7WQ860E-BHN";
    std::memset(fullField + 12, 'X', 20); // the model name, then 20 more bytes, unterminated
    const CameraDeviceInfo usb = Described(0x1201, "QM-SIM130C");
    const CameraDeviceInfo net = Described(CameraControl::kNetworkDeviceKind, "QM-SIM130C");
    const CameraDeviceInfo guide = Described(0x1201, kGuideProduct);
    const CameraDeviceInfo lower = Described(0x1201, "l7wq860e-bhn");
    // 12 + 20 = 32 bytes are copied, without the zero that closes fullField; the name begins with
    // the model's, so a comparison by prefix would accept it.
    const CameraDeviceInfo longer = Described(0x1201, fullField, 32);
    // 0xFD is 0xFF without 0x02, and 0x1FF is the mask that adds 0x100. A kind row needs its bit
    // and the kind together, a name row ignores the mask, and without a device description a row
    // with a kind or a name is refused.
    struct Case {
        const char* what;
        const SettingPageInfo& row;
        uint32_t mask;
        const CameraDeviceInfo* device;
        bool wanted;
    } cases[] = {
        {"bit set", byMask, 0xFF, &usb, true},
        {"bit clear", byMask, 0xFD, &usb, false},
        {"bit set, no description", byMask, 0x02, nullptr, true},
        {"kind row, default mask", byKind, 0xFF, &net, false},
        {"kind row, bit, other kind", byKind, 0x1FF, &usb, false},
        {"kind row, bit and kind", byKind, 0x100, &net, true},
        {"kind row, no description", byKind, 0x1FF, nullptr, false},
        {"name row, its product, no bits", byName, 0, &guide, true},
        {"name row, its product, all bits", byName, 0xFFFFFFFF, &guide, true},
        {"name row, other product", byName, 0xFFFFFFFF, &usb, false},
        {"name row, other case", byName, 0xFF, &lower, false},
        {"name row, longer field", byName, 0xFF, &longer, false},
        {"name row, no description", byName, 0xFF, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageWanted(c.row, c.mask, c.device), c.wanted) << c.what;
}

TEST_F(SettingWindow, TheMaskChoosesThePagesInTableOrder)
{
    HWND w = ShowWindowOf();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindowVisible(w));
    ASSERT_EQ(window->Tabs().PageCount(), 4u);
    EXPECT_EQ(SendMessageW(Tab(), TCM_GETITEMCOUNT, 0, 0), 4);
    for (uint32_t i = 0; i < 4; ++i) {
        // Tab i belongs to row kDefaultMaskRows[i], so tab 2 is row 4; rows 2 and 3 get no page,
        // and PageOfRow gives null for them.
        EXPECT_EQ(window->Tabs().Page(i), window->PageOfRow(kDefaultMaskRows[i])) << i;
        EXPECT_STREQ(window->Tabs().Page(i)->TabTitle(), L"Test page");
        EXPECT_EQ(GetParent(window->Tabs().Page(i)->Hwnd()), w);
    }
    EXPECT_EQ(window->PageOfRow(2), nullptr);
    EXPECT_EQ(window->PageOfRow(3), nullptr);
    EXPECT_EQ(VisibleRows(), std::vector<std::size_t>{0});

    // Pages sit beside the tabs, inside the tab control.
    RECT page{}, tab{};
    GetWindowRect(Page(0)->Hwnd(), &page);
    GetWindowRect(Tab(), &tab);
    // Both rectangles are in screen coordinates, so the differences are offsets inside the tab
    // control: the tabs take kTabItemWidth on the left and the page starts one margin further.
    EXPECT_EQ(page.left - tab.left, CCameraConfigDialog::kTabItemWidth + CTabCtl::kPageMargin);
    EXPECT_EQ(page.top - tab.top, CTabCtl::kPageMargin);
    EXPECT_EQ(tab.right - page.right, CTabCtl::kPageMargin);

    ui_test::SaveScreenshot(w, "settings_window");
    EXPECT_EQ(Page(0)->updates, 1);
    // Setting the edit's text raises EN_CHANGE as typing does; the count shows that the page's
    // handler was not run for it.
    EXPECT_EQ(Page(0)->edits, 0); // the page's first text was its own
}

// The argument is a tab index, not a table row: index 3 shows row 5.
TEST_F(SettingWindow, TheFirstPageIndexShowsThatTab)
{
    ShowWindowOf(CCameraConfigDialog::kDefaultPageMask, 3);
    EXPECT_EQ(SendMessageW(Tab(), TCM_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(VisibleRows(), std::vector<std::size_t>{5});

    // The index counts at every showing.
    ASSERT_EQ(window->Show(true, CCameraConfigDialog::kDefaultPageMask, 1, nullptr), 0);
    EXPECT_EQ(VisibleRows(), std::vector<std::size_t>{1});
}

TEST_F(SettingWindow, ClickedTabsShowTheirPage)
{
    HWND w = ShowWindowOf();
    // The window opens on tab 0, so this order makes each step a real change and comes back to the
    // first page.
    for (int i : {2, 1, 3, 0}) {
        ui_test::SelectTab(w, IDC_SETTING_TAB, i);
        EXPECT_EQ(VisibleRows(), std::vector<std::size_t>{kDefaultMaskRows[i]}) << i;
        ui_test::SaveScreenshot(w, "settings_tab_" + std::to_string(i));
    }
}

TEST_F(SettingWindow, AnIndexBeyondThePagesSelectsNothing)
{
    HWND w = ShowWindowOf(CCameraConfigDialog::kDefaultPageMask, 40);
    EXPECT_TRUE(VisibleRows().empty());

    // A selection change from no selection at all, then a real one.
    SendMessageW(Tab(), TCM_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ui_test::SelectTab(w, IDC_SETTING_TAB, -1);
    EXPECT_TRUE(VisibleRows().empty());
    ui_test::SelectTab(w, IDC_SETTING_TAB, 2);
    EXPECT_EQ(VisibleRows(), std::vector<std::size_t>{4});
}

TEST_F(SettingWindow, ShowingTwiceKeepsOneWindowAndHidingKeepsIt)
{
    EXPECT_EQ(window->Show(false, CCameraConfigDialog::kDefaultPageMask, 0, nullptr), -1);
    EXPECT_EQ(window->Hwnd(), nullptr);

    HWND first = ShowWindowOf();
    HWND second = ShowWindowOf(0x01); // a new mask waits for a new window
    EXPECT_EQ(first, second);
    EXPECT_EQ(window->Tabs().PageCount(), 4u);
    EXPECT_EQ(ui_test::ThreadDialogs(GetCurrentThreadId()), std::vector<HWND>{first});

    EXPECT_EQ(window->Show(false, 0, 0, nullptr), 0);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_FALSE(IsWindowVisible(first));
}

TEST_F(SettingWindow, ClosingDeletesThePagesAndShowingRebuildsThem)
{
    HWND first = ShowWindowOf();
    ContrastPage* oldPage = Page(0);
    EXPECT_EQ(ContrastPage::s_alive, 4);
    SendMessageW(first, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(window->Hwnd(), nullptr);
    EXPECT_EQ(ContrastPage::s_alive, 0);
    EXPECT_EQ(window->Tabs().PageCount(), 0u);

    // 0x09 picks rows 0 and 5, which shows that the mask is read anew once the old window is gone.
    HWND second = ShowWindowOf(0x01 | 0x08);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ContrastPage::s_alive, 2);
    EXPECT_EQ(window->Tabs().PageCount(), 2u);
    EXPECT_EQ(VisibleRows(), std::vector<std::size_t>{0});
    static_cast<void>(oldPage);

    // OK ends the modeless window the same way.
    Command(IDOK);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(ContrastPage::s_alive, 0);
}

TEST_F(SettingWindow, DestroyingTheDialogWithItsWindowOpenLeavesNoWindow)
{
    HWND w = ShowWindowOf();
    HWND page = Page(0)->Hwnd();
    window.reset();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(page));
    EXPECT_EQ(ContrastPage::s_alive, 0);
}

TEST_F(SettingWindow, RefreshedTextsStayOnThePageTypedOnesReachTheCamera)
{
    ShowWindowOf();
    ASSERT_EQ(camera->SetContrast(40), 0);
    window->Update();
    HWND edit = GetDlgItem(Page(0)->Hwnd(), IDC_PAGE_EDIT);
    EXPECT_EQ(ui_test::Text(edit), L"40");
    // A refresh that counted as an edit would send the text back to the camera through
    // OnEditChange; the hidden pages are checked as well.
    for (std::size_t row : kDefaultMaskRows)
        EXPECT_EQ(Page(row)->edits, 0) << row;

    // Selects the old text so that the typed 7 replaces 40; otherwise the camera would get a
    // number with three digits.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, L'7', 0);
    EXPECT_EQ(Page(0)->edits, 1);
    EXPECT_EQ(camera->Parameter().image.contrast, 7u);
}

// The camera's own window, with no pages of its own table yet.
TEST_F(SettingWindow, TheCamerasWindowGoesWithTheCamera)
{
    window.reset();
    EXPECT_EQ(camera->ShowSettingPage(false), -1);
    ASSERT_EQ(camera->ShowSettingPage(true), 0);
    HWND w = camera->ConfigDialog().Hwnd();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(camera->ShowSettingPage(false), 0);
    EXPECT_FALSE(IsWindowVisible(w));
    ASSERT_EQ(camera->ShowSettingPage(true), 0);
    Close();
    EXPECT_FALSE(IsWindow(w));
}

// The library's own pages, whichever the table holds: each one shows when
// its tab is chosen, takes a refresh, and leaves its picture.
TEST_F(SettingWindow, EveryPageOfTheCamerasWindowIsPictured)
{
    window.reset();
    // Set before the window is shown, since an open window keeps the pages it was built with.
    ASSERT_EQ(camera->SetActivePage(0x1FF, 0), 0);
    ASSERT_EQ(camera->ShowSettingPage(true), 0);
    CCameraConfigDialog& settings = camera->ConfigDialog();
    HWND w = settings.Hwnd();
    ui_test::SaveScreenshot(w, "camera_settings");
    settings.Update();
    for (uint32_t i = 0; i < settings.Tabs().PageCount(); ++i) {
        ui_test::SelectTab(w, IDC_SETTING_TAB, static_cast<int>(i));
        CBasePage* page = settings.Tabs().Page(i);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(IsWindowVisible(page->Hwnd())) << i;
        const ui_test::Screenshot shot =
            ui_test::SaveScreenshot(w, "page_" + std::to_string(i) + "_" + std::to_string(page->TemplateId()));
        ExpectWholeTabTitles(w, shot);
    }
}

// A title keeps the tabs' size where it fits the width, and takes the
// largest smaller size that fits where it does not.
TEST(TabTitles, EachIsDrawnAtTheLargestSizeThatFits)
{
    const UINT titles[] = {IDS_TAB_DEVINFO, IDS_TAB_IMAGE,     IDS_TAB_EXPOSURE, IDS_TAB_WHITE_BALANCE,
                           IDS_TAB_CROSSHAIR, IDS_TAB_VIDEO_OUT, IDS_TAB_RESOLUTION, IDS_TAB_GAMMA,
                           IDS_TAB_GIGE,    IDS_TAB_GUIDE};
    HDC dc = GetDC(nullptr);
    // Measures with a font of its own, so the result of FittingTabFontHeight is checked against
    // GDI and not against itself.
    const auto widthAt = [&](const std::wstring& text, int height, int weight) {
        HFONT font = CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                                 CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        DeleteObject(font);
        return static_cast<int>(size.cx);
    };
    for (UINT id : titles) {
        const std::wstring text = LoadText(id);
        ASSERT_FALSE(text.empty()) << id;
        for (const auto& [design, weight] : {std::pair{14, FW_NORMAL}, std::pair{20, FW_BOLD}})
            for (int width : {89, 60}) {
                SCOPED_TRACE(ui_test::Narrow(text) + " " + std::to_string(weight) + " in " + std::to_string(width));
                const int h = qmc::ui::FittingTabFontHeight(dc, text.c_str(), int(text.size()), design, weight, width);
                EXPECT_LE(h, design);
                EXPECT_LE(widthAt(text, h, weight), width);
                // A smaller size is right when one step more would no longer fit: a result of 12
                // for a design of 14 means that 12 fits the width and 13 does not.
                if (h < design) {
                    EXPECT_GT(widthAt(text, h + 1, weight), width);
                }
            }
    }
    ReleaseDC(nullptr, dc);
}

// Closing the camera on another thread ends the window on its own thread:
// the closing thread waits while this one pumps.
TEST_F(SettingWindow, ClosingTheCameraOnAnotherThreadEndsTheWindowHere)
{
    window.reset();
    ASSERT_EQ(camera->ShowSettingPage(true), 0);
    HWND w = camera->ConfigDialog().Hwnd();
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        camera.reset();
        closed = true;
    });
    // A window can be destroyed by its own thread alone, so the closing thread depends on this one
    // handling messages. Joining first would leave both waiting for each other; closed turns true
    // after camera.reset() has returned, so the join is then short.
    EXPECT_TRUE(ui_test::PumpUntil([&] { return closed.load(); }));
    closer.join();
    EXPECT_FALSE(IsWindow(w));
}

// A page handler in a modal dialog when the window is torn down from
// another thread: the dialog ends with the window and the handler returns
// without touching the page it ran on.
TEST_F(SettingWindow, APageHandlerInAModalDialogOutlivesTheTeardown)
{
    ShowWindowOf();
    HWND page = Page(0)->Hwnd();
    const auto click = [&] {
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_CLICKED), 0);
        return 0;
    };
    ContrastPage::s_modalOutcome.clear();
    ui_test::RunModal(click, [](HWND d) { ui_test::Click(d, IDOK); });
    EXPECT_EQ(ContrastPage::s_modalOutcome, "page alive");

    ContrastPage::s_modalOutcome.clear();
    // The pages are deleted while OnModalButton is still on the stack. DoModalWhileAlive then
    // returns false, and the handler writes the static outcome and returns without reading a
    // member.
    ui_test::RunModal(click, [&](HWND) { window.reset(); });
    EXPECT_EQ(ContrastPage::s_modalOutcome, "window gone");
    EXPECT_FALSE(IsWindow(page));
    EXPECT_EQ(ContrastPage::s_alive, 0);
}

} // namespace
