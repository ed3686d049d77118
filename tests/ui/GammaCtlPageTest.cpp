// The gamma settings page: LUT mode, gamma and LUT contrast through edits
// and trackbars, presets, channel, ".JXLut" files, and the drawn curve.
#include "PageWindowFixture.h"
#include "ui/GammaCtlPage.h"
#include "ui/GammaCurve.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

using qmc::ui::CurveLine;
using qmc::ui::GammaCurveLines;
using qmc::ui::kCurveEntries;

namespace {

// A table in which entry k holds k. Its curve is a straight diagonal, so the tests can compute
// each point; the drawing test also uses it as a plain buffer for the camera's table.
struct Identity {
    uint16_t table[kCurveEntries];
    Identity() { std::iota(std::begin(table), std::end(table), uint16_t{0}); }
};

RECT Rect(int w, int h) { return RECT{0, 0, w, h}; }

TEST(GammaCurve, A200By130FrameJoinsEvery24thPointAndEndsAt255)
{
    const Identity lut;
    const std::vector<CurveLine> lines = GammaCurveLines(Rect(200, 130), lut.table);
    // Plot side 110 (the frame is wider than tall), bottom at 15 + 110.
    ASSERT_EQ(lines.size(), 2u + 11u);
    // The axes come first: one down the left side from (10, 15), one along the bottom to x = 120.
    // The curve's segments follow from index 2.
    EXPECT_EQ(lines[0], (CurveLine{10, 15, 10, 125}));
    EXPECT_EQ(lines[1], (CurveLine{10, 125, 120, 125}));
    // Pixels per level: 255 steps are spread over a plot side of 110.
    const double scale = 110 / 255.0;
    for (std::size_t k = 0; k < 11; ++k) {
        const int from = static_cast<int>(24 * k);
        // Ten segments of 24 levels reach 240, and the last is shortened to end at 255. For k = 1
        // the levels 24 and 48 lie 10.35 and 20.7 pixels along, and cutting the sums to integers
        // gives (20, 114) to (30, 104).
        const int to = k < 10 ? from + 24 : 255;
        const CurveLine& s = lines[2 + k];
        // The identity table plots level k at height k.
        EXPECT_EQ(s, (CurveLine{int(10 + from * scale), int(125 - from * scale), int(10 + to * scale),
                                int(125 - to * scale)}))
            << "segment " << k;
    }
    EXPECT_EQ(lines.back().x2, 120);
    EXPECT_EQ(lines.back().y2, 15);
}

TEST(GammaCurve, FramesTooSmallForAPlotDrawNothing)
{
    const Identity lut;
    // The plot sides noted below fit the height less 20 for a frame wider than tall, and the width
    // less 30 otherwise: 20 - 20 = 0, 25 - 30 = -5 and 21 - 20 = 1.
    struct Case {
        int w, h;
        std::size_t lines;
    } cases[] = {
        {0, 0, 0},    // no frame at all
        {30, 20, 0},  // plot side 0: the step would divide by zero
        {25, 100, 0}, // plot side -5: the stride would run backwards for ever
        {40, 21, 3},  // plot side 1: the axes and one segment over all 256 levels
    };
    for (const Case& c : cases)
        EXPECT_EQ(GammaCurveLines(Rect(c.w, c.h), lut.table).size(), c.lines) << c.w << "x" << c.h;
}

TEST(GammaCurve, TrackPositionsOfEmptyRangesAreZero)
{
    // The position is (value - min) * steps / (max - min): 150 in 100 to 300 with 1000 steps gives
    // 50 * 1000 / 200 = 250. With equal or reversed bounds that would divide by zero or run the
    // wrong way, so the answer is 0.
    struct Case {
        double value;
        int min, max, steps, position;
    } cases[] = {
        {100, 0, 1000, 1000, 100}, {57, 0, 200, 200, 57}, {150, 100, 300, 1000, 250},
        {100, 100, 100, 1000, 0},  {50, 300, 100, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmc::ui::TrackPosition(c.value, c.min, c.max, c.steps), c.position)
            << c.value << " in [" << c.min << ", " << c.max << "]";
}

// Opens a simulated camera and brings the gamma page to the front before each test. The tests act
// on the page's window through messages, as a user would, and then look at the camera's record.
class GammaPage : public PageWindow {
protected:
    void SetUp() override
    {
        PageWindow::SetUp();
        live = AddCamera();
        ASSERT_EQ(Open(), 0);
        ShowPages({IDD_GAMMA_PAGE});
        page = PageOf<CGammaCtlPage>(IDD_GAMMA_PAGE);
        ASSERT_NE(page, nullptr);
        ShowTab(page);
        hwnd = page->Hwnd();
    }
    // A reference into the camera's record, so each call sees what the last action stored.
    const CameraImageSettings& Image() const { return camera->Parameter().image; }
    int TrackPos(int id) { return static_cast<int>(SendMessageW(GetDlgItem(hwnd, id), TBM_GETPOS, 0, 0)); }
    void Type(int id, const wchar_t* text)
    {
        // As the user types: the edit notifies its page itself.
        SendMessageW(GetDlgItem(hwnd, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    void Scroll(int id, int pos, WORD code)
    {
        // TBM_SETPOS moves the thumb without telling the parent, so the scroll message is sent
        // separately, once the thumb is in place.
        SendMessageW(GetDlgItem(hwnd, id), TBM_SETPOS, TRUE, pos);
        SendMessageW(hwnd, WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, id)));
    }
    // The pipeline takes a new LUT mode with the next frame: one small frame.
    void ProcessAFrame()
    {
        constexpr uint32_t kSide = 8;
        CameraFrameHead head{kSide, kSide, kSide * kSide, 0x01080008u, 1000.0, 10.0, 1000, 0};
        // One byte for each raw pixel and room for four for each output pixel.
        std::vector<uint8_t> raw(kSide * kSide, 128), out(kSide * kSide * 4);
        ASSERT_EQ(camera->GetOutImageBuffer(&head, raw.data(), out.data()), 0);
    }
    // For tests that go on to use the mode; a test that looks only at the record and the controls
    // can do with ClickRadio.
    void ChooseMode(int button)
    {
        ClickRadio(button);
        ProcessAFrame();
    }
    // A user's click: the radio button is checked, then notifies.
    void ClickRadio(int id) { SendMessageW(GetDlgItem(hwnd, id), BM_CLICK, 0, 0); }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(hwnd, id)) != FALSE; }
    std::vector<uint16_t> CustomLut(int channel)
    {
        std::vector<uint16_t> out(kCurveEntries);
        EXPECT_EQ(camera->GetCustomLut(channel, out.data()), 0);
        return out;
    }
    // Writes a table whose entry i is i * seed, low byte first, and returns its path, or an empty
    // one if the file cannot be created. With seed 7, entry 300 is 2100 or 0x0834, so byte 600 is
    // 0x34 and byte 601 is 0x08.
    std::wstring WriteLutFile(const std::wstring& name, std::size_t bytes, uint16_t seed)
    {
        const std::wstring path = Wide(folder.Dir()) + L"\\" + name;
        std::vector<uint8_t> data(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            data[i] = static_cast<uint8_t>((i / 2 * seed) >> (i % 2 ? 8 : 0));
        FILE* f = _wfopen(path.c_str(), L"wb");
        if (!f)
            return {};
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
        return path;
    }
    // The page's Load... with the user choosing path.
    void Load(const std::wstring& path)
    {
        // Takes the place of the file dialog. The path is captured by value because the page may
        // hold the chooser after this call has returned.
        page->SetFileChooser([path](HWND, std::wstring& chosen) {
            chosen = path;
            return true;
        });
        Click(hwnd, IDC_LUT_LOAD);
    }

    std::shared_ptr<CSimCamera> live;
    CGammaCtlPage* page = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(GammaPage, ARefreshNeverChangesTheCamera)
{
    // Neither 0.57 nor 1.43 is exact in binary, so these values would give away a refresh that
    // writes back what it shows.
    ASSERT_EQ(camera->SetGamma(57), 0);
    ASSERT_EQ(camera->SetContrastLut(143), 0);
    const CameraParameterRecord before = camera->Parameter();
    page->Refresh();
    window->Update();
    ui_test::Pump();
    EXPECT_EQ(std::memcmp(&before, &camera->Parameter(), sizeof(before)), 0);
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GAMMA_EDIT), L"0.5700");
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_LUT_CONTRAST_EDIT), L"1.4300");
}

// What the page shows is what it sets again when the user leaves the edit:
// no value in range drifts.
TEST_F(GammaPage, EveryValueInRangeSurvivesARefreshAndLeavingTheEdit)
{
    const CameraCapability& cap = camera->Capability();
    // The setter and the stored field are member pointers, so one loop can run over both edits.
    struct Value {
        int edit;
        uint32_t min, max;
        int (CameraControl::*set)(int);
        const uint32_t CameraImageSettings::*stored;
    } values[] = {
        {IDC_GAMMA_EDIT, cap.gammaMin, cap.gammaMax, &CameraControl::SetGamma, &CameraImageSettings::gamma},
        {IDC_LUT_CONTRAST_EDIT, cap.lutContrastMin, cap.lutContrastMax, &CameraControl::SetContrastLut,
         &CameraImageSettings::lutContrast},
    };
    for (const Value& v : values) {
        int drifted = 0;
        // Each value is set, shown as hundredths and read back from the text when the edit loses
        // the focus. Cutting instead of rounding would turn 57 into 56, because 0.57 * 100 comes
        // out just below 57.
        for (uint32_t x = v.min; x <= v.max; ++x) {
            ASSERT_EQ(((*camera).*v.set)(static_cast<int>(x)), 0);
            page->Refresh();
            Notify(hwnd, v.edit, EN_KILLFOCUS);
            // Drifts are counted, so a fault across the range gives one message and not hundreds.
            drifted += Image().*v.stored != x;
        }
        EXPECT_EQ(drifted, 0) << "edit " << v.edit;
    }
}

TEST_F(GammaPage, TypingSetsTheNearestHundredthsWithinTheRange)
{
    const int gammaMax = static_cast<int>(camera->Capability().gammaMax);
    struct Case {
        const wchar_t* text;
        uint32_t gamma;
        int track; // while typing: the hundredths as typed
    } cases[] = {{L"0.57", 57, 57}, {L"2.2", 220, 220}, {L"0.996", 100, 100}, {L"25", uint32_t(gammaMax), 2500}};
    // Text becomes hundredths, rounded and then limited: "0.996" is 99.6 and sets 100, while "25"
    // is 2500 and sets the camera's maximum.
    for (const Case& c : cases) {
        Type(IDC_GAMMA_EDIT, c.text);
        EXPECT_EQ(Image().gamma, c.gamma) << ui_test::Narrow(c.text);
        // The trackbar cannot go past its last step, so 2500 shows as the end of the track.
        EXPECT_EQ(TrackPos(IDC_GAMMA_TRACK), std::min(c.track, CGammaCtlPage::kGammaSteps));
    }
    Type(IDC_LUT_CONTRAST_EDIT, L"0.57");
    EXPECT_EQ(Image().lutContrast, 57u);
    // Leaving the edit shows the number in its own form.
    Type(IDC_GAMMA_EDIT, L"1.5");
    Notify(hwnd, IDC_GAMMA_EDIT, EN_KILLFOCUS);
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GAMMA_EDIT), L"1.5000");
    EXPECT_EQ(Image().gamma, 150u);
}

// Positions run over the capability's ranges.
TEST_F(GammaPage, TrackbarsSetTheValueTheyPointAt)
{
    // This refers to the camera's own capability, so the new bounds count for the page from its
    // next refresh. Minimums above zero make sure that the offset is not forgotten.
    CameraCapability& cap = camera->MutableCapability();
    cap.gammaMin = 10;
    cap.gammaMax = 250;
    cap.lutContrastMin = 10;
    cap.lutContrastMax = 150;
    page->Refresh();
    // 10 + 500 * (250 - 10) / 1000 = 130.
    Scroll(IDC_GAMMA_TRACK, 500, TB_THUMBPOSITION); // halfway
    EXPECT_EQ(Image().gamma, 130u);
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GAMMA_EDIT), L"1.3000");
    // This trackbar has 200 steps: position 200 gives 10 + 140 = 150, and position 50 below gives
    // 10 + 50 * 140 / 200 = 45.
    Scroll(IDC_LUT_CONTRAST_TRACK, 200, TB_THUMBTRACK); // the end
    EXPECT_EQ(Image().lutContrast, 150u);
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_LUT_CONTRAST_EDIT), L"1.5000");
    Scroll(IDC_LUT_CONTRAST_TRACK, 50, TB_ENDTRACK);
    EXPECT_EQ(Image().lutContrast, 45u);
    // A code that only moves the thumb sets nothing until the move ends.
    Scroll(IDC_GAMMA_TRACK, 900, TB_PAGEDOWN);
    EXPECT_EQ(Image().gamma, 130u);
    // A refresh puts the thumbs where the values are.
    page->Refresh();
    // The way back gives the same positions: 120 * 1000 / 240 = 500 and 35 * 200 / 140 = 50.
    EXPECT_EQ(TrackPos(IDC_GAMMA_TRACK), 500);
    EXPECT_EQ(TrackPos(IDC_LUT_CONTRAST_TRACK), 50);
}

TEST_F(GammaPage, EqualRangeBoundsPutTheTrackbarsAtZero)
{
    CameraCapability& cap = camera->MutableCapability();
    cap.gammaMin = cap.gammaMax = 100;
    cap.lutContrastMin = 120;
    cap.lutContrastMax = 90; // a stored range upside down
    page->Refresh();
    EXPECT_EQ(TrackPos(IDC_GAMMA_TRACK), 0);
    EXPECT_EQ(TrackPos(IDC_LUT_CONTRAST_TRACK), 0);
    // 3 is 300 hundredths, but the range holds only 100, so neither typing nor any thumb position
    // can set another value.
    Type(IDC_GAMMA_EDIT, L"3");
    Notify(hwnd, IDC_GAMMA_EDIT, EN_KILLFOCUS);
    EXPECT_EQ(Image().gamma, 100u);
    EXPECT_EQ(TrackPos(IDC_GAMMA_TRACK), 0);
    Scroll(IDC_GAMMA_TRACK, 700, TB_THUMBPOSITION);
    EXPECT_EQ(Image().gamma, 100u);
}

TEST_F(GammaPage, ModesEnableTheirControlsAndPresetsAreChosen)
{
    const int dynamicIds[] = {IDC_GAMMA_TRACK, IDC_LUT_CONTRAST_TRACK, IDC_GAMMA_EDIT, IDC_LUT_CONTRAST_EDIT};
    // mode is the number stored in the record. The three flags say which group of controls is
    // enabled, and just one group is in each mode.
    struct Case {
        int button;
        uint32_t mode;
        bool dynamic, preset, custom;
    } cases[] = {{IDC_LUT_PRESET_MODE, 1, false, true, false},
                 {IDC_LUT_CUSTOM, 2, false, false, true},
                 {IDC_LUT_DYNAMIC, 0, true, false, false}};
    for (const Case& c : cases) {
        ClickRadio(c.button);
        EXPECT_EQ(Image().lutMode, c.mode);
        for (int id : dynamicIds)
            EXPECT_EQ(Enabled(id), c.dynamic) << "mode " << c.mode << " control " << id;
        EXPECT_EQ(Enabled(IDC_LUT_PRESET_LIST), c.preset);
        EXPECT_EQ(Enabled(IDC_LUT_LOAD), c.custom);
        EXPECT_EQ(Enabled(IDC_LUT_CHANNEL), c.custom);
        for (int id : {IDC_LUT_DYNAMIC, IDC_LUT_PRESET_MODE, IDC_LUT_CUSTOM})
            EXPECT_EQ(ui_test::IsChecked(hwnd, id), id == c.button);
    }

    ChooseMode(IDC_LUT_PRESET_MODE);
    Choose(hwnd, IDC_LUT_PRESET_LIST, 2);
    EXPECT_EQ(Image().lutPreset, 2u);
    // Refreshes refill the lists rather than adding to them.
    for (int i = 0; i < 3; ++i)
        window->Update();
    const CameraCapability& cap = camera->Capability();
    const std::vector<std::wstring> presets = ComboItems(GetDlgItem(hwnd, IDC_LUT_PRESET_LIST));
    // The loop below indexes the list by the capability's count, so a wrong size has to stop the
    // test here.
    ASSERT_EQ(presets.size(), cap.lutPresetCount);
    for (uint32_t i = 0; i < cap.lutPresetCount; ++i)
        EXPECT_EQ(presets[i], Wide(cap.lutPresets[i].name));
    // Refilling a list drops its selection, so the page must choose the current preset again each
    // time.
    EXPECT_EQ(SendMessageW(GetDlgItem(hwnd, IDC_LUT_PRESET_LIST), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ComboItems(GetDlgItem(hwnd, IDC_LUT_CHANNEL)),
              (std::vector<std::wstring>{LoadText(IDS_CHANNEL_ALL), LoadText(IDS_CHANNEL_RED),
                                         LoadText(IDS_CHANNEL_GREEN), LoadText(IDS_CHANNEL_BLUE)}));
}

TEST_F(GammaPage, LutFilesOfTheTablesSizeOrLongerLoadIntoTheChosenChannel)
{
    ChooseMode(IDC_LUT_CUSTOM);
    // The list runs all, red, green, blue, so index 2 is green, and the same number selects the
    // channel's table in the camera.
    Choose(hwnd, IDC_LUT_CHANNEL, 2); // green
    EXPECT_EQ(page->Channel(), 2u);
    const std::vector<uint16_t> red = CustomLut(1);
    // A table is 8192 bytes: 4096 entries of two bytes. One byte less is refused whole, and of
    // 9000 bytes the first 8192 count. Different seeds keep one row's table from passing for
    // another's.
    struct Case {
        const wchar_t* name;
        std::size_t bytes;
        uint16_t seed;
        bool taken;
        bool unicodeName;
    } cases[] = {
        {L"exact.JXLut", 8192, 7, true, false},
        {L"short.JXLut", 8191, 11, false, false},
        {L"long.JXLut", 9000, 13, true, false},
        // A name the ANSI code page cannot spell opens all the same. Only
        // the Chinese run's Unix locale stores such names: the English run
        // has no UTF-8 locale on this machine.
        {L"curve\u2603.JXLut", 8192, 17, true, true},
    };
    for (const Case& c : cases) {
        // Read again for each row, since the refused file must leave the table of the row before
        // it, not the one the test began with.
        const std::vector<uint16_t> before = CustomLut(2);
        const std::wstring path = WriteLutFile(c.name, c.bytes, c.seed);
        if (path.empty() && c.unicodeName)
            continue;
        ASSERT_FALSE(path.empty()) << ui_test::Narrow(c.name);
        Load(path);
        std::vector<uint16_t> expected(kCurveEntries);
        // The product wraps to 16 bits as the file's two bytes do: with seed 17, entry 4000 is
        // 68000 and is stored as 2464.
        for (std::size_t i = 0; i < kCurveEntries; ++i)
            expected[i] = static_cast<uint16_t>(i * c.seed);
        EXPECT_EQ(CustomLut(2), c.taken ? expected : before) << ui_test::Narrow(c.name);
    }
    EXPECT_EQ(CustomLut(1), red); // the other channels keep theirs
    // A cancelled choice changes nothing.
    const std::vector<uint16_t> before = CustomLut(2);
    page->SetFileChooser([](HWND, std::wstring&) { return false; });
    Click(hwnd, IDC_LUT_LOAD);
    EXPECT_EQ(CustomLut(2), before);
}

TEST_F(GammaPage, TheCurveIsDrawnInItsFrameInBothLanguages)
{
    HWND frame = GetDlgItem(hwnd, IDC_CURVE_FRAME);
    RECT r{};
    GetClientRect(frame, &r);
    EXPECT_EQ(page->CurveRect().right, r.right);
    const ui_test::Screenshot shot = ui_test::SaveScreenshot(window->Hwnd(), "gamma_page");
    ASSERT_FALSE(shot.pixels.empty());
    // The screenshot starts at the window's top left corner, so the frame's place in it is the
    // difference of the two screen positions.
    RECT frameOnScreen{}, windowOnScreen{};
    GetWindowRect(frame, &frameOnScreen);
    GetWindowRect(window->Hwnd(), &windowOnScreen);
    // Black pixels along the camera's curve.
    Identity lut;
    ASSERT_EQ(camera->GetCurrentLut(0, lut.table), 0);
    const std::vector<CurveLine> lines = GammaCurveLines(r, lut.table);
    ASSERT_GT(lines.size(), 2u);
    // The axes are the first two lines, so the middle of the list falls on a segment of the curve:
    // index 6 of 13, for example.
    const CurveLine& mid = lines[lines.size() / 2];
    const int x = frameOnScreen.left - windowOnScreen.left + (mid.x1 + mid.x2) / 2;
    const int y = frameOnScreen.top - windowOnScreen.top + (mid.y1 + mid.y2) / 2;
    // A square of 5 by 5 pixels allows for rounding in the drawing. White must be found too, or a
    // frame filled with black would pass for a curve.
    int black = 0, white = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            black += shot.At(x + dx, y + dy) == 0;
            white += shot.At(x + dx, y + dy) == 0xFFFFFF;
        }
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0);
}

} // namespace
