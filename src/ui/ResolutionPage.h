#pragma once
// The "Resolution" tab: one of the camera's preset resolutions or its
// custom one, the custom-resolution dialog, and the window offset and size
// the camera runs with. A change restarts the stream and refreshes every
// page of the window.
#include "ui/BasePage.h"

#include "QMCamera.h"

#include <functional>

class CCameraConfigDialog;

class CResolutionPage : public CBasePage {
    QMC_DECLARE_MESSAGE_MAP()

public:
    static constexpr uint32_t kCustomIndex = 255;

    // Runs the custom-resolution dialog modally over the page, starting from
    // rec; true (rec then holds the choice) when the user pressed OK.
    using CustomDialog = std::function<bool(CResolutionPage& page, CameraResolution& rec)>;

    CResolutionPage(uint32_t tabStringId, uint32_t dialogId, CCameraConfigDialog& owner);

    int OnInitDialog(HWND hwnd) override;
    int Update() override;

    // Tests put their own dialog in place of the real one.
    void SetCustomDialog(CustomDialog dialog) { m_CustomDialog = std::move(dialog); }

private:
    bool HasDeviceData() const;
    void RefreshStatus();
    void OnSelect();
    void OnRoi() { OpenCustomDialog(); }
    // False when the page's window went while the dialog was open: the
    // caller returns without touching the page.
    bool OpenCustomDialog();
    // The test's dialog, or the region selection's custom-resolution dialog.
    bool RunCustomDialog(CameraResolution& rec);
    bool RunRegionResolutionDialog(CameraResolution& rec);
    void UpdateOwner();

    CCameraConfigDialog& m_Owner;
    CustomDialog m_CustomDialog;
};
