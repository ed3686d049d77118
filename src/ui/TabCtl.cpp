#include "ui/TabCtl.h"

#include "resources/resource.h"
#include "ui/BasePage.h"

#include <commctrl.h>

#include <cwchar>

namespace {

constexpr int kTextLeft = 8;
constexpr int kNormalTextTop = 10;
constexpr int kSelectedTextTop = 14;
constexpr int kNormalFontShrink = 26;   // 14 for the 40-pixel items
constexpr int kSelectedFontShrink = 20; // 20 for the 40-pixel items
constexpr int kTextRight = 3;           // pixels kept clear at the item's right edge
constexpr int kSmallestFontHeight = 6;

// "Arial" of the given height and weight.
HFONT TabFont(int height, int weight)
{
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                       CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
}

} // namespace

int qmc::ui::FittingTabFontHeight(HDC dc, const wchar_t* text, int length, int height, int weight, int width)
{
    for (; height > kSmallestFontHeight; --height) {
        HFONT font = TabFont(height, weight);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        const BOOL measured = GetTextExtentPoint32W(dc, text, length, &size);
        SelectObject(dc, old);
        DeleteObject(font);
        if (measured && size.cx <= width)
            break;
    }
    return height;
}

int CTabCtl::Init(HWND dialog, int itemWidth)
{
    if (!dialog)
        return E_POINTER;
    m_hTab = GetDlgItem(dialog, IDC_SETTING_TAB);
    if (!m_hTab)
        return E_UNEXPECTED;
    m_nId = IDC_SETTING_TAB;
    m_nItemWidth = itemWidth;
    m_nItemHeight = kItemHeight;
    RECT screen{};
    GetWindowRect(m_hTab, &screen);
    POINT origin{screen.left, screen.top};
    ScreenToClient(dialog, &origin);
    const int width = screen.right - screen.left;
    const int height = screen.bottom - screen.top;
    m_PageRect = {origin.x + itemWidth + kPageMargin, origin.y + kPageMargin, origin.x + width - kPageMargin,
                  origin.y + height - kPageMargin};
    SendMessageW(m_hTab, TCM_SETITEMSIZE, 0, MAKELPARAM(m_nItemHeight, m_nItemWidth));
    return 0;
}

int CTabCtl::AddPage(CBasePage* page)
{
    if (!page)
        return E_POINTER;
    if (m_nPageCount >= kMaxPages)
        return -1;
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<wchar_t*>(page->TabTitle());
    item.iImage = -1;
    if (m_hTab)
        SendMessageW(m_hTab, TCM_INSERTITEMW, m_nPageCount, reinterpret_cast<LPARAM>(&item));
    if (HWND w = page->Hwnd())
        MoveWindow(w, m_PageRect.left, m_PageRect.top, m_PageRect.right - m_PageRect.left,
                   m_PageRect.bottom - m_PageRect.top, TRUE);
    m_pPages[m_nPageCount++] = page;
    return 0;
}

void CTabCtl::ShowPage(uint32_t index, int how)
{
    CBasePage* page = Page(index);
    if (!page || !page->Hwnd())
        return;
    ShowWindow(page->Hwnd(), how);
    InvalidateRect(page->Hwnd(), nullptr, TRUE);
}

int CTabCtl::ShowCurrentPage()
{
    if (m_hTab)
        SendMessageW(m_hTab, TCM_SETCURSEL, m_nCurrent, 0);
    for (uint32_t i = 0; i < m_nPageCount; ++i)
        ShowPage(i, SW_HIDE);
    ShowPage(m_nCurrent, SW_SHOWNORMAL);
    return 0;
}

// Only indices below the page count name a page: an index stored from the
// API, or -1 from TCM_GETCURSEL, selects nothing.
int CTabCtl::OnNotify(WPARAM id, const NMHDR* header)
{
    if (!header || static_cast<uint32_t>(id) != m_nId)
        return -1;
    if (header->code != static_cast<UINT>(TCN_SELCHANGE))
        return 0;
    const LRESULT selected = m_hTab ? SendMessageW(m_hTab, TCM_GETCURSEL, 0, 0) : -1;
    ShowPage(m_nCurrent, SW_HIDE);
    m_nCurrent = static_cast<uint32_t>(selected);
    ShowPage(m_nCurrent, SW_SHOW);
    return 0;
}

int CTabCtl::OnDrawItem(HWND, const DRAWITEMSTRUCT* item)
{
    if (!item || item->CtlType != ODT_TAB || item->CtlID != m_nId)
        return -1;
    if (item->itemAction != ODA_DRAWENTIRE)
        return 0;
    CBasePage* page = Page(item->itemID);
    if (!page)
        return 0;
    HDC dc = item->hDC;
    const wchar_t* text = page->TabTitle();
    const int length = static_cast<int>(std::wcslen(text));
    const RECT& r = item->rcItem;
    const bool selected = item->itemState != 0;
    if (selected) {
        HBRUSH background = CreateSolidBrush(GetBkColor(dc));
        FillRect(dc, &r, background);
        DeleteObject(background);
    }
    const int designHeight = m_nItemHeight - (selected ? kSelectedFontShrink : kNormalFontShrink);
    const int weight = selected ? FW_BOLD : FW_NORMAL;
    // A title wider than its tab is drawn smaller, centred where the design size would be.
    const int height = qmc::ui::FittingTabFontHeight(dc, text, length, designHeight, weight,
                                                     r.right - r.left - kTextLeft - kTextRight);
    const int top = r.top + (selected ? kSelectedTextTop : kNormalTextTop) + (designHeight - height) / 2;
    HFONT font = TabFont(height, weight);
    HGDIOBJ old = SelectObject(dc, font);
    TextOutW(dc, r.left + kTextLeft, top, text, length);
    SelectObject(dc, old);
    DeleteObject(font);
    return 0;
}

void CTabCtl::Clear()
{
    m_nPageCount = 0;
    for (CBasePage*& page : m_pPages)
        page = nullptr;
    if (m_hTab && IsWindow(m_hTab))
        SendMessageW(m_hTab, TCM_DELETEALLITEMS, 0, 0);
}
