#include "ui/SettingPages.h"

#include "resources/resource.h"

#include <cstring>
#include <vector>

// Page classes: one include each, in table order.
#include "ui/ExpCtlPage.h"
#include "ui/AWBSettingPage.h"
#include "ui/ResolutionPage.h"
#include "ui/GammaCtlPage.h"
#include "ui/GigeCameraSettingPage.h"
#include "ui/DevInfoPage.h"
#include "ui/ImageSettingPage.h"
#include "ui/AstTelescopeSettingPage.h"
#include "ui/CrossLinePage.h"
#include "ui/VideoOutSettingPage.h"

namespace {

// Only network cameras get the network page.
constexpr uint32_t kNetworkDeviceKind = 0x2001;

// The one model with a guide port.
constexpr char kGuideModel[] = "L7WQ860E-BHN";

// Byte for byte over the 32-byte field, which need not be terminated.
bool SameProduct(const char (&field)[32], const char* name)
{
    const std::size_t n = strnlen(name, sizeof(field) + 1);
    if (n > sizeof(field))
        return false;
    return std::memcmp(field, name, n) == 0 && (n == sizeof(field) || field[n] == '\0');
}

} // namespace

bool PageWanted(const SettingPageInfo& row, uint32_t mask, const CameraDeviceInfo* device)
{
    if (row.productName)
        return device && SameProduct(device->productName, row.productName);
    if (!(mask & row.mask))
        return false;
    return row.deviceKind == 0 || (device && device->deviceKind == row.deviceKind);
}

bool HasGuidePort(const CameraDeviceInfo& device) { return SameProduct(device.productName, kGuideModel); }

std::span<const SettingPageInfo> SettingPageTable()
{
    // {mask bit, device kind, product name, tab string, dialog, page}
    static const std::vector<SettingPageInfo> table = {
        // Device information
        {SettingPageDevInfo, 0, nullptr, IDS_TAB_DEVINFO, IDD_DEVINFO_PAGE, NewPage<CDevInfoPage>},

        // Video parameters
        {SettingPageImage, 0, nullptr, IDS_TAB_IMAGE, IDD_IMAGE_PAGE, NewPage<CImageSettingPage>},

        // Exposure control
        {SettingPageExposure, 0, nullptr, IDS_TAB_EXPOSURE, IDD_EXPOSURE_PAGE, NewPage<CExpCtlPage>},

        // White balance
        {SettingPageWhiteBalance, 0, nullptr, IDS_TAB_WHITE_BALANCE, IDD_WHITE_BALANCE_PAGE, NewPage<CAWBSettingPage>},

        // Crosshair
        {SettingPageCrossLine, 0, nullptr, IDS_TAB_CROSSHAIR, IDD_CROSSHAIR_PAGE, NewPage<CCrossLinePage>},

        // Output settings
        {SettingPageVideoOut, 0, nullptr, IDS_TAB_VIDEO_OUT, IDD_VIDEO_OUT_PAGE, NewPage<CVideoOutSettingPage>},

        // Resolution
        {SettingPageResolution, 0, nullptr, IDS_TAB_RESOLUTION, IDD_RESOLUTION_PAGE, NewPage<CResolutionPage>},

        // Gamma settings
        {SettingPageGamma, 0, nullptr, IDS_TAB_GAMMA, IDD_GAMMA_PAGE, NewPage<CGammaCtlPage>},

        // GigE network (kind 0x2001 only)
        {SettingPageGige, kNetworkDeviceKind, nullptr, IDS_TAB_GIGE, IDD_GIGE_PAGE, NewPage<CGigeCameraSettingPage>},

        // Manual guide (by product name kGuideModel)
        {0, 0, kGuideModel, IDS_TAB_GUIDE, IDD_GUIDE_PAGE, NewPage<CAstTelescopeSettingPage>},

    };
    return table;
}
