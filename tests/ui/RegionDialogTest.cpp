// The region dialogs in real windows on a simulated camera: modal on the
// test thread, worked from a helper thread with control messages, the
// record and rectangle read back, pictures and screenshots taken.
#include "UiDriver.h"
#include "control/CameraControlSimFixture.h"
#include "resources/resource.h"
#include "ui/SelectAreaDialog.h"
#include "ui/SelectResRectDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kCustomIndex = 255;
constexpr uint32_t kFrameIntervalUs = 5000;

void SetText(HWND dialog, int id, const wchar_t* text)
{
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
// Sent, so that each is handled before the next read.
void Press(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
void LeaveField(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
void Choose(HWND dialog, int id, int item)
{
    SendMessageW(GetDlgItem(dialog, id), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
int Field(HWND dialog, int id) { return std::stoi(ui_test::ItemText(dialog, id)); }
void Ok(HWND dialog) { ui_test::Click(dialog, IDOK); }

void ExpectRect(const RECT& got, const RECT& want)
{
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

class RegionDialogs : public CameraControlSim {
protected:
    void SetUp() override
    {
        ui_test::RegisterCommonControls();
        sim->SetFrameInterval(kFrameIntervalUs);
    }
    void OpenCamera()
    {
        live = AddCamera();
        ASSERT_EQ(Open(), 0);
    }
    // A drag on the preview control, as the mouse makes it.
    static void Drag(HWND dialog, POINT from, POINT to)
    {
        HWND preview = GetDlgItem(dialog, IDC_REGION_PREVIEW);
        SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        SendMessageW(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        SendMessageW(preview, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    }
    std::shared_ptr<CSimCamera> live;
};

CameraResolution Record(uint32_t width, uint32_t height)
{
    CameraResolution r{};
    r.cropWidth = r.width = width;
    r.cropHeight = r.height = height;
    return r;
}

TEST_F(RegionDialogs, AreaPresetsAndTypedFieldsSelectInclusiveRectangles)
{
    // No camera: a black picture, the rectangle and fields still work.
    CSelectAreaDialog dialog(nullptr, nullptr);
    dialog.SetResolution(Record(1280, 960));
    dialog.SetStartRect(RECT{10, 20, 109, 69});
    const struct {
        int button;
        RECT rect;
    } presets[] = {
        {IDC_REGION_MAXIMUM, {0, 0, 1279, 959}},       {IDC_REGION_CENTERED, {320, 240, 959, 719}},
        {IDC_REGION_UPPER_LEFT, {0, 0, 639, 479}},     {IDC_REGION_TOP_RIGHT, {640, 0, 1279, 479}},
        {IDC_REGION_LOWER_LEFT, {0, 480, 639, 959}},   {IDC_REGION_BOTTOM_RIGHT, {640, 480, 1279, 959}},
    };
    const INT_PTR result = ui_test::RunModal([&] { return dialog.DoModal(); }, [&](HWND d) {
        EXPECT_EQ(ui_test::ItemText(d, IDC_REGION_IMAGE_WIDTH), L"1280");
        EXPECT_EQ(ui_test::ItemText(d, IDC_REGION_IMAGE_HEIGHT), L"960");
        EXPECT_EQ(Field(d, IDC_REGION_LEFT), 10);
        EXPECT_EQ(Field(d, IDC_REGION_TOP), 20);
        EXPECT_EQ(Field(d, IDC_REGION_WIDTH), 100);
        EXPECT_EQ(Field(d, IDC_REGION_HEIGHT), 50);
        for (const auto& p : presets) {
            SCOPED_TRACE(p.button);
            Press(d, p.button);
            ExpectRect(dialog.GetRect(), p.rect);
            EXPECT_EQ(Field(d, IDC_REGION_LEFT), p.rect.left);
            EXPECT_EQ(Field(d, IDC_REGION_TOP), p.rect.top);
            EXPECT_EQ(Field(d, IDC_REGION_WIDTH), p.rect.right - p.rect.left + 1);
            EXPECT_EQ(Field(d, IDC_REGION_HEIGHT), p.rect.bottom - p.rect.top + 1);
        }
        // From "Bottom right": the offset moves the rectangle, a size keeps its corner.
        SetText(d, IDC_REGION_LEFT, L"100");
        ExpectRect(dialog.GetRect(), {100, 480, 739, 959});
        SetText(d, IDC_REGION_WIDTH, L"640");
        ExpectRect(dialog.GetRect(), {100, 480, 739, 959});
        SetText(d, IDC_REGION_HEIGHT, L"100");
        ExpectRect(dialog.GetRect(), {100, 480, 739, 579});
        SetText(d, IDC_REGION_TOP, L"900"); // would leave the image
        ExpectRect(dialog.GetRect(), {100, 480, 739, 579});
        LeaveField(d, IDC_REGION_TOP);
        EXPECT_EQ(Field(d, IDC_REGION_TOP), 480);
        LeaveField(d, IDC_REGION_HEIGHT);
        EXPECT_EQ(Field(d, IDC_REGION_HEIGHT), 100);
        ui_test::SaveScreenshot(d, "region_area_dialog");
        Ok(d);
    });
    EXPECT_EQ(result, IDOK);
    ExpectRect(dialog.GetRect(), {100, 480, 739, 579});
}

TEST_F(RegionDialogs, TheAreaDialogShowsTheSnappedFrameAndLeavesTheCameraAsItWas)
{
    OpenCamera();
    const CameraResolution current = camera->CurResolution();
    CameraResolution snap = Record(current.width / 2, current.height / 2);
    snap.index = kCustomIndex;
    ASSERT_EQ(camera->SetResolutionForSnap(&snap), 0);
    const CameraResolution snapBefore = camera->Parameter().snapResolution;
    HWND elsewhere = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const ULONG_PTR staticCursor = GetClassLongPtrW(elsewhere, GCLP_HCURSOR);

    CSelectAreaDialog dialog(nullptr, camera.get());
    dialog.SetResolution(current);
    const LONG W = LONG(current.width), H = LONG(current.height);
    dialog.SetStartRect(RECT{W / 4, H / 4, 3 * W / 4 - 1, 3 * H / 4 - 1});
    HDC picture = nullptr;
    HBITMAP bitmap = nullptr;
    LRESULT defaultBefore = 0, defaultAfter = 0;
    RECT dragged{};
    int fieldWidth = 0;
    const INT_PTR result = ui_test::RunModal([&] { return dialog.DoModal(); }, [&](HWND d) {
        picture = dialog.Preview().PictureDc();
        bitmap = dialog.Preview().PictureBitmap();
        const ui_test::Screenshot shot = ui_test::SaveScreenshot(d, "region_area_dialog_camera");
        // The scene is in the preview, not a black frame.
        HWND preview = GetDlgItem(d, IDC_REGION_PREVIEW);
        RECT inside{};
        GetWindowRect(preview, &inside);
        RECT frame{};
        GetWindowRect(d, &frame);
        int lit = 0;
        for (int y = inside.top + 5; y < inside.bottom - 5; y += 7)
            for (int x = inside.left + 5; x < inside.right - 5; x += 7)
                lit += shot.At(x - frame.left, y - frame.top) != 0;
        EXPECT_GT(lit, 100);
        defaultBefore = SendMessageW(d, DM_GETDEFID, 0, 0);
        const RECT sel = dialog.Preview().Selection();
        // The pointer over a corner and over the middle: the cursor changes.
        SendMessageW(preview, WM_MOUSEMOVE, 0, MAKELPARAM(sel.right, sel.bottom));
        EXPECT_EQ(dialog.Preview().Cursor(), CSelectImgROI::kNwSe);
        SendMessageW(preview, WM_MOUSEMOVE, 0, MAKELPARAM((sel.left + sel.right) / 2, (sel.top + sel.bottom) / 2));
        EXPECT_EQ(dialog.Preview().Cursor(), CSelectImgROI::kMove);
        Drag(d, {sel.right, sel.bottom}, {sel.right + 20, sel.bottom + 10});
        defaultAfter = SendMessageW(d, DM_GETDEFID, 0, 0);
        dragged = dialog.GetRect();
        fieldWidth = Field(d, IDC_REGION_WIDTH);
        Ok(d);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_NE(picture, nullptr);
    EXPECT_NE(bitmap, nullptr);
    EXPECT_EQ(GetObjectType(picture), 0u) << "the picture's DC outlived the dialog";
    EXPECT_EQ(GetObjectType(bitmap), 0u) << "the picture's bitmap outlived the dialog";
    EXPECT_EQ(defaultBefore, MAKELRESULT(IDOK, DC_HASDEFID));
    EXPECT_EQ(defaultAfter, defaultBefore);
    EXPECT_GT(dragged.right, 3 * W / 4 - 1);
    EXPECT_EQ(fieldWidth, dragged.right - dragged.left + 1);
    ExpectRect(dialog.GetRect(), dragged);
    EXPECT_EQ(std::memcmp(&camera->Parameter().snapResolution, &snapBefore, sizeof snapBefore), 0);
    EXPECT_EQ(GetClassLongPtrW(elsewhere, GCLP_HCURSOR), staticCursor);
    DestroyWindow(elsewhere);
}

TEST_F(RegionDialogs, TheResolutionDialogTakesEveryPresetOnTheFullField)
{
    // A camera whose own resolution is a centred crop of its sensor.
    OpenCamera();
    const CameraCapability cap = camera->Capability();
    uint32_t cropped = kCustomIndex;
    for (uint32_t i = 0; i < cap.resolutionCount && cropped == kCustomIndex; ++i)
        if (cap.resolutions[i].offsetX > 0 && cap.resolutions[i].offsetY > 0)
            cropped = cap.resolutions[i].index;
    ASSERT_NE(cropped, kCustomIndex) << "the simulated sensor has no centred preset";
    CSimHotPlug(*sim).Unplug(live);
    qmc::sim::SimPropertyProfile profile;
    profile.resolutionIndex = cropped;
    live = AddCamera(profile);
    ASSERT_EQ(Open(), 0);
    ASSERT_EQ(camera->Capability().sensorCap.withDefault.defaultResolution.index, cropped);

    CSelectResRectDialog dialog(nullptr, camera.get());
    const CameraCapability now = camera->Capability();
    const SensorCapability& sensor = now.sensorCap.sensor;
    const INT_PTR result = ui_test::RunModal([&] { return dialog.DoModal(); }, [&](HWND d) {
        EXPECT_EQ(Field(d, IDC_REGION_MAX_WIDTH), int(sensor.widthMax));
        EXPECT_EQ(Field(d, IDC_REGION_MAX_HEIGHT), int(sensor.heightMax));
        for (uint32_t i = 0; i < now.resolutionCount; ++i) {
            const CameraResolution& p = now.resolutions[i];
            SCOPED_TRACE(p.name);
            Choose(d, IDC_REGION_PRESET_RES, int(i));
            ExpectRect(dialog.Preview().GetRect(), {LONG(p.offsetX), LONG(p.offsetY), LONG(p.offsetX + p.cropWidth - 1),
                                                    LONG(p.offsetY + p.cropHeight - 1)});
            EXPECT_EQ(Field(d, IDC_REGION_LEFT), int(p.offsetX));
            EXPECT_EQ(Field(d, IDC_REGION_WIDTH), int(p.cropWidth));
            EXPECT_EQ(Field(d, IDC_REGION_OUT_WIDTH), int(p.width));
            EXPECT_EQ(Field(d, IDC_REGION_OUT_HEIGHT), int(p.height));
            // Leaving a field takes the rectangle back unchanged.
            LeaveField(d, IDC_REGION_LEFT);
            CameraResolution want = p;
            want.index = kCustomIndex;
            EXPECT_EQ(std::memcmp(&dialog.Record(), &want, sizeof want), 0);
        }
        ui_test::SaveScreenshot(d, "region_resolution_dialog");
        Ok(d);
    });
    ASSERT_EQ(result, IDOK);
    CameraResolution last = now.resolutions[now.resolutionCount - 1];
    last.index = kCustomIndex;
    EXPECT_EQ(std::memcmp(&dialog.Record(), &last, sizeof last), 0);
}

TEST_F(RegionDialogs, TheResolutionRegionSnapsToThePixelMode)
{
    OpenCamera();
    const SensorCapability& sensor = camera->Capability().sensorCap.sensor;
    CameraResolution start = Record(640, 480);
    start.offsetX = 64;
    start.offsetY = 32;
    CSelectResRectDialog dialog(nullptr, camera.get());
    dialog.SetRecord(start);
    const bool zoomHalf = (sensor.skipBinMask & 1u) != 0;
    const INT_PTR result = ui_test::RunModal([&] { return dialog.DoModal(); }, [&](HWND d) {
        const HWND modes = GetDlgItem(d, IDC_REGION_PIXEL_MODE);
        EXPECT_EQ(SendMessageW(modes, CB_GETITEMDATA, 0, 0), 0);
        EXPECT_EQ(SendMessageW(modes, CB_GETCURSEL, 0, 0), 0);
        // Typing an offset moves the rectangle there; leaving the field snaps it to even.
        SetText(d, IDC_REGION_LEFT, L"101");
        EXPECT_EQ(dialog.Preview().GetRect().left, 101);
        EXPECT_EQ(dialog.Preview().GetRect().right, 101 + 639);
        LeaveField(d, IDC_REGION_LEFT);
        EXPECT_EQ(dialog.Record().offsetX, 100u);
        EXPECT_EQ(Field(d, IDC_REGION_LEFT), 100);
        // A width of 1000 in mode 0 keeps its multiple of 16.
        SetText(d, IDC_REGION_LEFT, L"0");
        SetText(d, IDC_REGION_WIDTH, L"1000");
        LeaveField(d, IDC_REGION_WIDTH);
        EXPECT_EQ(dialog.Record().cropWidth, 992u);
        EXPECT_EQ(dialog.Record().width, 992u);
        if (zoomHalf) {
            EXPECT_EQ(SendMessageW(modes, CB_GETITEMDATA, 1, 0), 1);
            SetText(d, IDC_REGION_WIDTH, L"1000");
            Choose(d, IDC_REGION_PIXEL_MODE, 1);
            EXPECT_EQ(dialog.Record().skipBinMode, 1u);
            EXPECT_EQ(dialog.Record().cropWidth, 992u);
            EXPECT_EQ(dialog.Record().width, 496u);
            EXPECT_EQ(Field(d, IDC_REGION_OUT_WIDTH), 496);
            EXPECT_EQ(dialog.Record().cropHeight % 4, 0u);
        }
        // Software scaling: sizes only while checked, rounded to even.
        SetText(d, IDC_REGION_SW_WIDTH, L"321");
        EXPECT_EQ(dialog.Record().resizeWidth, 0u);
        SendMessageW(GetDlgItem(d, IDC_REGION_SW_SCALING), BM_SETCHECK, BST_CHECKED, 0);
        Press(d, IDC_REGION_SW_SCALING);
        SetText(d, IDC_REGION_SW_HEIGHT, L"243");
        EXPECT_EQ(dialog.Record().resizeWidth, 320u);
        EXPECT_EQ(dialog.Record().resizeHeight, 242u);
        LeaveField(d, IDC_REGION_SW_HEIGHT);
        EXPECT_EQ(ui_test::ItemText(d, IDC_REGION_SW_HEIGHT), L"242");
        Ok(d);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.Record().index, kCustomIndex);
}

TEST_F(RegionDialogs, WithoutACameraTheResolutionRecordComesBackAsGiven)
{
    CameraResolution start = Record(640, 480);
    start.index = 3;
    start.offsetX = 16;
    start.skipBinMode = 1;
    CSelectResRectDialog dialog(nullptr, nullptr);
    dialog.SetRecord(start);
    const INT_PTR result = ui_test::RunModal([&] { return dialog.DoModal(); }, [&](HWND d) {
        Press(d, IDC_REGION_MAXIMUM);
        LeaveField(d, IDC_REGION_WIDTH);
        Choose(d, IDC_REGION_PRESET_RES, 0);
        Ok(d);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::memcmp(&dialog.Record(), &start, sizeof start), 0);
}

TEST_F(RegionDialogs, ClosingADialogEndsItWithoutOk)
{
    CSelectAreaDialog area(nullptr, nullptr);
    area.SetResolution(Record(320, 240));
    EXPECT_EQ(ui_test::RunModal([&] { return area.DoModal(); }, [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }), 0);
    CSelectResRectDialog resolution(nullptr, nullptr);
    EXPECT_EQ(
        ui_test::RunModal([&] { return resolution.DoModal(); }, [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }), 0);
}

// Whatever window the camera reports, OK without a touch gives it back as
// read: an empty one, one over the image's edge, the whole image.
TEST_F(RegionDialogs, AnUntouchedReferenceWindowComesBackExactlyAsRead)
{
    OpenCamera();
    const CameraResolution current = camera->CurResolution();
    const int W = int(current.width), H = int(current.height);
    const struct {
        const char* name;
        int left, top, width, height;
    } windows[] = {
        {"empty", 100, 60, 0, 0},
        {"empty width", 40, 30, 0, 50},
        {"over the bottom right edge", W - 64, H - 32, 128, 64},
        {"whole image", 0, 0, W, H},
        {"inside", 32, 24, 200, 100},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(camera->SetAeWindow(w.left, w.top, w.width, w.height), 0);
        int read[4] = {};
        ASSERT_EQ(camera->GetAeWindow(&read[0], &read[1], &read[2], &read[3]), 0);
        int shown[4] = {};
        int got[4] = {-1, -1, -1, -1};
        const int status = ui_test::RunModal(
            [&] { return camera->CustomizeReferWin(0, &got[0], &got[1], &got[2], &got[3]); },
            [&](HWND d) {
                const int ids[] = {IDC_REGION_LEFT, IDC_REGION_TOP, IDC_REGION_WIDTH, IDC_REGION_HEIGHT};
                for (int i = 0; i < 4; ++i)
                    shown[i] = Field(d, ids[i]);
                Ok(d);
            });
        ASSERT_EQ(status, 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shown[i], read[i]) << "field " << i;
            EXPECT_EQ(got[i], read[i]) << "value " << i;
        }
    }
}

} // namespace
