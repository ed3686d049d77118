// Modal dialogs of the library under the dialog manager: results, moving
// by the caption, and the colour chooser.
#include "TestDialogIds.h"
#include "UiDriver.h"
#include "ui/BaseDialog.h"

#include <gtest/gtest.h>

namespace {

class ModalDialog : public CBaseDialog {
public:
    ModalDialog() : CBaseDialog(IDD_TEST_MODAL) {}
    int OnNcDestroy() override
    {
        ++ncDestroys;
        return 0;
    }
    int ncDestroys = 0;
};

class ModalDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ui_test::RegisterCommonControls(); }
};

TEST_F(ModalDialogTest, OkGivesOneAndTheCloseBoxZero)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> end;
        INT_PTR result;
    };
    const Case cases[] = {
        {"OK", [](HWND d) { ui_test::Click(d, IDOK); }, 1},
        {"close box", [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
        {"WM_CLOSE", [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }, 0},
    };
    for (const Case& c : cases) {
        ModalDialog dialog;
        HWND shown = nullptr;
        const INT_PTR result = ui_test::RunModal([&] { return dialog.DoModal(); },
                                                 [&](HWND d) {
                                                     shown = d;
                                                     c.end(d);
                                                 });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_FALSE(IsWindow(shown)) << c.what;
        EXPECT_EQ(dialog.Hwnd(), nullptr) << c.what;
        EXPECT_EQ(dialog.ncDestroys, 1) << c.what;
    }
}

// The dialog manager's own answer must come through: the caption is where
// the dialog is dragged and closed from.
TEST_F(ModalDialogTest, TheCaptionIsHitAsCaption)
{
    ModalDialog dialog;
    LRESULT caption = HTNOWHERE, client = HTNOWHERE;
    ui_test::RunModal([&] { return dialog.DoModal(); },
                      [&](HWND d) {
                          RECT r{};
                          GetWindowRect(d, &r);
                          const int x = (r.left + r.right) / 2;
                          const int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
                          caption = SendMessageW(d, WM_NCHITTEST, 0, MAKELPARAM(x, y));
                          client = SendMessageW(d, WM_NCHITTEST, 0, MAKELPARAM(x, r.bottom - 8));
                          ui_test::Click(d, IDOK);
                      });
    EXPECT_EQ(caption, HTCAPTION);
    EXPECT_EQ(client, HTCLIENT);
}

TEST_F(ModalDialogTest, ColourChooserResults)
{
    ModalDialog owner;
    ASSERT_NE(owner.CreateModeless(nullptr), nullptr);

    // Chosen without a place to write to: nothing is written, 0.
    EXPECT_EQ(ui_test::RunModal([&] { return owner.PickColor(nullptr); }, [](HWND d) { ui_test::Click(d, IDOK); }),
              0);

    // Chosen: the colour given in is the one the chooser starts from.
    COLORREF colour = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(ui_test::RunModal([&] { return owner.PickColor(&colour); }, [](HWND d) { ui_test::Click(d, IDOK); }),
              0);
    EXPECT_EQ(colour, RGB(0x12, 0x34, 0x56));

    // Cancelled: -1 and the colour kept.
    colour = RGB(1, 2, 3);
    EXPECT_EQ(ui_test::RunModal([&] { return owner.PickColor(&colour); },
                                [](HWND d) { ui_test::Click(d, IDCANCEL); }),
              -1);
    EXPECT_EQ(colour, RGB(1, 2, 3));
}

} // namespace
