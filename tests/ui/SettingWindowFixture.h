#pragma once
// A settings window of a camera control on a simulated camera, built from
// a page table of test pages, on the test thread.
#include "TestDialogIds.h"
#include "UiDriver.h"
#include "control/CameraControlSimFixture.h"
#include "resources/resource.h"
#include "ui/CameraConfigDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A page that shows the camera's contrast in its edit and sets what the
// user types there.
class ContrastPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    ContrastPage(uint32_t tabStringId, uint32_t dialogId) : CBasePage(tabStringId, dialogId) { ++s_alive; }
    ~ContrastPage() override { --s_alive; }
    int OnInitDialog(HWND hwnd) override
    {
        CBasePage::OnInitDialog(hwnd);
        return Update();
    }
    int Update() override
    {
        ++updates;
        if (m_pCamera)
            SetItemInt(IDC_PAGE_EDIT, static_cast<int>(m_pCamera->Parameter().image.contrast));
        return 0;
    }
    bool Visible() const { return m_hwnd && IsWindowVisible(m_hwnd); }

    static inline int s_alive = 0;
    static inline std::string s_modalOutcome;
    int updates = 0;
    int edits = 0;

private:
    // As a page's region button does: a modal dialog, then the camera.
    void OnModalButton()
    {
        CBaseDialog modal(IDD_TEST_MODAL);
        INT_PTR result = 0;
        if (!DoModalWhileAlive(modal, &result)) {
            s_modalOutcome = "window gone";
            return;
        }
        s_modalOutcome = m_pCamera && m_hwnd ? "page alive" : "page broken";
    }
    void OnEditChange()
    {
        ++edits;
        if (m_pCamera)
            m_pCamera->SetContrast(GetItemInt(IDC_PAGE_EDIT, -1));
    }
};

inline QMC_MESSAGE_MAP(ContrastPage, CBasePage, Command(IDC_PAGE_EDIT, EN_CHANGE, &ContrastPage::OnEditChange),
                       Command(IDC_TEST_BUTTON, &ContrastPage::OnModalButton))

constexpr char kGuideProduct[] = "L7WQ860E-BHN";

// Rows 0, 1, 4 and 5 are taken by the default mask on a simulated camera.
inline const SettingPageInfo kTestPages[] = {
    {0x01, 0, nullptr, IDS_TEST_TAB, IDD_TEST_PAGE, NewPage<ContrastPage>},
    {0x02, 0, nullptr, IDS_TEST_TAB, IDD_TEST_PAGE, NewPage<ContrastPage>},
    {0x100, CameraControl::kNetworkDeviceKind, nullptr, IDS_TEST_TAB, IDD_TEST_PAGE, NewPage<ContrastPage>},
    {0, 0, kGuideProduct, IDS_TEST_TAB, IDD_TEST_PAGE, NewPage<ContrastPage>},
    {0x04, 0, nullptr, IDS_TEST_TAB, IDD_TEST_PAGE, NewPage<ContrastPage>},
    {0x08, 0, nullptr, IDS_TEST_TAB, IDD_TEST_PAGE, NewPage<ContrastPage>},
};
constexpr std::size_t kDefaultMaskRows[] = {0, 1, 4, 5};

class SettingWindow : public CameraControlSim {
protected:
    void SetUp() override
    {
        ui_test::RegisterCommonControls();
        live = AddCamera();
        ASSERT_EQ(Open(), 0);
        window = std::make_unique<CCameraConfigDialog>(kTestPages);
        window->SetCamera(camera.get());
    }
    void TearDown() override
    {
        window.reset();
        EXPECT_EQ(ContrastPage::s_alive, 0);
    }
    HWND ShowWindowOf(uint32_t mask = CCameraConfigDialog::kDefaultPageMask, uint32_t first = 0)
    {
        EXPECT_EQ(window->Show(true, mask, first, nullptr), 0);
        return window->Hwnd();
    }
    ContrastPage* Page(std::size_t row) { return static_cast<ContrastPage*>(window->PageOfRow(row)); }
    // Table rows of the visible pages.
    std::vector<std::size_t> VisibleRows()
    {
        std::vector<std::size_t> rows;
        for (std::size_t r = 0; r < std::size(kTestPages); ++r)
            if (Page(r) && Page(r)->Visible())
                rows.push_back(r);
        return rows;
    }
    HWND Tab() { return GetDlgItem(window->Hwnd(), IDC_SETTING_TAB); }
    void Command(int id) { SendMessageW(window->Hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    std::shared_ptr<CSimCamera> live;
    std::unique_ptr<CCameraConfigDialog> window;
};
