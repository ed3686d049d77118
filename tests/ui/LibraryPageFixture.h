#pragma once
// The library's own pages in a settings window of the real page table, on
// a simulated camera whose stored identity and factory settings a test can
// shape before the camera opens.
#include "UiDriver.h"
#include "control/CameraControlSimFixture.h"
#include "control/OpenCameraSet.h"
#include "device/DeviceRecords.h"
#include "resources/resource.h"
#include "ui/CameraConfigDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

class LibraryPages : public CameraControlSim {
protected:
    using IdentityEdit = std::function<void(qmc::sim::SimIdentity&)>;
    using FactoryEdit = std::function<void(DevicePropertyConfig&)>;

    void SetUp() override { ui_test::RegisterCommonControls(); }
    void TearDown() override
    {
        window.reset();
        if (camera)
            COpenCameraSet::Process().Remove(camera.get());
    }

    // Opens a camera whose memory holds the identity and parameter block
    // that the edits make of the defaults.
    void OpenWith(const IdentityEdit& identity, SimCameraConfig config = {}, const FactoryEdit& factory = {})
    {
        auto draft = sim->AddCamera(config);
        draft->Unplug();
        draft->WithController([&](CSimController& c) {
            auto id = qmc::sim::IdentityFor(draft->Config());
            if (identity)
                identity(id);
            if (factory) {
                DevicePropertyConfig block{};
                std::memcpy(&block, id.paramBlock.data(), sizeof(block));
                factory(block);
                std::memcpy(id.paramBlock.data(), &block, sizeof(block));
            }
            auto image = qmc::sim::BuildMemoryImage(draft->Config().memory, id);
            image.resize(c.Eeprom().Size(), 0xFF);
            c.Eeprom().Bytes() = std::move(image);
            return 0;
        });
        live = CSimHotPlug(*sim).Replug(draft, true);
        ASSERT_EQ(Open(), 0);
        // The exports answer for an open camera only.
        COpenCameraSet::Process().Add(camera.get());
    }

    // The camera's settings window (table, mask) shown on this thread.
    HWND ShowPages(uint32_t mask = CCameraConfigDialog::kDefaultPageMask, bool withCamera = true)
    {
        window = std::make_unique<CCameraConfigDialog>();
        window->SetCamera(withCamera ? camera.get() : nullptr);
        EXPECT_EQ(window->Show(true, mask, 0, nullptr), 0);
        return window->Hwnd();
    }

    // The window's page of class P, shown as its tab is clicked; null when
    // the window has none.
    template <class P>
    P* ShowPage()
    {
        for (uint32_t i = 0; i < window->Tabs().PageCount(); ++i) {
            if (auto* page = dynamic_cast<P*>(window->Tabs().Page(i))) {
                ui_test::SelectTab(window->Hwnd(), IDC_SETTING_TAB, static_cast<int>(i));
                return page;
            }
        }
        return nullptr;
    }

    static std::wstring TextOf(CBaseDialog* page, int id) { return ui_test::ItemText(page->Hwnd(), id); }
    static bool Enabled(CBaseDialog* page, int id) { return IsWindowEnabled(GetDlgItem(page->Hwnd(), id)) != FALSE; }
    static void SetText(CBaseDialog* page, int id, const wchar_t* text)
    {
        SendMessageW(GetDlgItem(page->Hwnd(), id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    // A notification from a control of the page, as the control sends it.
    static void Notify(CBaseDialog* page, int id, int code)
    {
        SendMessageW(page->Hwnd(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page->Hwnd(), id)));
    }
    // The user's typing: the edit's whole text replaced by text.
    static void Type(CBaseDialog* page, int id, const std::wstring& text)
    {
        HWND edit = GetDlgItem(page->Hwnd(), id);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, WM_CLEAR, 0, 0);
        for (wchar_t c : text)
            SendMessageW(edit, WM_CHAR, c, 0);
    }

    std::shared_ptr<CSimCamera> live;
    std::unique_ptr<CCameraConfigDialog> window;
};
