// The resolution page: the presets and "Customize", the custom-resolution
// dialog, the status fields, and the camera's own preset table.
#include "PageWindowFixture.h"
#include "ui/GammaCtlPage.h"
#include "ui/ResolutionPage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace {

class ResolutionPage : public PageWindow {
protected:
    void OpenCamera(int expected = 0)
    {
        if (!live)
            live = AddCamera();
        ASSERT_EQ(Open(), expected);
    }
    void OpenAndShow(int expectedOpen = 0)
    {
        if (!camera)
            OpenCamera(expectedOpen);
        ShowPages({IDD_RESOLUTION_PAGE, IDD_GAMMA_PAGE});
        page = PageOf<CResolutionPage>(IDD_RESOLUTION_PAGE);
        ASSERT_NE(page, nullptr);
        ShowTab(page);
        hwnd = page->Hwnd();
        page->SetCustomDialog([this](CResolutionPage&, CameraResolution& rec) {
            ++dialogs;
            startRecords.push_back(rec);
            if (!dialogAnswer)
                return false;
            rec = *dialogAnswer;
            return true;
        });
    }
    HWND List() { return GetDlgItem(hwnd, IDC_RES_LIST); }
    LRESULT Selected() { return SendMessageW(List(), CB_GETCURSEL, 0, 0); }
    LRESULT Last() { return SendMessageW(List(), CB_GETCOUNT, 0, 0) - 1; }
    std::vector<CameraResolution> Presets()
    {
        const CameraCapability& cap = camera->Capability();
        return {cap.resolutions, cap.resolutions + cap.resolutionCount};
    }
    // A custom window inside the sensor, half its size.
    CameraResolution Custom(uint32_t x, uint32_t y)
    {
        const SensorCapability& sensor = camera->Capability().sensorCap.sensor;
        CameraResolution r{};
        r.index = CResolutionPage::kCustomIndex;
        r.offsetX = x;
        r.offsetY = y;
        r.cropWidth = r.width = sensor.widthMax / 2 / 4 * 4;
        r.cropHeight = r.height = sensor.heightMax / 2 / 2 * 2;
        return r;
    }
    std::vector<std::wstring> Status()
    {
        std::vector<std::wstring> out;
        for (int id : {IDC_RES_OFFSET_X, IDC_RES_OFFSET_Y, IDC_RES_WIDTH, IDC_RES_HEIGHT})
            out.push_back(ui_test::ItemText(hwnd, id));
        return out;
    }
    std::vector<std::wstring> StatusOf(const CameraResolution& r)
    {
        return {std::to_wstring(r.offsetX), std::to_wstring(r.offsetY), std::to_wstring(r.width),
                std::to_wstring(r.height)};
    }
    bool RoiEnabled() { return IsWindowEnabled(GetDlgItem(hwnd, IDC_RES_ROI)) != FALSE; }

    std::shared_ptr<CSimCamera> live;
    CResolutionPage* page = nullptr;
    HWND hwnd = nullptr;
    int dialogs = 0;
    std::vector<CameraResolution> startRecords;
    std::optional<CameraResolution> dialogAnswer;
};

TEST_F(ResolutionPage, ListsThePresetsInTableOrderThenCustomize)
{
    OpenAndShow();
    const std::vector<CameraResolution> presets = Presets();
    ASSERT_GE(presets.size(), 2u);
    std::vector<std::wstring> expected;
    for (const CameraResolution& r : presets)
        expected.push_back(Wide(r.name));
    expected.push_back(LoadText(IDS_RES_CUSTOMIZE));
    EXPECT_EQ(ComboItems(List()), expected);
    // The item of the running preset is selected, its window shown.
    const CameraResolution& current = camera->CurResolution();
    ASSERT_NE(current.index, CResolutionPage::kCustomIndex);
    LRESULT running = -1;
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].index == current.index && running < 0)
            running = static_cast<LRESULT>(i);
    EXPECT_EQ(Selected(), running);
    EXPECT_EQ(Status(), StatusOf(current));
    EXPECT_FALSE(RoiEnabled());
    ui_test::SaveScreenshot(window->Hwnd(), "resolution_page");
}

// The camera normalises what it is given in place; with a mirror on that
// would flip the offsets of its own table at every choice.
TEST_F(ResolutionPage, ChoosingPresetsAppliesThemAndLeavesTheCamerasTableAlone)
{
    OpenAndShow();
    ASSERT_EQ(camera->SetMirror(0, true), 0);
    ASSERT_EQ(camera->SetMirror(1, true), 0);
    const std::vector<CameraResolution> table = Presets();
    const CameraParameterRecord before = camera->Parameter();
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            Choose(hwnd, IDC_RES_LIST, static_cast<int>(i));
            EXPECT_EQ(camera->CurResolution().index, table[i].index) << i;
            EXPECT_EQ(camera->CurResolution().width, table[i].width) << i;
            EXPECT_EQ(Selected(), static_cast<LRESULT>(i));
            EXPECT_EQ(Status(), StatusOf(camera->CurResolution()));
            EXPECT_FALSE(RoiEnabled());
        }
    }
    const std::vector<CameraResolution> after = Presets();
    ASSERT_EQ(after.size(), table.size());
    EXPECT_EQ(std::memcmp(after.data(), table.data(), table.size() * sizeof(CameraResolution)), 0);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(before.customResolution.width, camera->Parameter().customResolution.width);
}

TEST_F(ResolutionPage, ACustomResolutionSelectsTheLastItem)
{
    OpenCamera();
    CameraResolution custom = Custom(8, 4);
    ASSERT_EQ(camera->SetResolutionEx(&custom), 0);
    OpenAndShow();
    EXPECT_EQ(Selected(), Last());
    EXPECT_TRUE(RoiEnabled());
    EXPECT_EQ(Status(), StatusOf(camera->CurResolution()));
}

TEST_F(ResolutionPage, CustomizeAppliesTheStoredCustomResolutionWithoutADialog)
{
    OpenCamera();
    const CameraResolution preset = camera->CurResolution();
    CameraResolution custom = Custom(16, 8);
    ASSERT_EQ(camera->SetResolutionEx(&custom), 0);
    CameraResolution back = preset;
    ASSERT_EQ(camera->SetResolutionEx(&back), 0); // the custom one stays stored
    OpenAndShow();
    ASSERT_NE(Selected(), Last());

    Choose(hwnd, IDC_RES_LIST, static_cast<int>(Last()));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(camera->CurResolution().index, CResolutionPage::kCustomIndex);
    EXPECT_EQ(camera->CurResolution().width, custom.width);
    EXPECT_EQ(Status(), StatusOf(camera->CurResolution()));
    EXPECT_TRUE(RoiEnabled());
}

TEST_F(ResolutionPage, WithoutAStoredOneCustomizeOpensTheDialogAndAppliesItsChoice)
{
    OpenAndShow();
    ASSERT_EQ(camera->Parameter().customResolution.width, 0u);
    dialogAnswer = Custom(32, 16);
    Choose(hwnd, IDC_RES_LIST, static_cast<int>(Last()));
    ASSERT_EQ(dialogs, 1);
    // The dialog starts from an empty record: the camera's current window.
    CameraResolution empty{};
    EXPECT_EQ(std::memcmp(&startRecords[0], &empty, sizeof(empty)), 0);
    EXPECT_EQ(camera->CurResolution().index, CResolutionPage::kCustomIndex);
    EXPECT_EQ(camera->CurResolution().offsetX, 32u);
    EXPECT_EQ(camera->CurResolution().width, dialogAnswer->width);
    EXPECT_EQ(Selected(), Last());
    EXPECT_EQ(Status(), StatusOf(camera->CurResolution()));
}

TEST_F(ResolutionPage, TheRoiButtonOpensTheDialogAndCancelChangesNothing)
{
    OpenAndShow();
    CameraResolution custom = Custom(8, 8);
    ASSERT_EQ(camera->SetResolutionEx(&custom), 0);
    window->Update();
    ASSERT_TRUE(RoiEnabled());
    const CameraParameterRecord before = camera->Parameter();
    Click(hwnd, IDC_RES_ROI);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(std::memcmp(&before, &camera->Parameter(), sizeof(before)), 0);

    // A moved window is applied (the camera moves its sensor window only).
    dialogAnswer = Custom(24, 12);
    Click(hwnd, IDC_RES_ROI);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(camera->Parameter().customResolution.offsetX, 24u);
    EXPECT_EQ(camera->Parameter().customResolution.offsetY, 12u);
}

// The real dialog, owned by the settings window, worked by a helper thread.
TEST_F(ResolutionPage, TheRoiButtonRunsTheCustomResolutionDialogOverTheWindow)
{
    OpenAndShow();
    page->SetCustomDialog(nullptr);
    const CameraResolution before = camera->CurResolution();
    EnableWindow(GetDlgItem(hwnd, IDC_RES_ROI), TRUE);
    std::atomic<HWND> owner{nullptr};
    ui_test::RunModal(
        [&] {
            Click(hwnd, IDC_RES_ROI);
            return 0;
        },
        [&](HWND dialog) {
            owner = GetWindow(dialog, GW_OWNER);
            ui_test::Click(dialog, IDOK);
        });
    EXPECT_EQ(owner.load(), window->Hwnd());
    // It started from the running window, which is now the custom one.
    EXPECT_EQ(camera->CurResolution().index, CResolutionPage::kCustomIndex);
    EXPECT_EQ(camera->CurResolution().width, before.width);
    EXPECT_EQ(camera->CurResolution().height, before.height);
    EXPECT_EQ(Selected(), Last());
}

TEST_F(ResolutionPage, ARefreshNeverChangesTheCamera)
{
    OpenAndShow();
    const CameraParameterRecord before = camera->Parameter();
    const std::vector<CameraResolution> table = Presets();
    window->Update();
    page->Refresh();
    ui_test::Pump();
    EXPECT_EQ(std::memcmp(&before, &camera->Parameter(), sizeof(before)), 0);
    EXPECT_EQ(std::memcmp(Presets().data(), table.data(), table.size() * sizeof(CameraResolution)), 0);
}

TEST_F(ResolutionPage, ACameraWithoutDeviceDataListsOnlyCustomize)
{
    qmc::sim::SimPropertyProfile profile;
    profile.validity = 0;
    live = AddCamera(profile);
    OpenAndShow(CAMERA_STATUS_DEVICE_DATA_MISSING);
    EXPECT_EQ(ComboItems(List()), std::vector<std::wstring>{LoadText(IDS_RES_CUSTOMIZE)});
    Choose(hwnd, IDC_RES_LIST, 0);
    EXPECT_EQ(dialogs, 0);
    Click(hwnd, IDC_RES_ROI);
    EXPECT_EQ(dialogs, 1); // the button alone opens it; its record goes nowhere
}

// The picture in the custom-resolution dialog is mirrored with the image:
// the running window starts where the picture shows it, and OK untouched
// leaves it on the same sensor pixels.
TEST_F(ResolutionPage, WithAMirrorOnTheDialogStartsOnThePictureAndOkKeepsTheWindow)
{
    OpenAndShow();
    page->SetCustomDialog(nullptr);
    const SensorCapability& sensor = camera->Capability().sensorCap.sensor;
    const uint32_t x = 16, y = 8; // off centre
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction == 0 ? "horizontal mirror" : "vertical mirror");
        ASSERT_EQ(camera->SetMirror(0, false), 0);
        ASSERT_EQ(camera->SetMirror(1, false), 0);
        ASSERT_EQ(camera->SetResolution(static_cast<int>(Presets()[0].index)), 0);
        CameraResolution custom = Custom(x, y);
        ASSERT_EQ(camera->SetResolutionEx(&custom), 0);
        ASSERT_EQ(camera->CurResolution().offsetX, x);
        ASSERT_EQ(camera->CurResolution().offsetY, y);
        ASSERT_EQ(camera->SetMirror(direction, true), 0);
        window->Update();
        const uint32_t shownX = direction == 0 ? sensor.widthMax - custom.cropWidth - x : x;
        const uint32_t shownY = direction == 1 ? sensor.heightMax - custom.cropHeight - y : y;
        std::wstring left, top;
        ui_test::RunModal(
            [&] {
                Click(hwnd, IDC_RES_ROI);
                return 0;
            },
            [&](HWND dialog) {
                left = ui_test::ItemText(dialog, IDC_REGION_LEFT);
                top = ui_test::ItemText(dialog, IDC_REGION_TOP);
                ui_test::Click(dialog, IDOK);
            });
        EXPECT_EQ(left, std::to_wstring(shownX));
        EXPECT_EQ(top, std::to_wstring(shownY));
        EXPECT_EQ(camera->Parameter().customResolution.offsetX, x);
        EXPECT_EQ(camera->Parameter().customResolution.offsetY, y);
        EXPECT_EQ(camera->CurResolution().offsetX, x);
        EXPECT_EQ(camera->CurResolution().offsetY, y);
    }
}

// While another thread snaps at a resolution of its own, the camera runs
// the snap's window for a moment; the page reads the resolution under the
// camera's lock, so it waits and shows the resolution the camera runs with.
TEST_F(ResolutionPage, ARefreshDuringAnotherThreadsSnapShowsTheRunningResolution)
{
    constexpr uint32_t kSnapWaitMs = 2000; // no frame comes: the snap waits this long
    constexpr int kHardwareTrigger = 2;
    OpenAndShow();
    const CameraResolution running = camera->CurResolution();
    std::optional<CameraResolution> other;
    for (const CameraResolution& p : Presets())
        if (p.width != running.width)
            other = p;
    ASSERT_TRUE(other);
    ASSERT_EQ(camera->CameraSetTriggerMode(kHardwareTrigger), 0);
    CameraResolution snap = *other;
    ASSERT_EQ(camera->SetResolutionForSnap(&snap), 0);
    std::atomic<bool> snapped{false};
    std::thread snapper([&] {
        CFrameBuffer* frame = nullptr;
        CameraFrameHead head{};
        uint8_t* raw = nullptr;
        if (camera->SnapToBuffer(&frame, &head, &raw, kSnapWaitMs) == 0 && frame)
            camera->ReleaseFrame(frame);
        snapped = true;
    });
    // The snap runs at its own width now (a guard against a hang, no timing).
    const bool switched = ui_test::PumpUntil([&] { return camera->CurResolution().width == other->width || snapped; });
    EXPECT_TRUE(switched && !snapped) << "the snap was over before the page was refreshed";
    window->Update();
    snapper.join();
    EXPECT_EQ(Status(), StatusOf(running));
    ASSERT_GE(Selected(), 0);
    ASSERT_LT(Selected(), Last());
    EXPECT_EQ(Presets()[static_cast<std::size_t>(Selected())].index, running.index);
}

} // namespace
