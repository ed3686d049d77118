#pragma once
// The settings window's owner-drawn vertical tab control: the pages in tab
// order, placed beside the tabs, one of them shown.
#include <windows.h>

#include <cstdint>

class CBasePage;

class CTabCtl {
public:
    static constexpr uint32_t kMaxPages = 32;
    static constexpr int kItemHeight = 40;
    static constexpr int kPageMargin = 5;

    CTabCtl() = default;
    virtual ~CTabCtl() = default;
    CTabCtl(const CTabCtl&) = delete;
    CTabCtl& operator=(const CTabCtl&) = delete;

    // Finds the tab control of dialog and works out the page rectangle.
    int Init(HWND dialog, int itemWidth);
    int AddPage(CBasePage* page);
    int ShowCurrentPage();
    // 0 when drawn (or nothing to draw), -1 when the item is not this tab's.
    int OnDrawItem(HWND dialog, const DRAWITEMSTRUCT* item);
    // 0 when the notification was this tab's, -1 otherwise.
    int OnNotify(WPARAM id, const NMHDR* header);

    // Forgets the pages and the tabs (the pages' windows are not touched).
    void Clear();

    HWND Window() const { return m_hTab; }
    uint32_t PageCount() const { return m_nPageCount; }
    CBasePage* Page(uint32_t index) const { return index < m_nPageCount ? m_pPages[index] : nullptr; }
    uint32_t CurrentIndex() const { return m_nCurrent; }
    void SetCurrentIndex(uint32_t index) { m_nCurrent = index; }
    const RECT& PageRect() const { return m_PageRect; }

private:
    void ShowPage(uint32_t index, int how);

    HWND m_hTab = nullptr;
    uint32_t m_nId = static_cast<uint32_t>(-1);
    int m_nItemWidth = 100;
    int m_nItemHeight = kItemHeight;
    RECT m_PageRect = {};
    CBasePage* m_pPages[kMaxPages] = {};
    uint32_t m_nPageCount = 0;
    uint32_t m_nCurrent = 0;
};

namespace qmc::ui {

// The largest height, at most height, at which text in the tabs' font of
// weight is no wider than width pixels on dc (the smallest size when none is).
int FittingTabFontHeight(HDC dc, const wchar_t* text, int length, int height, int weight, int width);

} // namespace qmc::ui
