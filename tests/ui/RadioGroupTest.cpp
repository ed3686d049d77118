// Radio groups of every page: a radio button that gets the focus while it
// is unchecked notifies a click, but nobody chose it, so the camera must
// keep its setting; a real click still chooses.
#include "CameraPageFixture.h"
#include "resources/resource.h"

#include <functional>

namespace {

// The focus moved onto an unchecked radio button of dialog, and the click
// notification such a button sends then (the button control of Windows
// sends it for keyboard navigation; the Wine of these runs does not, so it
// is sent here as the control sends it).
void FocusUnchecked(HWND dialog, int id)
{
    HWND radio = GetDlgItem(dialog, id);
    SetFocus(radio);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(radio));
    ui_test::Pump();
}

struct RadioCase {
    const char* name;
    uint32_t pageBit;
    std::function<void(CameraControl&)> prepare; // the camera's setting before the page shows
    int focused;                                 // an unchecked radio of that setting's group
    uint32_t CameraImageSettings::*setting;
    uint32_t chosen; // the setting once the radio is really clicked
};

class RadioGroups : public CameraPage<CBasePage> {
protected:
    void SetUp() override
    {
        CameraPage::SetUp();
        OpenCamera();
    }
};

TEST_F(RadioGroups, AnUncheckedRadioThatGetsTheFocusChangesNothing)
{
    const RadioCase cases[] = {
        {"manual exposure, Automatic focused", SettingPageExposure, [](CameraControl& c) { c.SetAeState(false); },
         IDC_EXP_AUTO, &CameraImageSettings::aeOn, 1},
        {"automatic exposure, Manually focused", SettingPageExposure, [](CameraControl& c) { c.SetAeState(true); },
         IDC_EXP_MANUAL, &CameraImageSettings::aeOn, 0},
        {"50 Hz, 60HZ focused", SettingPageExposure,
         [](CameraControl& c) {
             c.SetAeState(true); // the frequency buttons are enabled with automatic exposure only
             c.SetLightFrequency(1);
         },
         IDC_EXP_60HZ, &CameraImageSettings::lightFrequency, 2},
        {"60 Hz, 50HZ focused", SettingPageExposure,
         [](CameraControl& c) {
             c.SetAeState(true);
             c.SetLightFrequency(2);
         },
         IDC_EXP_50HZ, &CameraImageSettings::lightFrequency, 1},
        {"manual white balance, Automatic focused", SettingPageWhiteBalance,
         [](CameraControl& c) { c.SetWbMode(false); }, IDC_WB_AUTO, &CameraImageSettings::awbOn, 1},
        {"automatic white balance, Manual focused", SettingPageWhiteBalance,
         [](CameraControl& c) { c.SetWbMode(true); }, IDC_WB_MANUAL, &CameraImageSettings::awbOn, 0},
        {"continuous, Software trigger focused", SettingPageVideoOut,
         [](CameraControl& c) { c.CameraSetTriggerMode(0); }, IDC_VOUT_SOFTWARE, &CameraImageSettings::triggerMode,
         1},
        {"software trigger, Continuous focused", SettingPageVideoOut,
         [](CameraControl& c) { c.CameraSetTriggerMode(1); }, IDC_VOUT_CONTINUOUS,
         &CameraImageSettings::triggerMode, 0},
        {"dynamic LUT, Preset focused", SettingPageGamma, [](CameraControl& c) { c.SetLutMode(0); },
         IDC_LUT_PRESET_MODE, &CameraImageSettings::lutMode, 1},
    };
    for (const RadioCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*camera);
        const uint32_t before = Stored().*c.setting;
        ASSERT_NE(before, c.chosen);
        Show(c.pageBit);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(Enabled(c.focused));
        ASSERT_FALSE(Checked(c.focused));

        FocusUnchecked(page->Hwnd(), c.focused);
        EXPECT_EQ(GetFocus(), Item(c.focused));
        EXPECT_EQ(Stored().*c.setting, before);
        EXPECT_FALSE(Checked(c.focused));

        Click(c.focused);
        EXPECT_EQ(Stored().*c.setting, c.chosen);
        camera->CloseSettingPage();
    }
}

// The settings window's own group buttons: a focused unchecked group is
// not loaded.
TEST_F(RadioGroups, AnUncheckedParameterGroupThatGetsTheFocusIsNotLoaded)
{
    ASSERT_EQ(camera->LoadParameter(0), 0);
    Show(SettingPageDevInfo);
    HWND groupB = GetDlgItem(Window(), IDC_GROUP_B);
    ASSERT_FALSE(ui_test::IsChecked(Window(), IDC_GROUP_B));
    FocusUnchecked(Window(), IDC_GROUP_B);
    EXPECT_EQ(Stored().paramGroup, 0u);

    SendMessageW(groupB, BM_CLICK, 0, 0);
    EXPECT_EQ(Stored().paramGroup, 1u);
}

} // namespace
