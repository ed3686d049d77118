#pragma once
// One of the library's own pages in the settings window of a simulated
// camera, driven as a user would: clicks, pasted and typed text, focus
// leaving an edit, trackbar messages and timer ticks.
#include "UiDriver.h"
#include "control/CameraControlSimFixture.h"
#include "ui/CameraConfigDialog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

template <class Page>
class CameraPage : public CameraControlSim {
protected:
    void SetUp() override { ui_test::RegisterCommonControls(); }
    void TearDown() override
    {
        if (camera)
            camera->CloseSettingPage();
    }

    // A new simulated camera with the sensor, opened (the one open before is closed).
    void OpenCamera(uint32_t sensorId = SimCameraConfig::kDefaultSensorId)
    {
        SimCameraConfig config;
        config.sensorId = sensorId;
        AddFilledCamera(*sim, config);
        Close(); // its device's handle, opened without sharing, would keep the enumeration from it
        ASSERT_EQ(Open(-1, -1, Device(m_nCameras++)), 0);
    }
    // Its window showing only the page of bit.
    Page* Show(uint32_t bit)
    {
        EXPECT_EQ(camera->SetActivePage(bit, 0), 0);
        EXPECT_EQ(camera->ShowSettingPage(true), 0);
        page = dynamic_cast<Page*>(camera->ConfigDialog().Tabs().Page(0));
        EXPECT_NE(page, nullptr);
        return page;
    }
    HWND Window() { return camera->ConfigDialog().Hwnd(); }
    void Refresh() { camera->ConfigDialog().Update(); }

    HWND Item(int id) { return GetDlgItem(page->Hwnd(), id); }
    std::wstring Text(int id) { return ui_test::ItemText(page->Hwnd(), id); }
    bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
    bool Checked(int id) { return ui_test::IsChecked(page->Hwnd(), id); }
    int TrackPos(int id) { return static_cast<int>(SendMessageW(Item(id), TBM_GETPOS, 0, 0)); }
    // The button clicked: an automatic radio button or check box changes its state first.
    void Click(int id) { SendMessageW(Item(id), BM_CLICK, 0, 0); }
    // The edit's whole text replaced at once, as a paste does.
    void Paste(int id, const wchar_t* text)
    {
        SendMessageW(Item(id), EM_SETSEL, 0, -1);
        SendMessageW(Item(id), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    }
    // Typed key by key over the selected text.
    void Type(int id, const wchar_t* text)
    {
        SendMessageW(Item(id), EM_SETSEL, 0, -1);
        for (const wchar_t* c = text; *c; ++c)
            SendMessageW(Item(id), WM_CHAR, *c, 0);
    }
    void LeaveEdit(int id)
    {
        SendMessageW(page->Hwnd(), WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(id)));
    }
    // The thumb moved to pos, and the message that tells the page.
    void Scroll(int id, int pos, int code = TB_THUMBPOSITION)
    {
        SendMessageW(Item(id), TBM_SETPOS, TRUE, pos);
        SendMessageW(page->Hwnd(), WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(Item(id)));
    }
    // Clicks the button, which runs a modal dialog; drive works it from a
    // helper thread and must end it.
    void ClickModal(int id, const std::function<void(HWND)>& drive)
    {
        ui_test::RunModal(
            [&] {
                Click(id);
                return 0;
            },
            drive);
    }
    void Tick(UINT_PTR id) { SendMessageW(page->Hwnd(), WM_TIMER, id, 0); }

    std::vector<uint8_t> Record()
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&camera->Parameter());
        return {p, p + sizeof(CameraParameterRecord)};
    }
    const CameraImageSettings& Stored() { return camera->Parameter().image; }
    static std::wstring Shown(double v)
    {
        wchar_t text[64] = {};
        swprintf(text, 64, L"%.4f", v);
        return text;
    }

    Page* page = nullptr;

private:
    uint32_t m_nCameras = 0;
};
