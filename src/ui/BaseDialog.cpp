#include "ui/BaseDialog.h"

#include "control/DebugLog.h"
#include "control/ModuleState.h"
#include "resources/resource.h"
#include "ui/DialogUtil.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cwchar>
#include <iterator>

using qmc::ui::kEditChars;

namespace {

constexpr int kMissing = -1;
constexpr int kCurvePenWidth = 2;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kCustomColours = 16;

thread_local int t_modalLoops = 0;

bool Matches(const MessageMapEntry& e, UINT msg, WPARAM wParam)
{
    if (e.message != msg || e.signature > SigWParamContinue)
        return false;
    if (e.id != kAnyId && e.id != LOWORD(wParam))
        return false;
    return e.code == kAnyCode || e.code == HIWORD(wParam);
}

// A radio button that gets the focus unchecked (a refresh moved the check
// away) sends BN_CLICKED too; an automatic one that the user clicks is
// checked before it tells, so only a checked one has been chosen.
bool FromUncheckedRadio(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || !lParam)
        return false;
    HWND control = reinterpret_cast<HWND>(lParam);
    if ((GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) != BS_AUTORADIOBUTTON)
        return false;
    wchar_t cls[16] = {};
    GetClassNameW(control, cls, static_cast<int>(std::size(cls)));
    return _wcsicmp(cls, L"Button") == 0 && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
}

} // namespace

// The root of every chain: no base.
const MessageMap* CBaseDialog::ClassMessageMap()
{
    static const MessageMapEntry entries[] = {qmc::ui::Command(IDOK, &CBaseDialog::OnOK), MessageMapEntry{}};
    static const MessageMap map{nullptr, entries};
    return &map;
}


CBaseDialog::ModalScope::ModalScope() { ++t_modalLoops; }
CBaseDialog::ModalScope::~ModalScope() { --t_modalLoops; }

CBaseDialog::CBaseDialog(uint32_t templateId, HWND parent) : m_hParent(parent), m_nTemplateId(templateId) {}

CBaseDialog::~CBaseDialog()
{
    if (m_hwnd && m_bModeless && IsWindow(m_hwnd) && FromWindow(m_hwnd) == this)
        DestroyWindow(m_hwnd);
    m_pWindowGone->store(true);
}

CBaseDialog* CBaseDialog::FromWindow(HWND hwnd)
{
    return reinterpret_cast<CBaseDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

INT_PTR CALLBACK CBaseDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        if (msg == WM_INITDIALOG) {
            auto* dialog = reinterpret_cast<CBaseDialog*>(lParam);
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            if (dialog)
                dialog->OnInitDialog(hwnd);
            return TRUE;
        }
        CBaseDialog* dialog = FromWindow(hwnd);
        if (!dialog)
            return TRUE; // before WM_INITDIALOG (WM_SETFONT): nothing to route to
        if (dialog->DispatchMessageMap(msg, wParam, lParam) == 0)
            return TRUE;
        return static_cast<INT_PTR>(dialog->WindowProc(hwnd, msg, wParam, lParam));
    } catch (...) {
        return FALSE; // nothing escapes into the dialog manager
    }
}

// The dialog manager's own handling must run for everything not handled
// here (caption hit tests, moving, keyboard): unhandled is FALSE.
LRESULT CBaseDialog::WindowProc(HWND hwnd, UINT msg, WPARAM, LPARAM)
{
    if (FromWindow(hwnd) != this || !m_hwnd)
        return FALSE;
    switch (msg) {
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_CLOSE:
        DebugLog(L"close id:%d\n", GetDlgCtrlID(hwnd));
        if (m_bModeless) {
            DestroyWindow(hwnd);
            return 1;
        }
        EndDialog(hwnd, 0);
        return TRUE;
    case WM_NCDESTROY:
        m_pWindowGone->store(true);
        OnNcDestroy();
        m_hwnd = nullptr;
        // A modal dialog owned by this window went with it; its loop would
        // wait for a message that never comes.
        if (t_modalLoops > 0)
            PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
        break;
    default:
        break;
    }
    return FALSE;
}

int CBaseDialog::OnInitDialog(HWND hwnd)
{
    if (!hwnd)
        return -1;
    m_hwnd = hwnd;
    m_pWindowGone = std::make_shared<std::atomic<bool>>(false);
    DebugLog(L"Create m_hwnd:%x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd)));
    if (m_szTitle[0] != L'\0')
        SetWindowTextW(hwnd, m_szTitle);
    return 0;
}

void CBaseDialog::SetTitle(const wchar_t* title)
{
    std::wmemset(m_szTitle, 0, kTitleChars);
    if (title)
        std::wcsncpy(m_szTitle, title, kTitleChars - 1);
}

int CBaseDialog::DispatchMessageMap(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const MessageMap* map = GetMessageMap();
    if (!map) {
        DebugLog(L"Get pMap err\n");
        return -1;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && m_nOwnWrites > 0)
        return 0; // the dialog's own write, not the user's
    if (FromUncheckedRadio(msg, wParam, lParam))
        return 0; // nobody chose it
    while (map) {
        for (const MessageMapEntry* e = map->entries; e && e->HasHandler(); ++e) {
            if (!Matches(*e, msg, wParam))
                continue;
            switch (e->signature) {
            case SigVoid:
                (this->*e->handler.plain)();
                return 0;
            case SigWParamLParam:
                (this->*e->handler.wParamLParam)(wParam, lParam);
                return 0;
            case SigResult: {
                const LRESULT result = (this->*e->handler.result)(wParam, lParam);
                if (m_hwnd)
                    SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, result);
                return 0;
            }
            case SigWParamXY:
                (this->*e->handler.wParamXY)(wParam, LOWORD(lParam), HIWORD(lParam));
                return 0;
            case SigWParamContinue:
                (this->*e->handler.wParam)(wParam);
                break;
            }
        }
        map = map->base ? map->base() : nullptr;
    }
    return -1;
}

INT_PTR CBaseDialog::DoModal()
{
    m_bModeless = 0;
    const INT_PTR result = DialogBoxParamW(qmc::GetModuleInstance(), MAKEINTRESOURCEW(m_nTemplateId), m_hParent,
                                           DialogProc, reinterpret_cast<LPARAM>(this));
    if (m_hParent)
        SetFocus(m_hParent);
    return result;
}

HWND CBaseDialog::CreateModeless(HWND parent)
{
    m_bModeless = 1;
    m_hParent = parent;
    return CreateDialogParamW(qmc::GetModuleInstance(), MAKEINTRESOURCEW(m_nTemplateId), parent, DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

void CBaseDialog::OnOK() { End(IDOK); }

void CBaseDialog::OnCancel() { End(IDCANCEL); }

void CBaseDialog::End(INT_PTR modalResult)
{
    if (!m_hwnd)
        return;
    if (m_bModeless)
        DestroyWindow(m_hwnd);
    else
        EndDialog(m_hwnd, modalResult);
}

int CBaseDialog::Refresh()
{
    RefreshGuard guard(*this);
    return Update();
}

bool CBaseDialog::DoModalWhileAlive(CBaseDialog& modal, INT_PTR* result)
{
    modal.m_hParent = m_hwnd;
    INT_PTR got = 0;
    if (!SurvivesModal([&] { got = modal.DoModal(); }))
        return false;
    if (result)
        *result = got;
    return true;
}

int CBaseDialog::DisableItem(int id) { return EnableItem(id, false); }

int CBaseDialog::EnableItem(int id, bool enable)
{
    HWND control = Item(id);
    if (!control)
        return kMissing;
    EnableWindow(control, enable ? TRUE : FALSE);
    return 0;
}

int CBaseDialog::GetTrackPos(int id)
{
    HWND control = Item(id);
    return control ? static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0)) : kMissing;
}

int CBaseDialog::SetTrackRange(int id, int min, int max)
{
    HWND control = Item(id);
    if (!control)
        return kMissing;
    SendMessageW(control, TBM_SETRANGEMIN, FALSE, min);
    SendMessageW(control, TBM_SETRANGEMAX, TRUE, max);
    return 0;
}

int CBaseDialog::SetTrackPos(int id, int pos)
{
    HWND control = Item(id);
    if (!control)
        return kMissing;
    SendMessageW(control, TBM_SETPOS, TRUE, pos);
    return 0;
}

double CBaseDialog::GetTrackValue(int id, int steps, double min, double max)
{
    const int position = GetTrackPos(id);
    return (max - min) * position / steps + min;
}

void CBaseDialog::SetCheck(int id, int state)
{
    if (HWND control = Item(id))
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

int CBaseDialog::GetCheck(int id)
{
    HWND control = Item(id);
    return control ? static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0)) : kMissing;
}

int CBaseDialog::SetItemText(int id, const wchar_t* text)
{
    HWND control = Item(id);
    if (!control)
        return kMissing;
    RefreshGuard guard(*this);
    SetWindowTextW(control, text ? text : L"");
    return 0;
}

int CBaseDialog::SetItemDouble(int id, double v)
{
    wchar_t text[qmc::ui::kNumberChars] = {};
    qmc::ui::FormatDouble(text, std::size(text), v);
    return SetItemText(id, text);
}

int CBaseDialog::SetItemInt(int id, int v)
{
    wchar_t text[kEditChars] = {};
    qmc::ui::FormatInt(text, std::size(text), v);
    return SetItemText(id, text);
}

bool CBaseDialog::ReadItemText(int id, wchar_t (&text)[kEditChars]) const
{
    HWND control = Item(id);
    if (!control)
        return false;
    GetWindowTextW(control, text, static_cast<int>(kEditChars));
    return true;
}

int CBaseDialog::GetItemInt(int id, int missing)
{
    wchar_t text[kEditChars] = {};
    return ReadItemText(id, text) ? qmc::ui::TextToInt(text) : missing;
}

double CBaseDialog::GetItemDouble(int id, double missing)
{
    wchar_t text[kEditChars] = {};
    return ReadItemText(id, text) ? qmc::ui::TextToDouble(text) : missing;
}

double CBaseDialog::TextToDouble(wchar_t* text) { return qmc::ui::TextToDouble(text); }
int CBaseDialog::TextToInt(wchar_t* text) { return qmc::ui::TextToInt(text); }

int CBaseDialog::ClearCurve()
{
    HWND control = Item(IDC_CURVE_FRAME);
    if (!control)
        return kMissing;
    RECT r{};
    GetClientRect(control, &r);
    HDC dc = GetDC(control);
    if (!dc)
        return kMissing;
    HBRUSH white = CreateSolidBrush(kWhite);
    FillRect(dc, &r, white);
    DeleteObject(white);
    ReleaseDC(control, dc);
    return 0;
}

int CBaseDialog::DrawCurveLine(int x1, int y1, int x2, int y2)
{
    HWND control = Item(IDC_CURVE_FRAME);
    if (!control)
        return kMissing;
    HDC dc = GetDC(control);
    if (!dc)
        return kMissing;
    HBRUSH brush = CreateSolidBrush(kBlack);
    HPEN pen = CreatePen(PS_SOLID, kCurvePenWidth, kBlack);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    ReleaseDC(control, dc);
    return 0;
}

int CBaseDialog::PickColor(COLORREF* inOut)
{
    // The chooser always opens with white custom colours.
    static COLORREF custom[kCustomColours];
    static CHOOSECOLORW chooser;
    for (COLORREF& c : custom)
        c = kWhite;
    chooser = {};
    chooser.lStructSize = sizeof(chooser);
    chooser.hwndOwner = m_hwnd;
    chooser.rgbResult = inOut ? *inOut : 0;
    chooser.lpCustColors = custom;
    chooser.Flags = CC_RGBINIT;
    BOOL chosen = FALSE;
    if (!SurvivesModal([&] { chosen = ChooseColorW(&chooser); }) || !chosen)
        return -1;
    if (inOut)
        *inOut = chooser.rgbResult;
    return 0;
}
