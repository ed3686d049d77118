// The exposure control page on a simulated camera: what it shows, what the
// user's edits, clicks and trackbars set, and that being shown, refreshed
// and ticked changes nothing in the camera.
#include "CameraPageFixture.h"
#include "resources/resource.h"
#include "ui/ExpCtlPage.h"

#include <array>
#include <cmath>
#include <string>

namespace {

// Its sensor reports a gain of 1015 (1015.6 really) after 1016 was set,
// and takes 1015 itself as 1000: only a page that sends nothing keeps it.
constexpr uint32_t kMT9J003 = 8;
// About 1e40, past what an int holds and past every range tested here, so an edit given it must
// saturate or refuse.
const std::wstring kFortyNines(40, L'9');

// Opens a camera before each test and leaves showing the page to the test, which can first bring
// the camera into the state it needs. Stored() looks at the parameter record, while ReadExposure
// and ReadGain ask the camera; the two may differ, so the tests choose between them on purpose.
class ExposurePage : public CameraPage<CExpCtlPage> {
protected:
    void SetUp() override
    {
        CameraPage::SetUp();
        OpenCamera();
    }
    CExpCtlPage* ShowExposure() { return Show(SettingPageExposure); }
    // Hides the base's Tick, hence the qualified call, which passes the page's own timer id.
    void Tick() { CameraPage::Tick(CExpCtlPage::kTimerId); }
    // In microseconds. The page shows milliseconds, which is why the comparisons divide by 1000.
    double ReadExposure()
    {
        double us = 0.0;
        camera->CameraGetExposureTime(&us);
        return us;
    }
    // In thousandths: 2500 is a gain of 2.5 and shows as "2.5000".
    int ReadGain()
    {
        int gain = 0;
        camera->CameraGetAnalogGain(&gain);
        return gain;
    }
    // What the camera makes of an exposure time set through its own operation.
    double TakenExposure(double us)
    {
        // This really changes the camera, so a caller must set another exposure before the action
        // it tests, or a page that does nothing would pass.
        EXPECT_EQ(camera->CameraSetExposureTime(us), 0);
        return ReadExposure();
    }
};

TEST_F(ExposurePage, ShowingRefreshingAndTickingLeaveTheCameraAsItWas)
{
    // The last flag only makes sense with aeOn set: the mode then changes behind the page's back
    // while it still shows automatic.
    struct Case {
        const char* what;
        bool aeOn;
        bool offThroughApiWhileShown;
    } cases[] = {
        {"automatic", true, false},
        {"manual", false, false},
        {"automatic, then switched off through the API", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Open(), 0);
        ASSERT_EQ(camera->SetAeState(c.aeOn), 0);
        // The AE range ends follow the frame time until someone sets them.
        ASSERT_EQ(Stored().aeExposureMin, -1.0);
        ASSERT_EQ(Stored().aeExposureMax, -1.0);
        // Taken after the mode is set and before the page is shown, so whatever the page sends
        // while being created counts as a change.
        std::vector<uint8_t> before = Record();
        ShowExposure();
        ASSERT_NE(page, nullptr);
        Refresh();
        Tick();
        if (c.offThroughApiWhileShown) {
            ASSERT_EQ(camera->SetAeState(false), 0);
            // Switching the mode changes the record by itself, so the reference is taken again.
            // The tick comes before the refresh so that the timer is the first to meet the new
            // mode.
            before = Record();
            Tick();
            Refresh();
            Tick();
        }
        // A page that sent back the range it shows would replace -1 with a number, and the ends
        // would no longer follow the frame time.
        EXPECT_EQ(Stored().aeExposureMin, -1.0);
        EXPECT_EQ(Stored().aeExposureMax, -1.0);
        EXPECT_TRUE(Record() == before) << "the parameter record changed";

        const bool automatic = c.aeOn && !c.offThroughApiWhileShown;
        EXPECT_EQ(page->ShowsAutomatic(), automatic);
        EXPECT_EQ(Checked(IDC_EXP_AUTO), automatic);
        EXPECT_EQ(Checked(IDC_EXP_MANUAL), !automatic);
        for (int id : {IDC_EXP_GAIN, IDC_EXP_TIME, IDC_EXP_GAIN_TRACK, IDC_EXP_TIME_TRACK})
            EXPECT_EQ(Enabled(id), !automatic) << id;
        for (int id : {IDC_EXP_AE_TARGET, IDC_EXP_AE_TIME_MAX, IDC_EXP_AE_GAIN_MIN, IDC_EXP_50HZ, IDC_EXP_AE_WINDOW})
            EXPECT_EQ(Enabled(id), automatic) << id;
        // The range shows the ends derived from the frame time.
        double lo = 0.0, hi = 0.0;
        ASSERT_EQ(camera->GetAeExposureRange(&lo, &hi), 0);
        EXPECT_EQ(Text(IDC_EXP_AE_TIME_MIN), Shown(lo / 1000));
        EXPECT_EQ(Text(IDC_EXP_AE_TIME_MAX), Shown(hi / 1000));
        EXPECT_EQ(Text(IDC_EXP_AE_GAIN_MAX), Shown(Stored().aeGainMax / 1000.0));
        EXPECT_EQ(Text(IDC_EXP_GAIN), Shown(ReadGain() / 1000.0));
        // A refresh shows the stored time, a tick the sensor's.
        EXPECT_EQ(Text(IDC_EXP_TIME), Shown((automatic ? ReadExposure() : Stored().exposureUs) / 1000));
        EXPECT_EQ(Text(IDC_EXP_AE_TARGET), std::to_wstring(Stored().aeTarget));
        EXPECT_TRUE(Checked(IDC_EXP_50HZ));
        EXPECT_FALSE(Checked(IDC_EXP_60HZ));
        ui_test::SaveScreenshot(Window(), std::string("exposure_page_") + (automatic ? "automatic" : "manual"));
    }
}

TEST_F(ExposurePage, SwitchingToManualShowsAndKeepsTheGainAutomaticExposureReached)
{
    OpenCamera(kMT9J003);
    ASSERT_EQ(camera->DevInfo().sensorId, kMT9J003);
    // The gain is set with automatic exposure off and the mode is switched on afterwards; this
    // stands for a gain that automatic exposure arrived at.
    ASSERT_EQ(camera->SetAeState(false), 0);
    ASSERT_EQ(camera->CameraSetAnalogGain(1016), 0);
    ASSERT_EQ(ReadGain(), 1015) << "the sensor's gain steps changed";
    const double exposure = ReadExposure();
    // Kept apart from the time read back, because the stored time and the sensor's need not be
    // equal; the switch must leave both alone.
    const double storedExposure = Stored().exposureUs;
    ASSERT_EQ(camera->SetAeState(true), 0);
    ShowExposure();

    Click(IDC_EXP_MANUAL);
    EXPECT_EQ(Stored().aeOn, 0u);
    EXPECT_FALSE(page->ShowsAutomatic());
    EXPECT_EQ(Text(IDC_EXP_GAIN), L"1.0150");
    EXPECT_EQ(ReadGain(), 1015);
    // The record ends up with the gain the sensor reports, 1015, and not with the 1016 that was
    // asked for.
    EXPECT_EQ(Stored().analogGain, 1015u);
    EXPECT_EQ(Text(IDC_EXP_TIME), Shown(exposure / 1000));
    EXPECT_EQ(ReadExposure(), exposure);
    EXPECT_EQ(Stored().exposureUs, storedExposure);
    // The thumb stands at the gain's share of the range in thousandths, cut to a whole step. In a
    // range of 1000 to 5000, say, 15 * 1000 / 4000 = 3.75 would give step 3.
    EXPECT_EQ(TrackPos(IDC_EXP_GAIN_TRACK),
              static_cast<int>((1015 - page->GainMin()) * 1000 / (page->GainMax() - page->GainMin())));
    // Focus passing through the edits sends nothing either.
    LeaveEdit(IDC_EXP_GAIN);
    LeaveEdit(IDC_EXP_TIME);
    EXPECT_EQ(ReadGain(), 1015);
    EXPECT_EQ(Stored().exposureUs, storedExposure);

    Click(IDC_EXP_AUTO);
    EXPECT_EQ(Stored().aeOn, 1u);
    EXPECT_TRUE(page->ShowsAutomatic());
    EXPECT_FALSE(Enabled(IDC_EXP_GAIN));
}

TEST_F(ExposurePage, TypedNumbersRoundToTheNearestUnitAndSaturate)
{
    ASSERT_EQ(camera->SetAeState(true), 0);
    ShowExposure();
    const SensorCapability& sensor = camera->Capability().sensorCap.sensor;
    const int lo = static_cast<int>(sensor.analogGainMin), hi = static_cast<int>(sensor.analogGainMax);
    // The AE gain range is stored as typed (within the sensor's range).
    struct RangeCase {
        // min and max are the whole range expected afterwards, since typing one end must leave the
        // other alone. Numbers round to the nearest thousandth: 1.0019 is 1001.9 and becomes 1002,
        // and 1.001 must not slip to 1000 through binary rounding.
        int edit;
        std::wstring text;
        uint32_t min, max;
    } ranges[] = {
        {IDC_EXP_AE_GAIN_MIN, L"1.001", 1001, uint32_t(hi)},
        {IDC_EXP_AE_GAIN_MIN, L"2.5", 2500, uint32_t(hi)},
        {IDC_EXP_AE_GAIN_MAX, L"2.5", uint32_t(lo), 2500},
        {IDC_EXP_AE_GAIN_MAX, L"1.0019", uint32_t(lo), 1002},
        {IDC_EXP_AE_GAIN_MAX, kFortyNines, uint32_t(lo), uint32_t(hi)},
        {IDC_EXP_AE_GAIN_MIN, kFortyNines, uint32_t(lo), uint32_t(hi)}, // above the maximum: refused
    };
    for (const RangeCase& c : ranges) {
        SCOPED_TRACE(ui_test::Narrow(c.text));
        // Every row starts from the sensor's full range; otherwise the end set by the row before
        // would still be in force.
        ASSERT_EQ(camera->SetAeAnalogGainRange(lo, hi), 0);
        Paste(c.edit, c.text.c_str());
        // The range is checked before the edit is left, because typing alone must set it; leaving
        // only rewrites the text.
        EXPECT_EQ(Stored().aeGainMin, c.min);
        EXPECT_EQ(Stored().aeGainMax, c.max);
        LeaveEdit(c.edit);
        // After the refused row this is the old minimum, so the edit drops the number that was not
        // taken.
        EXPECT_EQ(Text(c.edit), Shown((c.edit == IDC_EXP_AE_GAIN_MIN ? c.min : c.max) / 1000.0));
    }

    // The exposure range: a maximum too long for a double is the sensor's longest.
    double lineTime = 0.0;
    ASSERT_EQ(camera->GetExposureLineTime(&lineTime), 0);
    Paste(IDC_EXP_AE_TIME_MAX, kFortyNines.c_str());
    // The automatic maximum is stored in whole microseconds, unlike the manual limit, which is
    // compared uncut below.
    EXPECT_EQ(Stored().aeExposureMax, std::trunc(sensor.exposureLinesMax * lineTime));

    // The manual edits are enabled only with automatic exposure off.
    Click(IDC_EXP_MANUAL);
    // The camera may take a slightly different time than it was asked for, so the expected values
    // are what it makes of the same requests.
    const double tenMs = TakenExposure(10000.0);
    const double longest = TakenExposure(page->ExposureMax());
    ASSERT_EQ(page->ExposureMax(), sensor.exposureLinesMax * lineTime);
    // Moves the exposure away from the longest time just set, so the rows below have to set their
    // values themselves.
    ASSERT_EQ(camera->CameraSetExposureTime(20000.0), 0);
    // Each row checks only the quantity its edit sets; the 0 stands in the column that is not
    // looked at.
    struct ManualCase {
        int edit;
        std::wstring text;
        double gain, exposure; // the camera's afterwards
    } manual[] = {
        {IDC_EXP_GAIN, L"2.5", 2500, 0},
        {IDC_EXP_GAIN, kFortyNines, double(hi), 0},
        {IDC_EXP_TIME, L"10", 0, tenMs},
        {IDC_EXP_TIME, kFortyNines, 0, longest},
    };
    for (const ManualCase& c : manual) {
        SCOPED_TRACE(ui_test::Narrow(c.text));
        Paste(c.edit, c.text.c_str());
        if (c.edit == IDC_EXP_GAIN)
            EXPECT_EQ(ReadGain(), c.gain);
        else
            EXPECT_EQ(Stored().exposureUs, c.exposure);
        LeaveEdit(c.edit);
        // One branch is an int and the other a double, so the chosen value is a double and the
        // division keeps its fraction: 2500 gives 2.5, not 2.
        EXPECT_EQ(Text(c.edit), Shown((c.edit == IDC_EXP_GAIN ? ReadGain() : ReadExposure()) / 1000));
    }
    // The last row left the exposure at the longest time, so the thumb must have followed to its
    // end.
    EXPECT_EQ(TrackPos(IDC_EXP_TIME_TRACK), CExpCtlPage::kTrackSteps);
}

TEST_F(ExposurePage, TrackbarsSetTheirEndsAndOtherCodesSetNothing)
{
    ShowExposure();
    const SensorCapability& sensor = camera->Capability().sensorCap.sensor;
    double lineTime = 0.0;
    ASSERT_EQ(camera->GetExposureLineTime(&lineTime), 0);
    const double longest = TakenExposure(sensor.exposureLinesMax * lineTime);
    // Leaves the longest time again, so that only the scroll can bring it back.
    ASSERT_EQ(camera->CameraSetExposureTime(20000.0), 0);

    Scroll(IDC_EXP_TIME_TRACK, CExpCtlPage::kTrackSteps);
    EXPECT_EQ(Stored().exposureUs, longest);
    // The edit shows the time the thumb points at, while the record holds what the camera made of
    // it.
    EXPECT_EQ(Text(IDC_EXP_TIME), Shown(sensor.exposureLinesMax * lineTime / 1000));
    // Dragging sets the gain at once, without waiting for the thumb to be released.
    Scroll(IDC_EXP_GAIN_TRACK, CExpCtlPage::kTrackSteps, TB_THUMBTRACK);
    EXPECT_EQ(ReadGain(), int(sensor.analogGainMax));
    EXPECT_EQ(Text(IDC_EXP_GAIN), Shown(sensor.analogGainMax / 1000.0));
    Scroll(IDC_EXP_GAIN_TRACK, 0, TB_ENDTRACK);
    EXPECT_EQ(ReadGain(), int(sensor.analogGainMin));

    // The gain is now at its minimum, so a page that acted on the half-way positions below would
    // change the record.
    const std::vector<uint8_t> before = Record();
    for (int code : {TB_LINEDOWN, TB_PAGEDOWN, TB_BOTTOM})
        Scroll(IDC_EXP_GAIN_TRACK, CExpCtlPage::kTrackSteps / 2, code);
    // A null window handle must not be taken for one of the page's trackbars.
    SendMessageW(page->Hwnd(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 0), 0); // no trackbar
    EXPECT_TRUE(Record() == before);

    // The AE target's trackbar spans the sensor's target range.
    ASSERT_EQ(camera->SetAeState(true), 0);
    // The mode was switched past the page, which enables its automatic controls and sets up their
    // ranges only when it refreshes.
    Refresh();
    EXPECT_EQ(SendMessageW(Item(IDC_EXP_TARGET_TRACK), TBM_GETRANGEMIN, 0, 0), LRESULT(sensor.aeTargetMin));
    EXPECT_EQ(SendMessageW(Item(IDC_EXP_TARGET_TRACK), TBM_GETRANGEMAX, 0, 0), LRESULT(sensor.aeTargetMax));
    // Positions are the target values themselves, with no scaling: position 77 is target 77.
    Scroll(IDC_EXP_TARGET_TRACK, 77);
    EXPECT_EQ(Stored().aeTarget, 77);
    EXPECT_EQ(Text(IDC_EXP_AE_TARGET), L"77");
}

TEST_F(ExposurePage, TheTargetEditShowsTheClampedTargetWhenLeft)
{
    ASSERT_EQ(camera->SetAeState(true), 0);
    ShowExposure();
    const SensorCapability& sensor = camera->Capability().sensorCap.sensor;
    // The camera gets the clamped target while the text stays as typed, so the edit does not
    // change under the user's hands; leaving it brings text and thumb to the stored target.
    Type(IDC_EXP_AE_TARGET, L"500");
    EXPECT_EQ(Stored().aeTarget, sensor.aeTargetMax);
    EXPECT_EQ(Text(IDC_EXP_AE_TARGET), L"500");
    LeaveEdit(IDC_EXP_AE_TARGET);
    EXPECT_EQ(Text(IDC_EXP_AE_TARGET), std::to_wstring(sensor.aeTargetMax));
    EXPECT_EQ(TrackPos(IDC_EXP_TARGET_TRACK), int(sensor.aeTargetMax));
}

TEST_F(ExposurePage, FlickerAndMainsFrequencyReachTheCamera)
{
    ASSERT_EQ(camera->SetAeState(true), 0);
    ShowExposure();
    // 50 Hz is checked to begin with, so clicking 60 Hz first makes both clicks real changes. The
    // record keeps 1 for 50 Hz and 2 for 60 Hz.
    Click(IDC_EXP_60HZ);
    EXPECT_EQ(Stored().lightFrequency, 2u);
    EXPECT_FALSE(Checked(IDC_EXP_50HZ));
    Click(IDC_EXP_50HZ);
    EXPECT_EQ(Stored().lightFrequency, 1u);
    Click(IDC_EXP_ANTI_FLICK);
    EXPECT_EQ(Stored().antiFlicker, 1u);
    Click(IDC_EXP_ANTI_FLICK);
    EXPECT_EQ(Stored().antiFlicker, 0u);
    // Without a display the window is not drawn, and its flag stays.
    Click(IDC_EXP_AE_WIN_VISIBLE);
    EXPECT_EQ(camera->Parameter().m_bAeWinVisible, 0);
}

TEST_F(ExposurePage, TheReferenceWindowButtonSetsTheRegionChosen)
{
    ASSERT_EQ(camera->SetAeState(true), 0);
    // A window smaller than the image and away from its corner, so that an untouched window and
    // the maximum cannot be confused.
    ASSERT_EQ(camera->SetAeWindow(10, 10, 64, 48), 0);
    ShowExposure();
    const CameraResolution res = camera->CurResolution();
    int l = 0, t = 0, w = 0, h = 0;
    // Closed: nothing changes.
    ClickModal(IDC_EXP_AE_WINDOW, [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); });
    ASSERT_EQ(camera->GetAeWindow(&l, &t, &w, &h), 0);
    EXPECT_EQ((std::array<int, 4>{l, t, w, h}), (std::array<int, 4>{10, 10, 64, 48}));
    // The dialog starts at the camera's window; its maximum is the whole image.
    std::wstring startWidth;
    // The callback works inside the open dialog. It reads the width before pressing the maximum
    // button, which overwrites it, and OK then hands the region to the page.
    ClickModal(IDC_EXP_AE_WINDOW, [&](HWND d) {
        startWidth = ui_test::ItemText(d, IDC_REGION_WIDTH);
        ui_test::Click(d, IDC_REGION_MAXIMUM);
        ui_test::Click(d, IDOK);
    });
    EXPECT_EQ(startWidth, L"64");
    ASSERT_EQ(camera->GetAeWindow(&l, &t, &w, &h), 0);
    EXPECT_EQ((std::array<int, 4>{l, t, w, h}), (std::array<int, 4>{0, 0, int(res.width), int(res.height)}));
}

TEST_F(ExposurePage, TheTimerShowsWhatAutomaticExposureChose)
{
    // Automatic exposure is off only while the gain is set; the page first appears with it on and
    // showing 2.5.
    ASSERT_EQ(camera->SetAeState(false), 0);
    ASSERT_EQ(camera->CameraSetAnalogGain(2500), 0);
    ASSERT_EQ(camera->SetAeState(true), 0);
    ShowExposure();
    ASSERT_EQ(Text(IDC_EXP_GAIN), L"2.5000");
    // The gain changes under the page, as automatic exposure changes it.
    ASSERT_EQ(camera->SetAeState(false), 0);
    ASSERT_EQ(camera->CameraSetAnalogGain(10000), 0);
    ASSERT_EQ(camera->SetAeState(true), 0);
    // Taken after the gain was changed, so that the comparison judges the tick alone.
    const std::vector<uint8_t> before = Record();
    Tick();
    EXPECT_EQ(Text(IDC_EXP_GAIN), L"10.0000");
    // A thumb at its last step means that 10000 is the top of this sensor's gain range.
    EXPECT_EQ(TrackPos(IDC_EXP_GAIN_TRACK), CExpCtlPage::kTrackSteps);
    EXPECT_TRUE(Record() == before);
}

} // namespace
