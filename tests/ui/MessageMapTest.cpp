// The message-map dispatch of the library's dialogs, through a real dialog
// window: code and id matching, chaining to the base class's map, the
// handler signatures, and what reaches the window procedure.
#include "LogCapture.h"
#include "TestDialogIds.h"
#include "UiDriver.h"
#include "ui/BaseDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs each row of a message table through a live dialog twice: straight into DispatchMessageMap
// for its return value, then through SendMessageW for the full path. The handlers of MapBase and
// MapDerived and the WindowProc override append to one shared list, so the order of its strings
// shows which map answered and whether the search went on. Further tests cover a class without a
// map, a window with no dialog object behind it, and an edit control whose EN_CHANGE must reach
// the handler for typing but not for the dialog's own writes.
constexpr UINT kResultMessage = WM_APP + 1;
constexpr UINT kXYMessage = WM_APP + 2;
constexpr LRESULT kHandlerResult = 77;

class MapBase : public CBaseDialog {
    QMC_DECLARE_MESSAGE_MAP()

public:
    MapBase() : CBaseDialog(IDD_TEST_MODAL) {}
    std::vector<std::string> calls;

    // Records what the maps left over.
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // A live dialog gets many other messages, so only these are recorded. WM_HSCROLL and
        // kResultMessage are not among them: if their entries failed to match, the list would be
        // empty rather than hold "window proc".
        if (msg == WM_COMMAND || msg == WM_TIMER || msg == kXYMessage)
            calls.push_back("window proc");
        return CBaseDialog::WindowProc(hwnd, msg, wParam, lParam);
    }

private:
    void BaseOnly() { calls.push_back("base 20"); }
    void BaseShared() { calls.push_back("base 21"); }
    void BaseTimer(WPARAM id) { calls.push_back("base timer " + std::to_string(id)); }
};

// Id 21 is also in the derived map, which is searched first, so BaseShared must stay silent. The
// timer entry lets the search continue, which is how one WM_TIMER gets through both maps and on to
// the window procedure.
QMC_MESSAGE_MAP(MapBase, CBaseDialog, Command(20, &MapBase::BaseOnly), Command(21, &MapBase::BaseShared),
                MessageContinue(WM_TIMER, &MapBase::BaseTimer))

class MapDerived : public MapBase {
    QMC_DECLARE_MESSAGE_MAP()

private:
    void KillFocus10() { calls.push_back("kill focus 10"); }
    void Any11() { calls.push_back("any 11"); }
    void Shared21() { calls.push_back("derived 21"); }
    void Timer(WPARAM id) { calls.push_back("timer " + std::to_string(id)); }
    void Scroll(WPARAM w, LPARAM l) { calls.push_back("scroll " + std::to_string(w) + " " + std::to_string(l)); }
    LRESULT Result(WPARAM, LPARAM)
    {
        calls.push_back("result");
        return kHandlerResult;
    }
    void XY(WPARAM w, int x, int y)
    {
        calls.push_back("xy " + std::to_string(w) + " " + std::to_string(x) + " " + std::to_string(y));
    }
};

// Command with a notification code matches that code alone; without one it takes every code,
// BN_CLICKED (0) and EN_CHANGE alike.
QMC_MESSAGE_MAP(MapDerived, MapBase, Command(10, EN_KILLFOCUS, &MapDerived::KillFocus10),
                Command(11, &MapDerived::Any11), Command(21, &MapDerived::Shared21),
                MessageContinue(WM_TIMER, &MapDerived::Timer), Message(WM_HSCROLL, &MapDerived::Scroll),
                MessageResult(kResultMessage, &MapDerived::Result), MessageXY(kXYMessage, &MapDerived::XY))

struct DispatchCase {
    const char* what;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    // 0 when an entry ended the search, -1 when none did. A continuing handler still leaves -1, as
    // the WM_TIMER row shows. The handler's own result, 77, is not returned here.
    int dispatched; // DispatchMessageMap's answer
    // Expected from the SendMessageW pass; the direct call bypasses WindowProc and would never add
    // "window proc".
    std::vector<std::string> calls;
};

// The expected strings hold decoded arguments: TB_THUMBTRACK is 5 and 0x1234 is 4660. The y of
// 40000 is above 32767, so it shows that the high word is read unsigned; as a signed short it
// would be -25536.
const std::vector<DispatchCase> kCases = {
    {"code matches", WM_COMMAND, MAKEWPARAM(10, EN_KILLFOCUS), 0, 0, {"kill focus 10"}},
    {"other code of an entry with a code", WM_COMMAND, MAKEWPARAM(10, EN_CHANGE), 0, -1, {"window proc"}},
    {"code 0 takes a click", WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), 0, 0, {"any 11"}},
    {"code 0 takes EN_CHANGE", WM_COMMAND, MAKEWPARAM(11, EN_CHANGE), 0, 0, {"any 11"}},
    {"base entry through the chain", WM_COMMAND, MAKEWPARAM(20, BN_CLICKED), 0, 0, {"base 20"}},
    {"derived entry first", WM_COMMAND, MAKEWPARAM(21, BN_CLICKED), 0, 0, {"derived 21"}},
    {"no entry", WM_COMMAND, MAKEWPARAM(12, BN_CLICKED), 0, -1, {"window proc"}},
    {"signature 4 goes on", WM_TIMER, 5, 0, -1, {"timer 5", "base timer 5", "window proc"}},
    {"signature 1", WM_HSCROLL, TB_THUMBTRACK, 0x1234, 0, {"scroll 5 4660"}},
    {"signature 3", kXYMessage, 9, MAKELPARAM(3, 40000), 0, {"xy 9 3 40000"}},
    {"signature 2", kResultMessage, 0, 0, 0, {"result"}},
};

class MessageMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test::RegisterCommonControls();
        ASSERT_NE(dialog.CreateModeless(nullptr), nullptr);
    }
    MapDerived dialog;
};

TEST_F(MessageMapTest, DispatchFollowsTheTablesFromDerivedToBase)
{
    for (const DispatchCase& c : kCases) {
        dialog.calls.clear();
        EXPECT_EQ(dialog.DispatchMessageMap(c.msg, c.wParam, c.lParam), c.dispatched) << c.what;
        // The direct dispatch has already run the handlers once; without this clear their entries
        // would be listed twice.
        dialog.calls.clear();
        SendMessageW(dialog.Hwnd(), c.msg, c.wParam, c.lParam);
        EXPECT_EQ(dialog.calls, c.calls) << c.what;
    }
    // The table's last row has already left a message result in the window. Zeroing it proves that
    // the 77 below comes from this send.
    SetWindowLongPtrW(dialog.Hwnd(), DWLP_MSGRESULT, 0);
    EXPECT_EQ(SendMessageW(dialog.Hwnd(), kResultMessage, 0, 0), kHandlerResult);
}

class NoMapDialog : public CBaseDialog {
public:
    const MessageMap* GetMessageMap() const override { return nullptr; }
};

TEST(MessageMap, AClassWithoutAMapHandlesNothing)
{
    LogCapture log;
    NoMapDialog dialog;
    // No window is created: the lookup fails on the null map alone, giving -1 and a log line.
    EXPECT_EQ(dialog.DispatchMessageMap(WM_COMMAND, IDOK, 0), -1);
    EXPECT_TRUE(LogCapture::Contains("Get pMap err"));
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(MessageMap, MessagesBeforeInitDialogReachNoObject)
{
    ui_test::RegisterCommonControls();
    HWND plain = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TEST_MODAL), nullptr,
                                    PlainDialogProc, 0);
    ASSERT_NE(plain, nullptr);
    // The dialog manager sends WM_SETFONT before WM_INITDIALOG, when no object is tied to the
    // window yet. The plain window reproduces that state, and the procedure must cope without an
    // object.
    EXPECT_EQ(CBaseDialog::DialogProc(plain, WM_SETFONT, 0, 0), TRUE);
    DestroyWindow(plain);
}

// The page's own writes never come back as the user's edits.
class EchoDialog : public CBaseDialog {
    QMC_DECLARE_MESSAGE_MAP()

public:
    EchoDialog() : CBaseDialog(IDD_TEST_MODAL) {}
    int Update() override
    {
        // Windows sends EN_CHANGE before this call returns, so the notification arrives while
        // Update is still running.
        SetDlgItemTextW(m_hwnd, IDC_TEST_EDIT, L"31"); // a raw write inside Update
        return 0;
    }
    std::vector<int> typed;

private:
    void OnEditChange() { typed.push_back(GetItemInt(IDC_TEST_EDIT, -1)); }
};

QMC_MESSAGE_MAP(EchoDialog, CBaseDialog, Command(IDC_TEST_EDIT, EN_CHANGE, &EchoDialog::OnEditChange))

TEST(RefreshGuard, OnlyTheUsersEditsReachTheHandler)
{
    ui_test::RegisterCommonControls();
    EchoDialog dialog;
    ASSERT_NE(dialog.CreateModeless(nullptr), nullptr);
    HWND edit = GetDlgItem(dialog.Hwnd(), IDC_TEST_EDIT);

    dialog.SetItemInt(IDC_TEST_EDIT, 12);
    dialog.SetItemDouble(IDC_TEST_EDIT, 2.5);
    dialog.SetItemText(IDC_TEST_EDIT, L"40");
    dialog.Refresh();
    EXPECT_TRUE(dialog.typed.empty());
    EXPECT_EQ(ui_test::ItemText(dialog.Hwnd(), IDC_TEST_EDIT), L"31");

    // The longest number text fits whole, and stays the dialog's own.
    dialog.SetItemDouble(IDC_TEST_EDIT, 1e308);
    const std::wstring huge = ui_test::ItemText(dialog.Hwnd(), IDC_TEST_EDIT);
    // 1e308 has 309 digits before the point; the point and four decimals make 314.
    EXPECT_EQ(huge.size(), 314u);
    EXPECT_EQ(huge.substr(huge.size() - 5), L".0000");
    EXPECT_TRUE(dialog.typed.empty());
    dialog.SetItemText(IDC_TEST_EDIT, L"31");

    // Puts the caret after the two characters of "31", so that the typed 7 gives 317. The single
    // entry in typed also shows that handling resumes after the guarded writes.
    SendMessageW(edit, EM_SETSEL, 2, 2);
    SendMessageW(edit, WM_CHAR, L'7', 0); // the user types behind "31"
    EXPECT_EQ(dialog.typed, std::vector<int>{317});
}

} // namespace
