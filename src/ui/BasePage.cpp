#include "ui/BasePage.h"

#include "control/ModuleState.h"

QMC_MESSAGE_MAP(CBasePage, CBaseDialog)

CBasePage::CBasePage(uint32_t tabStringId, uint32_t dialogId) : CBaseDialog(dialogId)
{
    LoadStringW(qmc::GetModuleInstance(), tabStringId, m_szTabTitle, static_cast<int>(kTabTitleChars));
}

// Keeps the page a control parent, so that Tab moves into its controls.
LRESULT CBasePage::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (FromWindow(hwnd) != this || !m_hwnd)
        return 0;
    if (msg == WM_STYLECHANGING && static_cast<int>(wParam) == GWL_EXSTYLE) {
        reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CONTROLPARENT;
        return 0;
    }
    return CBaseDialog::WindowProc(hwnd, msg, wParam, lParam);
}

int CBasePage::OnInitDialog(HWND hwnd)
{
    if (!hwnd)
        return 0;
    return CBaseDialog::OnInitDialog(hwnd);
}
