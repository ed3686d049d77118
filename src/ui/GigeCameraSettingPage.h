#pragma once
// The "GigE Camera" tab of network cameras: the local card that reaches the
// camera, the camera's own address settings (persistent or DHCP), its MAC,
// and the network transport packet size. Addresses travel through the
// camera manager, which finds the device by serial number.
#include "ui/BasePage.h"

#include "QMCamera.h"
#include "resources/resource.h"

class QMCameraMgr;

class CGigeCameraSettingPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr std::size_t kAddressChars = 16;
    static constexpr std::size_t kSerialTextChars = 33; // a 32-byte field and its terminator

    CGigeCameraSettingPage(uint32_t tabStringId, uint32_t dialogId);

    int OnInitDialog(HWND hwnd) override;
    int Update() override;

    // The manager whose device list answers the network operations; null
    // (the default) is the process's own. Tests put one over a list of
    // their own.
    static void SetManagerOverride(QMCameraMgr* mgr);

private:
    void OnRefresh() { Refresh(); }
    void OnSetPacketSize();
    void OnSetNetwork();
    void OnPersistent() { EnableCameraAddresses(true); }
    void OnDhcp() { EnableCameraAddresses(false); }
    void EnableCameraAddresses(bool enable);
    // The camera's serial number, terminated; false without a camera.
    bool SerialNumber(char (&serial)[kSerialTextChars]) const;
    void ShowAddress(int id, const char (&field)[kAddressChars]);
    void ReadAddress(int id, char (&field)[kAddressChars]);
    static QMCameraMgr* Manager();
};
