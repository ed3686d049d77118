// The GigE network page on a simulated network camera, with the camera
// manager's device list replaced by one that answers the network calls.
#include "PageWindowFixture.h"
#include "control/QMCameraMgr.h"
#include "control/QMCameraMgrDevices.h"
#include "ui/GigeCameraSettingPage.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

void Put(char* field, std::size_t bytes, const char* text) { std::memcpy(field, text, strnlen(text, bytes)); }
template <std::size_t N>
void Put(char (&field)[N], const char* text)
{
    Put(field, N, text);
}

// One network device with the camera's serial number; the network calls
// answer from and into the fields below.
class NetworkDeviceList : public IQMDeviceList {
public:
    explicit NetworkDeviceList(std::string serial) : m_Serial(std::move(serial)) {}
    int GetDevice(uint32_t, std::shared_ptr<CQMDevice>&) override { return CAMERA_STATUS_INVALID_ARGUMENT; }
    int KLive_RegisterDev(CDevKeepAliveObj*) override { return 0; }
    int KLive_UnregisterDev(CDevKeepAliveObj*) override { return 0; }
    int RefreshDeviceList() override { return 0; }
    int RefreshFromOpenedDevList(uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
    uint32_t DeviceCount() override { return 1; }
    int GetDeviceInfo(uint32_t index, CameraDeviceInfo* out) override
    {
        if (index != 0)
            return CAMERA_STATUS_INVALID_ARGUMENT;
        Put(out->serialNumber, m_Serial.c_str());
        out->deviceKind = CameraControl::kNetworkDeviceKind;
        return 0;
    }
    bool IsDeviceInUse(uint32_t) override { return true; }
    int GigeGetIp(uint32_t index, GigeNetInfo* out) override
    {
        ++gets;
        if (index != 0 || getStatus != 0)
            return getStatus;
        *out = info;
        return 0;
    }
    int GigeSetIp(uint32_t index, const GigeNetInfo* in) override
    {
        if (index != 0)
            return CAMERA_STATUS_INVALID_ARGUMENT;
        sent = *in;
        return 0;
    }

    GigeNetInfo info{};
    int getStatus = 0;
    int gets = 0;
    std::optional<GigeNetInfo> sent;

private:
    std::string m_Serial;
};

class GigePage : public PageWindow {
protected:
    void SetUp() override
    {
        PageWindow::SetUp();
        SimCameraConfig config;
        config.memory = SimMemoryKind::GigeFlash;
        live = AddFilledCamera(*sim, config);
        ASSERT_EQ(Open(), 0);
        ASSERT_EQ(camera->DevInfo().deviceKind, CameraControl::kNetworkDeviceKind);
        const CameraDeviceInfo& device = camera->DevInfo();
        auto list = std::make_unique<NetworkDeviceList>(
            std::string(device.serialNumber, strnlen(device.serialNumber, sizeof(device.serialNumber))));
        devices = list.get();
        Put(devices->info.nicName, "Ethernet adapter 2");
        Put(devices->info.localAddress, "192.168.1.2");
        Put(devices->info.localMask, "255.255.255.0");
        Put(devices->info.localGateway, "192.168.1.1");
        devices->info.persistentAddress = 1;
        Put(devices->info.cameraAddress, "192.168.1.20");
        Put(devices->info.cameraMask, "255.255.255.0");
        Put(devices->info.cameraGateway, "192.168.1.254");
        const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0xC4, 0xD5, 0xE6};
        std::memcpy(devices->info.mac, mac, sizeof(mac));
        manager = std::make_unique<QMCameraMgr>(std::move(list));
        CGigeCameraSettingPage::SetManagerOverride(manager.get());
    }
    void TearDown() override
    {
        PageWindow::TearDown();
        CGigeCameraSettingPage::SetManagerOverride(nullptr);
        manager.reset();
    }
    HWND ShowGigePage()
    {
        ShowPages({IDD_GIGE_PAGE}, CCameraConfigDialog::kDefaultPageMask | SettingPageGige);
        page = PageOf<CGigeCameraSettingPage>(IDD_GIGE_PAGE);
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        ShowTab(page);
        hwnd = page->Hwnd();
        return hwnd;
    }
    DWORD Address(int id)
    {
        DWORD a = 0;
        SendMessageW(GetDlgItem(hwnd, id), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a));
        return a;
    }
    void SetAddress(int id, DWORD a) { SendMessageW(GetDlgItem(hwnd, id), IPM_SETADDRESS, 0, a); }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(hwnd, id)) != FALSE; }
    void ClickRadio(int id) { SendMessageW(GetDlgItem(hwnd, id), BM_CLICK, 0, 0); }

    std::shared_ptr<CSimCamera> live;
    NetworkDeviceList* devices = nullptr;
    std::unique_ptr<QMCameraMgr> manager;
    CGigeCameraSettingPage* page = nullptr;
    HWND hwnd = nullptr;
};

constexpr int kCameraFields[] = {IDC_GIGE_CAMERA_IP, IDC_GIGE_CAMERA_MASK, IDC_GIGE_CAMERA_GATEWAY};

TEST_F(GigePage, OnlyNetworkCamerasWithTheMaskBitGetTheTab)
{
    const SettingPageInfo* row = nullptr;
    for (const SettingPageInfo& r : SettingPageTable())
        if (r.dialogId == IDD_GIGE_PAGE)
            row = &r;
    ASSERT_NE(row, nullptr);
    CameraDeviceInfo usb = camera->DevInfo();
    usb.deviceKind = 0x1201;
    EXPECT_TRUE(PageWanted(*row, 0x1FF, &camera->DevInfo()));
    EXPECT_FALSE(PageWanted(*row, CCameraConfigDialog::kDefaultPageMask, &camera->DevInfo()));
    EXPECT_FALSE(PageWanted(*row, 0x1FF, &usb));

    ShowPages({IDD_GIGE_PAGE});
    EXPECT_EQ(window->Tabs().PageCount(), 0u);
    ShowGigePage();
    ASSERT_EQ(window->Tabs().PageCount(), 1u);
    EXPECT_STREQ(window->Tabs().Page(0)->TabTitle(), LoadText(IDS_TAB_GIGE).c_str());
}

TEST_F(GigePage, ShowsTheCardAndTheCamerasNetworkSettings)
{
    ShowGigePage();
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GIGE_NIC_NAME), L"Ethernet adapter 2");
    EXPECT_EQ(Address(IDC_GIGE_LOCAL_IP), MAKEIPADDRESS(192, 168, 1, 2));
    EXPECT_EQ(Address(IDC_GIGE_LOCAL_MASK), MAKEIPADDRESS(255, 255, 255, 0));
    EXPECT_EQ(Address(IDC_GIGE_LOCAL_GATEWAY), MAKEIPADDRESS(192, 168, 1, 1));
    EXPECT_EQ(Address(IDC_GIGE_CAMERA_IP), MAKEIPADDRESS(192, 168, 1, 20));
    EXPECT_EQ(Address(IDC_GIGE_CAMERA_MASK), MAKEIPADDRESS(255, 255, 255, 0));
    EXPECT_EQ(Address(IDC_GIGE_CAMERA_GATEWAY), MAKEIPADDRESS(192, 168, 1, 254));
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GIGE_MAC), L"00:1A:2B:C4:D5:E6");
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GIGE_PACKET_SIZE), std::to_wstring(camera->Parameter().packetSize));
    EXPECT_TRUE(ui_test::IsChecked(hwnd, IDC_GIGE_PERSISTENT));
    EXPECT_FALSE(ui_test::IsChecked(hwnd, IDC_GIGE_DHCP));
    for (int id : {IDC_GIGE_LOCAL_IP, IDC_GIGE_LOCAL_MASK, IDC_GIGE_LOCAL_GATEWAY})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : kCameraFields)
        EXPECT_TRUE(Enabled(id)) << id;
    ui_test::SaveScreenshot(window->Hwnd(), "gige_page");
}

TEST_F(GigePage, DhcpDisablesTheCameraFieldsAndRefreshRestoresTheCamerasChoice)
{
    ShowGigePage();
    ClickRadio(IDC_GIGE_DHCP);
    EXPECT_TRUE(ui_test::IsChecked(hwnd, IDC_GIGE_DHCP));
    for (int id : kCameraFields)
        EXPECT_FALSE(Enabled(id)) << id;
    Click(hwnd, IDC_GIGE_REFRESH);
    EXPECT_TRUE(ui_test::IsChecked(hwnd, IDC_GIGE_PERSISTENT));
    EXPECT_FALSE(ui_test::IsChecked(hwnd, IDC_GIGE_DHCP));
    for (int id : kCameraFields)
        EXPECT_TRUE(Enabled(id)) << id;

    // A camera on DHCP shows it so.
    devices->info.persistentAddress = 0;
    Click(hwnd, IDC_GIGE_REFRESH);
    EXPECT_TRUE(ui_test::IsChecked(hwnd, IDC_GIGE_DHCP));
    for (int id : kCameraFields)
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(GigePage, SetSendsTheFieldsAsDottedQuads)
{
    ShowGigePage();
    SetAddress(IDC_GIGE_CAMERA_IP, MAKEIPADDRESS(10, 1, 2, 3));
    SetAddress(IDC_GIGE_CAMERA_MASK, MAKEIPADDRESS(255, 255, 0, 0));
    SetAddress(IDC_GIGE_CAMERA_GATEWAY, MAKEIPADDRESS(10, 1, 0, 254));
    Click(hwnd, IDC_GIGE_SET);
    ASSERT_TRUE(devices->sent.has_value());
    EXPECT_STREQ(devices->sent->cameraAddress, "10.1.2.3");
    EXPECT_STREQ(devices->sent->cameraMask, "255.255.0.0");
    EXPECT_STREQ(devices->sent->cameraGateway, "10.1.0.254");
    EXPECT_EQ(devices->sent->persistentAddress, 1u);
    // What the page does not edit goes back as the camera gave it.
    EXPECT_STREQ(devices->sent->nicName, "Ethernet adapter 2");
    EXPECT_EQ(std::memcmp(devices->sent->mac, devices->info.mac, 6), 0);

    SetAddress(IDC_GIGE_CAMERA_IP, MAKEIPADDRESS(255, 255, 255, 255));
    ClickRadio(IDC_GIGE_DHCP);
    Click(hwnd, IDC_GIGE_SET);
    EXPECT_STREQ(devices->sent->cameraAddress, "255.255.255.255");
    EXPECT_EQ(devices->sent->persistentAddress, 0u);

    // Without the camera's record nothing is sent.
    devices->sent.reset();
    devices->getStatus = CAMERA_STATUS_NOT_SUPPORTED;
    Click(hwnd, IDC_GIGE_SET);
    EXPECT_FALSE(devices->sent.has_value());
}

TEST_F(GigePage, PacketSizesAreShownAsTheCameraKeptThem)
{
    ShowGigePage();
    struct Case {
        const wchar_t* typed;
        uint32_t kept;
    } cases[] = {{L"9000", 9000}, {L"1501", 1500}, {L"100", 1500}, {L"4001", 4000}};
    for (const Case& c : cases) {
        SendMessageW(GetDlgItem(hwnd, IDC_GIGE_PACKET_SIZE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
        Click(hwnd, IDC_GIGE_SET_PACKET);
        EXPECT_EQ(camera->Parameter().packetSize, c.kept) << ui_test::Narrow(c.typed);
        EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GIGE_PACKET_SIZE), std::to_wstring(c.kept));
    }
}

// Fields filled to their last byte are read only as far as their own end:
// run on into the next field, each address would be no address at all.
TEST_F(GigePage, FieldsWithoutTerminatorsEndAtTheirOwnSize)
{
    GigeNetInfo& info = devices->info;
    std::memset(info.nicName, 'N', sizeof(info.nicName));
    std::memcpy(info.localAddress, "000000001.2.3.44", 16); // leading zeros fill it
    std::memcpy(info.cameraGateway, "00000010.0.0.254", 16); // octal 010 is 8
    const uint8_t digits[6] = {'1', '2', '3', '4', '5', '6'};
    std::memcpy(info.mac, digits, sizeof(digits));
    ShowGigePage();
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GIGE_NIC_NAME), std::wstring(64, L'N'));
    EXPECT_EQ(Address(IDC_GIGE_LOCAL_IP), MAKEIPADDRESS(1, 2, 3, 44));
    EXPECT_EQ(Address(IDC_GIGE_LOCAL_MASK), MAKEIPADDRESS(255, 255, 255, 0));
    EXPECT_EQ(Address(IDC_GIGE_CAMERA_GATEWAY), MAKEIPADDRESS(8, 0, 0, 254));
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GIGE_MAC), L"31:32:33:34:35:36");
}

TEST_F(GigePage, ACameraThatDoesNotAnswerLeavesThePageAsItsTemplate)
{
    devices->getStatus = CAMERA_STATUS_NOT_SUPPORTED;
    ShowGigePage();
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GIGE_NIC_NAME), L"Static");
    EXPECT_EQ(Address(IDC_GIGE_CAMERA_IP), 0u);
    EXPECT_EQ(ui_test::ItemText(hwnd, IDC_GIGE_MAC), L"");
    EXPECT_GT(devices->gets, 0);
    // The packet size still works.
    SendMessageW(GetDlgItem(hwnd, IDC_GIGE_PACKET_SIZE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"8000"));
    Click(hwnd, IDC_GIGE_SET_PACKET);
    EXPECT_EQ(camera->Parameter().packetSize, 8000u);
}

} // namespace
