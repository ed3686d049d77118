// The device-information page: what identifies the camera and the library,
// shown from the camera's records and the library's own exports.
#include "LibraryPageFixture.h"
#include "QMCamera.h"
#include "ui/DevInfoPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kFullSerial[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 characters, no room for a terminator
// What the seven camera fields still read when the page has no camera to fill them; the firmware
// note is empty in that case.
constexpr wchar_t kTemplateText[] = L"1.0.0.1";

// Widens char by char without a code page, so it is right only for ASCII text.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class DevInfoPage : public LibraryPages {};

TEST_F(DevInfoPage, ShowsTheCamerasIdentityAndTheLibrarysVersion)
{
    OpenWith([](qmc::sim::SimIdentity& id) {
        id.serial[0] = kFullSerial;
        // The page prints the kind in hexadecimal without a prefix, so 0x2001 must read "2001".
        id.deviceKind = 0x2001;
        id.friendlyName = "Bench camera";
        id.portType = "USB3.0";
    });
    ShowPages();
    auto* page = ShowPage<CDevInfoPage>();
    ASSERT_NE(page, nullptr);

    // The expected versions are fetched through the library's own exports, so the page is held to
    // what a caller of the library would get.
    char sdk[32] = {};
    ASSERT_EQ(CameraSdkGetVersionString(sdk), 0);
    char interfaceVersion[32] = {};
    ASSERT_EQ(CameraGetInerfaceVersion(camera.get(), interfaceVersion), 0);
    char firmware[32] = {};
    ASSERT_EQ(CameraGetFirmwareVision(camera.get(), firmware), 0);
    // An empty firmware string would match an unfilled field below and prove nothing.
    ASSERT_NE(firmware[0], '\0');
    const struct {
        int id;
        std::wstring shown;
    } fields[] = {
        {IDC_DEVINFO_SERIAL, Wide(kFullSerial)},
        {IDC_DEVINFO_KIND, L"2001"},
        {IDC_DEVINFO_NICKNAME, L"Bench camera"},
        {IDC_DEVINFO_NEW_NICKNAME, L"Bench camera"},
        {IDC_DEVINFO_PORT, L"USB3.0"},
        {IDC_DEVINFO_DRIVER, Wide(camera->DevInfo().driverVersion)},
        {IDC_DEVINFO_FIRMWARE, Wide(firmware)},
        {IDC_DEVINFO_INTERFACE, Wide(interfaceVersion)},
        {IDC_DEVINFO_FIRMWARE_NOTE, L""},
        {IDC_DEVINFO_SDK, Wide(sdk)},
    };
    for (const auto& f : fields)
        EXPECT_EQ(TextOf(page, f.id), f.shown) << f.id;
    // The length shows that a serial without a terminator is neither cut short nor read on into
    // the bytes behind it.
    EXPECT_EQ(TextOf(page, IDC_DEVINFO_SERIAL).size(), 32u);
    EXPECT_EQ(TextOf(page, IDC_DEVINFO_SDK), L"V1.6.2.1");
    // The expected driver text comes from the camera's record, so an empty record and an empty
    // field would agree without this check.
    EXPECT_NE(TextOf(page, IDC_DEVINFO_DRIVER), L"");

    for (int id : {IDC_DEVINFO_UPDATE, IDC_DEVINFO_NEW_NICKNAME, IDC_DEVINFO_SET_NICKNAME})
        EXPECT_FALSE(Enabled(page, id)) << id;
    // A refresh keeps them so.
    window->Update();
    for (int id : {IDC_DEVINFO_UPDATE, IDC_DEVINFO_NEW_NICKNAME, IDC_DEVINFO_SET_NICKNAME})
        EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_EQ(TextOf(page, IDC_DEVINFO_SERIAL), Wide(kFullSerial));
    ui_test::SaveScreenshot(window->Hwnd(), "page_devinfo");
}

TEST_F(DevInfoPage, WithoutACameraOnlyTheLibrarysVersionIsShown)
{
    OpenWith({});
    ShowPages(CCameraConfigDialog::kDefaultPageMask, false);
    auto* page = ShowPage<CDevInfoPage>();
    ASSERT_NE(page, nullptr);
    for (int id : {IDC_DEVINFO_SERIAL, IDC_DEVINFO_KIND, IDC_DEVINFO_NICKNAME, IDC_DEVINFO_DRIVER, IDC_DEVINFO_PORT,
                   IDC_DEVINFO_FIRMWARE, IDC_DEVINFO_INTERFACE})
        EXPECT_EQ(TextOf(page, id), kTemplateText) << id;
    // The library's version is asked for without a camera handle, so it is there even now.
    EXPECT_EQ(TextOf(page, IDC_DEVINFO_SDK), L"V1.6.2.1");
    EXPECT_EQ(TextOf(page, IDC_DEVINFO_FIRMWARE_NOTE), L"");
    EXPECT_FALSE(Enabled(page, IDC_DEVINFO_UPDATE));
}

// Renaming is not offered, but the handler does what a rename must: the
// camera keeps the name, and the page shows it.
TEST_F(DevInfoPage, SettingANicknameRenamesTheCamera)
{
    OpenWith({});
    ShowPages();
    auto* page = ShowPage<CDevInfoPage>();
    ASSERT_NE(page, nullptr);
    // The page keeps this edit disabled, so the test enables it before putting a name in.
    EnableWindow(GetDlgItem(page->Hwnd(), IDC_DEVINFO_NEW_NICKNAME), TRUE);
    SetText(page, IDC_DEVINFO_NEW_NICKNAME, L"Left scope");
    // The button is disabled as well, so the page is handed the click notification itself.
    Notify(page, IDC_DEVINFO_SET_NICKNAME, BN_CLICKED);
    EXPECT_STREQ(camera->DevInfo().friendlyName, "Left scope");
    // The name has to arrive in three places: the device record, the export that reads it back,
    // and the page's own field.
    char stored[32] = {};
    ASSERT_EQ(CameraGetFriendlyName(camera.get(), stored), 0);
    EXPECT_STREQ(stored, "Left scope");
    EXPECT_EQ(TextOf(page, IDC_DEVINFO_NICKNAME), L"Left scope");
}

TEST_F(DevInfoPage, ARefreshNeverChangesTheCamera)
{
    OpenWith({});
    // Both records are copied before the page exists, so creating and showing it is covered as
    // well as the refresh.
    const CameraParameterRecord before = camera->Parameter();
    const CameraDeviceInfo device = camera->DevInfo();
    ShowPages();
    ASSERT_NE(ShowPage<CDevInfoPage>(), nullptr);
    window->Update();
    EXPECT_EQ(std::memcmp(&camera->Parameter(), &before, sizeof(before)), 0);
    EXPECT_EQ(std::memcmp(&camera->DevInfo(), &device, sizeof(device)), 0);
}

} // namespace
