// The output settings page on simulated cameras with chosen trigger modes
// and IO lines: which controls a camera gets, what the three output uses
// show, what typed values and lists send, and refreshes that only show.
#include "OnePageWindow.h"
#include "ui/VideoOutSettingPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// triggerModes has one bit per mode number: 0x7 offers modes 0 to 2, while 0x3 leaves out mode 2,
// the hardware trigger. Fields not set here keep the defaults of SimCameraConfig.
SimCameraConfig Lines(uint32_t triggerModes, uint32_t inputs, uint32_t outputs)
{
    SimCameraConfig config;
    config.triggerModes = triggerModes;
    config.inputs = inputs;
    config.outputs = outputs;
    return config;
}
// Every trigger mode, two inputs and four outputs.
const SimCameraConfig kFullIo = Lines(0x7, 2, 4);

// The three lists back Uses(), in the order of output modes 0, 1 and 2. A control that belongs to
// one use has to be added to its list, or Uses() will not notice when it is shown or hidden
// wrongly.
constexpr int kStrobeOnly[] = {IDC_VOUT_STROBE_MODE_LABEL, IDC_VOUT_STROBE_MODE,  IDC_VOUT_POLARITY_LABEL,
                               IDC_VOUT_POLARITY,          IDC_VOUT_STROBE_DELAY, IDC_VOUT_PULSE_WIDTH};
constexpr int kLevelOnly[] = {IDC_VOUT_LEVEL_LABEL, IDC_VOUT_LEVEL};
constexpr int kPwmOnly[] = {IDC_VOUT_PWM_HIGH_LABEL, IDC_VOUT_PWM_HIGH, IDC_VOUT_PWM_CYCLE_LABEL, IDC_VOUT_PWM_CYCLE};

class VideoOutPage
    : public OnePageWindow<CVideoOutSettingPage, SettingPageVideoOut, IDS_TAB_VIDEO_OUT, IDD_VIDEO_OUT_PAGE> {
protected:
    // Tests start with the full set of lines; one that needs another camera calls ReopenCamera or,
    // as the class at the end does, overrides SetUp.
    void SetUp() override { ASSERT_EQ(OpenCamera(kFullIo), 0); }
    // Output() and Input() hand out references. A test that needs the earlier value after a change
    // has to copy it first, as input0 is copied below.
    const CameraOutputIo& Output(int i) const { return camera->Parameter().outputs[i]; }
    const CameraTriggerInput& Input(int i) const { return camera->Parameter().inputs[i]; }
    RECT PlaceOf(int id) const
    {
        RECT r{};
        GetWindowRect(Item(id), &r);
        // A RECT is mapped as its two corner points, from the screen to the page's client area, so
        // places can be compared wherever the window stands.
        MapWindowPoints(nullptr, page->Hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Which of the three uses' controls are shown: strobe, level, PWM.
    std::string Uses() const
    {
        // Gives '1' when the whole group is shown, '0' when none of it is and '?' when it is
        // split. "100" therefore means a complete strobe group and nothing of the others; a single
        // leftover level control would give "1?0".
        auto all = [&](const int* ids, std::size_t n) {
            int shown = 0;
            for (std::size_t i = 0; i < n; ++i)
                shown += Shown(ids[i]);
            return shown == static_cast<int>(n) ? '1' : shown == 0 ? '0' : '?';
        };
        return {all(kStrobeOnly, std::size(kStrobeOnly)), all(kLevelOnly, std::size(kLevelOnly)),
                all(kPwmOnly, std::size(kPwmOnly))};
    }
};

// Controls of what the camera cannot do are disabled.
TEST_F(VideoOutPage, ControlsFollowTheCamerasTriggerModesAndLines)
{
    // The hardware button needs both its mode bit and an input line: the 0x3 row lacks the first,
    // the row without inputs the second. In the 0x3 row the software trigger button stays enabled
    // while the frame count and delay edits do not.
    const struct Case {
        const char* what;
        SimCameraConfig config;
        int mode;
        bool hardware, once, triggerEdits, inputs, outputs;
        int checked;
    } cases[] = {
        {"continuous", kFullIo, 0, true, false, false, true, true, IDC_VOUT_CONTINUOUS},
        {"software", kFullIo, 1, true, true, true, true, true, IDC_VOUT_SOFTWARE},
        {"hardware", kFullIo, 2, true, false, true, true, true, IDC_VOUT_HARDWARE},
        {"two trigger modes, software", Lines(0x3, 1, 1), 1, false, true, false, true, true, IDC_VOUT_SOFTWARE},
        {"no input", Lines(0x7, 0, 1), 0, false, false, false, false, true, IDC_VOUT_CONTINUOUS},
        {"no output", Lines(0x7, 1, 0), 0, true, false, false, true, false, IDC_VOUT_CONTINUOUS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ReopenCamera(c.config), 0);
        // CAMERA_STATUS_NOT_SUPPORTED is let through as a status; the next assertion decides
        // whether the camera's record really holds the mode the row is about.
        ASSERT_GE(camera->CameraSetTriggerMode(c.mode), CAMERA_STATUS_NOT_SUPPORTED);
        ASSERT_EQ(camera->Parameter().image.triggerMode, static_cast<uint32_t>(c.mode));
        ShowPage();
        EXPECT_EQ(Enabled(IDC_VOUT_HARDWARE), c.hardware);
        EXPECT_EQ(Enabled(IDC_VOUT_TRIGGER_ONCE), c.once);
        EXPECT_EQ(Enabled(IDC_VOUT_FRAME_COUNT), c.triggerEdits);
        EXPECT_EQ(Enabled(IDC_VOUT_TRIGGER_DELAY), c.triggerEdits);
        // Checks all three buttons, so a second one left checked fails too.
        for (int id : {IDC_VOUT_CONTINUOUS, IDC_VOUT_SOFTWARE, IDC_VOUT_HARDWARE})
            EXPECT_EQ(ui_test::IsChecked(page->Hwnd(), id), id == c.checked) << id;
        for (int id : {IDC_VOUT_INPUT_LINE, IDC_VOUT_INPUT_MODE, IDC_VOUT_SIGNAL_TYPE, IDC_VOUT_DEBOUNCE})
            EXPECT_EQ(Enabled(id), c.inputs) << id;
        for (int id : {IDC_VOUT_OUTPUT_LINE, IDC_VOUT_OUTPUT_MODE, IDC_VOUT_POLARITY, IDC_VOUT_LEVEL})
            EXPECT_EQ(Enabled(id), c.outputs) << id;
        EXPECT_EQ(Items(IDC_VOUT_INPUT_LINE), static_cast<int>(c.config.inputs));
        EXPECT_EQ(Items(IDC_VOUT_OUTPUT_LINE), static_cast<int>(c.config.outputs));
    }
}

// Goes through modes 2, 1 and 0, so each click changes what the one before it left. The single
// trigger belongs to software mode alone, the frame count and delay edits to both trigger modes.
TEST_F(VideoOutPage, TriggerButtonsSetTheModeAndTheirControls)
{
    ShowPage();
    Click(IDC_VOUT_HARDWARE);
    EXPECT_EQ(camera->Parameter().image.triggerMode, 2u);
    EXPECT_FALSE(Enabled(IDC_VOUT_TRIGGER_ONCE));
    EXPECT_TRUE(Enabled(IDC_VOUT_FRAME_COUNT));
    Click(IDC_VOUT_SOFTWARE);
    EXPECT_EQ(camera->Parameter().image.triggerMode, 1u);
    EXPECT_TRUE(Enabled(IDC_VOUT_TRIGGER_ONCE));
    EXPECT_TRUE(Enabled(IDC_VOUT_TRIGGER_DELAY));
    Click(IDC_VOUT_CONTINUOUS);
    EXPECT_EQ(camera->Parameter().image.triggerMode, 0u);
    EXPECT_FALSE(Enabled(IDC_VOUT_TRIGGER_ONCE));
    EXPECT_FALSE(Enabled(IDC_VOUT_FRAME_COUNT));
}

TEST_F(VideoOutPage, EachOutputUseShowsItsControlsInOnePlace)
{
    // Stores PWM and level values while the output is still in strobe use. The later mode changes
    // must then bring up these values: cycle 2000, high time 700 and level 1.
    ASSERT_EQ(camera->CameraSetOutputIOPWM(0, 2000, 700), 0);
    ASSERT_EQ(camera->CameraSetOutputIOState(0, 1), 0);
    ShowPage();
    // Taken while the strobe controls are shown, as the reference for the other uses: the level
    // list and the PWM high time go to the strobe mode's row, the PWM cycle to the polarity's
    // place.
    const RECT strobeMode = PlaceOf(IDC_VOUT_STROBE_MODE);
    const RECT polarity = PlaceOf(IDC_VOUT_POLARITY);
    EXPECT_EQ(Uses(), "100");

    Choose(IDC_VOUT_OUTPUT_MODE, 1);
    EXPECT_EQ(Output(0).ioMode, 1u);
    EXPECT_EQ(Uses(), "010");
    EXPECT_EQ(Selected(IDC_VOUT_LEVEL), 1); // the stored high level
    const RECT level = PlaceOf(IDC_VOUT_LEVEL);
    EXPECT_EQ(level.left, strobeMode.left);
    EXPECT_EQ(level.top, strobeMode.top);
    // Moved, not shrunk: the level list still drops its two items.
    RECT dropped{};
    // This rectangle is that of the dropped combo box, so it must hold the closed control and two
    // items: with a closed height of 21 and items of 15, at least 51 pixels.
    SendMessageW(Item(IDC_VOUT_LEVEL), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const int itemHeight = static_cast<int>(SendMessageW(Item(IDC_VOUT_LEVEL), CB_GETITEMHEIGHT, 0, 0));
    EXPECT_GE(dropped.bottom - dropped.top, (level.bottom - level.top) + 2 * itemHeight);
    Choose(IDC_VOUT_LEVEL, 0);
    EXPECT_EQ(Output(0).outputState, 0u);

    Choose(IDC_VOUT_OUTPUT_MODE, 2);
    EXPECT_EQ(Output(0).ioMode, 2u);
    EXPECT_EQ(Uses(), "001");
    EXPECT_EQ(TextOf(IDC_VOUT_PWM_CYCLE), L"2000");
    EXPECT_EQ(TextOf(IDC_VOUT_PWM_HIGH), L"700");
    EXPECT_EQ(PlaceOf(IDC_VOUT_PWM_HIGH).top, strobeMode.top);
    EXPECT_EQ(PlaceOf(IDC_VOUT_PWM_CYCLE).top, polarity.top);
    EXPECT_EQ(PlaceOf(IDC_VOUT_PWM_CYCLE).left, polarity.left);
    ui_test::SaveScreenshot(window->Hwnd(), "output_page_pwm");

    // Going back to strobe must hide the PWM group again, not just show the strobe one.
    Choose(IDC_VOUT_OUTPUT_MODE, 0);
    EXPECT_EQ(Output(0).ioMode, 0u);
    EXPECT_EQ(Uses(), "100");
}

TEST_F(VideoOutPage, StrobeSettingsReachTheSelectedOutput)
{
    ShowPage();
    // From here on the edits and lists must act on output 1; output 0 is the line a refreshed page
    // selects, so a mix-up would show.
    Choose(IDC_VOUT_OUTPUT_LINE, 1);
    EXPECT_FALSE(Enabled(IDC_VOUT_STROBE_DELAY)); // automatic strobe: no timing
    Choose(IDC_VOUT_STROBE_MODE, 1);
    EXPECT_EQ(Output(1).strobeMode, 1u);
    EXPECT_TRUE(Enabled(IDC_VOUT_STROBE_DELAY));
    EXPECT_TRUE(Enabled(IDC_VOUT_PULSE_WIDTH));
    Type(IDC_VOUT_STROBE_DELAY, L"250");
    Type(IDC_VOUT_PULSE_WIDTH, L"75");
    EXPECT_EQ(Output(1).strobeDelay, 250u);
    EXPECT_EQ(Output(1).strobePulseWidth, 75u);
    // The polarity list starts with "High polarity".
    Choose(IDC_VOUT_POLARITY, 1);
    // List index and stored value run opposite ways: item 1 stores 0 and item 0 stores 1. Choosing
    // item 1 first makes both choices visible in the record.
    EXPECT_EQ(Output(1).strobePolarity, 0u);
    Choose(IDC_VOUT_POLARITY, 0);
    EXPECT_EQ(Output(1).strobePolarity, 1u);
    // Outputs 0 and 2 were both left alone and should still agree; a delay of 250 sent to output 0
    // by mistake would set them apart.
    EXPECT_EQ(Output(0).strobeDelay, camera->Parameter().outputs[2].strobeDelay); // others untouched
    // Leaving an edit shows what the output holds.
    Type(IDC_VOUT_STROBE_DELAY, L"");
    LeaveEdit(IDC_VOUT_STROBE_DELAY);
    // Compared with the record and not with a fixed 250, because the rule tested is that the edit
    // shows what the output holds after an empty entry.
    EXPECT_EQ(TextOf(IDC_VOUT_STROBE_DELAY), std::to_wstring(Output(1).strobeDelay));
}

TEST_F(VideoOutPage, APwmCycleBelowTheHighTimeLowersTheHighTime)
{
    // The output is put in PWM use before the page opens, so the PWM edits are the ones shown from
    // the start.
    ASSERT_EQ(camera->CameraSetOutputIOMode(0, 2), 0);
    ASSERT_EQ(camera->CameraSetOutputIOPWM(0, 1000, 600), 0);
    ShowPage();
    // The high time may not exceed the cycle. Starting from cycle 1000 and high time 600, a cycle
    // of 400 pulls the high time down to 400, in the camera and in the edit.
    Type(IDC_VOUT_PWM_CYCLE, L"400");
    EXPECT_EQ(Output(0).pwmPeriod, 400u);
    EXPECT_EQ(Output(0).pwmHighTime, 400u);
    EXPECT_EQ(TextOf(IDC_VOUT_PWM_HIGH), L"400");
    // A high time typed beyond the cycle is sent as the cycle.
    Type(IDC_VOUT_PWM_HIGH, L"900");
    EXPECT_EQ(Output(0).pwmHighTime, 400u);
    // A value within the cycle goes through unchanged and leaves the cycle at 400: the adjustment
    // works from cycle to high time, not back.
    Type(IDC_VOUT_PWM_HIGH, L"150");
    EXPECT_EQ(Output(0).pwmHighTime, 150u);
    EXPECT_EQ(Output(0).pwmPeriod, 400u);
}

TEST_F(VideoOutPage, TriggerEditsIgnoreValuesOutOfRange)
{
    // The trigger edits are disabled in continuous mode, so a trigger mode has to be set before
    // the page opens.
    camera->CameraSetTriggerMode(2);
    ShowPage();
    Type(IDC_VOUT_FRAME_COUNT, L"6");
    EXPECT_EQ(camera->Parameter().triggerFrameCount, 6u);
    // Zero is out of range for the frame count: the camera keeps 6, and leaving the edit puts 6
    // back in place of the typed text.
    Type(IDC_VOUT_FRAME_COUNT, L"0");
    EXPECT_EQ(camera->Parameter().triggerFrameCount, 6u);
    LeaveEdit(IDC_VOUT_FRAME_COUNT);
    EXPECT_EQ(TextOf(IDC_VOUT_FRAME_COUNT), L"6");
    Type(IDC_VOUT_TRIGGER_DELAY, L"1500");
    EXPECT_EQ(camera->Parameter().triggerDelay, 1500u);
}

TEST_F(VideoOutPage, InputLinesTakeTheirModeSignalAndDebounce)
{
    // Gives the two inputs different modes, so selecting input 1 must hide the signal type and
    // debounce controls that input 0 shows.
    ASSERT_EQ(camera->CameraSetInputIOMode(1, 1), 0);
    const CameraTriggerInput input0 = Input(0);
    ShowPage();
    EXPECT_TRUE(Shown(IDC_VOUT_SIGNAL_TYPE)); // input 0 is a trigger input
    Choose(IDC_VOUT_INPUT_LINE, 1);
    EXPECT_FALSE(Shown(IDC_VOUT_SIGNAL_TYPE));
    EXPECT_FALSE(Shown(IDC_VOUT_DEBOUNCE_LABEL));
    // Mode 0 makes input 1 a trigger input, which brings back the controls the next steps use.
    Choose(IDC_VOUT_INPUT_MODE, 0);
    EXPECT_EQ(Input(1).mode, 0u);
    EXPECT_TRUE(Shown(IDC_VOUT_DEBOUNCE));
    Choose(IDC_VOUT_SIGNAL_TYPE, 3);
    EXPECT_EQ(Input(1).signalType, 3u);
    Type(IDC_VOUT_DEBOUNCE, L"1200");
    EXPECT_EQ(Input(1).jitterTime, 1200u);
    // Compares the whole struct, so any field of input 0 that followed an edit meant for input 1
    // is caught.
    EXPECT_EQ(std::memcmp(&Input(0), &input0, sizeof input0), 0) << "input 0 changed";
}

// With output 2 selected, a refresh and a group load show output 0 and
// send nothing to any output.
TEST_F(VideoOutPage, ARefreshNeverChangesTheCamera)
{
    // The simulated device drives outputs 0 and 1; the camera keeps the
    // settings of 2 and 3 all the same.
    ASSERT_EQ(camera->CameraSetOutputIOMode(1, 2), 0);
    // The statuses for outputs 2 and 3 are not asserted, as the simulated device does not drive
    // these lines; what counts here is the camera's record.
    camera->CameraSetOutputIOMode(2, 1);
    camera->CameraSetOutputIOMode(3, 2);
    // Gives each output its own numbers, such as delay 100 for output 0 and 102 for output 2.
    // Equal values would hide a refresh that writes one line's settings to another.
    for (int o = 0; o < 4; ++o) {
        camera->CameraSetStrobeDelayTime(o, 100 + o);
        camera->CameraSetStrobePulseWidth(o, 20 + o);
        camera->CameraSetOutputIOPWM(o, 3000 + o, 40 + o);
    }
    ASSERT_EQ(camera->CameraSetTriggerJitterTime(1, 777), 0);
    // Saves the same settings the group load at the end reads back, so inputs and outputs must
    // come out of it unchanged. The copy below has to follow all the setup calls.
    ASSERT_EQ(camera->SaveParameter(0), 0);
    const CameraParameterRecord before = camera->Parameter();

    ShowPage();
    EXPECT_TRUE(SameRecord(before)) << "opening the page";
    // Selecting another line fills the controls with that line's values, which must not be taken
    // for user input and sent.
    Choose(IDC_VOUT_OUTPUT_LINE, 2);
    Choose(IDC_VOUT_INPUT_LINE, 1);
    EXPECT_TRUE(SameRecord(before)) << "choosing lines";
    window->Update();
    // Sends the timer message directly, so the test does not have to wait for the interval.
    SendMessageW(page->Hwnd(), WM_TIMER, 1, 0);
    ui_test::Pump();
    EXPECT_TRUE(SameRecord(before)) << "a refresh";
    EXPECT_EQ(Selected(IDC_VOUT_OUTPUT_LINE), 0);
    EXPECT_EQ(Selected(IDC_VOUT_INPUT_LINE), 0);
    // The delay of output 0; 102 would mean the edit still shows output 2 although the list has
    // gone back to the first line.
    EXPECT_EQ(TextOf(IDC_VOUT_STROBE_DELAY), L"100");

    Choose(IDC_VOUT_OUTPUT_LINE, 2);
    // The group button belongs to the settings window, not to the page, so its click goes there.
    // Output 2 is selected again first, to show that a load resets the selection as well.
    SendMessageW(window->Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_GROUP_A, BN_CLICKED), 0);
    EXPECT_EQ(std::memcmp(before.outputs, camera->Parameter().outputs, sizeof before.outputs), 0) << "a group load";
    EXPECT_EQ(std::memcmp(before.inputs, camera->Parameter().inputs, sizeof before.inputs), 0) << "a group load";
    EXPECT_EQ(Selected(IDC_VOUT_OUTPUT_LINE), 0);
}

TEST_F(VideoOutPage, IsPicturedWithEveryLine)
{
    // With every mode and line present, mode 2 enables the frame count and delay edits, so the
    // picture shows them in their enabled state.
    camera->CameraSetTriggerMode(2);
    ShowPage();
    EXPECT_EQ(Items(IDC_VOUT_OUTPUT_LINE), 4);
    EXPECT_EQ(Items(IDC_VOUT_SIGNAL_TYPE), 4);
    EXPECT_EQ(Items(IDC_VOUT_POLARITY), 2);
    ui_test::SaveScreenshot(window->Hwnd(), "output_page");
}

// A camera without valid device data: both line lists are empty, and a
// use chosen for no output shows the defaults, read from no line.
class VideoOutPageWithoutDeviceData : public VideoOutPage {
protected:
    // Does not call the base SetUp, which would open a camera with valid data. The profile still
    // names 2 inputs and 4 outputs, so the empty lists must come from validity 0 and not from
    // missing lines. The assertions make sure the camera is initialised and yet has no valid
    // device data.
    void SetUp() override
    {
        qmc::sim::SimPropertyProfile profile;
        profile.validity = 0;
        profile.inputs = 2;
        profile.outputs = 4;
        live = AddCamera(profile);
        Open();
        ASSERT_TRUE(camera->IsInitialised());
        ASSERT_FALSE(camera->IsDevValid());
    }
};

TEST_F(VideoOutPageWithoutDeviceData, AModeChangeReadsNothing)
{
    const CameraParameterRecord before = camera->Parameter();
    ShowPage();
    EXPECT_EQ(Items(IDC_VOUT_OUTPUT_LINE), 0);
    EXPECT_EQ(Items(IDC_VOUT_INPUT_LINE), 0);
    // With no selection the index is -1, which must not be used to read an output. The mode
    // changes below therefore have to show defaults: delay 50 and width 10 for strobe, cycle
    // 100000 and high time 50 for PWM.
    EXPECT_EQ(Selected(IDC_VOUT_OUTPUT_LINE), -1);
    Choose(IDC_VOUT_OUTPUT_MODE, 0);
    EXPECT_EQ(TextOf(IDC_VOUT_STROBE_DELAY), L"50");
    EXPECT_EQ(TextOf(IDC_VOUT_PULSE_WIDTH), L"10");
    EXPECT_EQ(Selected(IDC_VOUT_POLARITY), 0);
    EXPECT_FALSE(Enabled(IDC_VOUT_STROBE_DELAY));
    Choose(IDC_VOUT_OUTPUT_MODE, 2);
    EXPECT_EQ(TextOf(IDC_VOUT_PWM_CYCLE), L"100000");
    EXPECT_EQ(TextOf(IDC_VOUT_PWM_HIGH), L"50");
    // An input mode chosen without an input, and a line chosen from an empty list, must send
    // nothing either; the record comparison covers all the choices made in this test.
    Choose(IDC_VOUT_INPUT_MODE, 1);
    Choose(IDC_VOUT_OUTPUT_LINE, 0);
    EXPECT_TRUE(SameRecord(before));
    ui_test::SaveScreenshot(window->Hwnd(), "output_page_no_device_data");
}

} // namespace
