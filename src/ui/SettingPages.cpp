#include "ui/SettingPages.h"

#include "resources/resource.h"

#include <cstring>
#include <vector>

// Page classes: one include each, in table order.
#include "ui/CrossLinePage.h"
#include "ui/VideoOutSettingPage.h"

namespace {

// The one model with a guide port.
[[maybe_unused]] constexpr char kGuideModel[] = "L7WQ860E-BHN";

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

std::span<const SettingPageInfo> SettingPageTable()
{
    // {mask bit, device kind, product name, tab string, dialog, page}
    static const std::vector<SettingPageInfo> table = {
        // Device information

        // Video parameters

        // Exposure control

        // White balance

        // Crosshair
        {SettingPageCrossLine, 0, nullptr, IDS_TAB_CROSSHAIR, IDD_CROSSHAIR_PAGE, NewPage<CCrossLinePage>},

        // Output settings
        {SettingPageVideoOut, 0, nullptr, IDS_TAB_VIDEO_OUT, IDD_VIDEO_OUT_PAGE, NewPage<CVideoOutSettingPage>},

        // Resolution

        // Gamma settings

        // GigE network (kind 0x2001 only)

        // Manual guide (by product name kGuideModel)

    };
    return table;
}
