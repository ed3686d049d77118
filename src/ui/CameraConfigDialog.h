#pragma once
// The settings window of one camera: a modeless dialog with the tab pages
// of the page table and the parameter panel (load mode, groups A to D,
// save, restore defaults, save to and load from a file).
#include "ui/BaseDialog.h"
#include "ui/OpenFileDialog.h"
#include "ui/SettingPages.h"
#include "ui/TabCtl.h"

#include <memory>
#include <span>
#include <vector>

class CCameraConfigDialog : public CBaseDialog {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr int kTabItemWidth = 100;
    static constexpr uint32_t kDefaultPageMask = 0xFF;
    static constexpr std::size_t kTitleTextChars = 128;
    // Sent by another thread that destroys the camera: the window goes on its own thread.
    static constexpr UINT kTearDownMessage = WM_APP + 0x51;

    explicit CCameraConfigDialog(std::span<const SettingPageInfo> table = SettingPageTable());
    ~CCameraConfigDialog() override;

    // Shows (creating it when needed, with mask's pages and firstPage in
    // front) or hides the window; -1 when there is no window.
    int Show(bool show, uint32_t mask, uint32_t firstPage, HWND parent);
    // Destroys the window on the thread that owns it, then the pages.
    void TearDown();

    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnInitDialog(HWND hwnd) override;
    int OnNcDestroy() override;
    // Refreshes every page in tab order.
    int Update() override;

    CTabCtl& Tabs() { return m_TabCtl; }
    // The page of table row row, or null when it was not created.
    CBasePage* PageOfRow(std::size_t row) const;
    uint32_t PageMask() const { return m_nPageMask; }
    uint32_t Group() const { return m_nGroup; }
    uint32_t LoadMode() const { return m_nLoadMode; }

private:
    void CreatePages();
    void DeletePages();
    void RefreshPanel();
    void SetTitleFromCamera(HWND hwnd);
    void SelectLoadMode(int mode);
    void SelectGroup(int group);
    void OnLoadModel() { SelectLoadMode(0); }
    void OnLoadNickname() { SelectLoadMode(1); }
    void OnLoadSerial() { SelectLoadMode(2); }
    void OnGroupA() { SelectGroup(0); }
    void OnGroupB() { SelectGroup(1); }
    void OnGroupC() { SelectGroup(2); }
    void OnGroupD() { SelectGroup(3); }
    void OnSaveParameters();
    void OnRestoreDefaults();
    void OnSaveToFile();
    void OnLoadFromFile();
    bool ChooseAnsiPath(BOOL open, const wchar_t* defaultName, const wchar_t* filterName,
                        char (&path)[OpenFileDialog::kPathChars]);

    uint32_t m_nPageMask = kDefaultPageMask;
    uint32_t m_nGroup = 0;
    uint32_t m_nLoadMode = 0;
    std::span<const SettingPageInfo> m_Table;
    std::vector<std::unique_ptr<CBasePage>> m_Pages; // one slot per table row
    CTabCtl m_TabCtl;
};
