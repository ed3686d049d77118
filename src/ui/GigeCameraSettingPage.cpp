/*
 * Shows and changes the network settings of one camera, which the manager looks up by serial
 * number. Update fetches a GigeNetInfo record and spreads it over the controls; OnSetNetwork
 * fetches it again, overlays the address mode and the three camera addresses, and sends it back,
 * so the other fields return as they were read. The packet size takes a separate path, straight
 * through the camera object.
 */
#include "ui/GigeCameraSettingPage.h"

#include "control/CameraControl.h"
#include "control/QMCameraMgr.h"
#include "resources/resource.h"
#include "ui/DialogUtil.h"

#include <winsock2.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

namespace {

constexpr std::size_t kNicNameChars = 65; // a 64-byte field and its terminator
// Six pairs of hex digits, five colons and the terminator: 12 + 5 + 1.
constexpr std::size_t kMacChars = 18;
constexpr int kMissingSize = -1;
constexpr int kCameraAddresses[] = {IDC_GIGE_CAMERA_IP, IDC_GIGE_CAMERA_MASK, IDC_GIGE_CAMERA_GATEWAY};
constexpr int kLocalAddresses[] = {IDC_GIGE_LOCAL_IP, IDC_GIGE_LOCAL_MASK, IDC_GIGE_LOCAL_GATEWAY};

// Not owned: a manager put here must outlive its use or be replaced by null first.
std::atomic<QMCameraMgr*> g_pManagerOverride{nullptr};

} // namespace

// The persistent and DHCP buttons only enable or disable the address fields; nothing reaches the
// camera until IDC_GIGE_SET.
QMC_MESSAGE_MAP(CGigeCameraSettingPage, CBasePage, Command(IDC_GIGE_REFRESH, &CGigeCameraSettingPage::OnRefresh),
                Command(IDC_GIGE_SET_PACKET, &CGigeCameraSettingPage::OnSetPacketSize),
                Command(IDC_GIGE_SET, &CGigeCameraSettingPage::OnSetNetwork),
                Command(IDC_GIGE_PERSISTENT, &CGigeCameraSettingPage::OnPersistent),
                Command(IDC_GIGE_DHCP, &CGigeCameraSettingPage::OnDhcp))

CGigeCameraSettingPage::CGigeCameraSettingPage(uint32_t tabStringId, uint32_t dialogId)
    : CBasePage(tabStringId, dialogId)
{
}

void CGigeCameraSettingPage::SetManagerOverride(QMCameraMgr* mgr) { g_pManagerOverride.store(mgr); }

QMCameraMgr* CGigeCameraSettingPage::Manager()
{
    // Loaded once, so the test and the returned pointer agree even if the override changes in
    // between.
    QMCameraMgr* mgr = g_pManagerOverride.load();
    return mgr ? mgr : QMCameraMgr::Instance();
}

int CGigeCameraSettingPage::OnInitDialog(HWND hwnd)
{
    CBasePage::OnInitDialog(hwnd);
    // The local card's addresses are for display only, and Update does not enable them again.
    for (int id : kLocalAddresses)
        DisableItem(id);
    EnableItem(IDC_GIGE_PERSISTENT, true);
    EnableItem(IDC_GIGE_DHCP, true);
    return Update();
}

bool CGigeCameraSettingPage::SerialNumber(char (&serial)[kSerialTextChars]) const
{
    std::memset(serial, 0, sizeof(serial));
    if (!m_pCamera)
        return false;
    const CameraDeviceInfo& device = m_pCamera->DevInfo();
    // The zeroed buffer is one byte longer than the field, so a serial number that fills the field
    // still ends in a terminator.
    std::memcpy(serial, device.serialNumber, strnlen(device.serialNumber, sizeof(device.serialNumber)));
    return true;
}

// The field need not be terminated: only its own bytes are read.
void CGigeCameraSettingPage::ShowAddress(int id, const char (&field)[kAddressChars])
{
    char text[kAddressChars + 1] = {};
    std::memcpy(text, field, strnlen(field, kAddressChars));
    if (HWND control = Item(id))
        SendMessageW(control, IPM_SETADDRESS, 0, static_cast<LPARAM>(ntohl(inet_addr(text))));
}

void CGigeCameraSettingPage::ReadAddress(int id, char (&field)[kAddressChars])
{
    // Stays 0 when the control is missing, which gives the text 0.0.0.0.
    DWORD address = 0;
    if (HWND control = Item(id))
        SendMessageW(control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
    // Clears the whole field, so no tail of a longer former address is left behind the new
    // terminator.
    std::memset(field, 0, sizeof(field));
    std::snprintf(field, sizeof(field), "%u.%u.%u.%u", unsigned(FIRST_IPADDRESS(address)),
                  unsigned(SECOND_IPADDRESS(address)), unsigned(THIRD_IPADDRESS(address)),
                  unsigned(FOURTH_IPADDRESS(address)));
}

void CGigeCameraSettingPage::EnableCameraAddresses(bool enable)
{
    for (int id : kCameraAddresses)
        EnableItem(id, enable);
}

// Without a camera, or when the manager cannot answer, the controls keep their former content; the
// result is 0 in each case.
int CGigeCameraSettingPage::Update()
{
    char serial[kSerialTextChars] = {};
    if (!SerialNumber(serial))
        return 0;
    GigeNetInfo info{};
    if (Manager()->GigeGetIp(serial, &info) != CAMERA_STATUS_SUCCESS)
        return 0;
    wchar_t nic[kNicNameChars] = {};
    qmc::ui::AnsiFieldToWide(info.nicName, nic);
    SetItemText(IDC_GIGE_NIC_NAME, nic);
    ShowAddress(IDC_GIGE_LOCAL_IP, info.localAddress);
    ShowAddress(IDC_GIGE_LOCAL_MASK, info.localMask);
    ShowAddress(IDC_GIGE_LOCAL_GATEWAY, info.localGateway);
    const bool persistent = info.persistentAddress != 0;
    SetCheck(IDC_GIGE_PERSISTENT, persistent ? BST_CHECKED : BST_UNCHECKED);
    SetCheck(IDC_GIGE_DHCP, persistent ? BST_UNCHECKED : BST_CHECKED);
    // Under DHCP the camera's addresses are still shown but cannot be edited.
    EnableCameraAddresses(persistent);
    ShowAddress(IDC_GIGE_CAMERA_IP, info.cameraAddress);
    ShowAddress(IDC_GIGE_CAMERA_MASK, info.cameraMask);
    ShowAddress(IDC_GIGE_CAMERA_GATEWAY, info.cameraGateway);
    wchar_t mac[kMacChars] = {};
    __mingw_snwprintf(mac, std::size(mac), L"%02X:%02X:%02X:%02X:%02X:%02X", info.mac[0], info.mac[1], info.mac[2],
                      info.mac[3], info.mac[4], info.mac[5]);
    SetItemText(IDC_GIGE_MAC, mac);
    // m_pCamera cannot be null here, because SerialNumber has already succeeded.
    SetItemInt(IDC_GIGE_PACKET_SIZE, static_cast<int>(m_pCamera->Parameter().packetSize));
    return 0;
}

// The camera rounds and limits the size; the edit shows what it kept.
void CGigeCameraSettingPage::OnSetPacketSize()
{
    const int v = GetItemInt(IDC_GIGE_PACKET_SIZE, kMissingSize);
    if (!m_pCamera) {
        SetItemInt(IDC_GIGE_PACKET_SIZE, v);
        return;
    }
    m_pCamera->GigeSetTransPacketSize(v);
    SetItemInt(IDC_GIGE_PACKET_SIZE, static_cast<int>(m_pCamera->Parameter().packetSize));
}

// DHCP chosen sends the flag clear, a fixed address sets it; with neither
// button checked the camera's own flag goes back unchanged.
void CGigeCameraSettingPage::OnSetNetwork()
{
    char serial[kSerialTextChars] = {};
    if (!SerialNumber(serial))
        return;
    // Starting from the camera's present record matters: a blank one would send zeros for every
    // field the page does not set.
    GigeNetInfo info{};
    if (Manager()->GigeGetIp(serial, &info) != CAMERA_STATUS_SUCCESS)
        return;
    const int persistent = GetCheck(IDC_GIGE_PERSISTENT);
    // A negative result from GetCheck counts as persistent too.
    if (persistent == BST_CHECKED || persistent < 0)
        info.persistentAddress = 1;
    else if (GetCheck(IDC_GIGE_DHCP) == BST_CHECKED)
        info.persistentAddress = 0;
    // The addresses are taken from the controls in DHCP mode as well, where they hold what Update
    // last showed unless edited before.
    ReadAddress(IDC_GIGE_CAMERA_IP, info.cameraAddress);
    ReadAddress(IDC_GIGE_CAMERA_MASK, info.cameraMask);
    ReadAddress(IDC_GIGE_CAMERA_GATEWAY, info.cameraGateway);
    Manager()->GigeSetIp(serial, &info);
}
