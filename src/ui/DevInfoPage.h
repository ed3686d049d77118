#pragma once
// The "Device information" tab: names, serial number, versions and kind of
// the open camera, and the library's own version.
#include "ui/BasePage.h"

#include "QMCamera.h"

class CDevInfoPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    using CBasePage::CBasePage;

    int OnInitDialog(HWND hwnd) override;
    int Update() override;

private:
    void ShowIdentity(const CameraDeviceInfo& device);
    void ShowVersions();
    void OnSetNickname();
};
