#pragma once
// The settings window of a simulated camera holding one of the library's
// own pages, built on the test thread; the camera is described by a
// simulator configuration, so that a test chooses its lines and modes.
#include "UiDriver.h"
#include "control/CameraControlSimFixture.h"
#include "resources/resource.h"
#include "ui/CameraConfigDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

template <class Page, uint32_t Mask, uint32_t TabString, uint32_t DialogId>
class OnePageWindow : public CameraControlSim {
protected:
    static inline const SettingPageInfo kRows[] = {{Mask, 0, nullptr, TabString, DialogId, NewPage<Page>}};

    void TearDown() override { window.reset(); }

    // A camera of config, opened; the open's status.
    int OpenCamera(const SimCameraConfig& config = {})
    {
        live = AddFilledCamera(*sim, config);
        return Open();
    }
    // The window and camera closed, the simulated camera replaced by one of
    // config, opened; the open's status.
    int ReopenCamera(const SimCameraConfig& config)
    {
        window.reset();
        Close();
        if (live)
            CSimHotPlug(*sim).Unplug(live);
        return OpenCamera(config);
    }
    // The window with the page shown; the page's window.
    HWND ShowPage()
    {
        ui_test::RegisterCommonControls();
        window = std::make_unique<CCameraConfigDialog>(kRows);
        window->SetCamera(camera.get());
        EXPECT_EQ(window->Show(true, Mask, 0, nullptr), 0);
        page = static_cast<Page*>(window->PageOfRow(0));
        return page ? page->Hwnd() : nullptr;
    }
    HWND Item(int id) const { return GetDlgItem(page->Hwnd(), id); }
    // What a user does: the text typed (EN_CHANGE follows), a click (a
    // radio button is checked by it before it notifies).
    void Type(int id, const wchar_t* text) { SetWindowTextW(Item(id), text); }
    void Click(int id)
    {
        const LONG type = GetWindowLongW(Item(id), GWL_STYLE) & BS_TYPEMASK;
        if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON)
            SendMessageW(Item(id), BM_CLICK, 0, 0);
        else
            Notify(id);
    }
    void SetChecked(int id, bool on)
    {
        SendMessageW(Item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        Notify(id);
    }
    void Notify(int id) { SendMessageW(page->Hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Item(id)); }
    void LeaveEdit(int id) { SendMessageW(page->Hwnd(), WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)Item(id)); }
    void Choose(int id, int item)
    {
        SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        SendMessageW(page->Hwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)Item(id));
    }
    int Selected(int id) const { return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); }
    int Items(int id) const { return static_cast<int>(SendMessageW(Item(id), CB_GETCOUNT, 0, 0)); }
    std::wstring TextOf(int id) const { return ui_test::Text(Item(id)); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    bool Shown(int id) const { return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool SameRecord(const CameraParameterRecord& before) const
    {
        return std::memcmp(&before, &camera->Parameter(), sizeof before) == 0;
    }

    std::shared_ptr<CSimCamera> live;
    std::unique_ptr<CCameraConfigDialog> window;
    Page* page = nullptr;
};
