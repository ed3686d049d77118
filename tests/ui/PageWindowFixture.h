#pragma once
// The settings window with some of the library's own pages (rows of the
// real page table, chosen by dialog id) on a simulated camera, on the test
// thread.
#include "UiDriver.h"
#include "control/CameraControlSimFixture.h"
#include "resources/resource.h"
#include "ui/CameraConfigDialog.h"
#include "ui/SettingPages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class PageWindow : public CameraControlSim {
protected:
    void SetUp() override { ui_test::RegisterCommonControls(); }
    void TearDown() override { window.reset(); }

    // The rows of these dialogs, in table order, on the camera.
    HWND ShowPages(std::initializer_list<uint32_t> dialogs, uint32_t mask = CCameraConfigDialog::kDefaultPageMask)
    {
        window.reset();
        rows.clear();
        for (const SettingPageInfo& row : SettingPageTable())
            for (uint32_t d : dialogs)
                if (row.dialogId == d)
                    rows.push_back(row);
        EXPECT_EQ(rows.size(), dialogs.size()) << "a page is missing from the table";
        window = std::make_unique<CCameraConfigDialog>(rows);
        window->SetCamera(camera.get());
        EXPECT_EQ(window->Show(true, mask, 0, nullptr), 0);
        return window->Hwnd();
    }
    template <class Page>
    Page* PageOf(uint32_t dialog)
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].dialogId == dialog)
                return dynamic_cast<Page*>(window->PageOfRow(i));
        return nullptr;
    }
    // Shows the page's tab, as a click on it does.
    void ShowTab(const CBasePage* page)
    {
        for (uint32_t i = 0; i < window->Tabs().PageCount(); ++i)
            if (window->Tabs().Page(i) == page)
                ui_test::SelectTab(window->Hwnd(), IDC_SETTING_TAB, static_cast<int>(i));
    }
    static void Notify(HWND page, int id, WORD code)
    {
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    static void Click(HWND page, int id) { Notify(page, id, BN_CLICKED); }
    static std::wstring LoadText(UINT id)
    {
        wchar_t text[128] = {};
        LoadStringW(GetModuleHandleW(nullptr), id, text, 128);
        return text;
    }
    static std::vector<std::wstring> ComboItems(HWND combo)
    {
        std::vector<std::wstring> items;
        const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            wchar_t text[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    static void Choose(HWND page, int combo, int item)
    {
        SendMessageW(GetDlgItem(page, combo), CB_SETCURSEL, item, 0);
        Notify(page, combo, CBN_SELCHANGE);
    }
    // Text of the ANSI code page, as the pages convert the camera's names.
    static std::wstring Wide(const std::string& text)
    {
        wchar_t out[256] = {};
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out, 255);
        return out;
    }

    std::vector<SettingPageInfo> rows;
    std::unique_ptr<CCameraConfigDialog> window;
};
