#pragma once
// A tab page of the settings window: a child dialog with its tab's title.
#include "ui/BaseDialog.h"

class CBasePage : public CBaseDialog {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr std::size_t kTabTitleChars = 64;

    // The tab's title is string tabStringId of the library's module.
    CBasePage(uint32_t tabStringId, uint32_t dialogId);

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnInitDialog(HWND hwnd) override;
    const wchar_t* TabTitle() const { return m_szTabTitle; }

protected:
    wchar_t m_szTabTitle[kTabTitleChars] = {};
};
